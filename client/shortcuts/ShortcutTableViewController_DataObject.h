#pragma once

#include "results/CorvanShortcutSummaryQueryResult.h"
#include "uilists/KRDataObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One row of the shortcut list: a shortcut with its group.
class ShortcutTableViewController_DataObject
    : public KRDataObjectOf<ShortcutTableViewController_DataObject, CorvanShortcutSummaryQueryResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanShortcutSummaryQueryResult &result);

    const CorvanShortcutSummaryQueryResult *shortcutSummaryQueryResult() const { return result(); }
    // None while the row is empty.
    std::optional<CorvanShortcut> shortcut() const;
    std::optional<CorvanShortcutGroup> shortcutGroup() const;

    std::optional<QString> shortcutLabel() const;
    // Stores the typed label (trimmed; the current one when nothing is
    // left); a refused update shows the stored label again.
    void setShortcutLabel(const QString &label);
    // The labels as sort keys: trimmed and without accents.
    std::optional<QString> unaccentedShortcutLabel() const;
    std::optional<QString> unaccentedShortcutGroupLabel() const;
    // The group's label, trimmed; "Select Grouping" without one.
    QString groupButtonTitle() const;

    // shortcutLabel, unaccentedShortcutLabel, unaccentedShortcutGroupLabel,
    // groupButtonTitle; other keys as the base reads them.
    QVariant valueForKey(const QString &key) const override;
    // Record number, label, group label.
    std::optional<QStringList> csvFriendlyStringData() const override;
};
