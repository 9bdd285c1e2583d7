#pragma once

#include "scheduling/ColorColumnDataSource.h"

#include <QString>

#include <functional>

class QMimeData;

namespace ScheduleSetupOrdering {

// The model of an ordered list: rows drag one at a time and drop between
// rows (a drop onto a row is refused); the drop is the list's to store.
// One column shows the rows' colour wells.
class ReorderingDataSource : public ColorColumnDataSource
{
public:
    // dropped(row ID, drop row): true when the new order was stored.
    using Drop = std::function<bool(qint64 rowID, int dropRow)>;
    ReorderingDataSource(KRTableViewController *list, QString type, Drop dropped, int colorColumn,
                         RowColor color);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // Lets the list's table drag and drop.
    void enableOnTable();

private:
    QString m_type;
    Drop m_dropped;
};

} // namespace ScheduleSetupOrdering
