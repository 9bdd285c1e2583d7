/*
 * Two lists are kept in step by copying rows, sort order and selection from the controller into
 * this one, and by writing a selection made here back to it. The controller's signals drive the
 * first direction, this list's own selection signal the second. Both share m_following, which is
 * raised while one side is being written so that the answering signal is not taken for a user's
 * choice. The handlers test m_controller first, because a QPointer turns null when its object is
 * destroyed.
 */
#include "uilists/KRThumbnailTableViewController.h"

#include "uilists/KRTableView.h"

#include <QItemSelection>
#include <QScrollBar>

using Thumbnails = KRThumbnailTableViewController;

Thumbnails::KRThumbnailTableViewController(QObject *parent)
    : KRTableViewController(parent)
{
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &Thumbnails::ownSelectionDidChange);
    // Without a controller the key does nothing, as there is no list to delete from.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this, [this] {
        if (m_controller)
            deleteInController();
    });
}

Thumbnails::~KRThumbnailTableViewController()
{
    // Cut here, since QObject's own destructor would do it only after this class's members are
    // gone.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
}

void Thumbnails::setControllerTableViewController(KRTableViewController *controller)
{
    // The old connections go first: otherwise a previous controller would keep driving this list,
    // and setting the same one twice would run each handler twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_controller = controller;
    if (!controller) {
        setItems({});
        return;
    }
    m_connections << connect(controller, &KRTableViewController::controllerArrangedObjectsChanged, this,
                             &Thumbnails::followRows)
                  << connect(controller, &KRTableViewController::sortDescriptorsChanged, this,
                             &Thumbnails::followRows)
                  << connect(controller, &KRTableViewController::selectedDataObjectsChanged, this,
                             &Thumbnails::controllerSelectionDidChange)
                  << connect(controller, &KRTableViewController::controllerTableViewScrollingDidEnd, this,
                             &Thumbnails::controllerScrollingDidEnd);
    // The signals tell only of later changes, so the present rows and selection are fetched once
    // now.
    followRows();
}

void Thumbnails::scrollControllerToDataObject(const std::shared_ptr<KRDataObject> &row)
{
    // Needs a controller; ownSelectionDidChange has tested for one before it calls this.
    m_controller->scrollToDataObject(row, true);
}

void Thumbnails::followRows()
{
    if (!m_controller)
        return;
    // Raised before the setters, since a selection change they cause would otherwise be written
    // back to the controller half-way through.
    m_following = true;
    // The controller's rows as it arranges them: its order, no filter of
    // our own.
    setSortDescriptors(m_controller->sortDescriptors());
    setItems(m_controller->controllerArrangedObjects());
    // Comes after the rows, so that the selection is applied to the new ones.
    selectItemsWithRowIDs(m_controller->selectedRowIDs(), false);
    m_following = false;
}

void Thumbnails::ownSelectionDidChange()
{
    if (!m_controller || m_following)
        return;
    const QList<qint64> mine = selectedRowIDs();
    if (mine == m_controller->selectedRowIDs())
        return;
    // Selected as a click in the controller would select them, and the
    // controller stays where it is: only one row chosen here moves it.
    m_following = true;
    // Row i of the arranged objects is taken as model row i, and whole rows are selected: with 4
    // columns, from (i, 0) to (i, 3). Rows without an ID are passed over.
    if (KRTableView *table = m_controller->tableView(); table && table->model()) {
        QItemSelection selection;
        const KRDataObjectList &rows = m_controller->controllerArrangedObjects();
        const int lastColumn = table->model()->columnCount() - 1;
        for (int i = 0; i < rows.size(); ++i) {
            const std::optional<qint64> rowID = rows.at(i)->rowID();
            if (rowID && mine.contains(*rowID))
                selection.select(table->model()->index(i, 0), table->model()->index(i, lastColumn));
        }
        QScrollBar *bar = table->verticalScrollBar();
        // The scroll position is read before the selection changes and put back after it.
        const int at = bar->value();
        table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        bar->setValue(at);
    } else {
        m_controller->selectItemsWithRowIDs(mine, false);
    }
    m_following = false;
    if (mine.size() == 1) {
        const std::shared_ptr<KRDataObject> selected = m_controller->selectedDataObject();
        if (selected && selected != m_controller->firstVisibleDataObject())
            scrollControllerToDataObject(selected);
    }
}

void Thumbnails::controllerSelectionDidChange()
{
    if (!m_controller || m_following)
        return;
    if (selectedRowIDs() == m_controller->selectedRowIDs())
        return;
    m_following = true;
    selectItemsWithRowIDs(m_controller->selectedRowIDs(), false);
    m_following = false;
}

void Thumbnails::controllerScrollingDidEnd()
{
    if (!m_controller)
        return;
    // A first row without an ID is given up: two empty IDs compare equal, so it would match an
    // unrelated row below.
    const std::shared_ptr<KRDataObject> first = m_controller->firstVisibleDataObject();
    if (!first || !first->rowID())
        return;
    for (const std::shared_ptr<KRDataObject> &row : controllerArrangedObjects()) {
        if (row->rowID() == first->rowID()) {
            // A row already in view is left alone, so this list does not move needlessly.
            if (!rowForDataObjectIsVisible(row, false))
                scrollToDataObject(row, true);
            return;
        }
    }
}
