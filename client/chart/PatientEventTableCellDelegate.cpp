/*
 * Paints the history table's rows through one shared cell widget and turns a left click inside a
 * row into the action of the control under it. Both ways start alike: the list supplies the cell
 * and the row object, prepareCell puts the list's display switches on the cell, and the cell takes
 * the row rectangle's size and then the row. After that it is either rendered into the view's
 * painter or asked which control lies at the click. The cell still holds the row it handled last,
 * so each call sets it up again.
 */
#include "chart/PatientEventTableCellDelegate.h"

#include "chart/PatientEventTableCellView.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventTableViewController_DataObject.h"
#include "uilists/KRTableView.h"
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

// --- PatientEventTableCellDelegate ----------------------------------------------

PatientEventTableCellDelegate::PatientEventTableCellDelegate(PatientEventTableViewController *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{ }

void PatientEventTableCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    PatientEventTableCellView *cell = m_list->drawingCell();
    const auto row = std::dynamic_pointer_cast<PatientEventTableViewController_DataObject>(
        m_list->dataObjectRepresentingTableRowAtIndex(index.row()));
    if (!cell || !row)
        return;
    m_list->prepareCell(cell);
    // The size comes before the row, because setObjectValue lays the cell out at the width it has
    // at that moment.
    if (cell->size() != option.rect.size())
        cell->resize(option.rect.size());
    cell->setObjectValue(row);
    // setObjectValue returns early when the cell already holds this row, so the page's file and
    // rotation are brought up to date separately.
    cell->updatePageView();
    // The view's selection state replaces the one that setObjectValue took from the row.
    cell->setIsSelected(option.state.testFlag(QStyle::State_Selected));
    painter->save();
    painter->translate(option.rect.topLeft());
    // Without DrawWindowBackground the cell's background is left out, and what the table has
    // painted stays visible wherever the cell draws nothing.
    cell->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->restore();
}

QSize PatientEventTableCellDelegate::sizeHint(const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    return QSize(option.rect.width(), m_list->heightOfRow(index.row()));
}

bool PatientEventTableCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    PatientEventTableCellView *cell = m_list->drawingCell();
    const auto row = std::dynamic_pointer_cast<PatientEventTableViewController_DataObject>(
        m_list->dataObjectRepresentingTableRowAtIndex(index.row()));
    if (!cell || !row)
        return false;
    m_list->prepareCell(cell);
    cell->resize(option.rect.size());
    cell->setObjectValue(row);
    // From viewport to cell coordinates: a release at (130, 215) in a row whose rectangle starts
    // at (0, 200) is (130, 15) in the cell.
    const QPoint point = mouse->position().toPoint() - option.rect.topLeft();
    const PatientEventTableCellView::Control control = cell->controlAt(point);
    if (control == PatientEventTableCellView::Control::None)
        return false;
    QWidget *view = m_list->tableView() ? m_list->tableView()->viewport() : nullptr;
    // The way back, from cell to viewport coordinates, since the popovers get the viewport as
    // their view.
    const QRect rect = cell->rectOfControl(control).translated(option.rect.topLeft());
    switch (control) {
    case PatientEventTableCellView::Control::Date:
        m_list->showDatePickerPopover(row, view, rect);
        break;
    case PatientEventTableCellView::Control::Staff:
        m_list->showStaffPickerPopover(row, view, rect);
        break;
    case PatientEventTableCellView::Control::Location:
        m_list->showLocationPickerPopover(row, view, rect);
        break;
    case PatientEventTableCellView::Control::Diagnosis:
        m_list->showDiagnosisPickerPopover(row, view, rect);
        break;
    case PatientEventTableCellView::Control::Product:
        m_list->showProductPickerPopover(row, view, rect);
        break;
    case PatientEventTableCellView::Control::Transcription:
        m_list->transcriptionButtonPressed(row);
        break;
    // None has already returned above; the case keeps the switch complete for the enum.
    case PatientEventTableCellView::Control::None:
        break;
    }
    return true;
}
