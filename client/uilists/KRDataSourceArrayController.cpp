/*
 * Serves the shown rows of a row set to a Qt table and passes the set's steps on as Qt's model
 * signals. rowCount() and dataObjectAtRow(), which data() and the drag methods go through, read
 * shown() live and keep no copy, so each begin step has to come before the set alters shown() and
 * its end step after. Columns, titles and the dimmed look come from the controller, which may be
 * null; the row set sits in a QPointer, so it may be destroyed first. A drag needs both the MIME
 * type and the archiver given to setDragType().
 */
#include "uilists/KRDataSourceArrayController.h"

#include "ui/PlainToolTip.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QMimeData>
#include <QPalette>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

KRDataSourceArrayController::KRDataSourceArrayController(KRTableViewController *controller)
    : m_controller(controller)
{
    if (controller)
        setRowSet(controller->rowSet());
}

KRDataSourceArrayController::~KRDataSourceArrayController()
{
    // Another model may have attached itself to the set since; the set is detached only while it
    // still reports to this model, so the other one keeps receiving its steps.
    if (m_rows && m_rows->steps() == this)
        m_rows->setSteps(nullptr);
}

void KRDataSourceArrayController::setRowSet(LiveRowSetBase *rows)
{
    if (rows == m_rows)
        return;
    // Another set's rows are other rows: the table's layout, not a live update.
    beginResetModel();
    if (m_rows && m_rows->steps() == this)
        m_rows->setSteps(nullptr);
    // m_rows changes between the two reset calls because rowCount() answers from it at once.
    m_rows = rows;
    if (rows)
        rows->setSteps(this);
    endResetModel();
}

void KRDataSourceArrayController::beginInsertRows(int first, int last)
{
    // Both ends are inclusive: three rows inserted at row 4 arrive as 4 and 6. Qt's three-argument
    // function is hidden by this override's name, hence the class name in the call.
    QAbstractTableModel::beginInsertRows(QModelIndex(), first, last);
}

void KRDataSourceArrayController::endInsertRows()
{
    // Without the class name this would call the override itself again, without end.
    QAbstractTableModel::endInsertRows();
}

void KRDataSourceArrayController::beginRemoveRows(int first, int last)
{
    QAbstractTableModel::beginRemoveRows(QModelIndex(), first, last);
}

void KRDataSourceArrayController::endRemoveRows()
{
    QAbstractTableModel::endRemoveRows();
}

void KRDataSourceArrayController::beginMoveRow(int from, int to)
{
    // Qt counts the destination before the row is taken out, and means the row it lands in front
    // of: moving row 2 down so that it ends up as row 4 takes to = 5, moving it up to row 0 takes
    // to = 0.
    QAbstractTableModel::beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
}

void KRDataSourceArrayController::endMoveRow()
{
    QAbstractTableModel::endMoveRows();
}

void KRDataSourceArrayController::beginReorder()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal, since views may make further persistent indexes in answer to it, and
    // those have to be carried over too.
    m_reorderIndexes = persistentIndexList();
    m_reorderRows.clear();
    m_reorderRows.reserve(m_reorderIndexes.size());
    // Row numbers lose their meaning once the set is sorted, so each index is tied to its row
    // object here, while shown() still has the old order. The shared pointers also keep a dropped
    // row alive, so that its address can't turn up as another row's in endReorder().
    for (const QModelIndex &index : std::as_const(m_reorderIndexes))
        m_reorderRows.append(dataObjectAtRow(index.row()));
}

void KRDataSourceArrayController::endReorder()
{
    QHash<const KRDataObject *, int> newRow;
    if (m_rows) {
        const KRDataObjectList &shown = m_rows->shown();
        newRow.reserve(shown.size());
        for (qsizetype r = 0; r < shown.size(); ++r)
            newRow.insert(shown[r].get(), int(r));
    }
    QModelIndexList moved;
    moved.reserve(m_reorderIndexes.size());
    // An index at row 4, column 2 whose object is now first becomes row 0, column 2. An object no
    // longer shown gives row -1, for which index() answers an invalid index, and Qt then
    // invalidates the persistent one.
    for (qsizetype i = 0; i < m_reorderIndexes.size(); ++i)
        moved.append(index(newRow.value(m_reorderRows.at(i).get(), -1), m_reorderIndexes.at(i).column()));
    changePersistentIndexList(m_reorderIndexes, moved);
    m_reorderIndexes.clear();
    m_reorderRows.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void KRDataSourceArrayController::rowChanged(int row, KRDataObjectObserver::Change change)
{
    // An empty role list tells Qt that every role may have changed; selection affects only the
    // bold font in data().
    QList<int> roles;
    if (change == KRDataObjectObserver::Change::IsSelected)
        roles = {Qt::FontRole};
    emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)), roles);
}

void KRDataSourceArrayController::rowRangeChanged(int first, int last)
{
    emit dataChanged(index(first, 0), index(last, std::max(0, columnCount() - 1)));
}

void KRDataSourceArrayController::allRowsChanged()
{
    allRowsChanged({});
}

void KRDataSourceArrayController::allRowsChanged(const QList<int> &roles)
{
    // Without rows there is no valid corner index to report.
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, std::max(0, columnCount() - 1)), roles);
}

KRTableView *KRDataSourceArrayController::tableView() const
{
    return m_controller ? m_controller->tableView() : nullptr;
}

int KRDataSourceArrayController::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rows)
        return 0;
    return int(m_rows->shown().size());
}

int KRDataSourceArrayController::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rows)
        return 0;
    // At least one column, even with no controller or an empty column list: data() fills it with
    // the record number, so the rows still show.
    return int(std::max<qsizetype>(1, m_controller ? m_controller->columns().size() : 0));
}

std::shared_ptr<KRDataObject> KRDataSourceArrayController::dataObjectAtRow(int row) const
{
    if (!m_rows || row < 0 || row >= m_rows->shown().size())
        return nullptr;
    return m_rows->shown()[row];
}

QVariant KRDataSourceArrayController::data(const QModelIndex &index, int role) const
{
    const std::shared_ptr<KRDataObject> row = dataObjectAtRow(index.row());
    if (!row || !index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        static const QList<KRTableColumn> noColumns;
        const QList<KRTableColumn> &columns = m_controller ? m_controller->columns() : noColumns;
        // Reached for the one stand-alone column that columnCount() reports when the list has no
        // columns.
        if (index.column() >= columns.size())
            return row->prefixedRowIDString().value_or(QString());
        const QVariant value = row->valueForKeyPath(columns[index.column()].keyPath);
        if (!value.isValid())
            return {};
        // A cell draws its text as written; a tool tip would read HTML in
        // a name as markup.
        return role == Qt::ToolTipRole ? plainToolTip(value.toString()) : value.toString();
    }
    case Qt::FontRole:
        if (row->isSelected()) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        // Rows that a failed run left behind are shown dimmed until the
        // next good run.
        if (m_controller && !m_controller->isCurrent())
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case RowIDRole: {
        const std::optional<qint64> id = row->rowID();
        return id ? QVariant(*id) : QVariant();
    }
    default:
        return {};
    }
}

QVariant KRDataSourceArrayController::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_controller)
        return {};
    const QList<KRTableColumn> &columns = m_controller->columns();
    // The record number column of a list without columns has no entry here and so gets no title.
    return section < columns.size() ? QVariant(columns[section].title) : QVariant();
}

Qt::ItemFlags KRDataSourceArrayController::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_dragType.isEmpty())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

void KRDataSourceArrayController::setDragType(const QString &mimeType, DragArchiver archiver)
{
    m_dragType = mimeType;
    m_dragArchiver = std::move(archiver);
    // The table's own drag switch is set only if the controller has a table by now; flags() and
    // mimeTypes() go by m_dragType alone.
    if (KRTableView *table = tableView())
        table->setDragEnabled(!mimeType.isEmpty());
}

QStringList KRDataSourceArrayController::mimeTypes() const
{
    return m_dragType.isEmpty() ? QStringList() : QStringList {m_dragType};
}

KRDataObjectList KRDataSourceArrayController::dataObjectsForIndexes(const QModelIndexList &indexes) const
{
    QList<int> rows;
    // A view passes one index per selected cell, so two rows of three columns arrive as six
    // indexes and leave as two rows. They come in selection order, hence the sort below.
    for (const QModelIndex &index : indexes)
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    KRDataObjectList objects;
    for (int row : rows)
        if (std::shared_ptr<KRDataObject> object = dataObjectAtRow(row))
            objects.append(std::move(object));
    return objects;
}

QMimeData *KRDataSourceArrayController::mimeData(const QModelIndexList &indexes) const
{
    // On null Qt's item views start no drag, so an unset type, a missing archiver or indexes
    // without rows simply do nothing. Otherwise the caller owns the returned object.
    if (m_dragType.isEmpty() || !m_dragArchiver)
        return nullptr;
    const KRDataObjectList rows = dataObjectsForIndexes(indexes);
    if (rows.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(m_dragType, m_dragArchiver(rows));
    return mime;
}
