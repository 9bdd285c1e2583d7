/*
 * Keeps one push button laid over the selected row of a table. The constructor ties selection,
 * scrolling, row heights and model changes to follow(), and the event filter adds the viewport's
 * own resizing. follow() works out row, size and place afresh from the table at each call, so no
 * position is stored that could go stale.
 */
#include "catalogue/SelectedRowButton.h"

#include "uilists/KRDataObject.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

SelectedRowButton::SelectedRowButton(KRTableViewController *list, Offered offered)
    : QPushButton(list->tableView()->viewport())
    , m_list(list)
    , m_offered(std::move(offered))
{
    KRTableView *table = list->tableView();
    hide();
    table->viewport()->installEventFilter(this);
    const auto follows = [this] { follow(); };
    connect(list, &KRTableViewController::selectedDataObjectsChanged, this, follows);
    connect(list, &KRTableViewController::visibleItemsChanged, this, follows);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, follows);
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, follows);
    connect(table->verticalHeader(), &QHeaderView::sectionResized, this, follows);
    // Row changes are heard from the model the table has now, so the table needs its model before
    // the button is made.
    if (QAbstractItemModel *model = table->model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this, follows);
        connect(model, &QAbstractItemModel::rowsRemoved, this, follows);
        connect(model, &QAbstractItemModel::rowsMoved, this, follows);
        connect(model, &QAbstractItemModel::layoutChanged, this, follows);
        connect(model, &QAbstractItemModel::modelReset, this, follows);
        connect(model, &QAbstractItemModel::dataChanged, this, follows);
    }
}

void SelectedRowButton::follow()
{
    KRTableView *table = m_list->tableView();
    const std::shared_ptr<KRDataObject> selected = m_list->selectedDataObject();
    // -1 covers both no selection and a selected row that is not among the visible items.
    const int row = selected ? int(m_list->visibleItems().indexOf(selected)) : -1;
    if (row < 0 || !m_offered(*selected) || table->isRowHidden(row)) {
        hide();
        return;
    }
    const int top = table->rowViewportPosition(row);
    const int height = table->rowHeight(row);
    // With a hint of 30, a row of 24 gives a button of 22 set 1 below its top; a row of 40 gives
    // 30, set 5 below.
    const QSize size(sizeHint().width(), std::min(sizeHint().height(), std::max(height - 2, 16)));
    QWidget *area = table->viewport();
    // Columns narrower than the viewport end before its edge; the button then stays on the last
    // column.
    const int right =
        std::min(area->width(), table->horizontalHeader()->length() - table->horizontalHeader()->offset());
    setGeometry(std::max(0, right - size.width() - 4), top + (height - size.height()) / 2, size.width(),
                size.height());
    setVisible(top + height > 0 && top < area->height());
    raise();
}

bool SelectedRowButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        follow();
    return QPushButton::eventFilter(watched, event);
}
