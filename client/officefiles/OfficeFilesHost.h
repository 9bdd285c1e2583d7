#pragma once

#include "records/CorvanPerson.h"
#include "ui/SharedHost.h"

// What the office files screens need of the program above them: showing a
// person's chart in the main window (the chart lives above this folder).
// The shell installs it at start (setShared); until then a person node
// opens nothing.
class OfficeFilesHost : public SharedHost<OfficeFilesHost>
{
public:
    virtual ~OfficeFilesHost();

    virtual void showPersonChart(const CorvanPerson &person) { Q_UNUSED(person); }
};
