#pragma once

#include "access/CorvanShortcutGroupResult.h"
#include "uilists/KRDataObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One row of the shortcut group list.
class ShortcutGroupTableViewController_DataObject
    : public KRDataObjectOf<ShortcutGroupTableViewController_DataObject, CorvanShortcutGroupResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanShortcutGroupResult &result);

    const CorvanShortcutGroupResult *shortcutGroupResult() const { return result(); }
    std::optional<CorvanShortcutGroup> shortcutGroup() const;

    std::optional<QString> shortcutGroupLabel() const;
    // Stores the typed label (trimmed; the current one when nothing is
    // left); a refused update shows the stored label again.
    void setShortcutGroupLabel(const QString &label);
    std::optional<QString> unaccentedShortcutGroupLabel() const;

    // shortcutGroupLabel, unaccentedShortcutGroupLabel; other keys as the
    // base reads them.
    QVariant valueForKey(const QString &key) const override;
    // Record number, label.
    std::optional<QStringList> csvFriendlyStringData() const override;
};
