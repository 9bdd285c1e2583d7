#pragma once

#include "documents/MergeEnvironment.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanPerson.h"

#include <QtGlobal>

#include <optional>

class AppointmentEditorPanelController;

// What the scheduling screens need of the program above them: the toolbar
// of the appointment editor panel, which leads from the appointment to the
// patient's chart in the main window, and the person that window shows. The shell implements it and installs
// it at start (setShared); until then a panel has no toolbar. The calendar
// grid is steered through OfficeCalendarHost.
class SchedulingHost
{
public:
    virtual ~SchedulingHost();

    // Gives a panel window its toolbar (AppointmentEditorPanelController::
    // setToolbar and setToolbarController); asked once for every panel
    // built, and again for every panel built before with each installation.
    virtual void addAppointmentPanelToolbar(AppointmentEditorPanelController &panel) { Q_UNUSED(panel); }

    // The workstation's values a merge reads (a day sheet's, the
    // confirmation texts), taken on the main thread when it starts. Here:
    // the catalogue's texts (its confirmation texts among them), the
    // workstation's locale and the office's staff and locations.
    virtual MergeEnvironment mergeEnvironment() const;

    // The person the main window shows; none here.
    virtual std::optional<CorvanPerson> currentPerson() const { return std::nullopt; }

    // The host of the process; a default one until the program installs its
    // own (not owned; null puts the default back). The panels built so far
    // lose their toolbar and get the new host's.
    static SchedulingHost &shared();
    static void setShared(SchedulingHost *host);
};
