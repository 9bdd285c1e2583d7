#include "scheduling/SchedulingHost.h"

#include "scheduling/AppointmentEditorPanelController.h"

namespace {
SchedulingHost *installedSchedulingHost = nullptr;
} // namespace

SchedulingHost::~SchedulingHost() = default;

SchedulingHost &SchedulingHost::shared()
{
    static SchedulingHost defaultHost;
    return installedSchedulingHost ? *installedSchedulingHost : defaultHost;
}

void SchedulingHost::setShared(SchedulingHost *host)
{
    installedSchedulingHost = host;
    AppointmentEditorPanelController::renewToolbars();
}
