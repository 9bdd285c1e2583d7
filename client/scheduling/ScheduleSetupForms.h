#pragma once

#include "contacts/ContactAlerts.h"
#include "records/RecordMerge.h"
#include "validation/RecordValidation.h"

#include <QString>

#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;
class QWidget;

// Small pieces the set-up sheets and editors of templates and schedule
// columns share.
namespace ScheduleSetupForms {

// A catalogue text in the current language.
QString text(const char *key);
// What a text field stores: the stored value while the text is unchanged,
// none for an empty text.
std::optional<QString> typedValue(const QString &typed, const std::optional<QString> &stored);
// Adds Cancel and the default OK below the layout's fields.
void addAcceptButtons(QWidget *parent, QVBoxLayout *layout, QPushButton **accept, QPushButton **cancel);
// Not empty once spaces and tabs are trimmed.
bool isFilled(const std::optional<QString> &text);

// The order number a new row takes from the query of the greatest one: 0
// until it is known, then one more (1 for the first row).
template<class MaximumQuery> qint32 nextOrderNumber(const std::unique_ptr<MaximumQuery> &query)
{
    const auto rows = query ? query->rows() : std::nullopt;
    if (!rows || rows->isEmpty())
        return 0;
    return rows->first()->max.value_or(0) + 1;
}

// Takes a new delivery of the edited row (none: the row is gone). What the
// person changed in the listed fields stays on top of the newer row; every
// other field follows the row.
template<class R, class... Members>
void takeDeliveredRow(const std::optional<R> &stored, std::optional<R> &fetched, std::optional<R> &edited,
                      Members... kept)
{
    if (!stored) {
        fetched.reset();
        edited.reset();
        return;
    }
    R merged = *stored;
    if (fetched && edited)
        keepChangedColumns(merged, *fetched, *edited, kept...);
    fetched = *stored;
    edited = merged;
}

// Validates and inserts a new row; a refused insert shows "Execution Error".
template<class R, class Insert> bool insertNewRow(const R &record, Insert insert)
{
    if (!RecordValidation::validate(record))
        return false;
    if (!insert(record)) {
        ContactAlerts::showExecutionError();
        return false;
    }
    return true;
}

// Saves the person's changes guarded by the values read (nothing to write
// when unchanged); update returns the stored row, or none when refused, which
// shows "Execution Error".
template<class R, class Update>
bool saveGuardedChanges(std::optional<R> &fetched, std::optional<R> &edited, Update update)
{
    if (!edited || !fetched)
        return false;
    if (!RecordValidation::validate(*edited))
        return false;
    if (*edited == *fetched)
        return true;
    const std::optional<R> stored = update(*fetched, *edited);
    if (!stored) {
        ContactAlerts::showExecutionError();
        return false;
    }
    fetched = stored;
    edited = stored;
    return true;
}

} // namespace ScheduleSetupForms
