#pragma once

#include "officefiles/OfficeFilesHost.h"

#include <QPointer>

class CorvanAppDelegate;

// The office files screens' way to a person's chart in the main window.
class ShellOfficeFilesHost : public OfficeFilesHost
{
public:
    explicit ShellOfficeFilesHost(CorvanAppDelegate &delegate);

    void showPersonChart(const CorvanPerson &person) override;

private:
    QPointer<CorvanAppDelegate> m_delegate;
};
