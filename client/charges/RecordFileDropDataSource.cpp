/*
 * Lets a table's rows take dropped files and one of its columns edit a stored comment in place.
 * Subclasses decide through virtual methods which row may take files, what its comment is and how
 * both are written. A drop is checked by canDropMimeData, and again by dropMimeData, before the
 * row is selected and given the files. An edit runs from flags through data to setData, each
 * asking for the stored comment afresh.
 */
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
    // One URL that is not a local file refuses the whole drop: two files and a web link together
    // give an empty list.
    for (const QUrl &url : urls)
        if (!url.isLocalFile())
            return {};
    return urls;
}

bool RecordFileDropDataSource::isCommentCell(const QModelIndex &index) const
{
    // The test for an empty key path matters: without it, a list that names no comment column
    // would match any column whose own key path is empty.
    return index.isValid() && !m_commentKeyPath.isEmpty() && controller()
           && controller()->columns().value(index.column()).keyPath == m_commentKeyPath;
}

Qt::ItemFlags RecordFileDropDataSource::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
    // Qt's views offer a drop only on items with this flag; the invalid index, which stands for
    // the space outside the rows, does not get it here.
    if (index.isValid())
        flags |= Qt::ItemIsDropEnabled;
    if (isCommentCell(index) && storedCommentAtRow(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant RecordFileDropDataSource::data(const QModelIndex &index, int role) const
{
    if (role == Qt::EditRole && isCommentCell(index)) {
        // The editor is given the stored text itself, not what the cell displays. A row without a
        // stored record gives an invalid value.
        const std::optional<QString> comment = storedCommentAtRow(index.row());
        return comment ? QVariant(*comment) : QVariant();
    }
    return KRDataSourceArrayController::data(index, role);
}

bool RecordFileDropDataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isCommentCell(index))
        return false;
    const std::optional<QString> stored = storedCommentAtRow(index.row());
    if (!stored)
        return false;
    const QString typed = value.toString();
    // A comment left as it was writes nothing.
    if (typed == *stored)
        return true;
    return writeCommentAtRow(index.row(), typed);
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
    // For a drop directly on an item Qt passes that item as parent, with row and column as -1, so
    // parent alone names the target.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The check above found a row ID, which the dereference relies on. The row is selected before
    // its files are attached.
    controller()->selectItemsWithRowIDs({*dropTargetRowID(parent.row())}, false);
    attachFiles(parent.row(), droppedFiles(data));
    return true;
}
