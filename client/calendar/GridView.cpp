#include "GridView.h"

#include "GridContentView.h"
#include "GridObject.h"
#include "GridSideView.h"
#include "GridTopView.h"

#include "scheduling/GridViewColors.h"
#include "text/LocalizedStrings.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMargins>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <unordered_set>

#include <algorithm>
#include <cmath>

GridView::GridView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    m_contentView = new GridContentView(this);
    setViewport(m_contentView);
    m_topView = new GridTopView(this);
    m_sideView = new GridSideView(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Appointments, recalls and files are dropped on the content.
    setAcceptDrops(true);
    m_contentView->setAcceptDrops(true);
    tile();
    clear();
    // Box texts, the notes placeholder and the hour labels follow the
    // language (the ruler measures itself anew).
    connect(LocalizedStrings::sharedInstance(), &LocalizedStrings::currentLanguageCodeChanged, this, [this] {
        m_contentView->update();
        m_topView->update();
    });
}

GridView::~GridView()
{
    // The boxes go before the views that point at them.
    m_contentView->clear();
    m_objects.clear();
}

void GridView::addGridColumnGroup(std::shared_ptr<GridColumnGroup> group)
{
    if (group)
        m_groups.append(std::move(group));
}

void GridView::addGridObject(std::shared_ptr<GridObject> object)
{
    if (!object)
        return;
    m_contentView->willAddGridObject(object.get());
    m_objects.append(std::move(object));
}

void GridView::removeGridObject(GridObject *object)
{
    if (!object)
        return;
    m_contentView->willRemoveGridObject(object);
    // Keep the box alive until the content view has let go of it.
    std::shared_ptr<GridObject> keep;
    m_objects.removeIf([&](const std::shared_ptr<GridObject> &each) {
        if (each.get() != object)
            return false;
        keep = each;
        return true;
    });
    m_contentView->didRemoveGridObject(object);
}

void GridView::replaceGridObjects(QList<std::shared_ptr<GridObject>> objects,
                                  const QList<GridObject *> &changed)
{
    std::unordered_set<const GridObject *> staying;
    staying.reserve(size_t(objects.size()));
    for (const std::shared_ptr<GridObject> &object : objects)
        staying.insert(object.get());
    for (const std::shared_ptr<GridObject> &object : std::as_const(m_objects))
        if (!staying.count(object.get()))
            m_contentView->willRemoveGridObject(object.get());
    // The boxes that leave live until the content view has let go of them.
    const QList<std::shared_ptr<GridObject>> previous = std::exchange(m_objects, std::move(objects));
    m_contentView->didReplaceGridObjects(changed);
}

void GridView::refreshGridObject(GridObject *object)
{
    if (object)
        m_contentView->refreshGridObject(object);
}

GridObject *GridView::gridObjectWithAppointment(const CorvanAppointment &appointment) const
{
    if (!appointment.rowID)
        return nullptr;
    for (const std::shared_ptr<GridObject> &object : m_objects)
        if (object->appointment() && object->appointment()->rowID == appointment.rowID)
            return object.get();
    return nullptr;
}

GridColumn *GridView::gridColumnWithDate(const QDate &date, std::optional<qint64> scheduleColumnID) const
{
    if (!date.isValid() || !scheduleColumnID)
        return nullptr;
    for (const std::shared_ptr<GridColumnGroup> &group : m_groups)
        for (const std::shared_ptr<GridColumn> &column : group->gridColumns) {
            const QVariant columnDate = column->userInfo.value(QStringLiteral("date"));
            const QVariant columnID = column->userInfo.value(QStringLiteral("schedule_column_id"));
            if (!columnDate.isValid() || !columnID.isValid())
                continue;
            const QDate day =
                columnDate.canConvert<QDateTime>() && columnDate.typeId() == QMetaType::QDateTime
                    ? columnDate.toDateTime().date()
                    : columnDate.toDate();
            if (day == date && columnID.toLongLong() == *scheduleColumnID)
                return column.get();
        }
    return nullptr;
}

void GridView::setStartTime(qint64 startTime, qint64 endTime)
{
    m_startTime = startTime;
    m_endTime = endTime;
}

void GridView::clear()
{
    m_groups.clear();
    m_startTime = 0;
    m_endTime = 0;
    m_contentView->clear();
    m_objects.clear();
    m_topView->update();
    m_sideView->update();
}

void GridView::beginRebuild()
{
    ++m_rebuildDepth;
}

void GridView::endRebuild()
{
    if (m_rebuildDepth == 0 || --m_rebuildDepth > 0)
        return;
    // One layout for the whole rebuild: lines, frames and cursor areas.
    m_contentView->didAdjustGrid();
    m_contentView->layOutIfNeeded();
}

double GridView::groupWidth(const GridColumnGroup &group) const
{
    return std::max(double(group.gridColumns.size()) * m_columnWidth, group.minimumWidth);
}

double GridView::minXForColumn(const GridColumn *column) const
{
    double x = 0;
    for (const std::shared_ptr<GridColumnGroup> &group : m_groups) {
        for (const std::shared_ptr<GridColumn> &each : group->gridColumns) {
            if (each.get() == column)
                return x;
            x += m_columnWidth;
        }
        x += groupWidth(*group) - double(group->gridColumns.size()) * m_columnWidth
             + GridViewColors::gridViewGroupSpacing;
    }
    return 0;
}

GridColumn *GridView::gridColumnAtX(double x) const
{
    double left = 0;
    for (const std::shared_ptr<GridColumnGroup> &group : m_groups) {
        double columnLeft = left;
        for (const std::shared_ptr<GridColumn> &column : group->gridColumns) {
            if (x < columnLeft)
                return nullptr;
            if (x <= columnLeft + m_columnWidth)
                return column.get();
            columnLeft += m_columnWidth;
        }
        left += groupWidth(*group) + GridViewColors::gridViewGroupSpacing;
    }
    return nullptr;
}

double GridView::yAtTime(qint64 time) const
{
    return std::floor(double(time - m_startTime) / 60.0 * m_hourHeight);
}

double GridView::gridSideViewOffset() const
{
    return (m_topView && m_sideView) ? m_headerHeight + 1 : 0;
}

double GridView::gridSideViewYAtTime(qint64 time) const
{
    return yAtTime(time) + gridSideViewOffset();
}

double GridView::clampedColumnWidth(double width) const
{
    return std::min(std::max(width, m_minColumnWidth), m_maxColumnWidth);
}

double GridView::clampedHourHeight(double height) const
{
    return std::min(std::max(height, m_minHourHeight), m_maxHourHeight);
}

void GridView::setColumnWidth(double width)
{
    m_columnWidth = clampedColumnWidth(width);
}

void GridView::setHourHeight(double height)
{
    m_hourHeight = clampedHourHeight(height);
}

double GridView::calculateVisibleHours() const
{
    if (m_hourHeight <= 0)
        return 0;
    return std::nearbyint(double(viewport()->height()) / m_hourHeight);
}

void GridView::resizeDocument()
{
    if (m_autoresizes) {
        sizeToFit();
        return;
    }
    resizeDocumentNow();
    if (m_delegate)
        m_delegate->gridViewDidResizeDocument(this);
}

QSizeF GridView::documentSizeFor(double columnWidth, double hourHeight) const
{
    double width = 0;
    for (const std::shared_ptr<GridColumnGroup> &group : m_groups)
        width += std::max(double(group->gridColumns.size()) * columnWidth, group->minimumWidth);
    if (!m_groups.isEmpty())
        width += GridViewColors::gridViewGroupSpacing * double(m_groups.size() - 1);
    return QSizeF(width, double(m_endTime - m_startTime) / 60.0 * hourHeight);
}

void GridView::resizeDocumentNow()
{
    m_documentSize = documentSizeFor(m_columnWidth, m_hourHeight);
    m_headerHeight = int(std::ceil(m_topView->preferredHeight()));
    m_rulerWidth = int(std::ceil(m_sideView->preferredWidth()));
    m_contentView->didAdjustGrid();
    tile();
    m_contentView->update();
    m_topView->update();
    m_sideView->update();
    emit documentResized();
}

GridView::Fit GridView::fitFor(const QSizeF &area) const
{
    Fit fit;
    qsizetype columns = 0;
    for (const std::shared_ptr<GridColumnGroup> &group : m_groups)
        columns += group->gridColumns.size();
    double columnWidth = m_columnWidth;
    if (!m_groups.isEmpty() && columns > 0) {
        double width = std::floor(area.width() / double(columns));
        double excess = 0;
        for (const std::shared_ptr<GridColumnGroup> &group : m_groups) {
            const double natural = double(group->gridColumns.size()) * width;
            if (group->minimumWidth > natural)
                excess = std::max(excess, group->minimumWidth - natural);
        }
        if (excess > 0)
            width = std::floor((area.width() - excess) / double(columns));
        columnWidth = clampedColumnWidth(width);
        fit.columnWidth = columnWidth;
    }
    const double hours =
        m_visibleHours != 0 ? m_visibleHours : std::nearbyint(double(m_endTime - m_startTime) / 60.0);
    fit.hourHeight = clampedHourHeight(hours == 0 ? m_maxHourHeight : std::floor(area.height() / hours));
    fit.document = documentSizeFor(columnWidth, fit.hourHeight);
    return fit;
}

GridView::Fit GridView::fitWithItsScrollBars() const
{
    // The room the content has with no scroll bar shown; each bar shown
    // takes its breadth from it, unless the style lays it over the content.
    const QMargins margins = viewportMargins();
    const QSize open = contentsRect().size().shrunkBy(margins);
    const auto breadth = [](const QScrollBar *bar, Qt::Orientation orientation) {
        if (bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
            return 0;
        return orientation == Qt::Horizontal ? bar->sizeHint().height() : bar->sizeHint().width();
    };
    const int horizontalBreadth = breadth(horizontalScrollBar(), Qt::Horizontal);
    const int verticalBreadth = breadth(verticalScrollBar(), Qt::Vertical);
    const auto shown = [](Qt::ScrollBarPolicy policy, bool overflows) {
        return policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && overflows);
    };
    // The fit that needs exactly the scroll bars it was made with: the
    // viewport then keeps the size the fit was made for.
    Fit fit;
    for (int bars = 0; bars < 4; ++bars) {
        const bool horizontal = bars & 2, vertical = bars & 1;
        const QSizeF area(std::max(0, open.width() - (vertical ? verticalBreadth : 0)),
                          std::max(0, open.height() - (horizontal ? horizontalBreadth : 0)));
        fit = fitFor(area);
        fit.area = area;
        if (shown(horizontalScrollBarPolicy(), std::ceil(fit.document.width()) > area.width()) == horizontal
            && shown(verticalScrollBarPolicy(), std::ceil(fit.document.height()) > area.height()) == vertical)
            break;
    }
    // No such fit (a bar needed only while the other is shown): the fit for
    // the least room, which leaves a strip of the grid's background.
    return fit;
}

void GridView::sizeToFit()
{
    tile();
    // The header's height and the ruler's width follow the sizes (labels
    // wrap in narrow columns) and take their room from the content: a fit
    // is made again while they change, a few times at most.
    Fit fit;
    for (int round = 0; round < 3; ++round) {
        const QMargins margins = viewportMargins();
        fit = fitWithItsScrollBars();
        if (fit.columnWidth)
            setColumnWidth(*fit.columnWidth);
        setHourHeight(fit.hourHeight);
        // The scroll area shows a bar as needed by the range it has when it
        // lays out: the ranges for the room the fit was made for come first,
        // so that it shows the bars the fit chose.
        updateScrollBars(fit.document, fit.area.toSize());
        resizeDocumentNow();
        if (viewportMargins() == margins)
            break;
    }
    if (fit.columnWidth && m_delegate)
        m_delegate->gridViewDidSizeToFit(this);
    if (m_delegate)
        m_delegate->gridViewDidResizeDocument(this);
}

void GridView::setShowsGroupNotes(bool shows)
{
    m_showsGroupNotes = shows;
    resizeDocument();
}

void GridView::setShowsPatientNames(bool shows)
{
    m_showsPatientNames = shows;
    m_contentView->update();
}

void GridView::setShowsEmailButton(bool shows)
{
    m_showsEmailButton = shows;
    m_contentView->update();
}

void GridView::setShowsSMSButton(bool shows)
{
    m_showsSMSButton = shows;
    m_contentView->update();
}

GridObject *GridView::selectedObject() const
{
    return m_contentView->selectedObject();
}

void GridView::setSelectedObject(GridObject *object)
{
    m_contentView->setSelectedObject(object);
}

bool GridView::filteringEnabled() const
{
    return m_contentView->filteringEnabled();
}

void GridView::setFilteringEnabled(bool enabled)
{
    m_contentView->setFilteringEnabled(enabled);
}

void GridView::resetCursorStuff()
{
    m_contentView->resetCursorStuff();
}

void GridView::magnify(double magnification)
{
    setColumnWidth(m_columnWidth * (1 + magnification));
    setHourHeight(m_hourHeight * (1 + magnification));
    m_autoresizes = false;
    resizeDocument();
    if (m_delegate)
        m_delegate->magnificationDidChangeForGridView(this);
}

QPoint GridView::scrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void GridView::scrollContentRectToVisible(const QRectF &rect)
{
    if (rect.isEmpty())
        return;
    const QRect visible(scrollOffset(), viewport()->size());
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    if (rect.left() < visible.left())
        h->setValue(int(std::floor(rect.left())));
    else if (rect.right() > visible.left() + visible.width())
        h->setValue(int(std::ceil(rect.right())) - visible.width());
    if (rect.top() < visible.top())
        v->setValue(int(std::floor(rect.top())));
    else if (rect.bottom() > visible.top() + visible.height())
        v->setValue(int(std::ceil(rect.bottom())) - visible.height());
}

void GridView::tile()
{
    // The ruler's strip at the left reaches up into the header's height, so
    // that the first hour label can stand half above the content. The last
    // point of each strip is its separator from the content.
    const int rulerWidth = m_sideView ? m_rulerWidth + 1 : 0;
    const int headerHeight = m_topView ? m_headerHeight + 1 : 0;
    setViewportMargins(rulerWidth, headerHeight, 0, 0);
    placeHeaderAndRuler();
}

void GridView::placeHeaderAndRuler()
{
    updateScrollBars();
    const QRect content = viewport()->geometry();
    const QMargins margins = viewportMargins();
    if (m_sideView)
        m_sideView->setGeometry(0, 0, margins.left(), content.bottom() + 1);
    if (m_topView)
        m_topView->setGeometry(content.left(), 0, content.width(), margins.top());
    update();
}

void GridView::updateScrollBars()
{
    updateScrollBars(m_documentSize, viewport()->size());
}

void GridView::updateScrollBars(const QSizeF &document, const QSize &page)
{
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    horizontalScrollBar()->setSingleStep(std::max(1, int(m_columnWidth / 4)));
    verticalScrollBar()->setSingleStep(std::max(1, int(m_hourHeight / 4)));
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(document.width())) - page.width()));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(document.height())) - page.height()));
}

void GridView::scrollContentsBy(int dx, int dy)
{
    // Header and ruler follow the content, one direction each. Each moves
    // the pixels it has and paints only the strip that comes into view:
    // everything is painted with one translation by the scroll position, so
    // what was on the screen stays right where it moves to.
    m_contentView->scroll(dx, dy);
    if (dx != 0)
        m_topView->scroll(dx, 0);
    if (dy != 0)
        m_sideView->scroll(0, dy);
    m_contentView->resetCursorStuff();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    // The viewport's resize (the scroll area hands it here): the header and
    // the ruler follow it. It never fits the grid again: a fit changes the
    // document, the document the scroll bars and the scroll bars the
    // viewport, and a fit in answer to that would fit without end. The fit
    // answers the grid view's own frame (event) and chooses its scroll
    // bars itself.
    QAbstractScrollArea::resizeEvent(event);
    placeHeaderAndRuler();
}

void GridView::paintEvent(QPaintEvent *event)
{
    // The viewport's paint events arrive here: the content, with one
    // translation by the scroll position.
    QPainter painter(viewport());
    const QPointF offset(scrollOffset());
    painter.translate(-offset);
    // A few separate rectangles (the old and the new place of a moved box,
    // the strips a diagonal scroll uncovers) are painted each on its own, so
    // that the boxes between them are left alone; many are painted as one.
    const QRegion &region = event->region();
    const auto paintRect = [&](const QRect &rect) {
        const QRectF dirty = QRectF(rect).translated(offset);
        // The content has no background of its own: the grid's shows through.
        painter.fillRect(dirty, GridViewColors::gridViewBackgroundColor());
        m_contentView->drawContent(painter, dirty);
    };
    if (region.rectCount() > 1 && region.rectCount() <= 4) {
        for (const QRect &rect : region) {
            painter.save();
            painter.setClipRect(QRectF(rect).translated(offset));
            paintRect(rect);
            painter.restore();
        }
    } else {
        paintRect(event->rect());
    }
}

// The viewport's pointer events arrive here and go to the content view,
// which runs the gestures.
void GridView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        m_contentView->mouseDragged(event);
    else
        m_contentView->mouseMoved(event);
    event->accept();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_contentView->mouseDown(event);
    else if (event->button() == Qt::RightButton)
        m_contentView->rightMouseDown(event);
    event->accept();
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_contentView->mouseUp(event);
    event->accept();
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A window system sends the second press of a double click as this
    // event instead of a press: it is a press like any other, and the
    // content view counts the clicks from the presses' times and places.
    mousePressEvent(event);
}

bool GridView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            magnify(gesture->value());
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::Resize: {
        // The grid view's own frame: the scroll area lays out its viewport
        // and bars, then size to fit fits the grid to the new room.
        const bool handled = QAbstractScrollArea::event(event);
        if (m_autoresizes)
            sizeToFit();
        return handled;
    }
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

bool GridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Ctrl+wheel is the pinch of a mouse: one notch of 120 is 10 %.
        if (wheel->modifiers() & Qt::ControlModifier) {
            const QPoint delta = wheel->angleDelta();
            if (delta.y() != 0)
                magnify(double(delta.y()) / 1200.0);
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            magnify(gesture->value());
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        m_contentView->showToolTipAt(QPointF(help->pos()) + QPointF(scrollOffset()), help->globalPos());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void GridView::dragEnterEvent(QDragEnterEvent *event)
{
    // The enter is taken for any drag (the moves decide where it may land),
    // so that files entering over empty space still reach a patient's box.
    const Qt::DropAction action =
        m_contentView->draggingEntered(event->mimeData(), event->source(), event->position());
    event->setDropAction(action);
    event->accept();
}

void GridView::dragMoveEvent(QDragMoveEvent *event)
{
    const Qt::DropAction action =
        m_contentView->draggingUpdated(event->mimeData(), event->source(), event->position());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void GridView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_contentView->draggingExited();
}

void GridView::dropEvent(QDropEvent *event)
{
    const Qt::DropAction action =
        m_contentView->draggingUpdated(event->mimeData(), event->source(), event->position());
    const bool taken =
        action != Qt::IgnoreAction
        && m_contentView->performDragOperation(event->mimeData(), event->source(), event->position());
    m_contentView->concludeDragOperation();
    if (!taken) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if (m_contentView->keyDown(event))
        return;
    QAbstractScrollArea::keyPressEvent(event);
}
