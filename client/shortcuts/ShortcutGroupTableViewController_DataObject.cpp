#include "shortcuts/ShortcutGroupTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "access/CorvanShortcutResult.h"
#include "database/QDTransactionScope.h"
#include "shortcuts/ShortcutGroupTableViewController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"
#include <QHeaderView>
#include <QPushButton>

using namespace CorvanStringAdditions;

// Row.

std::optional<qint64>
ShortcutGroupTableViewController_DataObject::rowIDForResult(const CorvanShortcutGroupResult &result)
{
    const std::optional<CorvanShortcutGroup> &group = result.shortcutGroup();
    return group && group->rowID ? std::optional<qint64>(*group->rowID) : std::nullopt;
}

std::optional<CorvanShortcutGroup> ShortcutGroupTableViewController_DataObject::shortcutGroup() const
{
    return result() ? result()->shortcutGroup() : std::nullopt;
}

std::optional<QString> ShortcutGroupTableViewController_DataObject::shortcutGroupLabel() const
{
    const std::optional<CorvanShortcutGroup> group = shortcutGroup();
    return group ? group->label : std::nullopt;
}

void ShortcutGroupTableViewController_DataObject::setShortcutGroupLabel(const QString &label)
{
    ShortcutListSupport::storeLabel(*this, shortcutGroup(), label,
                                    &CorvanQueries::updateExistingShortcutGroup);
}

std::optional<QString> ShortcutGroupTableViewController_DataObject::unaccentedShortcutGroupLabel() const
{
    return corvanUnaccentedStringFromString(shortcutGroupLabel());
}

QVariant ShortcutGroupTableViewController_DataObject::valueForKey(const QString &key) const
{
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("shortcutGroupLabel"))
        return optionalText(shortcutGroupLabel());
    if (key == QLatin1String("unaccentedShortcutGroupLabel"))
        return optionalText(unaccentedShortcutGroupLabel());
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> ShortcutGroupTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), shortcutGroupLabel().value_or(QString())};
}
