/*
 * Puts grouping names on the interface of the shared list template. Calls go down to the base,
 * which holds the current grouping, and a change of owner comes back up through
 * announceCurrentOwner as a signal.
 */
#pragma once

#include "chart/LocalizedGroupingNameTableViewController_DataObject.h"
#include "chart/LocalizedNameListOf.h"

// The per-language names of one media grouping.
class LocalizedGroupingNameTableViewController
    : public LocalizedNameListOf<LocalizedGroupingNameKind,
                                 LocalizedGroupingNameTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocalizedGroupingNameTableViewController(QObject *parent = nullptr);
    ~LocalizedGroupingNameTableViewController() override;

    // A reference into the base, not a snapshot: it shows the new grouping after
    // setCurrentGrouping.
    const std::optional<CorvanGrouping> &currentGrouping() const { return currentOwner(); }
    void setCurrentGrouping(const std::optional<CorvanGrouping> &grouping) { setCurrentOwner(grouping); }
    std::optional<CorvanLocalizedGroupingName> selectedLocalizedGroupingName() const
    {
        return selectedLocalizedNameRecord();
    }
    void showLocalizedGroupingNameEditorPopover(QWidget *sender) { showLocalizedNameEditorPopover(sender); }

signals:
    void currentGroupingChanged();

protected:
    // Emits the signal on behalf of the base, which as a template cannot have Q_OBJECT.
    void announceCurrentOwner() override { emit currentGroupingChanged(); }
};
