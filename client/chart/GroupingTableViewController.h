/*
 * Fits the generic grouping list to media groupings: the base's selection hook becomes a Qt
 * signal, and its record becomes a CorvanGrouping.
 */
#pragma once

#include "chart/GroupingListOf.h"
#include "chart/GroupingTableCellView.h"
#include "chart/GroupingTableViewController_DataObject.h"
#include "media/MediaGroupingKind.h"

// The list of every media grouping (the media grouping picker's content).
class GroupingTableViewController
    : public GroupingListOf<MediaGroupingKind, GroupingTableViewController_DataObject, GroupingTableCellView>
{
    Q_OBJECT

public:
    explicit GroupingTableViewController(QObject *parent = nullptr);
    ~GroupingTableViewController() override;

    std::optional<CorvanGrouping> selectedGrouping() const { return selectedGroupingRecord(); }
    void showLocalizationPanel(QWidget *sender);

signals:
    void selectedGroupingChanged();

protected:
    void localizationButtonPressed(const std::shared_ptr<KRDataObject> &row, QWidget *sender) override;
    // Keeps the signal in this class while the base decides when the selection is announced.
    void announceSelectedGrouping() override { emit selectedGroupingChanged(); }
};
