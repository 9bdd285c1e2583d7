#pragma once

#include "records/CorvanAppointmentRecall.h"
#include "ui/KRPopoverController.h"

#include <optional>

class AppointmentRecallEditorViewController;

// The recall editor in a popover. It stays open until the editor's OK or
// Cancel: a click elsewhere does not close it.
class AppointmentRecallEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit AppointmentRecallEditorPopoverController(QObject *parent = nullptr);
    ~AppointmentRecallEditorPopoverController() override;

    void loadWithValuesFromAppointmentRecall(const std::optional<CorvanAppointmentRecall> &recall);
    const std::optional<CorvanAppointmentRecall> &editedRecall() const;
    AppointmentRecallEditorViewController *popoverAppointmentRecallEditorViewController() const
    {
        return m_editor;
    }

private:
    AppointmentRecallEditorViewController *m_editor = nullptr;
};
