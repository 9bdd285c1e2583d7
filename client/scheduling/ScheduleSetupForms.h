#pragma once

#include "records/RecordMerge.h"

#include <QString>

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

} // namespace ScheduleSetupForms
