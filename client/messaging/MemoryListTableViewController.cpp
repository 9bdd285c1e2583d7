#include "messaging/MemoryListTableViewController.h"

#include "uilists/DragAndDropDataSourceOf.h"
#include "uilists/KRTableView.h"
#include "uilists/LiveRowSetBase.h"

namespace {

class MemoryListDataSource : public DragAndDropDataSourceOf<MemoryListTableViewController>
{
public:
    using DragAndDropDataSourceOf::DragAndDropDataSourceOf;
    QStringList mimeTypes() const override { return list()->dropTypes(); }
    Qt::DropActions supportedDragActions() const override { return Qt::IgnoreAction; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && list()) {
            if (const std::shared_ptr<KRDataObject> row = dataObjectAtRow(index.row()))
                return list()->decorationForRow(*row, index.column());
        }
        return DragAndDropDataSourceOf::data(index, role);
    }
};

} // namespace

MemoryListTableViewController::MemoryListTableViewController(QObject *parent)
    : KRTableViewController(parent)
{
    setShowAddButton(false);
}

KRDataSourceArrayController *MemoryListTableViewController::createDataSource()
{
    return new MemoryListDataSource(this);
}

void MemoryListTableViewController::loadView()
{
    KRTableViewController::loadView();
    tableView()->setDragDropMode(QAbstractItemView::DropOnly);
    tableView()->setAcceptDrops(true);
    dropsBetweenAndOnRows(tableView());
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &MemoryListTableViewController::removeSelectedRows);
    // No query merges the rows again: a row whose values changed takes its
    // place in the order and the filter at once.
    connect(rowSet(), &LiveRowSetBase::rowResultChanged, this,
            &MemoryListTableViewController::rearrangeObjectsSafely);
    retitle();
}

void MemoryListTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    retitle();
}

void MemoryListTableViewController::appendRows(const QList<std::shared_ptr<MemoryListRow>> &rows)
{
    if (rows.isEmpty())
        return;
    KRDataObjectList all = items();
    for (const std::shared_ptr<MemoryListRow> &row : rows) {
        row->setPlace(m_nextPlace++);
        all.append(row);
    }
    setItems(all);
    emit itemsChanged();
}

void MemoryListTableViewController::keepRows(const std::function<bool(const KRDataObject &row)> &keep)
{
    KRDataObjectList kept;
    for (const std::shared_ptr<KRDataObject> &row : items())
        if (keep(*row))
            kept.append(row);
    if (kept.size() == items().size())
        return;
    setItems(kept);
    emit itemsChanged();
}

void MemoryListTableViewController::flushTable()
{
    setItems({});
    emit itemsChanged();
}

void MemoryListTableViewController::removeSelectedRows()
{
    const KRDataObjectList selected = selectedDataObjects();
    keepRows([&selected](const KRDataObject &row) {
        for (const std::shared_ptr<KRDataObject> &chosen : selected)
            if (chosen.get() == &row)
                return false;
        return true;
    });
}
