#include "scheduling/AppointmentTemplateSetup.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "scheduling/ScheduleSetupForms.h"

using namespace ScheduleSetupForms;
using Template = CorvanAppointmentTemplate;

bool appointmentTemplateCanBeStored(const Template &record)
{
    return isFilled(record.reason) && record.duration && *record.duration > 4;
}

AppointmentTemplateSetup::Record AppointmentTemplateSetup::newRecord()
{
    Template record;
    record.reason = text("defaultAppointmentReason");
    record.duration = 15;
    return record;
}

QDTypedQuery<AppointmentTemplateSetup::MaximumResult>
AppointmentTemplateSetup::maximumOrderNumber(CorvanQueries &queries)
{
    return queries.typedMaximumAppointmentTemplateOrderNumber();
}

bool AppointmentTemplateSetup::insert(CorvanQueries &queries, const Template &record)
{
    return queries.insertRowForAppointmentTemplate(record).has_value();
}

QDTypedQuery<AppointmentTemplateSetup::RowResult> AppointmentTemplateSetup::rowWithID(CorvanQueries &queries,
                                                                                      qint32 rowID)
{
    return queries.typedAppointmentTemplateWithRowID(rowID, false);
}

std::optional<Template> AppointmentTemplateSetup::recordOf(const RowResult &row)
{
    return row.appointmentTemplate();
}

void AppointmentTemplateSetup::takeDelivered(const std::optional<Template> &stored,
                                             std::optional<Template> &fetched,
                                             std::optional<Template> &edited)
{
    takeDeliveredRow(stored, fetched, edited, &Template::reason, &Template::duration, &Template::colorRed,
                     &Template::colorGreen, &Template::colorBlue);
}

std::optional<Template> AppointmentTemplateSetup::update(CorvanQueries &queries, const Template &before,
                                                         const Template &after)
{
    return queries.updateExistingAppointmentTemplate(before, after);
}
