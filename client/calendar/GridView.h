#pragma once

#include "calendar/GridColumn.h"
#include "calendar/GridColumnGroup.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class CorvanAppointment;
class GridContentView;
class GridObject;
class GridSideView;
class GridTopView;
class GridView;
class QMenu;
class QMouseEvent;

// What the grid reports to its owner; only the owner writes to the database.
// The members with a body are optional and do nothing unless overridden.
class GridViewDelegate
{
public:
    virtual ~GridViewDelegate() = default;

    virtual void gridViewDidResizeDocument(GridView *gridView) = 0;
    virtual void gridViewDidSizeToFit(GridView *gridView) = 0;
    virtual void magnificationDidChangeForGridView(GridView *) { }
    virtual void selectedGridObjectDidChangeForGridView(GridView *) { }
    virtual void gridViewEditedGridObject(GridView *gridView, GridObject *object) = 0;
    virtual void gridViewDeleteGridObject(GridView *gridView, GridObject *object) = 0;
    virtual void gridViewInspectGridObject(GridView *gridView, GridObject *object) = 0;
    virtual void gridViewCycleStatusForGridObject(GridView *gridView, GridObject *object) = 0;
    // A menu to pop up at the pointer, or null; the caller owns it.
    virtual QMenu *gridViewStatusMenuForGridObject(GridView *gridView, GridObject *object) = 0;
    virtual QString gridViewToolTipForGridObject(GridView *gridView, GridObject *object) = 0;
    virtual void gridViewDidHandleMouseUp(GridView *, QMouseEvent *) { }
    // The column under a double click in the header, or null.
    virtual void gridViewColumnHeaderDoubleClicked(GridView *gridView, GridColumn *column) = 0;
    // The box to show as the preview of a drop from elsewhere, or null.
    virtual std::shared_ptr<GridObject> gridViewGridObjectForDrop(GridView *gridView,
                                                                  std::shared_ptr<GridObject> emptyObject,
                                                                  const QVariant &draggingInfo) = 0;
    // True paints the box faded while filtering is on.
    virtual bool gridViewFilterExcludesGridObject(GridView *gridView, GridObject *object) = 0;
};

// The day and week time grid: one group of columns per shown date side by
// side, one box per appointment in them, time running downward in minutes
// after midnight from startTime to endTime. The viewport is the content view
// (painted with one translation by the scroll position); the header above
// and the time ruler at the left sit in the viewport margins and follow the
// scroll position in one direction each.
//
// The grid changes only what is on the screen; every finished gesture goes
// to the delegate. Geometry is answered by walking the groups anew each time
// (a week has seven groups of a few columns), so a changed column width or
// group list is valid at once. Main thread only.
class GridView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    GridTopView *gridTopView() const { return m_topView; }
    GridSideView *gridSideView() const { return m_sideView; }
    GridContentView *gridContentView() const { return m_contentView; }

    // Model.
    void addGridColumnGroup(std::shared_ptr<GridColumnGroup> group);
    const QList<std::shared_ptr<GridColumnGroup>> &gridColumnGroups() const { return m_groups; }
    void addGridObject(std::shared_ptr<GridObject> object);
    void removeGridObject(GridObject *object);
    // The boxes, in their new order, after a change of the rows alone (the
    // dates, columns and hours stay): boxes missing from the list leave,
    // those in changed were added or reloaded. Only the boxes that moved or
    // changed are laid out and painted again.
    void replaceGridObjects(QList<std::shared_ptr<GridObject>> objects, const QList<GridObject *> &changed);
    // A box drawn in empty space joins the list directly.
    void appendGridObjectDirectly(std::shared_ptr<GridObject> object) { m_objects.append(std::move(object)); }
    const QList<std::shared_ptr<GridObject>> &gridObjects() const { return m_objects; }
    void refreshGridObject(GridObject *object);
    // Null for an appointment without a row ID.
    GridObject *gridObjectWithAppointment(const CorvanAppointment &appointment) const;
    GridColumn *gridColumnWithDate(const QDate &date, std::optional<qint64> scheduleColumnID) const;
    void setStartTime(qint64 startTime, qint64 endTime);
    void clear();

    // A rebuild (clear, span, groups, boxes, sizes, resizeDocument): nothing
    // is laid out between the two calls; endRebuild lays out once, with the
    // frames that adding the boxes one by one would give.
    void beginRebuild();
    void endRebuild();
    bool isRebuilding() const { return m_rebuildDepth > 0; }

    // Geometry, in content coordinates.
    double minXForColumn(const GridColumn *column) const;
    GridColumn *gridColumnAtX(double x) const;
    double yAtTime(qint64 time) const;
    double groupWidth(const GridColumnGroup &group) const;
    double gridSideViewOffset() const;
    double gridSideViewYAtTime(qint64 time) const;

    // Sizes and limits.
    double columnWidth() const { return m_columnWidth; }
    void setColumnWidth(double width);
    double hourHeight() const { return m_hourHeight; }
    void setHourHeight(double height);
    double minColumnWidth() const { return m_minColumnWidth; }
    void setMinColumnWidth(double value) { m_minColumnWidth = value; }
    double maxColumnWidth() const { return m_maxColumnWidth; }
    void setMaxColumnWidth(double value) { m_maxColumnWidth = value; }
    double minHourHeight() const { return m_minHourHeight; }
    void setMinHourHeight(double value) { m_minHourHeight = value; }
    double maxHourHeight() const { return m_maxHourHeight; }
    void setMaxHourHeight(double value) { m_maxHourHeight = value; }
    double visibleHours() const { return m_visibleHours; }
    void setVisibleHours(double hours) { m_visibleHours = hours; }
    bool autoresizes() const { return m_autoresizes; }
    void setAutoresizes(bool autoresizes) { m_autoresizes = autoresizes; }
    qint64 startTime() const { return m_startTime; }
    void setStartTime(qint64 time) { m_startTime = time; }
    qint64 endTime() const { return m_endTime; }
    void setEndTime(qint64 time) { m_endTime = time; }
    double calculateVisibleHours() const;
    void resizeDocument();
    void sizeToFit();
    // The document's size in content coordinates.
    QSizeF documentSize() const { return m_documentSize; }

    GridViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(GridViewDelegate *delegate) { m_delegate = delegate; }

    // Switches.
    bool isEnabledForInput() const { return m_enabled; }
    void setEnabledForInput(bool enabled) { m_enabled = enabled; }
    bool isEditable() const { return m_enabled && m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    bool showsGroupNotes() const { return m_showsGroupNotes; }
    void setShowsGroupNotes(bool shows);
    bool showsPatientNames() const { return m_showsPatientNames; }
    void setShowsPatientNames(bool shows);
    bool showsEmailButton() const { return m_showsEmailButton; }
    void setShowsEmailButton(bool shows);
    bool showsSMSButton() const { return m_showsSMSButton; }
    void setShowsSMSButton(bool shows);

    // Passed to the content view.
    GridObject *selectedObject() const;
    void setSelectedObject(GridObject *object);
    bool filteringEnabled() const;
    void setFilteringEnabled(bool enabled);
    void resetCursorStuff();

    // A pinch by the fraction m (positive enlarges): both sizes grow by
    // 1 + m, size to fit turns off.
    void magnify(double magnification);

    // The header and ruler as sized by the last document resize, without
    // the separator point each strip adds.
    int headerHeight() const { return m_headerHeight; }
    int rulerWidth() const { return m_rulerWidth; }
    // The current scroll position of the content.
    QPoint scrollOffset() const;
    // Scrolls so the content rectangle is visible.
    void scrollContentRectToVisible(const QRectF &rect);

signals:
    void documentResized();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class GridContentView;
    // What size to fit gives for an area: the column width (none without
    // columns), the hour height and the document they make.
    struct Fit
    {
        std::optional<double> columnWidth;
        double hourHeight = 0;
        QSizeF document;
        QSizeF area; // the room it was made for
    };
    Fit fitFor(const QSizeF &area) const;
    QSizeF documentSizeFor(double columnWidth, double hourHeight) const;
    Fit fitWithItsScrollBars() const;
    double clampedColumnWidth(double width) const;
    double clampedHourHeight(double height) const;
    void tile();
    void placeHeaderAndRuler();
    void resizeDocumentNow();
    void updateScrollBars();
    void updateScrollBars(const QSizeF &document, const QSize &page);

    GridTopView *m_topView = nullptr;
    GridSideView *m_sideView = nullptr;
    GridContentView *m_contentView = nullptr;
    QList<std::shared_ptr<GridColumnGroup>> m_groups;
    QList<std::shared_ptr<GridObject>> m_objects;
    bool m_autoresizes = false;
    // The calendar's limits, so that a grid whose owner sets none still has
    // columns and hours one can see and click; sizes start at the least.
    double m_minColumnWidth = 30, m_maxColumnWidth = 400, m_columnWidth = 30;
    qint64 m_startTime = 0, m_endTime = 0;
    double m_visibleHours = 0;
    double m_minHourHeight = 75, m_maxHourHeight = 500, m_hourHeight = 75;
    GridViewDelegate *m_delegate = nullptr;
    bool m_enabled = true, m_editable = true, m_showsGroupNotes = true;
    bool m_showsPatientNames = false, m_showsEmailButton = false, m_showsSMSButton = false;
    int m_rebuildDepth = 0;
    QSizeF m_documentSize;
    int m_headerHeight = 0, m_rulerWidth = 0;
    double m_pinchAccumulated = 0;
};
