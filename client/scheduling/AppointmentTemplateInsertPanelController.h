#pragma once

#include "records/CorvanAppointmentTemplate.h"
#include "scheduling/AppointmentTemplateSetup.h"
#include "scheduling/RecordInsertPanelOf.h"

// The sheet that adds one template at the end of the office's order. One
// shared instance, reset by every caller before use; the appointment entry
// sheet fills it for its "Save As New Template".
class AppointmentTemplateInsertPanelController : public RecordInsertPanelOf<AppointmentTemplateSetup>
{
    Q_OBJECT

public:
    explicit AppointmentTemplateInsertPanelController(QObject *parent = nullptr);
    ~AppointmentTemplateInsertPanelController() override;

    const CorvanAppointmentTemplate &appointmentTemplate() const { return record(); }
    void setAppointmentTemplate(const CorvanAppointmentTemplate &template_) { setRecord(template_); }
};
