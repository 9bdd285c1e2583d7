/*
 * Adapts an appointment template's query result to the shared colour row. The base holds the
 * result and yields the record, while this class says which text names the row and how a
 * recoloured record is stored.
 */
#pragma once

#include "access/CorvanAppointmentTemplateResult.h"
#include "scheduling/ColorRowOf.h"

#include <QColor>

#include <optional>

class AppointmentTemplateColorTableViewController_DataObject
    : public ColorRowOf<AppointmentTemplateColorTableViewController_DataObject,
                        CorvanAppointmentTemplateResult>
{
public:
    // The keys of the shown name and of its unaccented form.
    static constexpr char DisplayKey[] = "reasonString";
    static constexpr char UnaccentedKey[] = "unaccentedReasonString";

    const CorvanAppointmentTemplateResult *appointmentTemplateResult() const { return result(); }
    std::optional<CorvanAppointmentTemplate> appointmentTemplate() const { return colorRecord(); }
    // The reason, "name not set" without one.
    QString reasonString() const { return displayString(); }
    QString displayString() const override;

protected:
    // Takes the record before and after colouring, since the stored row is updated from the pair.
    void update(const CorvanAppointmentTemplate &old,
                const CorvanAppointmentTemplate &colored) const override;
};
