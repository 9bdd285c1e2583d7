/*
 * Shows the pages as one column of thumbnails and lets the user reorder them by dragging within
 * the list. A drag carries just a format marker; the drop reads the rows to move from the
 * selection as it stands then, so the selection has to last through the drag. Drop position and
 * selection both end in movePages, which rearranges the model's rows itself and emits pagesMoved
 * when the order has really changed.
 */
#include "mediabrowser/PDFEditorThumbnailViiew.h"

#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// Marks a drag of this list's own pages; the rows travel in the view, not
// in the data.
const QString PagesMimeType = QStringLiteral("application/x-corvan-pdf-editor-pages");

} // namespace

PDFEditorThumbnailViiew::PDFEditorThumbnailViiew(QWidget *parent)
    : QListView(parent)
{
    // One column of thumbnails, each page's number below it.
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Static movement switches dragging and dropping off in Qt, so both are turned on after it.
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QList<int> PDFEditorThumbnailViiew::selectedRows() const
{
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex &index : selectionModel()->selectedRows())
            rows << index.row();
    // The selection model lists rows in the order they were chosen, not top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Takes the rows out and puts them back as one block. With pages A B C D E, moving rows 1 and 3
// before row 4 takes D, then B, lowers the target from 4 to 2 and inserts there: A C B D E.
bool PDFEditorThumbnailViiew::movePages(QList<int> rows, int before)
{
    auto *pages = qobject_cast<QStandardItemModel *>(model());
    if (!pages || rows.isEmpty())
        return false;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.first() < 0 || rows.last() >= pages->rowCount() || before < 0 || before > pages->rowCount())
        return false;
    QList<QList<QStandardItem *>> taken;
    int target = before;
    // Taken from the bottom up, so that the lower row numbers stay valid; prepending restores
    // their order from top to bottom.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        taken.prepend(pages->takeRow(*row));
        if (*row < before)
            --target;
    }
    bool moved = false;
    for (int k = 0; k < taken.size(); ++k) {
        // Row 2 dropped before row 2 or row 3 comes back to row 2: the order is unchanged and no
        // signal is sent.
        moved = moved || rows.at(k) != target + k;
        pages->insertRow(target + k, taken.at(k));
    }
    selectionModel()->clearSelection();
    for (int k = 0; k < taken.size(); ++k)
        selectionModel()->select(pages->index(target + k, 0), QItemSelectionModel::Select);
    setCurrentIndex(pages->index(target, 0));
    if (moved)
        emit pagesMoved();
    return moved;
}

bool PDFEditorThumbnailViiew::acceptsDrop(const QDropEvent *event) const
{
    // Pages of this list only: nothing from another list or program.
    return event->source() == this && event->mimeData() && event->mimeData()->hasFormat(PagesMimeType);
}

void PDFEditorThumbnailViiew::startDrag(Qt::DropActions)
{
    if (selectedRows().isEmpty())
        return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(PagesMimeType, QByteArray());
    drag->setMimeData(data);
    const QModelIndex current = currentIndex();
    if (current.isValid())
        drag->setPixmap(current.data(Qt::DecorationRole).value<QIcon>().pixmap(iconSize() / 2));
    // This replaces the base class's startDrag, which would remove the dragged rows after a move.
    drag->exec(Qt::MoveAction);
}

void PDFEditorThumbnailViiew::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PDFEditorThumbnailViiew::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrop(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PDFEditorThumbnailViiew::dropEvent(QDropEvent *event)
{
    if (!acceptsDrop(event)) {
        event->ignore();
        return;
    }
    movePages(selectedRows(), dropRow(event->position().toPoint()));
    // Moved here, not removed by the drag's end.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// A point on no thumbnail gives the row count, that is the end of the list. For a thumbnail from y
// 100 to 199 the centre is 149, so 149 drops before it and 150 after it.
int PDFEditorThumbnailViiew::dropRow(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return model() ? model()->rowCount() : 0;
    // The lower half of a thumbnail drops after it.
    const QRect rect = visualRect(index);
    return position.y() > rect.center().y() ? index.row() + 1 : index.row();
}
