// The grid's geometry, time axis, overlap layout and lines, as real widgets on
// the offscreen platform; drawing probed pixel by pixel at 1x and 2x.

#include "GridFixture.h"

#include "scheduling/GridViewColors.h"
#include "scheduling/InMemorySchedulingPreferences.h"
#include "scheduling/SchedulingPreferences.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The pixel at a point, and colours as an 8-bit image holds them.
QRgb pixel(const QImage &image, double x, double y)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(int(x * ratio), int(y * ratio));
}

int horizontalLines(const QList<QRectF> &lines)
{
    return int(std::count_if(lines.begin(), lines.end(), [](const QRectF &r) { return r.height() == 1; }));
}

} // namespace

TEST(GridGeometry, ColumnPositionsAndHitTest)
{
    GridFixture f({3, 2});
    const auto &c = f.columns;
    const double starts[] = {0, 100, 200, 301, 401};
    const GridColumn *order[] = {c[0][0].get(), c[0][1].get(), c[0][2].get(), c[1][0].get(), c[1][1].get()};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.grid.minXForColumn(order[i]), starts[i]) << i;
    EXPECT_EQ(f.grid.minXForColumn(nullptr), 0);
    EXPECT_EQ(f.grid.documentSize().width(), 501);

    struct Case
    {
        double x;
        const GridColumn *expected;
    };
    const Case cases[] = {
        {-0.5, nullptr},        {0, c[0][0].get()},
        {100, c[0][0].get()}, // a shared edge is the left column's
        {100.5, c[0][1].get()}, {300, c[0][2].get()},
        {300.5, nullptr}, // the spacing
        {301, c[1][0].get()},   {501, c[1][1].get()},
        {501.5, nullptr},
    };
    for (const Case &each : cases)
        EXPECT_EQ(f.grid.gridColumnAtX(each.x), each.expected) << each.x;

    // A least width leaves room after the group's last column that hits no
    // column, and moves the next group.
    f.grid.gridColumnGroups()[0]->minimumWidth = 350;
    EXPECT_EQ(f.grid.gridColumnAtX(300), c[0][2].get());
    EXPECT_EQ(f.grid.gridColumnAtX(320), nullptr);
    EXPECT_EQ(f.grid.gridColumnAtX(350.5), nullptr);
    EXPECT_EQ(f.grid.gridColumnAtX(351), c[1][0].get());
    EXPECT_EQ(f.grid.minXForColumn(c[1][0].get()), 351);
}

TEST(GridGeometry, SizesAreClampedAndTimesPlaced)
{
    GridFixture f({1});
    f.grid.setMinColumnWidth(30);
    f.grid.setMaxColumnWidth(400);
    f.grid.setColumnWidth(10);
    EXPECT_EQ(f.grid.columnWidth(), 30);
    f.grid.setColumnWidth(1000);
    EXPECT_EQ(f.grid.columnWidth(), 400);
    f.grid.setMaxColumnWidth(20); // a maximum below the minimum wins
    f.grid.setColumnWidth(25);
    EXPECT_EQ(f.grid.columnWidth(), 20);

    f.grid.setStartTime(420, 1080);
    f.grid.setHourHeight(75);
    const std::pair<qint64, double> times[] = {{420, 0}, {435, 18}, {480, 75}, {400, -25}};
    for (const auto &[time, y] : times)
        EXPECT_EQ(f.grid.yAtTime(time), y) << time;
    EXPECT_EQ(f.grid.gridSideViewYAtTime(480), 75 + f.grid.gridSideViewOffset());
}

TEST(GridGeometry, UsableWithoutAnOwnersLimits)
{
    // A grid whose owner set no limits has the calendar's: 30 to 400 points
    // a column, 75 to 500 an hour, starting at the least.
    GridView grid;
    EXPECT_EQ(grid.columnWidth(), 30);
    EXPECT_EQ(grid.hourHeight(), 75);
    const std::pair<double, double> widths[] = {{0, 30}, {120, 120}, {1000, 400}};
    for (const auto &[asked, given] : widths) {
        grid.setColumnWidth(asked);
        EXPECT_EQ(grid.columnWidth(), given) << asked;
    }
    const std::pair<double, double> heights[] = {{0, 75}, {90, 90}, {900, 500}};
    for (const auto &[asked, given] : heights) {
        grid.setHourHeight(asked);
        EXPECT_EQ(grid.hourHeight(), given) << asked;
    }
}

TEST(GridGeometry, SizeToFitAndPinch)
{
    GridFixture f({7});
    f.grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f.grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f.grid.show();
    const QRect margins = f.grid.viewport()->geometry();
    f.grid.resize(703 + margins.left(), 600 + margins.top());
    ASSERT_EQ(f.grid.viewport()->size(), QSize(703, 600));

    struct Case
    {
        double visibleHours;
        double columnWidth, hourHeight;
    };
    const Case cases[] = {{8, 100, 75}, {0, 100, 54}};
    for (const Case &c : cases) {
        f.delegate = RecordingGridDelegate();
        f.grid.setVisibleHours(c.visibleHours);
        f.grid.sizeToFit();
        EXPECT_EQ(f.grid.columnWidth(), c.columnWidth);
        EXPECT_EQ(f.grid.hourHeight(), c.hourHeight);
        EXPECT_EQ(f.delegate.fitted, 1);
        EXPECT_EQ(f.delegate.resized, 1);
    }

    // Without a group the width stays, the height is still fitted, and only
    // the resize is reported.
    GridFixture empty({});
    empty.grid.setColumnWidth(123);
    empty.grid.setVisibleHours(6);
    empty.delegate = RecordingGridDelegate();
    empty.grid.sizeToFit();
    EXPECT_EQ(empty.grid.columnWidth(), 123);
    EXPECT_EQ(empty.grid.hourHeight(), std::max(10.0, std::floor(empty.grid.viewport()->height() / 6.0)));
    EXPECT_EQ(empty.delegate.fitted, 0);
    EXPECT_EQ(empty.delegate.resized, 1);
}

TEST(GridGeometry, SizeToFitSettlesAtEverySizeOfTheWindow)
{
    // A week of three columns a day fitted to its window while the window
    // grows to a maximized size and shrinks again, with the scroll bars as
    // needed: each fit chooses the bars it needs, so the viewport keeps the
    // room the fit was made for (a fit that answered the viewport's own
    // resize would toggle a bar, fit again and never end).
    for (const double visibleHours : {0.0, 8.0}) {
        SCOPED_TRACE(visibleHours);
        GridFixture f({3, 3, 3, 3, 3, 3, 3}, 420, 1140);
        f.grid.setMinColumnWidth(30);
        f.grid.setVisibleHours(visibleHours);
        f.grid.setAutoresizes(true);
        f.grid.show();
        std::vector<QSize> sizes;
        for (int width = 1000; width <= 1700; width += 3)
            sizes.emplace_back(width, 600 + (width - 1000) * 431 / 700);
        sizes.emplace_back(1680, 1031);
        sizes.emplace_back(1200, 780);
        for (const QSize &size : sizes) {
            f.grid.resize(size);
            QApplication::processEvents(); // the scroll bars' own layout
            const QSize viewport = f.grid.viewport()->size();
            const double hours = visibleHours != 0 ? visibleHours : 12;
            ASSERT_EQ(f.grid.columnWidth(), std::floor(viewport.width() / 21.0)) << size.width();
            ASSERT_EQ(f.grid.hourHeight(), std::floor(viewport.height() / hours)) << size.width();
        }
    }
}

TEST(GridGeometry, PinchAndControlWheelMagnify)
{
    // A pinch gesture, and Ctrl+wheel as a mouse's pinch (one notch: 10 %).
    for (int form = 0; form < 2; ++form) {
        GridFixture f({2}, 420, 1080, 100, 75);
        f.grid.setAutoresizes(true);
        f.grid.setColumnWidth(100);
        f.grid.setHourHeight(75);
        if (form == 0) {
            QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                                      QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), 0.1, QPointF(), 0);
            QApplication::sendEvent(f.grid.viewport(), &pinch);
        } else {
            QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.grid.viewport(), &wheel);
        }
        EXPECT_DOUBLE_EQ(f.grid.columnWidth(), 110) << form;
        EXPECT_DOUBLE_EQ(f.grid.hourHeight(), 82.5) << form;
        EXPECT_FALSE(f.grid.autoresizes()) << form;
        EXPECT_EQ(f.delegate.magnified, 1) << form;
    }
}

TEST(GridGeometry, LookupsOfBoxesAndColumns)
{
    GridFixture f({2});
    const std::shared_ptr<GridObject> saved = f.add(f.columns[0][0], 540, 30, 12);
    const std::shared_ptr<GridObject> unsaved = f.add(f.columns[0][1], 540, 30, 0);
    CorvanAppointment appointment;
    appointment.rowID = 12;
    EXPECT_EQ(f.grid.gridObjectWithAppointment(appointment), saved.get());
    EXPECT_EQ(f.grid.gridObjectWithAppointment(*unsaved->appointment()), nullptr);

    const QDate day(2026, 3, 8);
    f.columns[0][0]->userInfo = {{QStringLiteral("date"), QDateTime(day, QTime(12, 0))},
                                 {QStringLiteral("schedule_column_id"), 4}};
    f.columns[0][1]->userInfo = {{QStringLiteral("date"), QDateTime(day, QTime(12, 0))}}; // the orphan column
    EXPECT_EQ(f.grid.gridColumnWithDate(day, 4), f.columns[0][0].get());
    EXPECT_EQ(f.grid.gridColumnWithDate(day.addDays(1), 4), nullptr);
    EXPECT_EQ(f.grid.gridColumnWithDate(QDate(), 4), nullptr);
}

TEST(GridContent, TimeAtAPosition)
{
    GridFixture f({1}, 420, 1080, 100, 60);
    const GridContentView *content = f.grid.gridContentView();
    struct Case
    {
        double y;
        bool roundUp;
        qint64 time;
    };
    const Case cases[] = {{17, false, 435}, {17, true, 440},      {15, true, 435},    {-30, false, 420},
                          {0, true, 420},   {10000, false, 1080}, {659.9, true, 1080}};
    for (const Case &c : cases)
        EXPECT_EQ(content->timeAtY(c.y, c.roundUp), c.time) << c.y << " " << c.roundUp;
    // In single precision, as the gestures measure it.
    EXPECT_EQ(content->heightOfDuration(90), 90);
    EXPECT_EQ(content->heightOfDuration(30), 30);
}

TEST(GridContent, OverlapClustersAndFrames)
{
    // Boxes in one column (start, minutes, row ID; 0 unsaved, -1 no
    // appointment), the clusters by index in cluster order, and each box's
    // x offset and width in a column 100 wide (its rectangle is 101).
    struct Box
    {
        qint64 start, duration;
        qint32 rowID;
    };
    struct Case
    {
        const char *name;
        std::vector<Box> boxes;
        std::vector<std::vector<int>> clusters;
        std::vector<std::pair<double, double>> frames;
    };
    const Case cases[] = {
        {"pair ordered by row ID, a touching box alone",
         {{540, 60, 7}, {570, 60, 3}, {630, 30, 9}},
         {{1, 0}, {1, 0}, {2}},
         {{50, 51}, {0, 51}, {0, 101}}},
        {"an unsaved box joins at the right",
         {{540, 60, 7}, {570, 60, 3}, {630, 30, 9}, {550, 20, 0}},
         {{1, 0, 3}, {1, 0, 3}, {2}, {1, 0, 3}},
         {{33, 34}, {0, 34}, {0, 101}, {66, 35}}},
        {"a chain is one cluster though its ends never meet",
         {{540, 60, 1}, {590, 60, 2}, {640, 60, 3}},
         {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}},
         {{0, 34}, {33, 34}, {66, 35}}},
        {"a box without an appointment after the saved, before the unsaved",
         {{540, 60, 0}, {540, 60, -1}, {540, 60, 5}},
         {{2, 1, 0}, {2, 1, 0}, {2, 1, 0}},
         {{66, 35}, {33, 34}, {0, 34}}},
        {"a box of no length is in no cluster and spans the column",
         {{540, 0, 1}, {540, 60, 2}},
         {{}, {1}},
         {{0, 101}, {0, 101}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture f({1, 1});
        std::vector<std::shared_ptr<GridObject>> objects;
        for (const Box &b : c.boxes)
            objects.push_back(f.add(f.columns[0][0], b.start, b.duration, b.rowID));
        // A box in the next column overlapping all of them stays apart.
        const std::shared_ptr<GridObject> elsewhere = f.add(f.columns[1][0], 500, 300, 50);
        for (size_t i = 0; i < objects.size(); ++i) {
            QList<GridObject *> expected;
            for (int index : c.clusters[i])
                expected.append(objects[size_t(index)].get());
            EXPECT_EQ(f.grid.gridContentView()->overlappingObjectsContainingGridObject(objects[i].get()),
                      expected)
                << i;
            const QRectF frame = objects[i]->frame();
            EXPECT_EQ(frame.x() + 1, c.frames[i].first) << i;
            EXPECT_EQ(frame.width(), c.frames[i].second) << i;
            EXPECT_EQ(frame.y(), f.grid.yAtTime(c.boxes[i].start) - 1) << i;
            EXPECT_EQ(frame.height(), std::max(1.0, f.grid.yAtTime(c.boxes[i].start + c.boxes[i].duration)
                                                        - f.grid.yAtTime(c.boxes[i].start) + 1))
                << i;
        }
        EXPECT_EQ(elsewhere->frame().width(), 101);
    }
}

TEST(GridContent, RebuildLaysOutOnceWithTheFramesOfSingleAdds)
{
    // A busy week: 7 dates of 6 columns, boxes of 15 to 90 minutes.
    std::vector<std::tuple<int, int, qint64, qint64>> rows;
    QRandomGenerator random(59);
    for (int i = 0; i < 600; ++i)
        rows.emplace_back(random.bounded(7), random.bounded(6), 420 + 5 * random.bounded(120),
                          15 * (1 + random.bounded(6)));

    GridFixture single({6, 6, 6, 6, 6, 6, 6});
    GridFixture batch({6, 6, 6, 6, 6, 6, 6});
    std::vector<std::shared_ptr<GridObject>> one, many;
    qint32 rowID = 1;
    for (const auto &[g, c, start, duration] : rows)
        one.push_back(single.add(single.columns[size_t(g)][size_t(c)], start, duration, rowID++));
    rowID = 1;
    batch.grid.beginRebuild();
    for (const auto &[g, c, start, duration] : rows) {
        many.push_back(batch.add(batch.columns[size_t(g)][size_t(c)], start, duration, rowID++));
        EXPECT_TRUE(many.back()->frame().isNull()); // nothing laid out yet
    }
    batch.grid.endRebuild();
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(many[i]->frame(), one[i]->frame()) << i;
        ASSERT_EQ(bool(many[i]->overlapGroup()), bool(one[i]->overlapGroup())) << i;
        if (one[i]->overlapGroup()) {
            ASSERT_EQ(many[i]->overlapGroup()->count(), one[i]->overlapGroup()->count()) << i;
        }
    }
}

TEST(GridContent, StepLines)
{
    struct Case
    {
        qint64 start, end;
        std::optional<qint64> step;
        int dark, medium, light;
        qint64 firstTime;
    };
    const Case cases[] = {
        {420, 1080, 15, 12, 11, 22, 420},
        {430, 1080, 20, 11, 0, 22, 440}, // no half hours on a 20-minute step
        {420, 1080, 0, 12, 11, 22, 420}, // 0 counts as the default 15
        {420, 1080, -5, 12, 11, 22, 420},
        {420, 1080, std::nullopt, 12, 11, 22, 420},
        {420, 480, 60, 2, 0, 0, 420},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step ? int(*c.step) : -99);
        GridFixture f({2}, c.start, c.end);
        GridContentView *content = f.grid.gridContentView();
        content->setScheduleTimeInterval(c.step);
        content->constructGridPath();
        EXPECT_EQ(horizontalLines(content->darkGridPath()), c.dark);
        EXPECT_EQ(horizontalLines(content->mediumGridPath()), c.medium);
        EXPECT_EQ(horizontalLines(content->lightGridPath()), c.light);
        double first = 1e9;
        for (const QList<QRectF> *lines :
             {&content->darkGridPath(), &content->mediumGridPath(), &content->lightGridPath()})
            for (const QRectF &line : *lines)
                if (line.height() == 1)
                    first = std::min(first, line.y());
        EXPECT_EQ(first, f.grid.yAtTime(c.firstTime) - 1);
    }
}

TEST(GridContent, StepFollowsTheOfficePreference)
{
    auto *office = dynamic_cast<InMemorySchedulingPreferences *>(&SchedulingPreferences::shared());
    ASSERT_NE(office, nullptr);
    const int kept = office->scheduleTimeInterval();
    office->setScheduleTimeInterval(10);
    GridFixture f({1});
    GridContentView *content = f.grid.gridContentView();
    // Taken at once, and again at every change; a value set on the grid holds
    // until then; 0 counts as the default.
    EXPECT_EQ(content->mouseInterval(), 10);
    content->constructGridPath();
    EXPECT_EQ(horizontalLines(content->lightGridPath()), 11 * 4);
    content->setScheduleTimeInterval(20);
    EXPECT_EQ(content->mouseInterval(), 20);
    office->setScheduleTimeInterval(5);
    EXPECT_EQ(content->mouseInterval(), 5);
    office->setScheduleTimeInterval(0);
    EXPECT_EQ(content->mouseInterval(), 15);

    // Preferences the program installs after the grid was made are followed
    // from the next rebuild on.
    InMemorySchedulingPreferences installed;
    installed.setScheduleTimeInterval(30);
    SchedulingPreferences::setShared(&installed);
    f.grid.clear();
    EXPECT_EQ(content->mouseInterval(), 30);
    installed.setScheduleTimeInterval(10);
    EXPECT_EQ(content->mouseInterval(), 10);
    SchedulingPreferences::setShared(nullptr);
    office->setScheduleTimeInterval(kept);
}

TEST(GridContent, SelectionTellsTheDelegateEveryTime)
{
    GridFixture f({1});
    const std::shared_ptr<GridObject> a = f.add(f.columns[0][0], 540, 30, 1);
    const std::shared_ptr<GridObject> b = f.add(f.columns[0][0], 600, 30, 2);
    f.grid.setSelectedObject(a.get());
    f.grid.setSelectedObject(a.get());
    EXPECT_EQ(f.delegate.selectionChanges, 2);
    EXPECT_TRUE(a->isSelected());
    f.grid.setSelectedObject(b.get());
    EXPECT_FALSE(a->isSelected());
    f.grid.setSelectedObject(nullptr);
    f.grid.setSelectedObject(nullptr);
    EXPECT_EQ(f.delegate.selectionChanges, 5);

    // Removal of the selected box, and clear, drop the selection silently.
    f.grid.setSelectedObject(b.get());
    f.grid.removeGridObject(b.get());
    EXPECT_EQ(f.grid.selectedObject(), nullptr);
    f.grid.setSelectedObject(a.get());
    const int before = f.delegate.selectionChanges;
    f.grid.clear();
    EXPECT_EQ(f.grid.selectedObject(), nullptr);
    EXPECT_EQ(f.delegate.selectionChanges, before);
    EXPECT_TRUE(f.grid.gridObjects().isEmpty());
}

TEST(GridContent, SelectedBoxGlidesDuringAGesture)
{
    GridFixture f({1});
    const std::shared_ptr<GridObject> a = f.add(f.columns[0][0], 540, 30, 1);
    f.grid.setSelectedObject(a.get());
    const QRectF from = a->frame();
    GridContentView *content = f.grid.gridContentView();
    content->setState(1);
    a->setStartTime(600);
    content->updateAllGridObjectFrames();
    const QRectF to = a->frame();
    EXPECT_NE(from, to);
    EXPECT_EQ(content->animatedRect(), from); // painted where it was, then gliding
    QTest::qWait(200);
    EXPECT_EQ(content->animatedRect(), to);
}

TEST(GridDrawing, LinesOnWholePixels)
{
    // Two dates of 2 columns 50 wide, 7:00 to 9:00 at 60 points an hour; a
    // coloured column. Pixels either side of each line, at 1x and 2x.
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        GridFixture f({2, 2}, 420, 540, 50, 60);
        f.columns[1][1]->color = QColor(200, 0, 0);
        const QImage image = f.render(ratio);
        const QColor medium = GridViewColors::gridViewMediumGridColor();
        const QColor dark = GridViewColors::gridViewDarkGridColor();
        const QColor light = GridViewColors::gridViewLightGridColor();
        const double groupLeft = 101; // 2 × 50 + spacing
        struct Probe
        {
            double x, y;
            QColor expected;
        };
        const Probe probes[] = {
            {49.5, 30.5, medium}, // the edge between the first two columns covers [49, 50)
            {48.5, 30.5, Qt::white},
            {50.5, 30.5, Qt::white},
            {99.5, 30.5, dark}, // the group line covers [99, 101): the first group's last point and the
                                // spacing
            {100.5, 30.5, dark},
            {98.5, 30.5, Qt::white},
            {101.5, 30.5, Qt::white}, // the second group's first edge lies under it
            {150.5, 30.5, medium},
            {groupLeft + 75, 30.5, QColor(200, 0, 0)},
            {20, 59.5, dark}, // the 8:00 line covers [59, 60)
            {20, 58.5, Qt::white},
            {20, 60.5, Qt::white},
            {20, 29.5, medium}, // 7:30
            {20, 14.5, light}, // 7:15
        };
        for (const Probe &p : probes)
            EXPECT_EQ(QColor(pixel(image, p.x, p.y)), QColor(p.expected.rgb())) << p.x << "," << p.y;
    }
}

TEST(GridDrawing, FilteredBoxIsFadedInPlace)
{
    GridFixture f({1}, 420, 600, 200, 60);
    const std::shared_ptr<GridObject> box = f.add(f.columns[0][0], 450, 60, 1);
    const QRectF frame = box->frame();
    const QImage plain = f.render();
    f.delegate.excluded.push_back(box.get());
    f.grid.setFilteringEnabled(true);
    const QImage faded = f.render();
    EXPECT_EQ(box->frame(), frame);
    const QPointF probe(frame.center().x() - 40, frame.bottom() - 8);
    const QColor full(pixel(plain, probe.x(), probe.y()));
    const QColor weak(pixel(faded, probe.x(), probe.y()));
    // 40 % of the box over the white page.
    EXPECT_NEAR(weak.red(), 255 - 0.4 * (255 - full.red()), 2);
    EXPECT_NEAR(weak.blue(), 255 - 0.4 * (255 - full.blue()), 2);
    EXPECT_NE(full, QColor(Qt::white));
}

TEST(GridDrawing, ScrollingMovesPixelsAndPaintsOnlyWhatComesIntoView)
{
    // A shown grid scrolled down and then across: each step repaints only the
    // strip of the content that came into view, and the window then shows
    // what a paint of all of it at the new position shows.
    GridFixture f({3, 3, 3}, 420, 1080, 100, 120);
    for (int i = 0; i < 9; ++i)
        f.add(f.columns[size_t(i / 3)][size_t(i % 3)], 480 + 20 * i, 45 + 5 * i, i + 1);
    f.add(f.columns[1][1], 500, 60, 20); // overlapping: a shared column
    f.grid.setShowsPatientNames(true);
    f.grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f.grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize viewport(400, 300);
    f.grid.resize(viewport + QSize(f.grid.rulerWidth() + 1, f.grid.headerHeight() + 1));
    f.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.grid));
    ASSERT_EQ(f.grid.viewport()->size(), viewport);

    struct PaintedRegions : QObject
    {
        QRegion content;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                content += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } painted;
    f.grid.viewport()->installEventFilter(&painted);
    f.grid.verticalScrollBar()->setValue(60);
    f.grid.horizontalScrollBar()->setValue(100);
    QApplication::processEvents();

    struct Step
    {
        QScrollBar *bar;
        int by;
        QRect strip;
    };
    const Step steps[] = {
        {f.grid.verticalScrollBar(), 40, QRect(0, 260, 400, 40)},
        {f.grid.verticalScrollBar(), -25, QRect(0, 0, 400, 25)},
        {f.grid.horizontalScrollBar(), 70, QRect(330, 0, 70, 300)},
        {f.grid.horizontalScrollBar(), -30, QRect(0, 0, 30, 300)},
    };
    QScreen *screen = f.grid.screen();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.by);
        painted.content = QRegion();
        step.bar->setValue(step.bar->value() + step.by);
        QApplication::processEvents();
        EXPECT_EQ(painted.content, QRegion(step.strip));
        // The window as it is on the screen against a paint of all of it:
        // content, header and ruler.
        const QImage shown =
            screen->grabWindow(f.grid.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = f.grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The same picture; an edge smoothed at another place on the screen
        // may differ in its last bit.
        ASSERT_EQ(shown.size(), whole.size());
        int worst = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 2);
    }
}
