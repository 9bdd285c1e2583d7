#include "charges/RecordFileDropDataSource.h"

#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"

#include <QMimeData>

RecordFileDropDataSource::RecordFileDropDataSource(KRTableViewController *list)
    : KRDataSourceArrayController(list)
{ }

RecordFileDropDataSource::~RecordFileDropDataSource() = default;

void RecordFileDropDataSource::acceptDropsOn(KRTableViewController *list)
{
    KRTableView *table = list ? list->tableView() : nullptr;
    if (!table)
        return;
    table->setAcceptDrops(true);
    table->viewport()->setAcceptDrops(true);
    table->setDragDropMode(QAbstractItemView::DropOnly);
    table->setDropIndicatorShown(true);
}

QList<QUrl> RecordFileDropDataSource::droppedFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls)
        if (!url.isLocalFile())
            return {};
    return urls;
}

Qt::ItemFlags RecordFileDropDataSource::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList RecordFileDropDataSource::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

bool RecordFileDropDataSource::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                               const QModelIndex &parent) const
{
    // On a row, never between rows.
    if (!parent.isValid() || droppedFiles(data).isEmpty())
        return false;
    return dropTargetRowID(parent.row()).has_value();
}

bool RecordFileDropDataSource::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                            const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    controller()->selectItemsWithRowIDs({*dropTargetRowID(parent.row())}, false);
    attachFiles(parent.row(), droppedFiles(data));
    return true;
}
