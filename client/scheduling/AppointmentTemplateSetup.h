#pragma once

#include "access/CorvanAppointmentTemplateResult.h"
#include "records/CorvanAppointmentTemplate.h"
#include "results/CorvanMaximumAppointmentTemplateOrderNumberResult.h"
#include "scheduling/AppointmentTemplateForm.h"
#include "scheduling/RecordSetupOf.h"

#include <optional>

// Whether a template may be stored: a reason that is not blank and a
// duration of at least 5 minutes.
bool appointmentTemplateCanBeStored(const CorvanAppointmentTemplate &record);

// What the template's sheet and editor share (RecordInsertPanelOf.h).
struct AppointmentTemplateSetup : RecordSetupOf<CorvanAppointmentTemplate, CorvanAppointmentTemplateResult,
                                                CorvanMaximumAppointmentTemplateOrderNumberResult,
                                                &CorvanQueries::typedMaximumAppointmentTemplateOrderNumber,
                                                &CorvanQueries::insertRowForAppointmentTemplate,
                                                &CorvanQueries::typedAppointmentTemplateWithRowID,
                                                &CorvanAppointmentTemplateResult::appointmentTemplate,
                                                &CorvanQueries::updateExistingAppointmentTemplate>
{
    using Form = AppointmentTemplateForm;
    static constexpr char InsertPanelName[] = "AppointmentTemplateInsertPanelController";
    static constexpr char EditorName[] = "AppointmentTemplateEditorViewController";

    // Reason "Reason", 15 minutes, no colour.
    static Record newRecord();
    static bool canBeStored(const Record &record) { return appointmentTemplateCanBeStored(record); }
    // The person's reason, duration and colour stay over a newer row.
    static void takeDelivered(Followed &record, const std::optional<Record> &stored);
};
