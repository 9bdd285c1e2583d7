/*
 * Keeps the process-wide scheduling host and builds the default merge values from the catalogue,
 * the system locale and the office's rows.
 */
#include "scheduling/SchedulingHost.h"

#include "documents/CatalogueMergeTexts.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "uicontrols/Globals.h"

#include <QLocale>

namespace {
// Not cleared when a host is destroyed, so the owner calls setShared with null first.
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

MergeEnvironment SchedulingHost::mergeEnvironment() const
{
    MergeEnvironment environment;
    environment.texts = std::make_shared<CatalogueMergeTexts>();
    environment.workstationLocale = QLocale::system();
    const Globals &globals = Globals::sharedInstance();
    // Rows that are not available become an empty list, so the merge still gets an environment.
    environment.staff = globals.allStaffRows().value_or(QList<CorvanStaff>());
    environment.locations = globals.allLocationRows().value_or(QList<CorvanLocation>());
    return environment;
}
