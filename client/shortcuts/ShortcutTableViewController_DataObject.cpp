/*
 * Presents one row's query result as optional records, display texts, sort keys and export cells.
 * The readers here go through result(), which is null while the row is empty, so they must test it
 * before touching the record. Edits take the other path: setShortcutLabel hands the record to the
 * shared label-storing helper together with the update to run.
 */
#include "shortcuts/ShortcutTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "shortcuts/ShortcutGroupPickerViewController.h"
#include "shortcuts/ShortcutTableViewController.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"
#include <QHeaderView>
#include <QPushButton>

using namespace CorvanStringAdditions;

// Row.

std::optional<qint64>
ShortcutTableViewController_DataObject::rowIDForResult(const CorvanShortcutSummaryQueryResult &result)
{
    return result.shortcut.rowID ? std::optional<qint64>(*result.shortcut.rowID) : std::nullopt;
}

std::optional<CorvanShortcut> ShortcutTableViewController_DataObject::shortcut() const
{
    return result() ? std::optional<CorvanShortcut>(result()->shortcut) : std::nullopt;
}

std::optional<CorvanShortcutGroup> ShortcutTableViewController_DataObject::shortcutGroup() const
{
    return result() ? std::optional<CorvanShortcutGroup>(result()->shortcutGroup) : std::nullopt;
}

std::optional<QString> ShortcutTableViewController_DataObject::shortcutLabel() const
{
    // None has two sources here: an empty row, or a shortcut stored without a label.
    return result() ? result()->shortcut.label : std::nullopt;
}

void ShortcutTableViewController_DataObject::setShortcutLabel(const QString &label)
{
    ShortcutListSupport::storeLabel(*this, shortcut(), label, &CorvanQueries::updateExistingShortcut);
}

std::optional<QString> ShortcutTableViewController_DataObject::unaccentedShortcutLabel() const
{
    return corvanUnaccentedStringFromString(shortcutLabel());
}

std::optional<QString> ShortcutTableViewController_DataObject::unaccentedShortcutGroupLabel() const
{
    return result() ? corvanUnaccentedStringFromString(result()->shortcutGroup.label) : std::nullopt;
}

QString ShortcutTableViewController_DataObject::groupButtonTitle() const
{
    // Normalizing first makes a blank label count as missing: " Billing " gives "Billing", while a
    // label of spaces alone gives the select title.
    const std::optional<QString> label =
        result() ? corvanNomalizedStringFromString(result()->shortcutGroup.label) : std::nullopt;
    return label ? *label : ShortcutListSupport::text(*this, "selectGroupingTitle");
}

QVariant ShortcutTableViewController_DataObject::valueForKey(const QString &key) const
{
    // A missing text becomes an invalid QVariant, which stays distinct from a label that is
    // present but empty.
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("shortcutLabel"))
        return optionalText(shortcutLabel());
    if (key == QLatin1String("unaccentedShortcutLabel"))
        return optionalText(unaccentedShortcutLabel());
    if (key == QLatin1String("unaccentedShortcutGroupLabel"))
        return optionalText(unaccentedShortcutGroupLabel());
    if (key == QLatin1String("groupButtonTitle"))
        return groupButtonTitle();
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> ShortcutTableViewController_DataObject::csvFriendlyStringData() const
{
    // Missing values become empty cells, so a row has three cells in every case and the columns
    // stay aligned. The labels go out as stored, not trimmed.
    return QStringList {prefixedRowIDString().value_or(QString()), shortcutLabel().value_or(QString()),
                        result() ? result()->shortcutGroup.label.value_or(QString()) : QString()};
}
