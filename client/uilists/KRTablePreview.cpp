/*
 * Feeds the preview panel from a list's current selection and finds the place on screen an item
 * zooms from. The panel's questions are answered by asking the list anew each time, with no copy
 * kept here, so count, items and frames follow the selection as the arrow keys move it.
 */
#include "uilists/KRTablePreview.h"

#include "ui/Beeper.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"

KRTablePreview::KRTablePreview(KRTableViewController *list)
    : QObject(list)
    , m_list(list)
{ }

void KRTablePreview::toggle()
{
    // The lists' alert keeps its long-standing wording: the log is searched
    // for it.
    if (!isNextResponderOf(m_list->view()))
        qWarning(
            "Corvan Developer Alert: the tableViewController %s is not part of the responder chain. For QL "
            "Panel to function, the tableViewCOntroller must be part of the responder chain, which is done "
            "in KRTableViewCOntroller awakeFromNib.",
            m_list->metaObject()->className());
    if (m_list->selectedQuicklookItems().isEmpty()) {
        Beeper::shared().beep();
        return;
    }
    togglePreviewPanelFrom(m_list->tableView());
}

qsizetype KRTablePreview::numberOfPreviewItemsInPreviewPanel(PreviewPanel *)
{
    return m_list->selectedQuicklookItems().size();
}

std::shared_ptr<PreviewItem> KRTablePreview::previewItemAtIndex(PreviewPanel *, qsizetype index)
{
    const QList<std::shared_ptr<PreviewItem>> items = m_list->selectedQuicklookItems();
    // The selection may have shrunk since the panel asked for the count, so an index out of range
    // gives null.
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

bool KRTablePreview::handleEvent(PreviewPanel *, QEvent *event)
{
    // The arrow keys move the list's selection while the panel is open.
    return forwardKeyPress(event, m_list->tableView());
}

QRect KRTablePreview::sourceFrameOnScreenForPreviewItem(PreviewPanel *, PreviewItem *item)
{
    KRTableView *table = m_list->tableView();
    if (!table)
        return {};
    QWidget *viewport = table->viewport();
    const QRect visible = viewport->rect();
    // The whole visible part of the table stays the answer when the item's row is not found or not
    // visible.
    QRect frame = visible;
    const QList<std::shared_ptr<PreviewItem>> items = m_list->selectedQuicklookItems();
    qsizetype index = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].get() == item)
            index = i;
    // The item's position among the preview items is taken as its object's position in the
    // selection, so both lists have to keep the same order.
    const KRDataObjectList &selected = m_list->selectedDataObjects();
    if (index >= 0 && index < selected.size()) {
        const std::shared_ptr<KRDataObject> row = selected[index];
        if (m_list->rowForDataObjectIsVisible(row, true)) {
            const QModelIndex cell =
                m_list->dataSource()->index(int(m_list->rowSet()->indexOfArranged(row.get())), 0);
            frame = table->visualRect(cell);
            if (QWidget *cellView = table->indexWidget(cell)) {
                QWidget *start = m_list->bestQLStartingViewForCell(cellView);
                // A view inside the cell has its own coordinates; mapped to the viewport, its
                // frame is in the same ones as visualRect, and frameOnScreen can take either.
                if (start && start != cellView)
                    frame = QRect(start->mapTo(viewport, QPoint(0, 0)), start->size());
            }
        }
    }
    return frameOnScreen(viewport, frame);
}
