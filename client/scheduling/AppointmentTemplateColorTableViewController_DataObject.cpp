/*
 * Supplies the template's name to its colour row and writes a changed colour back.
 */
#include "scheduling/AppointmentTemplateColorTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "shortcuts/ShortcutListSupport.h"

QString AppointmentTemplateColorTableViewController_DataObject::displayString() const
{
    const std::optional<CorvanAppointmentTemplate> record = appointmentTemplate();
    // Only a missing reason gets the substitute text; an empty one is returned as it is.
    return record && record->reason ? *record->reason : ShortcutListSupport::text(*this, "nameNotSet");
}

void AppointmentTemplateColorTableViewController_DataObject::update(
    const CorvanAppointmentTemplate &old, const CorvanAppointmentTemplate &colored) const
{
    if (CorvanQueries *queries = queriesInstance())
        queries->updateExistingAppointmentTemplate(old, colored);
}
