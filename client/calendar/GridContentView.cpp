/*
 * Lays out, paints and tracks the boxes of the calendar grid. A changed box first takes its times
 * from its appointment, then updateAllGridObjectFrames() groups the boxes that overlap and gives
 * each its frame, and drawContent() paints from those frames. Frames, cursor strips and grid lines
 * are kept in content coordinates; updateContentRect() takes off the scroll offset to reach the
 * widget. Layout is skipped while the grid view rebuilds, and a grid marked dirty is laid out at
 * its next paint. Only the selected box glides between frames, so painting asks paintedFrame() for
 * its place.
 */
#include "GridContentView.h"

#include "GridObject.h"
#include "GridView.h"

#include "scheduling/GridViewColors.h"
#include "scheduling/SchedulingPreferences.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QUuid>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

// The order inside a cluster: saved appointments by row ID (the order in
// which they were made), then boxes without an appointment, then an unsaved
// appointment, which stands at the right.
struct GridOverlapOrderKey
{
    // 0 for a saved appointment, 1 for a box without one, 2 for an unsaved one; it is compared
    // before the other two fields.
    int rank;
    qint64 rowID;
    // The box's address, set only for boxes without an appointment, which have nothing else to
    // tell them apart.
    quintptr identity;
};

GridOverlapOrderKey gridOverlapOrderKey(const GridObject *object)
{
    const std::optional<CorvanAppointment> &appointment = object->appointment();
    if (!appointment)
        return {1, 0, quintptr(object)};
    // A missing row ID counts as 0 and so as unsaved. Unsaved appointments all get equal keys, and
    // the stable sort leaves them in the order in which the cluster took them.
    const qint64 rowID = appointment->rowID.value_or(0);
    if (rowID == 0)
        return {2, 0, 0};
    return {0, rowID, 0};
}

bool gridOverlapsBefore(const GridObject *a, const GridObject *b)
{
    const GridOverlapOrderKey x = gridOverlapOrderKey(a), y = gridOverlapOrderKey(b);
    if (x.rank != y.rank)
        return x.rank < y.rank;
    if (x.rowID != y.rowID)
        return x.rowID < y.rowID;
    return x.identity < y.identity;
}

// The boxes of one column linked to the given one through overlapping
// times, from the column's boxes in the grid's order: passes over them,
// widening the span by every box taken, until a pass takes none.
QList<GridObject *> gridOverlapCluster(const GridObject *object,
                                       const std::vector<GridObject *> &columnObjects)
{
    QList<GridObject *> cluster;
    qint64 start = object->startTime();
    qint64 end = start + object->duration();
    std::vector<char> taken(columnObjects.size(), 0);
    bool appended = true;
    // One pass is not enough, since a box may be reached only through a later one. From 540 to
    // 600, with a column holding 630 to 690 and then 570 to 660, the first pass skips the former
    // and takes the latter, which widens the span to 660; the second pass then takes 630 to 690.
    while (appended) {
        appended = false;
        for (size_t i = 0; i < columnObjects.size(); ++i) {
            if (taken[i])
                continue;
            const GridObject *other = columnObjects[i];
            const qint64 otherStart = other->startTime();
            const qint64 otherEnd = otherStart + other->duration();
            // The comparison is strict, so boxes that only touch, such as 540 to 600 and 600 to
            // 660, stay apart. A box of no length overlaps nothing, not even itself: its own
            // cluster is empty and it joins no other.
            if (std::max(start, otherStart) < std::min(end, otherEnd)) {
                taken[i] = 1;
                cluster.append(columnObjects[i]);
                start = std::min(start, otherStart);
                end = std::max(end, otherEnd);
                appended = true;
            }
        }
    }
    std::stable_sort(cluster.begin(), cluster.end(), gridOverlapsBefore);
    return cluster;
}

} // namespace

GridContentView::GridContentView(GridView *gridView)
    : QWidget(gridView)
    , m_gridView(gridView)
    , m_dragColor(GridViewColors::gridContentViewDragColor())
{
    // The grid view paints every pixel of it (the background first), which
    // lets a scroll move the pixels on the screen instead of painting anew.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    // Without tracking, Qt reports pointer moves only while a button is held.
    setMouseTracking(true);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(80);
    // Each step marks both the place painted last and the next one, so the box leaves no trail.
    // Values that arrive once shouldAnimate() has turned false are dropped.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (!shouldAnimate())
            return;
        const QRectF next = value.toRectF();
        updateContentRect(m_animatedRect);
        updateContentRect(next);
        m_animatedRect = next;
    });
    followSchedulingPreferences();
    m_sourceMark = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

GridContentView::~GridContentView() = default;

// Turns a height in the content into a time on the five-minute raster. With an hour height of 48
// and a start of 480, y = 50 is 62 whole minutes, hence 542, which becomes 540, or 545 when
// rounding up. The result is held between the view's start and end; the inner max keeps the bounds
// in order for std::clamp if the end lies before the start.
qint64 GridContentView::timeAtY(double y, bool roundUp) const
{
    const double hourHeight = m_gridView->hourHeight();
    qint64 time = m_gridView->startTime();
    if (hourHeight > 0)
        time += qint64(std::trunc(y * 60.0 / hourHeight));
    return std::clamp(snappedTime(time, roundUp), m_gridView->startTime(),
                      std::max(m_gridView->startTime(), m_gridView->endTime()));
}

qint64 GridContentView::snappedTime(qint64 time, bool roundUp)
{
    // The second modulo keeps the remainder from being negative for times below 0: -3 leaves 2 and
    // so becomes -5, or 0 when rounding up.
    const qint64 remainder = ((time % 5) + 5) % 5;
    time -= remainder;
    if (roundUp && remainder > 0)
        time += 5;
    return time;
}

double GridContentView::heightOfDuration(qint64 duration) const
{
    return std::floor(m_gridView->hourHeight() * double(float(duration) / 60.0f));
}

QRectF GridContentView::frameForGridColumn(const GridColumn *column, qint64 startTime, qint64 duration) const
{
    if (!column)
        return QRectF();
    // The frame starts one unit above and left of its cell and ends at the cell's far edges. It
    // thus covers the places where constructGridPath() puts the lines around the cell, and boxes
    // next to each other share the line between them.
    const double top = m_gridView->yAtTime(startTime) - 1;
    return QRectF(m_gridView->minXForColumn(column) - 1, top, m_gridView->columnWidth() + 1,
                  m_gridView->yAtTime(startTime + duration) - top);
}

QRectF GridContentView::frameForGridObject(const GridObject *object) const
{
    const QRectF frame =
        frameForGridColumn(object->gridColumn().get(), object->startTime(), object->duration());
    const GridObjectOverlapGroup *group = object->overlapGroup();
    const int count = group ? group->count() : 0;
    if (count < 2)
        return frame;
    // Shares are rounded down and the last box takes what is left. A frame 101 wide with three
    // boxes has shares of 33: the boxes start at 0, 33 and 66 and are 34, 34 and 35 wide, where
    // the extra unit of the first two covers the edge shared with the neighbour.
    const double share = std::floor(frame.width() / count);
    const int index = group->indexOfObject(object);
    const double x = frame.x() + index * share;
    const double width = group->lastObject() == object ? frame.x() + frame.width() - x : share + 1;
    return QRectF(x, frame.y(), width, frame.height());
}

QList<GridObject *> GridContentView::overlappingObjectsContainingGridObject(const GridObject *object) const
{
    std::vector<GridObject *> columnObjects;
    for (const std::shared_ptr<GridObject> &each : m_gridView->gridObjects())
        if (each->gridColumn() == object->gridColumn())
            columnObjects.push_back(each.get());
    return gridOverlapCluster(object, columnObjects);
}

// Works in two passes, because a frame depends on how many boxes share its group and on the box's
// index in it: groups are settled for all boxes before the first one moves. A group that already
// matches its cluster is kept, and only boxes whose frame really changed are painted again.
void GridContentView::updateAllGridObjectFrames()
{
    if (m_gridView->isRebuilding())
        return;
    const QList<std::shared_ptr<GridObject>> &objects = m_gridView->gridObjects();

    // Regroup. The clusters of a column come from that column's boxes only, so
    // each column's boxes are gathered once, in the grid's order.
    std::unordered_map<const GridColumn *, std::vector<GridObject *>> byColumn;
    for (const std::shared_ptr<GridObject> &object : objects)
        byColumn[object->gridColumn().get()].push_back(object.get());
    // Boxes whose cluster is settled; without it the cluster would be worked out again for each of
    // its members.
    std::unordered_set<const GridObject *> handled;
    for (const std::shared_ptr<GridObject> &object : objects) {
        if (handled.count(object.get()))
            continue;
        const QList<GridObject *> cluster =
            gridOverlapCluster(object.get(), byColumn[object->gridColumn().get()]);
        if (cluster.isEmpty())
            continue; // a box of no length keeps its group
        if (object->overlapGroup() && object->overlapGroup()->isEqualToArray(cluster)) {
            handled.insert(cluster.cbegin(), cluster.cend());
            continue;
        }
        auto group = std::make_shared<GridObjectOverlapGroup>();
        for (GridObject *member : cluster)
            member->setOverlapGroup(group);
        // The next member of the cluster finds its group equal and marks all.
    }

    // Move.
    bool moved = false;
    for (const std::shared_ptr<GridObject> &object : objects) {
        const QRectF old = object->frame();
        const QRectF next = frameForGridObject(object.get());
        if (old == next)
            continue;
        updateContentRect(old);
        object->setFrame(next);
        updateContentRect(next);
        moved = true;
        // A box with a null old frame has no place to glide from and appears at its new one
        // directly.
        if (object.get() == m_selectedObject && shouldAnimate() && !old.isNull())
            startGlide(old, next);
    }
    if (moved)
        resetCursorStuff();
}

void GridContentView::startGlide(const QRectF &from, const QRectF &to)
{
    // A glide under way goes on from where it painted the box last, and
    // that place is painted again: else each step of a quick drag leaves a
    // picture of the box behind.
    const QRectF start = m_animation->state() == QAbstractAnimation::Running ? m_animatedRect : from;
    // This sets m_animatedRect to the selected box's new frame when a glide is running, which is
    // why the starting place is read before it.
    stopGlide();
    // Has to be set before the animation starts, since the value handler marks this rectangle as
    // the place to clear.
    m_animatedRect = start;
    m_animation->setStartValue(start);
    m_animation->setEndValue(to);
    m_animation->start();
}

void GridContentView::stopGlide()
{
    if (m_animation->state() != QAbstractAnimation::Running)
        return;
    // Once the animation is stopped, paintedFrame() answers with the real frame again, so both the
    // place where the glide broke off and the frame itself have to be painted.
    m_animation->stop();
    updateContentRect(m_animatedRect);
    if (m_selectedObject) {
        m_animatedRect = m_selectedObject->frame();
        updateContentRect(m_animatedRect);
    }
}

// Where the box is on the screen now, which differs from its frame during a glide. Painting has to
// use this one; hit tests and cursor strips go by the frame, which already holds the destination.
QRectF GridContentView::paintedFrame(const GridObject *object) const
{
    return object == m_selectedObject && shouldAnimate()
                   && m_animation->state() == QAbstractAnimation::Running
               ? m_animatedRect
               : object->frame();
}

// Does nothing while the shared preferences are the same object. For another one the old
// connection is cut first, so that only one source sets the interval, and the value is applied at
// once, since the signal tells only of later changes.
void GridContentView::followSchedulingPreferences()
{
    SchedulingPreferences &preferences = SchedulingPreferences::shared();
    if (m_followedPreferences == &preferences)
        return;
    disconnect(m_preferencesConnection);
    m_followedPreferences = &preferences;
    const auto apply = [this] {
        setScheduleTimeInterval(SchedulingPreferences::shared().scheduleTimeInterval());
    };
    m_preferencesConnection = connect(&preferences, &SchedulingPreferences::preferencesChanged, this, apply);
    apply();
}

void GridContentView::clear()
{
    // Each rebuild starts here: a grid made before the program installed its
    // preferences follows them from now on.
    followSchedulingPreferences();
    m_darkGridPath.clear();
    m_mediumGridPath.clear();
    m_lightGridPath.clear();
    m_groupGridPath.clear();
    // A bare pointer, which must not outlive the boxes of the grid, so it is dropped before the
    // rebuild goes on.
    m_selectedObject = nullptr;
    // Stopped directly and not through stopGlide(), as the whole view is painted anew below and no
    // single place needs marking.
    m_animation->stop();
    m_animatedRect = QRectF();
    m_dragObject.reset();
    m_cursorRects.clear();
    didAdjustGrid();
    update();
}

void GridContentView::willAddGridObject(GridObject *object)
{
    refreshGridObject(object);
}

// Takes a whole batch of changed boxes with a single layout, where refreshGridObject() would run
// one for each box. The times of all of them are taken before that layout, so no cluster is built
// from a mix of old and new times.
void GridContentView::didReplaceGridObjects(const QList<GridObject *> &changed)
{
    for (GridObject *object : changed) {
        updateContentRect(object->frame());
        takeTimesAndHighlights(object);
    }
    updateAllGridObjectFrames();
    // A box whose frame stayed may still show another status or text.
    for (GridObject *object : changed)
        updateContentRect(object->frame());
    resetCursorStuff();
}

// The layout runs over all boxes and not just this one, because a new time can join or split
// clusters and so change the widths of its neighbours.
void GridContentView::refreshGridObject(GridObject *object)
{
    takeTimesAndHighlights(object);
    updateAllGridObjectFrames();
    updateContentRect(object->frame());
}

void GridContentView::takeTimesAndHighlights(GridObject *object)
{
    if (const std::optional<CorvanAppointment> &appointment = object->appointment()) {
        if (appointment->startTime)
            object->setStartTime(*appointment->startTime);
        // A missing duration becomes 0, which keeps the box out of every overlap cluster, whereas
        // a missing start leaves the box's present start as it is.
        object->setDuration(appointment->duration.value_or(0));
    }
    // The hover marks of the box's areas, all of which lie inside its frame:
    // a box without a frame yet (every box a rebuild adds) or a pointer
    // elsewhere leaves them off without asking for the pointer (a round trip
    // to the display server) or measuring the box's texts.
    QPointF pointer;
    bool inside = false;
    if (!object->frame().isEmpty()) {
        // From the screen to the widget, then by the scroll offset into the content coordinates
        // that frames use.
        pointer = QPointF(mapFromGlobal(QCursor::pos())) + QPointF(m_gridView->scrollOffset());
        inside = object->frame().contains(pointer);
    }
    object->setHighlightStatusArea(inside && object->statusRect().contains(pointer));
    object->setHighlightEmailArea(inside && object->emailRect().contains(pointer));
    object->setHighlightSMSArea(inside && object->smsRect().contains(pointer));
}

void GridContentView::willRemoveGridObject(GridObject *object)
{
    if (object == m_selectedObject) {
        // Has to come before the pointer is cleared, since stopGlide() marks the selected box's
        // frame through it.
        stopGlide();
        m_selectedObject = nullptr;
    }
    updateContentRect(object->frame());
}

void GridContentView::didRemoveGridObject(GridObject *object)
{
    Q_UNUSED(object);
    // The boxes that shared their width with the removed one may now widen.
    updateAllGridObjectFrames();
}

void GridContentView::setNeedsDisplayInGridObjectFrame(const QRectF &rect)
{
    updateContentRect(rect);
}

// Null clears the selection. The glide is ended while the former box is still the selected one,
// because stopGlide() settles the picture on that box's frame. The delegate is told on every call,
// also when the same box is selected again.
void GridContentView::setSelectedObject(GridObject *object)
{
    stopGlide();
    if (m_selectedObject) {
        updateContentRect(m_selectedObject->frame());
        m_selectedObject->setSelected(false);
    }
    m_selectedObject = object;
    if (object) {
        object->setSelected(true);
        updateContentRect(object->frame());
        m_animatedRect = object->frame();
    }
    // The selected box is painted inside its frame: its strips follow.
    rebuildCursorRects();
    if (GridViewDelegate *delegate = m_gridView->delegate())
        delegate->selectedGridObjectDidChangeForGridView(m_gridView);
}

void GridContentView::scrollGridObjectToVisible(GridObject *object)
{
    if (object)
        m_gridView->scrollContentRectToVisible(object->frame());
}

// Gates the running glide as well as its start: once the state leaves 1 to 4, further animation
// values are ignored and paintedFrame() returns to the box's frame.
bool GridContentView::shouldAnimate() const
{
    return m_selectedObject && m_state >= 1 && m_state <= 4;
}

void GridContentView::setFilteringEnabled(bool enabled)
{
    m_filteringEnabled = enabled;
    update();
}

// Keeps the setting as given but works with a step that is above 0. Going from 15 to none
// therefore changes the stored value only and returns before the grid is marked for a new layout.
void GridContentView::setScheduleTimeInterval(std::optional<qint64> minutes)
{
    m_scheduleTimeInterval = minutes;
    // A step of none, 0 or below would draw lines without end: the default.
    const qint64 step = minutes && *minutes > 0 ? *minutes : 15;
    if (step == m_mouseInterval)
        return;
    m_mouseInterval = step;
    didAdjustGrid();
    update();
}

// The start strip takes its height first and the end strip gets at most the rest, so the two never
// overlap. A box one and a half regions high has a full start strip and an end strip of half a
// region; one no higher than a region has an end strip of height 0. Either pointer may be null.
void GridContentView::getResizeRects(QRectF *startRect, QRectF *endRect, const QRectF &rect)
{
    const double startHeight = std::min(resizeRegionHeight, rect.height());
    if (startRect)
        *startRect = QRectF(rect.x(), rect.y(), rect.width(), startHeight);
    if (endRect) {
        const double remaining = rect.height() - startHeight;
        const double endHeight = std::min(resizeRegionHeight, remaining);
        *endRect = QRectF(rect.x(), rect.y() + rect.height() - endHeight, rect.width(), endHeight);
    }
}

void GridContentView::getResizeRectsOfBox(QRectF *startRect, QRectF *endRect, const GridObject &object,
                                          bool selected)
{
    // The strips are measured on the drawn part of the box and then stretched to the edges of the
    // frame. With a frame from 100 to 160, a drawn part from 103 to 157 and regions of 6, the
    // start strip runs from 100 to 109 and the end strip from 151 to 160. If nothing is drawn, the
    // frame itself is divided.
    const QRectF frame = object.frame();
    const QRectF drawn = GridObject::drawnRect(frame, selected);
    if (drawn.height() <= 0) {
        getResizeRects(startRect, endRect, frame);
        return;
    }
    QRectF start, end;
    getResizeRects(&start, &end, drawn);
    if (startRect)
        *startRect = QRectF(frame.left(), frame.top(), frame.width(), start.bottom() - frame.top());
    if (endRect)
        *endRect = end.height() > 0
                       ? QRectF(frame.left(), end.top(), frame.width(), frame.bottom() - end.top())
                       : QRectF(frame.left(), frame.bottom(), frame.width(), 0);
}

void GridContentView::resetCursorStuff()
{
    rebuildCursorRects();
    senderPopoverFollowsItsAppointment();
}

void GridContentView::rebuildCursorRects()
{
    m_cursorRects.clear();
    // The strips are cut to the part in view now, so they hold only for this scroll offset and
    // widget size and have to be made again when either changes.
    const QRectF visible(QPointF(m_gridView->scrollOffset()), QSizeF(size()));
    for (const std::shared_ptr<GridObject> &object : m_gridView->gridObjects()) {
        if (!object->frame().intersects(visible))
            continue;
        QRectF startStrip, endStrip;
        getResizeRectsOfBox(&startStrip, &endStrip, *object, object.get() == m_selectedObject);
        const QRectF startVisible = startStrip.intersected(visible);
        if (!startVisible.isEmpty())
            m_cursorRects.append({startVisible, Qt::SizeVerCursor});
        const QRectF endVisible = endStrip.intersected(visible);
        if (!endVisible.isEmpty())
            m_cursorRects.append({endVisible, Qt::SizeVerCursor});
    }
    // Applied at once, since a box may have moved under a pointer that stands still.
    updateCursorAt(QPointF(mapFromGlobal(QCursor::pos())) + QPointF(m_gridView->scrollOffset()));
}

void GridContentView::updateCursorAt(const QPointF &contentPoint)
{
    for (const CursorRect &area : std::as_const(m_cursorRects))
        if (area.rect.contains(contentPoint)) {
            setCursor(area.shape);
            return;
        }
    unsetCursor();
}

void GridContentView::pointerMoved(const QPointF &contentPoint)
{
    updateCursorAt(contentPoint);
}

void GridContentView::showToolTipAt(const QPointF &contentPoint, const QPoint &globalPosition)
{
    GridViewDelegate *delegate = m_gridView->delegate();
    GridObject *hit = nullptr;
    const QList<std::shared_ptr<GridObject>> &objects = m_gridView->gridObjects();
    // Searched from the last box to the first: painting follows the list, so where frames overlap
    // the last one lies on top.
    for (auto it = objects.crbegin(); it != objects.crend(); ++it)
        if ((*it)->frame().contains(contentPoint)) {
            hit = it->get();
            break;
        }
    const QString text =
        hit && delegate ? delegate->gridViewToolTipForGridObject(m_gridView, hit) : QString();
    // Qt tool tips accept rich text, so the delegate's text is escaped below and a "<" in it shows
    // as typed.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPosition, text.toHtmlEscaped(), this);
}

void GridContentView::constructGridPath()
{
    m_darkGridPath.clear();
    m_mediumGridPath.clear();
    m_lightGridPath.clear();
    m_groupGridPath.clear();
    const QSizeF bounds = m_gridView->documentSize();
    const qint64 start = m_gridView->startTime(), end = m_gridView->endTime();
    const qint64 step = m_mouseInterval > 0 ? m_mouseInterval : 15;

    // Step lines: hours dark, half hours medium, the rest light.
    qint64 time = start;
    // Moves up to the first multiple of the step, so lines count from time 0 and not from the
    // start of the view. With a start of 490 and a step of 15, 10 minutes are over and the first
    // line stands at 495.
    if (const qint64 over = ((start % step) + step) % step; over > 0)
        time += step - over;
    for (; time <= end; time += step) {
        const QRectF line(0, m_gridView->yAtTime(time) - 1, bounds.width(), 1);
        if (time % 60 == 0)
            m_darkGridPath.append(line);
        else if (time % 30 == 0)
            m_mediumGridPath.append(line);
        else
            m_lightGridPath.append(line);
    }

    // Column edges, and the line between two dates.
    const double columnWidth = m_gridView->columnWidth();
    double left = 0;
    const QList<std::shared_ptr<GridColumnGroup>> &groups = m_gridView->gridColumnGroups();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const qsizetype columns = groups[g]->gridColumns.size();
        // Runs one past the last column, because n columns have n + 1 edges.
        for (qsizetype i = 0; i <= columns; ++i)
            m_mediumGridPath.append(QRectF(left + double(i) * columnWidth - 1, 0, 1, bounds.height() + 1));
        if (g > 0) {
            // The middle of the gap between the end of the group before and this group's first
            // edge line, which begins one unit before left. A spacing of 9 puts the centre 5 units
            // before left.
            const double centre = left - (GridViewColors::gridViewGroupSpacing + 1) / 2;
            const double half = GridViewColors::gridViewGroupLineWidth / 2;
            m_groupGridPath.append(QRectF(centre - half, 0, 2 * half, bounds.height() + 1));
        }
        left += m_gridView->groupWidth(*groups[g]) + GridViewColors::gridViewGroupSpacing;
    }
}

void GridContentView::drawGridColumnsInRect(QPainter &painter, const QRectF &rect) const
{
    const double columnWidth = m_gridView->columnWidth();
    const double height = m_gridView->documentSize().height();
    double left = 0;
    for (const std::shared_ptr<GridColumnGroup> &group : m_gridView->gridColumnGroups()) {
        for (qsizetype i = 0; i < group->gridColumns.size(); ++i) {
            const std::optional<QColor> &color = group->gridColumns[i]->color;
            const QRectF column(left + double(i) * columnWidth, 0, columnWidth, height);
            if (color && column.intersects(rect))
                painter.fillRect(column, *color);
        }
        left += m_gridView->groupWidth(*group) + GridViewColors::gridViewGroupSpacing;
    }
}

void GridContentView::layOutIfNeeded()
{
    // A rebuild leaves the dirty mark standing, so the first paint after it does the layout.
    if (!m_gridIsDirty || m_gridView->isRebuilding())
        return;
    constructGridPath();
    updateAllGridObjectFrames();
    resetCursorStuff();
    m_gridIsDirty = false;
}

void GridContentView::drawContent(QPainter &painter, const QRectF &dirty)
{
    layOutIfNeeded();
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawGridColumnsInRect(painter, dirty);
    const auto strokeLines = [&](const QList<QRectF> &lines, const QColor &color) {
        for (const QRectF &line : lines)
            if (line.intersects(dirty))
                painter.fillRect(line, color);
    };
    // From light to dark, so that the darker line wins where two of them cross.
    strokeLines(m_lightGridPath, GridViewColors::gridViewLightGridColor());
    strokeLines(m_mediumGridPath, GridViewColors::gridViewMediumGridColor());
    strokeLines(m_darkGridPath, GridViewColors::gridViewDarkGridColor());
    strokeLines(m_groupGridPath, GridViewColors::gridViewDarkGridColor());

    GridViewDelegate *delegate = m_gridView->delegate();
    for (const std::shared_ptr<GridObject> &object : m_gridView->gridObjects()) {
        const QRectF rect = paintedFrame(object.get());
        // The box of a drag is left out here and shown only as a plain fill at the end, as long as
        // its target is valid.
        if (!rect.intersects(dirty) || object == m_dragObject)
            continue;
        if (m_filteringEnabled && delegate
            && delegate->gridViewFilterExcludesGridObject(m_gridView, object.get())) {
            painter.save();
            painter.setOpacity(0.4);
            painter.drawImage(rect, imageForGridObject(object.get(), 1));
            painter.restore();
            continue;
        }
        object->willDrawInGridView(m_gridView);
        object->drawWithFrame(painter, rect, m_moving && object.get() == m_selectedObject);
    }
    if (m_dragObject && m_dragIsValid && m_dragObject->frame().intersects(dirty))
        painter.fillRect(m_dragObject->frame(), m_dragColor);
}

void GridContentView::updateContentRect(const QRectF &rect)
{
    if (rect.isEmpty())
        return;
    // Only what is on the screen: a relayout of a busy week would otherwise
    // grow the pending region by every box that moved out of sight.
    const QPointF offset(m_gridView->scrollOffset());
    // Rounded outward and then widened by one on each side: an edge pair of 10.4 and 20.2 becomes
    // 10 and 21, then 9 and 22.
    const QRect visible =
        this->rect().intersected(rect.translated(-offset).toAlignedRect().adjusted(-1, -1, 1, 1));
    if (!visible.isEmpty())
        update(visible);
}

QImage GridContentView::imageForGridObject(GridObject *object, double alpha) const
{
    // At least 1 by 1, since a painter cannot begin on an empty image, and a box may have no frame
    // yet.
    const QSize size = object->frame().size().toSize().expandedTo(QSize(1, 1));
    const qreal ratio = devicePixelRatioF();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The enclosing braces end this painter before the image is returned or drawn into the
        // faded copy.
        QPainter painter(&image);
        object->willDrawInGridView(m_gridView);
        object->drawWithFrame(painter, QRectF(QPointF(0, 0), object->frame().size()));
    }
    if (alpha == 1)
        return image;
    // The finished picture faded as a whole, not each of its strokes.
    QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
    faded.setDevicePixelRatio(ratio);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(alpha);
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return faded;
}

// Paints a temporary box that never joins the grid, so neither the layout nor the selection is
// touched.
QImage GridContentView::imageForAppointment(const std::optional<CorvanAppointment> &appointment,
                                            bool selected) const
{
    GridObject box;
    if (appointment) {
        box.loadWithAppointment(appointment);
        if (appointment->startTime)
            box.setStartTime(*appointment->startTime);
        if (appointment->duration)
            box.setDuration(*appointment->duration);
    }
    box.setSelected(selected);
    // A full column wide, even if the appointment shares its column in the grid. Half an hour at
    // an hour height of 50 gives a height of 25.
    box.setFrame(QRectF(0, 0, m_gridView->columnWidth(),
                        std::floor(double(box.duration()) / 60.0 * m_gridView->hourHeight())));
    return imageForGridObject(&box, 0.75);
}
