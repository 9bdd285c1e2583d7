#pragma once

#include "scheduling/SchedulingHost.h"

#include <QPointer>

class CorvanAppDelegate;

// The appointment editor panel's way to the patient's chart, and the
// person the main window shows.
class ShellSchedulingHost : public SchedulingHost
{
public:
    explicit ShellSchedulingHost(CorvanAppDelegate &delegate);

    void addAppointmentPanelToolbar(AppointmentEditorPanelController &panel) override;
    // The printouts' environment, with the office's phone formatting and
    // confirmation texts.
    MergeEnvironment mergeEnvironment() const override;
    std::optional<CorvanPerson> currentPerson() const override;

private:
    QPointer<CorvanAppDelegate> m_delegate;
};
