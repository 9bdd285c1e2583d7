// The grid's pointer and keyboard: selecting, moving, resizing and drawing
// boxes, the status badge and menu, the hover highlights, the sender
// popovers, the preview and the delete keys. The view changes only boxes;
// every finished change goes to the grid view's delegate, which decides
// what is written.

#include "GridContentView.h"

#include "GridObject.h"
#include "GridView.h"

#include "contacts/EmailSenderPopoverController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "scheduling/AppointmentConfirmation.h"
#include "ui/Beeper.h"
#include "ui/ResizingPopover.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

// The grid's own handle on a column, which a box keeps.
std::shared_ptr<GridColumn> sharedGridColumn(const GridView *gridView, const GridColumn *column)
{
    if (!column)
        return nullptr;
    for (const std::shared_ptr<GridColumnGroup> &group : gridView->gridColumnGroups())
        for (const std::shared_ptr<GridColumn> &each : group->gridColumns)
            if (each.get() == column)
                return each;
    return nullptr;
}

// A step of the drag timer: the last pointer place again, stamped with the
// time that has passed since the last real event.
std::unique_ptr<QMouseEvent> restingPointerEvent(const QMouseEvent &last, const QPointF &viewportPoint,
                                                 const QPointF &globalPoint, quint64 timestamp)
{
    auto event = std::make_unique<QMouseEvent>(QEvent::MouseMove, viewportPoint, viewportPoint, globalPoint,
                                               Qt::NoButton, last.buttons(), last.modifiers());
    event->setTimestamp(timestamp);
    return event;
}

} // namespace

QPointF GridContentView::contentPoint(const QPointF &viewportPoint) const
{
    return viewportPoint + QPointF(m_gridView->scrollOffset());
}

GridObject *GridContentView::gridObjectAtPoint(const QPointF &point) const
{
    for (const std::shared_ptr<GridObject> &object : m_gridView->gridObjects())
        if (object->frame().contains(point))
            return object.get();
    return nullptr;
}

// Press.

void GridContentView::mouseDown(const QMouseEvent *event)
{
    const QPointF previousDownPoint = m_downPoint;
    const QPointF point = contentPoint(event->position());

    // The click counter, from the presses' own timestamps: a press soon
    // after the last one and near it continues the click.
    const QStyleHints *hints = QGuiApplication::styleHints();
    const bool continues =
        m_clickCount > 0 && event->button() == m_lastPressButton && event->timestamp() >= m_lastPressTimestamp
        && event->timestamp() - m_lastPressTimestamp <= quint64(hints->mouseDoubleClickInterval())
        && (point - m_lastPressPoint).manhattanLength() <= hints->mouseDoubleClickDistance();
    m_clickCount = continues ? m_clickCount + 1 : 1;
    m_lastPressTimestamp = event->timestamp();
    m_lastPressPoint = point;
    m_lastPressButton = event->button();

    m_downPoint = point;
    m_lastPoint = point;
    m_lastViewportPoint = event->position();
    m_lastTimestamp = event->timestamp();
    m_sinceLastEvent.start();
    if (!m_gridView->isEnabledForInput())
        return;

    m_downEvent.reset(event->clone());
    // The context key (Meta; Qt's name for the Control key of a Mac) asks
    // for the status menu; Ctrl is the key that drags an appointment out.
    bool showMenu = event->modifiers() & Qt::MetaModifier;
    GridObject *hit = gridObjectAtPoint(point);
    m_downOnSelectedBox = hit && hit == m_selectedObject;
    if (hit) {
        if (hit->statusRect().contains(point))
            showMenu = true;
        if (hit->emailRect().contains(point))
            showEmailSenderPopoverForGridObject(hit);
        if (hit->smsRect().contains(point))
            showSMSSenderPopoverForGridObject(hit);
    }

    if (handleStatusClick(event, showMenu)) {
        m_canDrag = false;
    } else {
        m_canDrag = true;
        GridObject *selected = m_selectedObject;
        if (m_state == StateIdle && selected && m_clickCount >= 2
            && gridObjectAtPoint(previousDownPoint) == selected) {
            if (GridViewDelegate *delegate = m_gridView->delegate())
                delegate->gridViewInspectGridObject(m_gridView, selected);
            // The inspector may have rebuilt the grid: only a box still shown
            // is refreshed.
            if (m_selectedObject == selected)
                refreshGridObject(selected);
            m_canDrag = false;
        }
    }
    if (m_selectedObject) {
        m_downOffset = m_downPoint - m_selectedObject->frame().topLeft();
        m_downStartTime = m_selectedObject->startTime();
        m_downDuration = m_selectedObject->duration();
        m_downColumn = m_selectedObject->gridColumn();
    }
    if (m_canDrag)
        startDragTimer();
}

void GridContentView::rightMouseDown(const QMouseEvent *event)
{
    if (!m_gridView->isEnabledForInput())
        return;
    handleStatusClick(event, true);
}

bool GridContentView::handleStatusClick(const QMouseEvent *event, bool showMenu)
{
    const QPointF point = contentPoint(event->position());
    GridObject *hit = gridObjectAtPoint(point);
    setSelectedObject(hit);
    if (!hit)
        return false;
    GridViewDelegate *delegate = m_gridView->delegate();
    if (showMenu) {
        std::unique_ptr<QMenu> menu(delegate ? delegate->gridViewStatusMenuForGridObject(m_gridView, hit)
                                             : nullptr);
        if (menu) {
            QPointer<GridObject> shown(hit);
            menu->exec(event->globalPosition().toPoint());
            // The menu's choice may have rebuilt the grid.
            if (shown) {
                shown->setHighlightStatusArea(false);
                updateContentRect(shown->frame());
            }
        }
        return true;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        QPointer<GridObject> cycled(hit);
        if (delegate)
            delegate->gridViewCycleStatusForGridObject(m_gridView, hit);
        if (cycled)
            refreshGridObject(cycled);
        return true;
    }
    return false;
}

// Drag.

void GridContentView::mouseDragged(const QMouseEvent *event)
{
    if (!m_canDrag || !m_gridView->isEditable() || !m_downEvent)
        return;
    if (event->timestamp() >= m_lastTimestamp) {
        m_lastTimestamp = event->timestamp();
        m_lastViewportPoint = event->position();
        m_sinceLastEvent.start();
    }
    // The hold: a box moves or resizes only once the button has been down
    // this long; a new box in empty space follows at once.
    if (m_state == StateIdle && m_selectedObject
        && event->timestamp() < m_downEvent->timestamp() + quint64(holdMilliseconds))
        return;
    if (m_state != StateDraggingOut)
        autoscroll(event->position());
    const QPointF point = contentPoint(event->position());
    if (point == m_lastPoint)
        return;
    m_lastPoint = point;

    if (m_state == StateIdle) {
        if (GridObject *selected = m_selectedObject) {
            const QRectF frame = selected->frame();
            if (!frame.contains(m_downPoint))
                return;
            if (event->modifiers() & Qt::ControlModifier) {
                // Ctrl drags the appointment out of the grid (the drag and
                // drop handling); the box itself stays where it is.
                if (selected->appointment()) {
                    m_state = StateDraggingOut;
                    // The session starts from the event loop, and only
                    // while the button is still down for this box.
                    QPointer<GridObject> dragged(selected);
                    QMetaObject::invokeMethod(
                        this,
                        [this, dragged] {
                            if (dragged && m_state == StateDraggingOut && m_downEvent
                                && dragged == m_selectedObject)
                                beginDraggingOut(dragged);
                        },
                        Qt::QueuedConnection);
                }
                return;
            }
            QRectF startStrip, endStrip;
            getResizeRectsOfBox(&startStrip, &endStrip, *selected, m_downOnSelectedBox);
            if (startStrip.contains(m_downPoint)) {
                m_state = StateResizingStart;
            } else if (endStrip.contains(m_downPoint)) {
                m_state = StateResizingEnd;
            } else {
                m_state = StateMoving;
                m_moving = true;
            }
            if (m_state != StateMoving) {
                QGuiApplication::setOverrideCursor(Qt::SizeVerCursor);
                m_pushedCursor = true;
            }
        } else {
            if (!appendNewObject(m_downPoint.x(), m_downPoint.y()))
                return;
            m_state = StateCreating;
        }
    }
    handleDragAtPoint(point);
}

bool GridContentView::handleDragAtPoint(const QPointF &point)
{
    GridObject *object = m_state == StateDropping ? m_dragObject.get() : m_selectedObject;
    if (!object || m_state == StateIdle)
        return false;
    qint64 start = object->startTime();
    qint64 duration = object->duration();
    std::shared_ptr<GridColumn> column = object->gridColumn();
    const qint64 gridStart = m_gridView->startTime(), gridEnd = m_gridView->endTime();

    switch (m_state) {
    case StateMoving:
    case StateDropping: {
        // A moved box follows the pointer's travel since the press, in whole
        // minutes: the frame's origin stands a point above the start's line
        // and lines lie on whole points, so reading the start back from the
        // frame would put a box the pointer brought back to its press 5
        // minutes early. A drop has no press of its own and keeps the offset
        // the last press left.
        qint64 time;
        if (m_state == StateMoving) {
            const double hourHeight = m_gridView->hourHeight();
            const qint64 minutes =
                hourHeight > 0 ? qint64(std::trunc((point.y() - m_downPoint.y()) * 60.0 / hourHeight)) : 0;
            time = minutes ? snappedTime(m_downStartTime + minutes, false) : m_downStartTime;
        } else {
            time = timeAtY(point.y() - m_downOffset.y(), false);
        }
        if (time != start) {
            time = std::max(time, gridStart);
            if (time + duration > gridEnd)
                time = gridEnd - duration;
            start = time;
        }
        // Beyond the visible part or between columns the box keeps its
        // column: while the pointer is over a view beside the grid, the
        // scrolled content under its x is a column nobody is looking at.
        const QRectF bounds =
            QRectF(QPointF(0, 0), m_gridView->documentSize())
                .intersected(QRectF(rect()).translated(QPointF(m_gridView->scrollOffset())));
        if (bounds.contains(point)) {
            std::shared_ptr<GridColumn> under =
                sharedGridColumn(m_gridView, m_gridView->gridColumnAtX(point.x()));
            if (under && under != column)
                column = under;
        }
        break;
    }
    case StateCreating:
    case StateResizingEnd: {
        const qint64 end = timeAtY(point.y(), true);
        const qint64 length = std::max(end - start, m_mouseInterval);
        if (start + length <= gridEnd)
            duration = length;
        break;
    }
    case StateResizingStart: {
        const qint64 end = start + duration;
        const qint64 time = timeAtY(point.y(), false);
        if (end - time >= m_mouseInterval) {
            start = time;
            duration = end - time;
        } else {
            start = end - m_mouseInterval;
            duration = m_mouseInterval;
        }
        break;
    }
    default:
        break;
    }
    if (start == object->startTime() && duration == object->duration() && column == object->gridColumn())
        return true;
    object->setStartTime(start);
    object->setDuration(duration);
    object->setGridColumn(std::move(column));
    updateAllGridObjectFrames();
    return true;
}

bool GridContentView::overlapInGridColumn(const GridColumn *column, qint64 startTime, qint64 duration,
                                          const GridObject *ignoreObject) const
{
    const QRectF area = frameForGridColumn(column, startTime, duration).adjusted(1, 1, -1, -1);
    if (area.isEmpty())
        return false;
    for (const std::shared_ptr<GridObject> &object : m_gridView->gridObjects())
        if (object.get() != ignoreObject && object->frame().intersects(area))
            return true;
    return false;
}

bool GridContentView::autoscroll(const QPointF &viewportPoint)
{
    // Outside the visible part the grid scrolls toward the pointer by its
    // distance from the edge.
    QScrollBar *h = m_gridView->horizontalScrollBar();
    QScrollBar *v = m_gridView->verticalScrollBar();
    const int oldH = h->value(), oldV = v->value();
    if (viewportPoint.x() < 0)
        h->setValue(oldH + int(std::floor(viewportPoint.x())));
    else if (viewportPoint.x() > width())
        h->setValue(oldH + int(std::ceil(viewportPoint.x() - width())));
    if (viewportPoint.y() < 0)
        v->setValue(oldV + int(std::floor(viewportPoint.y())));
    else if (viewportPoint.y() > height())
        v->setValue(oldV + int(std::ceil(viewportPoint.y() - height())));
    return h->value() != oldH || v->value() != oldV;
}

void GridContentView::startDragTimer()
{
    stopDragTimer();
    if (!m_dragTimer) {
        m_dragTimer = new QTimer(this);
        m_dragTimer->setInterval(int(holdMilliseconds));
        connect(m_dragTimer, &QTimer::timeout, this, &GridContentView::dragTimerFired);
    }
    m_dragTimer->start();
}

void GridContentView::stopDragTimer()
{
    if (m_dragTimer)
        m_dragTimer->stop();
}

bool GridContentView::dragTimerIsActive() const
{
    return m_dragTimer && m_dragTimer->isActive();
}

void GridContentView::dragTimerFired()
{
    if (!m_downEvent) {
        stopDragTimer();
        return;
    }
    // While the pointer rests the gesture goes on: the grid keeps scrolling
    // and the box keeps following.
    const quint64 timestamp = m_lastTimestamp + quint64(std::max<qint64>(0, m_sinceLastEvent.elapsed()));
    const std::unique_ptr<QMouseEvent> step = restingPointerEvent(
        *m_downEvent, m_lastViewportPoint, QPointF(mapToGlobal(m_lastViewportPoint)), timestamp);
    mouseDragged(step.get());
}

// Release.

void GridContentView::mouseUp(const QMouseEvent *event)
{
    stopDragTimer();
    m_downEvent.reset();
    m_canDrag = false;
    GridViewDelegate *delegate = m_gridView->delegate();
    const bool gesture = (m_state >= StateMoving && m_state <= StateResizingEnd) || m_state == StateDropping;
    if (gesture && m_selectedObject) {
        if (m_pushedCursor) {
            QGuiApplication::restoreOverrideCursor();
            m_pushedCursor = false;
        }
        QPointer<GridObject> edited(m_selectedObject);
        const int ended = std::exchange(m_state, int(StateIdle));
        m_moving = false;
        stopGlide();
        // A box is placed only where it is let go over the grid: released
        // over a view beside it (the recall list, the well) the gesture
        // changes nothing.
        if (ended != StateDropping && !QRectF(rect()).contains(event->position())) {
            abandonGesture(edited, ended);
        } else {
            if (delegate)
                delegate->gridViewEditedGridObject(m_gridView, edited);
            if (edited)
                refreshGridObject(edited);
        }
    } else if (m_state == StateIdle && m_clickCount == 2 && !m_selectedObject) {
        const QPointF point = contentPoint(event->position());
        if (std::abs(point.x() - m_downPoint.x()) + std::abs(point.y() - m_downPoint.y())
            <= double(m_mouseInterval)) {
            createAndSelectNewObjectAtPoint(point);
            if (QPointer<GridObject> created = m_selectedObject) {
                if (delegate)
                    delegate->gridViewEditedGridObject(m_gridView, created);
                if (created)
                    refreshGridObject(created);
            }
        }
    }
    if (m_pushedCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_pushedCursor = false;
    }
    m_state = StateIdle;
    m_moving = false;
    m_downColumn.reset();
    if (delegate)
        delegate->gridViewDidHandleMouseUp(m_gridView, const_cast<QMouseEvent *>(event));
}

void GridContentView::abandonGesture(GridObject *object, int state)
{
    if (!object)
        return;
    if (state == StateCreating) {
        m_gridView->removeGridObject(object);
        return;
    }
    object->setStartTime(m_downStartTime);
    object->setDuration(m_downDuration);
    object->setGridColumn(m_downColumn);
    refreshGridObject(object);
}

void GridContentView::createAndSelectNewObjectAtPoint(const QPointF &point)
{
    if (!m_gridView->isEditable() || !QRectF(QPointF(0, 0), m_gridView->documentSize()).contains(point))
        return;
    appendNewObject(m_downPoint.x(), point.y());
}

bool GridContentView::appendNewObject(double x, double y)
{
    const std::shared_ptr<GridColumn> column = sharedGridColumn(m_gridView, m_gridView->gridColumnAtX(x));
    const qint64 start = timeAtY(y, false);
    if (!column || start < m_gridView->startTime() || start + m_mouseInterval > m_gridView->endTime()
        || overlapInGridColumn(column.get(), start, m_mouseInterval, nullptr))
        return false;
    auto object = std::make_shared<GridObject>();
    object->setStartTime(start);
    object->setDuration(m_mouseInterval);
    object->setGridColumn(column);
    GridObject *created = object.get();
    m_gridView->appendGridObjectDirectly(std::move(object));
    updateAllGridObjectFrames();
    setSelectedObject(created);
    return true;
}

// Hover.

void GridContentView::mouseMoved(const QMouseEvent *event)
{
    const QPointF point = contentPoint(event->position());
    pointerMoved(point);
    if (m_state == StateIdle)
        updateGridObjectHighlightAreasAt(point);
}

void GridContentView::updateGridObjectHighlightAreas()
{
    updateGridObjectHighlightAreasAt(contentPoint(QPointF(mapFromGlobal(QCursor::pos()))));
}

void GridContentView::updateGridObjectHighlightAreasAt(const QPointF &point)
{
    // Only boxes whose flags changed are repainted.
    for (const std::shared_ptr<GridObject> &object : m_gridView->gridObjects()) {
        bool changed = false;
        const auto update = [&](bool current, bool next, void (GridObject::*set)(bool)) {
            if (current == next)
                return;
            (object.get()->*set)(next);
            changed = true;
        };
        update(object->highlightStatusArea(), object->statusRect().contains(point),
               &GridObject::setHighlightStatusArea);
        update(object->highlightEmailArea(), object->emailRect().contains(point),
               &GridObject::setHighlightEmailArea);
        update(object->highlightSMSArea(), object->smsRect().contains(point),
               &GridObject::setHighlightSMSArea);
        if (changed)
            updateContentRect(object->frame());
    }
}

// Keyboard.

bool GridContentView::keyDown(const QKeyEvent *event)
{
    if (event->text() == QLatin1String(" ") || event->key() == Qt::Key_Space) {
        togglePreviewPanel();
        return true;
    }
    // A window manager may leave the focus here when the preview opens:
    // Escape closes it from the grid as from the preview itself.
    if (event->key() == Qt::Key_Escape && PreviewPanel::sharedPreviewPanelExists()
        && PreviewPanel::sharedPreviewPanel()->isVisible()) {
        PreviewPanel::sharedPreviewPanel()->orderOut();
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        deleteSelectedObjects();
        return true;
    }
    return false;
}

void GridContentView::deleteSelectedObjects()
{
    GridObject *selected = m_selectedObject;
    if (!selected) {
        Beeper::shared().beep();
        return;
    }
    if (GridViewDelegate *delegate = m_gridView->delegate())
        delegate->gridViewDeleteGridObject(m_gridView, selected);
}

// Preview.

void GridContentView::togglePreviewPanel()
{
    if (PreviewPanel::sharedPreviewPanelExists() && PreviewPanel::sharedPreviewPanel()->isVisible()) {
        PreviewPanel::sharedPreviewPanel()->orderOut();
        return;
    }
    // Only an appointment with a patient has something to preview.
    if (!acceptsPreviewPanelControl(nullptr))
        return;
    // The panel finds its controller from the focused grid view.
    PreviewPanel::setNextResponder(m_gridView, this);
    PreviewPanel::sharedPreviewPanel()->makeKeyAndOrderFront();
}

bool GridContentView::acceptsPreviewPanelControl(PreviewPanel *)
{
    return m_selectedObject && m_selectedObject->appointment() && m_selectedObject->appointment()->patientID;
}

void GridContentView::beginPreviewPanelControl(PreviewPanel *panel)
{
    m_previewPanel = panel;
    panel->setDataSource(this);
    panel->setDelegate(this);
}

void GridContentView::endPreviewPanelControl(PreviewPanel *)
{
    m_previewPanel = nullptr;
}

qsizetype GridContentView::numberOfPreviewItemsInPreviewPanel(PreviewPanel *)
{
    return m_selectedObject ? 1 : 0;
}

std::shared_ptr<PreviewItem> GridContentView::previewItemAtIndex(PreviewPanel *, qsizetype)
{
    return m_selectedObject ? m_selectedObject->previewItem() : nullptr;
}

bool GridContentView::handleEvent(PreviewPanel *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The space bar closes the panel again.
    keyDown(static_cast<QKeyEvent *>(event));
    return true;
}

QRect GridContentView::sourceFrameOnScreenForPreviewItem(PreviewPanel *, PreviewItem *)
{
    if (!m_selectedObject)
        return QRect();
    const QRectF frame = m_selectedObject->frame().translated(-QPointF(m_gridView->scrollOffset()));
    const QRect visible = frame.toAlignedRect().intersected(rect());
    if (visible.isEmpty())
        return QRect();
    return QRect(mapToGlobal(visible.topLeft()), visible.size());
}

// Sender popovers.

EmailSenderPopoverController *GridContentView::emailSenderPopoverController() const
{
    return m_emailPopover;
}

SMSSenderPopoverController *GridContentView::smsSenderPopoverController() const
{
    return m_smsPopover;
}

GridObject *GridContentView::popoverGridObject() const
{
    return m_popoverGridObject;
}

void GridContentView::showEmailSenderPopoverForGridObject(GridObject *object)
{
    if (!m_emailPopover)
        m_emailPopover = new EmailSenderPopoverController(this);
    showConfirmationPopover(m_emailPopover, object, true);
}

void GridContentView::showSMSSenderPopoverForGridObject(GridObject *object)
{
    if (!m_smsPopover)
        m_smsPopover = new SMSSenderPopoverController(this);
    showConfirmationPopover(m_smsPopover, object, false);
}

void GridContentView::senderPopoverFollowsItsAppointment()
{
    const auto shown = [](EditorPopoverController *controller) {
        return controller && controller->popover() && controller->popover()->isShown();
    };
    // Closing a popover refreshes its box, which lays the grid out again:
    // the popover being opened or closed is not followed meanwhile.
    const bool email = shown(m_emailPopover);
    if (m_updatingSenderPopover || (!email && !shown(m_smsPopover)))
        return;
    GridObject *now = nullptr;
    if (m_popoverAppointmentID)
        for (const std::shared_ptr<GridObject> &object : m_gridView->gridObjects())
            if (object->appointment() && object->appointment()->rowID == m_popoverAppointmentID) {
                now = object.get();
                break;
            }
    if (email)
        showEmailSenderPopoverForGridObject(now);
    else
        showSMSSenderPopoverForGridObject(now);
}

void GridContentView::showConfirmationPopover(EditorPopoverController *controller, GridObject *object,
                                              bool email)
{
    // One sender popover at a time: the other kind closes first.
    EditorPopoverController *other =
        email ? static_cast<EditorPopoverController *>(m_smsPopover.data()) : m_emailPopover.data();
    if (other && other->popover() && other->popover()->isShown())
        other->closeWithReturnCode(0);
    const std::optional<qint64> count = object && object->summarizedAppointmentRowResult()
                                            ? object->summarizedAppointmentRowResult()->appointmentEmailCount
                                            : std::nullopt;
    // A rebuilt box whose appointment has just had a confirmation recorded
    // closes the popover it came from.
    if (m_popoverEmailCount && count && *count > *m_popoverEmailCount) {
        controller->closeWithReturnCode(0);
        return;
    }
    const std::optional<qint64> rowID = object && object->appointment() && object->appointment()->rowID
                                            ? std::optional<qint64>(*object->appointment()->rowID)
                                            : std::nullopt;
    const bool same = rowID && m_popoverAppointmentID && *rowID == *m_popoverAppointmentID;
    const bool shown = controller->popover() && controller->popover()->isShown();
    m_popoverGridObject = object;
    m_popoverAppointmentID = rowID;
    m_popoverEmailCount = count;
    const QRectF anchor = object ? (email ? object->emailRect() : object->smsRect()) : QRectF();
    const bool canSend = object && (email ? object->canSendEmail() : object->canSendSMS());
    if (!rowID || !canSend || anchor.isEmpty()) {
        controller->closeWithReturnCode(0);
        return;
    }
    const QRect viewAnchor = anchor.translated(-QPointF(m_gridView->scrollOffset())).toAlignedRect();
    if (same && shown) {
        controller->popover()->showRelativeToRect(viewAnchor, this);
        return;
    }
    const std::optional<CorvanPerson> &patient = object->patient();
    QPointer<GridObject> box(object);
    AppointmentConfirmation::popInSender(controller, viewAnchor, this, patient ? &*patient : nullptr,
                                         object->appointment(), qint32(*rowID), [this, box](int) {
                                             m_popoverGridObject = nullptr;
                                             m_popoverAppointmentID.reset();
                                             m_popoverEmailCount.reset();
                                             if (box)
                                                 refreshGridObject(box);
                                         });
}
