#pragma once

#include "access/CorvanQueries.h"
#include "shortcuts/LabelEditingDataSource.h"
#include "uilists/KRDataObject.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class KRSortTypeAndOrderPopUpButton;
class KRTableViewController;
class LocalizedStrings;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// What the two lists of the shortcut panel (shortcuts, and their groups)
// share: the controls around the table, the label edits of their rows, the
// name asked for a new row and the confirmation of a delete.
namespace ShortcutListSupport {

// The controls a list of the panel puts around its table: a search field
// and the sort button above it, add and delete buttons below it.
struct ListControls
{
    QLineEdit *searchField = nullptr;
    KRSortTypeAndOrderPopUpButton *sortButton = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *deleteButton = nullptr;
    // The row of the add and delete buttons, where a list adds its own.
    QHBoxLayout *buttonBar = nullptr;
};
// Builds them into the list's view (after the table is there), connects the
// search field to the list's filter and enables delete while a row is
// selected.
ListControls addListControls(KRTableViewController *list);

// Fills the list's sort button with the choices (catalogue key of the
// title, sort key, comparison), without the group item, and makes the list
// follow the button's order.
struct SortChoice
{
    const char *titleKey;
    const char *key;
    bool localizedStandard;
};
void fillSortButton(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
                    const QList<SortChoice> &choices);

// After an update of the list: when the row just inserted is among its rows,
// selects it alone if the filter lets it through, and answers true (done).
// False while the row is not listed yet: a run that began before the insert
// may deliver after it.
bool selectInsertedRowOnceListed(KRTableViewController *list, qint64 rowID);

// A catalogue text in the list's language.
QString text(const KRTableViewController *list, const char *key);
QString text(const KRDataObject &row, const char *key);

// The label a row's edit stores: the typed text trimmed of spaces and tabs,
// or the current label when nothing is left.
template<class Record> Record relabelled(const Record &record, const QString &typed)
{
    Record copy = record;
    const std::optional<QString> trimmed = CorvanStringAdditions::corvanNomalizedStringFromString(typed);
    copy.label = trimmed ? trimmed : record.label;
    return copy;
}

// Stores a relabelled record with the queries' update (old record, new
// one); nothing without a record. When the update is refused (no row held
// the old values any more, or no data layer), the row announces its stored
// result again, so every cell shows the stored label.
template<class Record>
void storeLabel(KRDataObject &row, const std::optional<Record> &record, const QString &typed,
                std::optional<Record> (CorvanQueries::*update)(const Record &, const Record &, QDError *))
{
    if (!record)
        return;
    CorvanQueries *queries = row.queriesInstance();
    if (!queries || !(queries->*update)(*record, relabelled(*record, typed), nullptr))
        row.setDataResult(row.dataResult());
}

// Asks for a name in the shared name panel, preset with the catalogue text
// of presetKey, as a sheet on the list's window; the block hears the name
// when the panel is accepted.
void askForName(KRTableViewController *list, const char *presetKey,
                std::function<void(const QString &)> block);

// "Delete Selection" with Cancel and OK; true for OK.
bool confirmDeleteSelection(const KRTableViewController *list);

// "Execution Error": the command could not be completed.
void showExecutionError(const KRTableViewController *list);

} // namespace ShortcutListSupport
