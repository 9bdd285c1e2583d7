/*
 * Sets up a calendar grid with known geometry so that tests can work out by hand where a box lies
 * and what the grid reports. The fixture's constructor attaches the recording delegate, sets
 * limits and time span, fills in the column groups and then sizes the document. Tests next put
 * boxes on the kept columns, act on the grid or render it, and read the delegate's counters and
 * lists. The delegate returns null, an empty string or nothing where it has no answer to give, and
 * a derived delegate can override those replies.
 */
#pragma once

#include "calendar/GridContentView.h"
#include "calendar/GridObject.h"
#include "calendar/GridView.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

// A delegate that records what the grid reports, and answers the filter
// question from a set of boxes.
class RecordingGridDelegate : public GridViewDelegate
{
public:
    int resized = 0, fitted = 0, magnified = 0, selectionChanges = 0;
    std::vector<GridColumn *> headerDoubleClicks;
    // Compared by address only, so a test lists the very boxes it added; while this is empty no
    // box is excluded.
    std::vector<GridObject *> excluded;

    void gridViewDidResizeDocument(GridView *) override { ++resized; }
    void gridViewDidSizeToFit(GridView *) override { ++fitted; }
    void magnificationDidChangeForGridView(GridView *) override { ++magnified; }
    void selectedGridObjectDidChangeForGridView(GridView *) override { ++selectionChanges; }
    void gridViewEditedGridObject(GridView *, GridObject *) override { }
    void gridViewDeleteGridObject(GridView *, GridObject *) override { }
    void gridViewInspectGridObject(GridView *, GridObject *) override { }
    void gridViewCycleStatusForGridObject(GridView *, GridObject *) override { }
    QMenu *gridViewStatusMenuForGridObject(GridView *, GridObject *) override { return nullptr; }
    QString gridViewToolTipForGridObject(GridView *, GridObject *) override { return QString(); }
    void gridViewColumnHeaderDoubleClicked(GridView *, GridColumn *column) override
    {
        headerDoubleClicks.push_back(column);
    }
    std::shared_ptr<GridObject> gridViewGridObjectForDrop(GridView *, std::shared_ptr<GridObject>,
                                                          const QVariant &) override
    {
        return nullptr;
    }
    bool gridViewFilterExcludesGridObject(GridView *, GridObject *object) override
    {
        return std::find(excluded.begin(), excluded.end(), object) != excluded.end();
    }
};

// A grid with wide limits, the given column counts per date, and the span
// and sizes given.
struct GridFixture
{
    GridView grid;
    RecordingGridDelegate delegate;
    // Indexed by group, then column, both from 0, while the labels count from 1: columns[0][1] is
    // "Column 2" of "Day 1".
    std::vector<std::vector<std::shared_ptr<GridColumn>>> columns;

    // Times are minutes after midnight: 420 to 1080 is 7:00 to 18:00. At 60 points an hour one
    // minute is one point, so that span takes 660 points.
    explicit GridFixture(std::vector<int> columnCounts, qint64 start = 420, qint64 end = 1080,
                         double columnWidth = 100, double hourHeight = 60)
    {
        // Attached before the setup below, so anything the grid reports during it is already
        // counted when a test starts.
        grid.setDelegate(&delegate);
        grid.setMinColumnWidth(10);
        grid.setMaxColumnWidth(2000);
        grid.setMinHourHeight(10);
        grid.setMaxHourHeight(1000);
        grid.setStartTime(start, end);
        for (size_t g = 0; g < columnCounts.size(); ++g) {
            auto group = std::make_shared<GridColumnGroup>();
            group->label = QStringLiteral("Day %1").arg(g + 1);
            // Added even for a count of 0, which keeps the indices here in step with the groups in
            // the grid.
            columns.emplace_back();
            for (int i = 0; i < columnCounts[g]; ++i) {
                auto column = std::make_shared<GridColumn>();
                column->label = QStringLiteral("Column %1").arg(i + 1);
                group->addGridColumn(column);
                columns.back().push_back(column);
            }
            grid.addGridColumnGroup(group);
        }
        grid.setColumnWidth(columnWidth);
        grid.setHourHeight(hourHeight);
        // Sizes set later need this call again before positions are read.
        grid.resizeDocument();
    }

    // A box for an appointment of the given row ID (0: unsaved, -1: no
    // appointment at all) from start for duration minutes.
    std::shared_ptr<GridObject> box(const std::shared_ptr<GridColumn> &column, qint64 start, qint64 duration,
                                    qint32 rowID)
    {
        auto object = std::make_shared<GridObject>();
        object->setGridColumn(column);
        if (rowID >= 0) {
            CorvanAppointment appointment;
            if (rowID > 0)
                appointment.rowID = rowID;
            appointment.startTime = qint32(start);
            appointment.duration = qint32(duration);
            object->setAppointment(appointment);
        }
        // A box without an appointment has only these times; with one, both start out equal, such
        // as 480 and 60 for 8:00 to 9:00.
        object->setStartTime(start);
        object->setDuration(duration);
        return object;
    }

    std::shared_ptr<GridObject> add(const std::shared_ptr<GridColumn> &column, qint64 start, qint64 duration,
                                    qint32 rowID)
    {
        std::shared_ptr<GridObject> object = box(column, start, duration, rowID);
        grid.addGridObject(object);
        // As the callers do: the box gets its frame once it is in the list.
        grid.refreshGridObject(object.get());
        return object;
    }

    // The content as drawn, at the device pixel ratio given, on white.
    QImage render(qreal ratio = 1)
    {
        const QSizeF size = grid.documentSize();
        // In device pixels with two to spare: 400 by 660 points at ratio 2 gives 802 by 1322.
        QImage image((size * ratio).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so that drawing stays in points at any ratio.
        image.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialized pixels.
        image.fill(Qt::white);
        QPainter painter(&image);
        grid.gridContentView()->drawContent(painter, QRectF(QPointF(0, 0), size));
        return image;
    }
};
