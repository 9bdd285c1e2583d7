/*
 * Supplies what is particular to templates in the setup shared by sheet and editor: the storing
 * rule, a new record's starting values and the fields passed to take() for a delivered row.
 */
#include "scheduling/AppointmentTemplateSetup.h"

#include "scheduling/ScheduleSetupForms.h"

using namespace ScheduleSetupForms;
using Template = CorvanAppointmentTemplate;

bool appointmentTemplateCanBeStored(const Template &record)
{
    // The duration is tested for presence before it is read; 4 fails and 5 passes.
    return isFilled(record.reason) && record.duration && *record.duration > 4;
}

AppointmentTemplateSetup::Record AppointmentTemplateSetup::newRecord()
{
    Template record;
    record.reason = text("defaultAppointmentReason");
    record.duration = 15;
    return record;
}

void AppointmentTemplateSetup::takeDelivered(Followed &record, const std::optional<Template> &stored)
{
    record.take(stored, &Template::reason, &Template::duration, &Template::colorRed, &Template::colorGreen,
                &Template::colorBlue);
}
