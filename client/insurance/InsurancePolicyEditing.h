#pragma once

#include "ui/ExecutionErrorAlert.h"
#include "ui/FollowedRecordOf.h"
#include "validation/RecordValidation.h"

#include <QString>

#include <optional>

class CorvanQueries;
class KRSortTypeAndOrderPopUpButton;
class KRTableViewController;
class QToolButton;

// What the policy and payer identifier editors, entry windows and lists
// share.
namespace InsurancePolicyEditing {

struct EditButtons
{
    QToolButton *edit = nullptr;
    QToolButton *remove = nullptr;
};
// The edit and delete buttons beside a list bar's add button, named as
// given.
EditButtons addEditAndDeleteButtons(QToolButton *addButton, const QString &editName,
                                    const QString &deleteName);

// A list's sort button with its one choice, the row ID, in the list's
// language (nothing without a button or a catalogue).
void fillRowIDSortButton(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button);

// The catalogue text of the key in the language.
QString text(const char *key, const QString &languageCode);
// The text typed, none for an empty field; the stored value when the field
// still shows it (an empty text stored as such stays).
std::optional<QString> fieldValue(const QString &typed, const std::optional<QString> &stored);

// An editor's save of its stored row: the edits validated, then the
// storable form of them written through update(queries, row read, edits),
// guarded by the row read (nothing to write is a success); a refused write
// is told to the person. False without a row read, when invalid or refused.
template<class Record, class Result, class Update, class Storable>
bool saveEditedRow(FollowedRecordOf<Record, Result> &row, CorvanQueries *queries, Update update,
                   Storable storable)
{
    if (!row.edited() || !row.fetched())
        return false;
    if (!RecordValidation::validate(*row.edited()))
        return false;
    if (queries && row.save(storable(*row.edited()), [&](const Record &read, const Record &edits) {
            return update(*queries, read, edits);
        }))
        return true;
    ExecutionErrorAlert::run();
    return false;
}

} // namespace InsurancePolicyEditing
