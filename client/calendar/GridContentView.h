#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "uipreview/PreviewPanel.h"

#include <memory>
#include <optional>

class CorvanAppointment;
class GridColumn;
class GridObject;
class GridView;
class EditorPopoverController;
class EmailSenderPopoverController;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QTimer;
class QVariantAnimation;
class SMSSenderPopoverController;

// The painted document of the grid: the columns of the shown dates, their
// colours, the time lines, the column and group lines and the boxes. Boxes
// whose times overlap in one column share its width: a chain of overlaps is
// one cluster, ordered by the appointments' row IDs with an unsaved box last.
// It is the grid view's viewport; the grid view paints it with one
// translation by the scroll position and passes its pointer events on.
// Everything below is in content coordinates (y down).
class GridContentView : public QWidget,
                        public PreviewPanelController,
                        public PreviewPanelDataSource,
                        public PreviewPanelDelegate
{
    Q_OBJECT

public:
    explicit GridContentView(GridView *gridView);
    ~GridContentView() override;

    GridView *gridView() const { return m_gridView; }

    // A pointer's y as a time: snapped to 5 minutes (down, or up when asked),
    // held inside the grid's span.
    qint64 timeAtY(double y, bool roundUp) const;
    // A time snapped to 5 minutes, down or up.
    static qint64 snappedTime(qint64 time, bool roundUp);
    double heightOfDuration(qint64 duration) const;
    // The rectangle of a time range in a column: one point wider to the left
    // and one higher at the top, so a box covers the lines around it; empty
    // for no column.
    QRectF frameForGridColumn(const GridColumn *column, qint64 startTime, qint64 duration) const;
    QRectF frameForGridObject(const GridObject *object) const;
    // The boxes linked to this one by overlapping times in its column, in
    // cluster order; empty for a box of no length.
    QList<GridObject *> overlappingObjectsContainingGridObject(const GridObject *object) const;
    // Regroups and moves every box; moved boxes repaint their old and new
    // frames only.
    void updateAllGridObjectFrames();
    void didAdjustGrid() { m_gridIsDirty = true; }
    // Rebuilds lines, frames and cursor areas now when the grid is dirty
    // (else at the next paint).
    void layOutIfNeeded();
    bool gridIsDirty() const { return m_gridIsDirty; }
    void clear();

    // Boxes, as the grid view adds, removes and refreshes them.
    void willAddGridObject(GridObject *object);
    // After the grid view exchanged its boxes: the changed ones take their
    // times from their appointments, then one layout repaints what moved.
    void didReplaceGridObjects(const QList<GridObject *> &changed);
    void refreshGridObject(GridObject *object);
    void willRemoveGridObject(GridObject *object);
    void didRemoveGridObject(GridObject *object);
    void setNeedsDisplayInGridObjectFrame(const QRectF &rect);

    // Selection. Setting it always tells the delegate, also when unchanged.
    GridObject *selectedObject() const { return m_selectedObject; }
    void setSelectedObject(GridObject *object);
    void scrollGridObjectToVisible(GridObject *object);
    // The rectangle the selected box is painted at while it glides.
    QRectF animatedRect() const { return m_animatedRect; }

    // The gesture under way (0 for none; 1 to 4 move, create and resize),
    // which makes the selected box glide to a new frame in 0.08 s.
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    bool shouldAnimate() const;
    bool isMoving() const { return m_moving; }
    void setMoving(bool moving) { m_moving = moving; }

    bool filteringEnabled() const { return m_filteringEnabled; }
    void setFilteringEnabled(bool enabled);

    // The office's schedule step in minutes: the step lines, the length of a
    // new box and the shortest resize. None, 0 or below count as 15. It
    // follows the office's preference (the scheduling preferences of the
    // process), taken at once and again at each change of it; a value set
    // here holds until the preference changes.
    std::optional<qint64> scheduleTimeInterval() const { return m_scheduleTimeInterval; }
    void setScheduleTimeInterval(std::optional<qint64> minutes);
    qint64 mouseInterval() const { return m_mouseInterval; }

    // The resize strips of a rectangle: its top and bottom 5 points.
    static constexpr double resizeRegionHeight = 5.0;
    static void getResizeRects(QRectF *startRect, QRectF *endRect, const QRectF &rect);
    // The resize strips of a box at its edges as painted, selected or not
    // (a selected box is painted inside its frame): the strips of the
    // painted rectangle, each reaching out to the frame's edge beyond it.
    static void getResizeRectsOfBox(QRectF *startRect, QRectF *endRect, const GridObject &object,
                                    bool selected);
    // The visible strips of every box, each with its cursor; rebuilt after a
    // relayout moved a box.
    void resetCursorStuff();
    int numCursorRects() const { return int(m_cursorRects.size()); }

    // The drop preview of a drag (used by the drop handling).
    std::shared_ptr<GridObject> dragObject() const { return m_dragObject; }
    void setDragObject(std::shared_ptr<GridObject> object) { m_dragObject = std::move(object); }
    bool dragIsValid() const { return m_dragIsValid; }
    void setDragIsValid(bool valid) { m_dragIsValid = valid; }
    QColor dragColor() const { return m_dragColor; }

    // Drags out and drops in. A box dragged out with Ctrl leaves as an
    // archived appointment (no colour of its own) marked as this grid's, so
    // the grid refuses it back. Drops: an archived appointment moves its box
    // (or a new one) to the drop place; an archived recall becomes a new
    // appointment there; files dropped on a patient's box go to the import
    // panels. Positions are in viewport coordinates; every payload is read
    // strictly and anything refused changes nothing.
    QMimeData *mimeDataForDraggingOut(const GridObject *object) const;
    bool isOwnDrag(const QMimeData *data, const QObject *source) const;
    Qt::DropAction draggingEntered(const QMimeData *data, const QObject *source,
                                   const QPointF &viewportPoint);
    Qt::DropAction draggingUpdated(const QMimeData *data, const QObject *source,
                                   const QPointF &viewportPoint);
    void draggingExited();
    bool performDragOperation(const QMimeData *data, const QObject *source, const QPointF &viewportPoint);
    void concludeDragOperation();
    void cleanUpDragObject();
    // The local regular files of a drop, at most MaximumDroppedFiles.
    static constexpr qsizetype MaximumDroppedFiles = 256;
    static QStringList droppedFilePaths(const QMimeData *data);
    // The type that marks a drag as this grid's own.
    static const QString GridSourceType;

    // Images of boxes for dragging: a box at its frame size, faded to alpha
    // when it is below 1; an appointment as a box one column wide at 75 %.
    QImage imageForGridObject(GridObject *object, double alpha) const;
    QImage imageForAppointment(const std::optional<CorvanAppointment> &appointment, bool selected) const;

    // The lines as last built, each the rectangle of device-exact pixels it
    // covers in content coordinates: a 1-point line marking position p covers
    // [p - 1, p), the 2-point group line before a group at L covers
    // [L - 2, L). Hour lines dark; half hours and column edges medium; other
    // step lines light; lines between dates in the group list.
    const QList<QRectF> &darkGridPath() const { return m_darkGridPath; }
    const QList<QRectF> &mediumGridPath() const { return m_mediumGridPath; }
    const QList<QRectF> &lightGridPath() const { return m_lightGridPath; }
    const QList<QRectF> &groupGridPath() const { return m_groupGridPath; }
    void constructGridPath();

    // Paints the content rectangle D (content coordinates) with the painter
    // already translated to content coordinates.
    void drawContent(QPainter &painter, const QRectF &dirty);
    void drawGridColumnsInRect(QPainter &painter, const QRectF &rect) const;

    // Marks a content rectangle for repainting.
    void updateContentRect(const QRectF &rect);

    // The pointer moved over the content (the grid view passes its
    // viewport's events on): the resize cursor over a box's strips.
    void pointerMoved(const QPointF &contentPoint);
    // The delegate's tool tip for the box at the point, as plain text.
    void showToolTipAt(const QPointF &contentPoint, const QPoint &globalPosition);

    // Pointer and keyboard. The grid view passes its viewport's events on;
    // their positions are in viewport coordinates. Nothing here writes to
    // the database: every finished gesture goes to the delegate.
    enum State {
        StateIdle = 0,
        StateMoving = 1,
        StateCreating = 2,
        StateResizingStart = 3,
        StateResizingEnd = 4,
        StateDraggingOut = 5,
        StateDropping = 6,
    };
    // A button held this long before a box starts to move or resize.
    static constexpr qint64 holdMilliseconds = 150;
    void mouseDown(const QMouseEvent *event);
    void mouseDragged(const QMouseEvent *event);
    void mouseUp(const QMouseEvent *event);
    void rightMouseDown(const QMouseEvent *event);
    void mouseMoved(const QMouseEvent *event);
    // True when the key was taken (the space bar, the delete keys).
    bool keyDown(const QKeyEvent *event);
    // The presses that make up the current click: 1, or 2 for a double
    // click (from the presses' own timestamps and places).
    int clickCount() const { return m_clickCount; }
    bool isBusy() const { return m_canDrag; }
    GridObject *gridObjectAtPoint(const QPointF &point) const;
    bool handleStatusClick(const QMouseEvent *event, bool showMenu);
    bool overlapInGridColumn(const GridColumn *column, qint64 startTime, qint64 duration,
                             const GridObject *ignoreObject) const;
    void createAndSelectNewObjectAtPoint(const QPointF &point);
    bool handleDragAtPoint(const QPointF &point);
    void startDragTimer();
    void stopDragTimer();
    bool dragTimerIsActive() const;
    void updateGridObjectHighlightAreas();
    void updateGridObjectHighlightAreasAt(const QPointF &contentPoint);
    void deleteSelectedObjects();
    void togglePreviewPanel();
    void showEmailSenderPopoverForGridObject(GridObject *object);
    void showSMSSenderPopoverForGridObject(GridObject *object);
    EmailSenderPopoverController *emailSenderPopoverController() const;
    SMSSenderPopoverController *smsSenderPopoverController() const;
    GridObject *popoverGridObject() const;
    // After the boxes were rebuilt or moved: an open sender popover moves to
    // the box that now shows its appointment, and closes when there is none.
    void senderPopoverFollowsItsAppointment();
    void rebuildCursorRects();

    // The preview of the selected box's patient.
    bool acceptsPreviewPanelControl(PreviewPanel *panel) override;
    void beginPreviewPanelControl(PreviewPanel *panel) override;
    void endPreviewPanelControl(PreviewPanel *panel) override;
    qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *panel) override;
    std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *panel, qsizetype index) override;
    bool handleEvent(PreviewPanel *panel, QEvent *event) override;
    QRect sourceFrameOnScreenForPreviewItem(PreviewPanel *panel, PreviewItem *item) override;

private:
    // A box takes its start and length from its appointment and its hover
    // marks from the pointer, without a layout.
    void takeTimesAndHighlights(GridObject *object);
    void dragTimerFired();
    void showConfirmationPopover(EditorPopoverController *controller, GridObject *object, bool email);
    bool autoscroll(const QPointF &viewportPoint);
    QPointF contentPoint(const QPointF &viewportPoint) const;

    // A new box of one step at the column under x and the time at y, made
    // and selected unless it would stand outside the span or overlap a box.
    bool appendNewObject(double x, double y);
    void startGlide(const QRectF &from, const QRectF &to);
    // Stops a glide under way; the place it last painted is painted again.
    void stopGlide();
    // Where the box is painted now: mid-glide, the selected box is painted
    // on its way to its frame.
    QRectF paintedFrame(const GridObject *object) const;
    // A gesture released outside the grid: the box goes back to where the
    // press found it, and a box being drawn goes away.
    void abandonGesture(GridObject *object, int state);
    // Follows the installed scheduling preferences (again after the program
    // installed another object).
    void followSchedulingPreferences();
    void updateCursorAt(const QPointF &contentPoint);

    GridView *m_gridView;
    bool m_gridIsDirty = true;
    QList<QRectF> m_darkGridPath, m_mediumGridPath, m_lightGridPath, m_groupGridPath;
    QColor m_dragColor;
    std::shared_ptr<GridObject> m_dragObject;
    bool m_dragIsValid = false;
    // The drop under way: files or an appointment; the drop box's column
    // when it was already on the grid, and whether it was added for it.
    bool m_fileDrop = false;
    bool m_addedDragObject = false;
    std::shared_ptr<GridColumn> m_dragObjectOriginalColumn;
    QByteArray m_sourceMark;
    void beginDraggingOut(GridObject *object);
    GridObject *m_selectedObject = nullptr;
    QRectF m_animatedRect;
    QVariantAnimation *m_animation = nullptr;
    std::optional<qint64> m_scheduleTimeInterval = 15;
    qint64 m_mouseInterval = 15;
    QPointer<QObject> m_followedPreferences;
    QMetaObject::Connection m_preferencesConnection;
    int m_state = 0;
    bool m_moving = false;
    bool m_filteringEnabled = false;
    struct CursorRect
    {
        QRectF rect;
        Qt::CursorShape shape;
    };
    QList<CursorRect> m_cursorRects;

    // The gesture under way.
    bool m_canDrag = false;
    std::unique_ptr<QMouseEvent> m_downEvent;
    QPointF m_downPoint, m_downOffset, m_lastPoint;
    qint64 m_downStartTime = 0; // of the selected box at the press
    qint64 m_downDuration = 0;
    std::shared_ptr<GridColumn> m_downColumn;
    // The press fell on the box that was already selected, so painted
    // inside its frame: its strips are where the person saw its edges.
    bool m_downOnSelectedBox = false;
    QPointF m_lastViewportPoint;
    quint64 m_lastTimestamp = 0;
    QElapsedTimer m_sinceLastEvent; // for the drag timer's steps only
    QTimer *m_dragTimer = nullptr;
    bool m_pushedCursor = false;
    // The click counter: the last press's time, place and count.
    quint64 m_lastPressTimestamp = 0;
    QPointF m_lastPressPoint;
    Qt::MouseButton m_lastPressButton = Qt::NoButton;
    int m_clickCount = 0;
    QPointer<PreviewPanel> m_previewPanel;
    QPointer<EmailSenderPopoverController> m_emailPopover;
    QPointer<SMSSenderPopoverController> m_smsPopover;
    QPointer<GridObject> m_popoverGridObject;
    // Of the popover's box when it was asked for (the box may be rebuilt).
    std::optional<qint64> m_popoverAppointmentID, m_popoverEmailCount;
    bool m_updatingSenderPopover = false;
};
