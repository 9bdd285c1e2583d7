// The calendar grid on the offscreen platform, without a server:
//
//   Rebuild            a week of 2,000 boxes (7 dates × 6 columns, 15 to 90
//                      minutes) rebuilt from summary rows in memory: clear,
//                      groups, boxes, one layout at the end (rebuild_ms),
//                      against a plain sweep that sorts the same (column,
//                      start, end) triples in a std::vector and assigns
//                      clusters (sweep_us; ratio = rebuild / sweep), and the
//                      form that lays out after every added box
//                      (per_box_relayout_ms)
//   Repaint            a 1600×900 view of a week of 500 boxes, about a third
//                      in view (repaint_ms), against one QPainter::fillRect
//                      per visible box on the same image (fill_ms; ratio)
//   DragStep           one step of moving the selected box in that week: new
//                      time, relayout, repaint of its old and new frame only
//                      (step_ms)
//   Scroll             that week in a shown grid with a 1600×900 viewport,
//                      scrolled 40 points at a time down, right, up and left:
//                      each step from the scroll bar's change until the
//                      window has painted and flushed (scroll_ms, median;
//                      scroll_max_ms, the worst step)
//
// Medians in milliseconds unless named otherwise. Each figure ending in
// _cpu_ms is the main thread's processor time for the same work, which a
// busy machine inflates far less than the clock.

#include "BenchDatabase.h"
#include "BenchTiming.h"

#include "calendar/GridContentView.h"
#include "calendar/GridObject.h"
#include "calendar/GridView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using CorvanBench::median;
using CorvanBench::millisecondsSince;
using CorvanBench::threadMilliseconds;

struct WeekRow
{
    int date, column;
    CorvanSummarizedAppointmentRowResult row;
};

// A week of appointments as the calendar's query gives them.
std::vector<WeekRow> weekRows(int count)
{
    QRandomGenerator random(2026);
    std::vector<WeekRow> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        WeekRow each;
        each.date = int(random.bounded(7));
        each.column = int(random.bounded(6));
        each.row.appointment.rowID = i + 1;
        each.row.appointment.startTime = 420 + 5 * int(random.bounded(132));
        each.row.appointment.duration = 15 * (1 + int(random.bounded(6)));
        each.row.appointment.status = 1 + int(random.bounded(8));
        each.row.appointment.reason = QStringLiteral("Check-up %1").arg(i);
        each.row.person.nameFirst = QStringLiteral("First%1").arg(i);
        each.row.person.nameLast = QStringLiteral("Last%1").arg(i);
        each.row.totalActivityCount = 3;
        rows.push_back(std::move(each));
    }
    return rows;
}

// The grid's rebuild as the calendar runs it.
std::vector<std::vector<std::shared_ptr<GridColumn>>>
rebuild(GridView &grid, const std::vector<WeekRow> &rows, bool oneLayout)
{
    if (oneLayout)
        grid.beginRebuild();
    grid.clear();
    grid.setStartTime(420, 1080);
    std::vector<std::vector<std::shared_ptr<GridColumn>>> columns(7);
    for (int d = 0; d < 7; ++d) {
        auto group = std::make_shared<GridColumnGroup>();
        group->label = QStringLiteral("Day %1").arg(d + 1);
        for (int c = 0; c < 6; ++c) {
            auto column = std::make_shared<GridColumn>();
            column->label = QStringLiteral("Column %1").arg(c + 1);
            group->addGridColumn(column);
            columns[size_t(d)].push_back(column);
        }
        grid.addGridColumnGroup(group);
    }
    for (const WeekRow &each : rows) {
        auto box = std::make_shared<GridObject>();
        box->loadWithSummarizedAppointmentRowResult(each.row);
        box->setGridColumn(columns[size_t(each.date)][size_t(each.column)]);
        grid.addGridObject(box);
    }
    grid.setColumnWidth(36);
    grid.setHourHeight(60);
    grid.resizeDocument();
    if (oneLayout)
        grid.endRebuild();
    grid.gridContentView()->layOutIfNeeded();
    return columns;
}

// The floor: sort (column, start, end) and sweep, one cluster per run of
// overlapping spans.
size_t sweepClusters(const std::vector<WeekRow> &rows)
{
    struct Span
    {
        int column;
        qint64 start, end;
        int cluster;
    };
    std::vector<Span> spans;
    spans.reserve(rows.size());
    for (const WeekRow &each : rows) {
        const qint64 start = *each.row.appointment.startTime;
        spans.push_back({each.date * 6 + each.column, start, start + *each.row.appointment.duration, 0});
    }
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) {
        return a.column != b.column ? a.column < b.column : a.start < b.start;
    });
    int cluster = -1, column = -1;
    qint64 end = 0;
    for (Span &span : spans) {
        if (span.column != column || span.start >= end) {
            ++cluster;
            column = span.column;
            end = span.end;
        } else {
            end = std::max(end, span.end);
        }
        span.cluster = cluster;
    }
    return size_t(cluster + 1);
}

GridView &limitedGrid(GridView &grid)
{
    grid.setMinColumnWidth(10);
    grid.setMaxColumnWidth(1000);
    grid.setMinHourHeight(10);
    grid.setMaxHourHeight(1000);
    return grid;
}

void Rebuild(benchmark::State &state)
{
    const std::vector<WeekRow> rows = weekRows(2000);
    GridView grid;
    limitedGrid(grid);
    std::vector<double> rebuilds, rebuildsCpu, sweeps, perBox;
    for (auto _ : state) {
        const double cpu = threadMilliseconds();
        const Clock::time_point start = Clock::now();
        rebuild(grid, rows, true);
        rebuilds.push_back(millisecondsSince(start));
        rebuildsCpu.push_back(threadMilliseconds() - cpu);
        state.SetIterationTime(rebuilds.back() / 1000);

        const Clock::time_point sweepStart = Clock::now();
        benchmark::DoNotOptimize(sweepClusters(rows));
        sweeps.push_back(millisecondsSince(sweepStart) * 1000);
    }
    for (int i = 0; i < 3; ++i) {
        const Clock::time_point start = Clock::now();
        rebuild(grid, rows, false);
        perBox.push_back(millisecondsSince(start));
    }
    state.counters["rebuild_ms"] = median(rebuilds);
    state.counters["rebuild_cpu_ms"] = median(rebuildsCpu);
    state.counters["sweep_us"] = median(sweeps);
    state.counters["ratio"] = median(rebuilds) * 1000 / median(sweeps);
    state.counters["per_box_relayout_ms"] = median(perBox);
}

// A week of 500 boxes in a 1600×900 view at 60 points an hour (11 hours:
// 660 points, so the view shows about a third of the columns' width).
struct PaintedWeek
{
    GridView grid;
    QImage image {1600, 900, QImage::Format_ARGB32_Premultiplied};
    QRectF view {0, 0, 1600, 900};

    PaintedWeek()
    {
        limitedGrid(grid);
        rebuild(grid, weekRows(500), true);
        grid.setColumnWidth(110);
        grid.setHourHeight(120);
        grid.resizeDocument();
        view = QRectF(1200, 300, 1600, 900);
        paint(view); // the lines are built on the first paint
    }

    void paint(const QRectF &dirty)
    {
        QPainter painter(&image);
        painter.translate(-view.topLeft());
        painter.setClipRect(dirty);
        painter.fillRect(dirty, Qt::white);
        grid.gridContentView()->drawContent(painter, dirty);
    }
};

void Repaint(benchmark::State &state)
{
    PaintedWeek week;
    std::vector<QRectF> visible;
    for (const std::shared_ptr<GridObject> &box : week.grid.gridObjects())
        if (box->frame().intersects(week.view))
            visible.push_back(box->frame());
    std::vector<double> repaints, fills, repaintsCpu, fillsCpu;
    for (auto _ : state) {
        double cpu = threadMilliseconds();
        const Clock::time_point start = Clock::now();
        week.paint(week.view);
        repaints.push_back(millisecondsSince(start));
        repaintsCpu.push_back(threadMilliseconds() - cpu);
        state.SetIterationTime(repaints.back() / 1000);

        cpu = threadMilliseconds();
        const Clock::time_point fillStart = Clock::now();
        {
            QPainter painter(&week.image);
            painter.translate(-week.view.topLeft());
            for (const QRectF &frame : visible)
                painter.fillRect(frame, Qt::blue);
        }
        fills.push_back(millisecondsSince(fillStart));
        fillsCpu.push_back(threadMilliseconds() - cpu);
    }
    state.counters["visible_boxes"] = double(visible.size());
    state.counters["repaint_ms"] = median(repaints);
    state.counters["fill_ms"] = median(fills);
    state.counters["ratio"] = median(repaints) / median(fills);
    state.counters["repaint_cpu_ms"] = median(repaintsCpu);
    state.counters["fill_cpu_ms"] = median(fillsCpu);
    state.counters["cpu_ratio"] = median(repaintsCpu) / median(fillsCpu);
}

void DragStep(benchmark::State &state)
{
    PaintedWeek week;
    GridObject *box = nullptr;
    for (const std::shared_ptr<GridObject> &each : week.grid.gridObjects())
        if (each->frame().intersects(week.view.adjusted(200, 200, -200, -200))) {
            box = each.get();
            break;
        }
    if (!box) {
        state.SkipWithError("no box in view");
        return;
    }
    GridContentView *content = week.grid.gridContentView();
    week.grid.setSelectedObject(box);
    content->setState(1);
    content->setMoving(true);
    std::vector<double> steps;
    int direction = 5;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const QRectF old = box->frame();
        if (box->startTime() + direction < 420 || box->startTime() + box->duration() + direction > 1080)
            direction = -direction;
        box->setStartTime(box->startTime() + direction);
        content->updateAllGridObjectFrames();
        week.paint(old.united(box->frame()).adjusted(-1, -1, 1, 1));
        steps.push_back(millisecondsSince(start));
        state.SetIterationTime(steps.back() / 1000);
    }
    content->setState(0);
    content->setMoving(false);
    state.counters["step_ms"] = median(steps);
}

// The main thread's work for one scroll step of the shown grid: the scroll
// bar's change, then every event it leads to (the paint of what came into
// view and the flush of the window).
void Scroll(benchmark::State &state)
{
    GridView grid;
    limitedGrid(grid);
    rebuild(grid, weekRows(500), true);
    grid.setColumnWidth(110);
    grid.setHourHeight(120);
    grid.resizeDocument();
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(1600 + grid.rulerWidth() + 1, 900 + grid.headerHeight() + 1);
    grid.show();
    QApplication::processEvents();
    QScrollBar *across = grid.horizontalScrollBar();
    QScrollBar *down = grid.verticalScrollBar();
    across->setValue(1200);
    down->setValue(300);
    QApplication::processEvents();

    std::vector<double> scrolls, scrollsCpu;
    int step = 0;
    for (auto _ : state) {
        // Ten steps each way: down, right, up, left.
        QScrollBar *bar = (step / 10) % 2 == 0 ? down : across;
        const int sign = (step / 20) % 2 == 0 ? 1 : -1;
        ++step;
        const double cpu = threadMilliseconds();
        const Clock::time_point start = Clock::now();
        bar->setValue(bar->value() + sign * 40);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        scrolls.push_back(millisecondsSince(start));
        scrollsCpu.push_back(threadMilliseconds() - cpu);
        state.SetIterationTime(scrolls.back() / 1000);
    }
    state.counters["viewport_width"] = grid.viewport()->width();
    state.counters["viewport_height"] = grid.viewport()->height();
    state.counters["scroll_ms"] = median(scrolls);
    state.counters["scroll_max_ms"] = *std::max_element(scrolls.begin(), scrolls.end());
    state.counters["scroll_max_cpu_ms"] = *std::max_element(scrollsCpu.begin(), scrollsCpu.end());
}

} // namespace

BENCHMARK(Rebuild)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStep)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(Scroll)->UseManualTime()->Iterations(80)->Unit(benchmark::kMillisecond);
