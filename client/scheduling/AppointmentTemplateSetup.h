#pragma once

#include "access/CorvanAppointmentTemplateResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanAppointmentTemplate.h"
#include "results/CorvanMaximumAppointmentTemplateOrderNumberResult.h"
#include "scheduling/AppointmentTemplateForm.h"

#include <optional>

class CorvanQueries;

// Whether a template may be stored: a reason that is not blank and a
// duration of at least 5 minutes.
bool appointmentTemplateCanBeStored(const CorvanAppointmentTemplate &record);

// What the template's sheet and editor share (RecordInsertPanelOf.h).
struct AppointmentTemplateSetup
{
    using Record = CorvanAppointmentTemplate;
    using Form = AppointmentTemplateForm;
    using RowResult = CorvanAppointmentTemplateResult;
    using MaximumResult = CorvanMaximumAppointmentTemplateOrderNumberResult;
    static constexpr char InsertPanelName[] = "AppointmentTemplateInsertPanelController";
    static constexpr char EditorName[] = "AppointmentTemplateEditorViewController";

    // Reason "Reason", 15 minutes, no colour.
    static Record newRecord();
    static bool canBeStored(const Record &record) { return appointmentTemplateCanBeStored(record); }
    static QDTypedQuery<MaximumResult> maximumOrderNumber(CorvanQueries &queries);
    static bool insert(CorvanQueries &queries, const Record &record);
    static QDTypedQuery<RowResult> rowWithID(CorvanQueries &queries, qint32 rowID);
    static std::optional<Record> recordOf(const RowResult &row);
    // The person's reason, duration and colour stay over a newer row.
    static void takeDelivered(const std::optional<Record> &stored, std::optional<Record> &fetched,
                              std::optional<Record> &edited);
    static std::optional<Record> update(CorvanQueries &queries, const Record &before, const Record &after);
};
