#pragma once

#include "records/CorvanAppointment.h"
#include "ui/KRPopoverController.h"

#include <optional>

class AppointmentEditorViewController;

// The editor in a popover, opened from the appointment lists. It does not
// close by itself while the editor shows an appointment.
class AppointmentEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit AppointmentEditorPopoverController(QObject *parent = nullptr);
    ~AppointmentEditorPopoverController() override;

    // The editor's appointment (none while the content is no editor).
    const std::optional<CorvanAppointment> &currentAppointment() const;
    void setCurrentAppointment(const std::optional<CorvanAppointment> &appointment);
    // The content when it is an editor, else null.
    AppointmentEditorViewController *popoverAppointmentEditorViewController() const;
};
