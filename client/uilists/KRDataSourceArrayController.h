#pragma once

#include "uilists/KRDragFiles.h"
#include "uilists/LiveRowSet.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class KRTableView;
class KRTableViewController;

// The flat model of a list's table: it serves the shown rows of a row set
// (LiveRowSet, the list controller's), one row per row object, one column
// per column of the list (without a controller, one column of row IDs). It
// turns the set's steps into insertions, removals and moves of rows (and
// dataChanged for a row whose values changed), never a reset, so that the
// table keeps its selection, scroll position and row identity while the live
// query changes. List screens derive their own data source from it for drags
// and drops.
class KRDataSourceArrayController : public QAbstractTableModel, private LiveRowSetSteps
{
    Q_OBJECT

public:
    // The row's row ID (an invalid QVariant for none).
    static constexpr int RowIDRole = Qt::UserRole + 1;

    // The rows are the controller's (none: setRowSet).
    explicit KRDataSourceArrayController(KRTableViewController *controller);
    ~KRDataSourceArrayController() override;

    KRTableViewController *controller() const { return m_controller; }
    // The rows served, whose steps the model follows from now on (not owned).
    LiveRowSetBase *rowSet() const { return m_rows.data(); }
    void setRowSet(LiveRowSetBase *rows);
    // A change of every row in the given roles (all roles when empty).
    void allRowsChanged(const QList<int> &roles);
    KRTableView *tableView() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Drags of rows carry the records of the dragged rows archived under a
    // MIME type of the client ("com.corvan.Corvan.<Record>ArchivedArrayPboardType"):
    // a list screen names the type and how its rows are archived.
    using DragArchiver = std::function<QByteArray(const KRDataObjectList &rows)>;
    void setDragType(const QString &mimeType, DragArchiver archiver);
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // The row object of a model row; null outside the rows.
    std::shared_ptr<KRDataObject> dataObjectAtRow(int row) const;

protected:
    // The rows of the indexes, once each, in row order.
    KRDataObjectList dataObjectsForIndexes(const QModelIndexList &indexes) const;

private:
    friend class KRTableViewController;

    void beginInsertRows(int first, int last) override;
    void endInsertRows() override;
    void beginRemoveRows(int first, int last) override;
    void endRemoveRows() override;
    void beginMoveRow(int from, int to) override;
    void endMoveRow() override;
    void beginReorder() override;
    void endReorder() override;
    void rowChanged(int row, KRDataObjectObserver::Change change) override;
    void rowRangeChanged(int first, int last) override;
    void allRowsChanged() override;

    KRTableViewController *m_controller;
    QPointer<LiveRowSetBase> m_rows;
    // The rows of the persistent indexes while a reorder is under way.
    QModelIndexList m_reorderIndexes;
    KRDataObjectList m_reorderRows;
    QString m_dragType;
    DragArchiver m_dragArchiver;
};
