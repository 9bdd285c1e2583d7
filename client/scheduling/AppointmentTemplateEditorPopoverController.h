/*
 * Binds the shared record popover to the appointment template editor.
 */
#pragma once

#include "records/CorvanAppointmentTemplate.h"
#include "scheduling/AppointmentTemplateEditorViewController.h"
#include "scheduling/RecordEditorPopoverOf.h"

#include <optional>

// The editor in a popover attached to a template's row.
class AppointmentTemplateEditorPopoverController
    : public RecordEditorPopoverOf<AppointmentTemplateEditorViewController>
{
    Q_OBJECT

public:
    explicit AppointmentTemplateEditorPopoverController(QObject *parent = nullptr);
    ~AppointmentTemplateEditorPopoverController() override;

    // Passes the record on to the shared base; an empty optional means that no template is being
    // edited.
    void setCurrentAppointmentTemplate(const std::optional<CorvanAppointmentTemplate> &record)
    {
        setCurrentRecord(record);
    }
    // The editor is the one held by the base, already in its concrete type.
    AppointmentTemplateEditorViewController *popoverAppointmentTemplateEditorViewController() const
    {
        return editor();
    }
};
