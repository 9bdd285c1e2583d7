// The calendar grid's controller on a week of the practice (four schedule
// columns, appointments with their patients), shown as a real widget on the
// offscreen platform, while another workstation moves one appointment:
//
//   CommitToRepaint/500     from the return of the other workstation's
//                           COMMIT until the grid is rebuilt and its content
//                           painted (repaint_*; a change out of sight is
//                           not painted: then until the rebuild), beside the week's
//                           appointment summary statement alone through
//                           libpq (summary_*) and the raw LISTEN/NOTIFY
//                           round trip (raw_notify_*)
//   CommitToRepaint/2000    the same on a week of 2,000 appointments, with
//                           the main thread's CPU time per change
//                           (main_thread_*) and its longest stall
//                           (stall_max_ms, the longest gap between turns of
//                           a 1 ms timer while the change is shown)
//
//   HoverToolTips           the tool tips of 200 boxes (below)
//
// Medians and 95th percentiles in milliseconds; the figures to read are
// repaint_median_ms against summary_median_ms + 40, repaint_p95_ms, and
// main_thread_median_ms. Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "calendar/GridContentView.h"
#include "calendar/GridObject.h"
#include "calendar/GridView.h"
#include "calendar/GridViewController.h"
#include "scheduling/InMemorySchedulingPreferences.h"
#include "scheduling/SchedulingPreferences.h"
#include "ui/ConnectionAware.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;
using CorvanBench::threadMilliseconds;

// Monday 3 March 2031 and its week from Sunday.
const QDate Shown(2031, 3, 5);
const char WeekDates[] = "{2031-03-02,2031-03-03,2031-03-04,2031-03-05,2031-03-06,2031-03-07,2031-03-08}";

const char Practice[] = R"(
INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (1, 'Main');
INSERT INTO schedule_column (row_id, label, location_id, order_num) OVERRIDING SYSTEM VALUE
VALUES (1, 'Chair 1', 1, 1), (2, 'Chair 2', 1, 2), (3, 'Room 3', 1, 3), (4, 'Hygiene', 1, 4);
DELETE FROM schedule_column_template; DELETE FROM schedule_template;
INSERT INTO schedule_template (row_id, day_of_week, open_time, close_time, is_closed) OVERRIDING SYSTEM VALUE
SELECT d, d, 420, 1140, false FROM generate_series(1, 7) AS d;
INSERT INTO schedule_column_template (schedule_template_id, schedule_column_id)
SELECT d, c FROM generate_series(1, 7) AS d, generate_series(1, 4) AS c;
INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE
SELECT 1000 + n, 'First' || n, 'Patient' || n FROM generate_series(1, 800) AS n;
INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES (900, 'Jo', 'Kim');
INSERT INTO staff (row_id, user_name, label) VALUES (900, 'kim', 'Dr Kim');
)";

// A week of n appointments spread over the seven days and four columns,
// 7:00 to 19:00, with patients and the one staff member.
QString appointments(int n)
{
    return QStringLiteral("DELETE FROM appointment;"
                          "INSERT INTO appointment (date, start_time, duration, schedule_column_id, "
                          "patient_id, staff_id, trash) "
                          "SELECT date '2031-03-02' + (n %% 7), 420 + ((n / 28) * 15) %% 720, 15 + (n %% 3) "
                          "* 15, 1 + (n / 7) %% 4, "
                          "1001 + n %% 800, 900, false FROM generate_series(0, %1 - 1) AS n")
        .arg(n)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The practice, loaded once for every benchmark of the process.
bool practiceLoaded()
{
    static const bool loaded = CorvanBench::loadRows(Practice);
    return loaded;
}

bool run(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void CommitToRepaint(benchmark::State &state)
{
    const bool loaded = practiceLoaded();
    const int count = int(state.range(0));
    CorvanTest::Connection writer = CorvanBench::database().connect();
    if (!loaded || !writer || !run(writer.get(), appointments(count))) {
        state.SkipWithError("the practice could not be prepared");
        return;
    }
    run(writer.get(), QStringLiteral("ANALYZE appointment"));
    TestDataLayerSource source(CorvanBench::database());
    QString error;
    if (!source.connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    auto *preferences = dynamic_cast<InMemorySchedulingPreferences *>(&SchedulingPreferences::shared());
    CorvanStaff kim;
    kim.rowID = 900;
    if (preferences)
        preferences->setCurrentUserStaff(kim);

    std::unique_ptr<GridViewController> controller(create<GridViewController>());
    controller->view()->resize(1600, 900);
    controller->view()->show();
    controller->setCurrentDate(Shown);
    controller->setShowAsWeek(true);
    const auto settled = [&] {
        return !controller->anyQueryPending() && !controller->needsReload()
               && controller->gridView()->gridObjects().size() == count;
    };
    if (!CorvanBench::sleepInEventLoopUntil(settled, 30000)) {
        state.SkipWithError("the week did not open");
        return;
    }
    PaintCounter painted(controller->gridView()->viewport());
    CorvanBench::RawNotifyRoundTrip raw(CorvanBench::database(), QStringLiteral("bench_grid_raw"));
    const QString summarySQL = source.queriesInstance()
                                   ->typedSummarizedAppointmentRowWithDates(QString::fromLatin1(WeekDates))
                                   .query()
                                   ->sqlWithTokens();
    const QByteArray summary = summarySQL.toUtf8();
    const char *parameters[] = {WeekDates};

    int firstRowID = 0;
    {
        PGresult *result = PQexec(writer.get(), "SELECT min(row_id) FROM appointment");
        firstRowID = PQntuples(result) == 1 ? QByteArray(PQgetvalue(result, 0, 0)).toInt() : 0;
        PQclear(result);
    }
    std::vector<double> repaint, summaryTimes, rawTrips, mainThread, stalls;
    const int samples = count > 1000 ? 40 : 100;
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            const quint64 rebuilds = controller->rebuildCount();
            const int paintsBefore = painted.paints;
            // The longest gap between turns of a 1 ms timer while the
            // change is taken in.
            qint64 longestGap = 0;
            QElapsedTimer sinceTick;
            QTimer ticker;
            ticker.setInterval(1);
            QObject::connect(&ticker, &QTimer::timeout,
                             [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
            // Only a change on screen is painted: one out of sight is shown
            // once the grid has taken it in.
            CorvanAppointment moved;
            moved.rowID = firstRowID + (i * 37) % count;
            const auto onScreen = [&] {
                const GridObject *box = controller->gridView()->gridObjectWithAppointment(moved);
                const QRectF visible(QPointF(controller->gridView()->scrollOffset()),
                                     QSizeF(controller->gridView()->viewport()->size()));
                return box && box->frame().intersects(visible);
            };
            const bool wasOnScreen = onScreen();
            const double cpuBefore = threadMilliseconds();
            run(writer.get(),
                QStringLiteral("UPDATE appointment SET start_time = 420 + (start_time + 15 - 420) %% 720 "
                               "WHERE row_id = %1")
                    .arg(*moved.rowID)
                    .replace(QStringLiteral("%%"), QStringLiteral("%")));
            const Clock::time_point committed = Clock::now();
            sinceTick.start();
            ticker.start();
            Clock::time_point shown;
            const bool arrived = CorvanBench::sleepInEventLoopUntil(
                [&] {
                    if (controller->rebuildCount() > rebuilds
                        && (painted.paints > paintsBefore || (!wasOnScreen && !onScreen()))) {
                        shown = Clock::now();
                        return true;
                    }
                    return false;
                },
                10000);
            ticker.stop();
            const double cpu = threadMilliseconds() - cpuBefore;
            if (!arrived) {
                state.SkipWithError("a change did not reach the grid");
                return;
            }
            repaint.push_back(ms(shown - committed));
            mainThread.push_back(cpu);
            stalls.push_back(double(longestGap));
            // Let the rest of the change (other queries' answers) pass
            // before the baselines.
            CorvanBench::sleepInEventLoopUntil([&] { return settled(); }, 5000);

            const Clock::time_point start = Clock::now();
            PGresult *result =
                PQexecParams(writer.get(), summary.constData(), 1, nullptr, parameters, nullptr, nullptr, 0);
            summaryTimes.push_back(ms(Clock::now() - start));
            PQclear(result);
            rawTrips.push_back(raw.sample());
        }
    }
    state.counters["repaint_median_ms"] = percentile(repaint, 0.5);
    state.counters["repaint_p95_ms"] = percentile(repaint, 0.95);
    state.counters["summary_median_ms"] = percentile(summaryTimes, 0.5);
    state.counters["raw_notify_median_ms"] = percentile(rawTrips, 0.5);
    state.counters["main_thread_median_ms"] = percentile(mainThread, 0.5);
    state.counters["main_thread_p95_ms"] = percentile(mainThread, 0.95);
    state.counters["stall_max_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["repaint_over_summary_ms"] = percentile(repaint, 0.5) - percentile(summaryTimes, 0.5);
    controller.reset();
    if (preferences)
        preferences->setCurrentUserStaff(std::nullopt);
}

BENCHMARK(CommitToRepaint)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tool tips of 200 boxes of a week of 500 appointments whose patients
// have an address and phones, each asked as the toolkit asks for it:
//
//   tooltip_median_ms     the grid's tool tip built and shown
//   fixed_median_ms       QToolTip::showText of a fixed text, the same place
//   statements            statements the program's sessions began on the
//                         server while the pointer went over the boxes
//                         (from pg_stat_activity; 0 is the figure to read)
void HoverToolTips(benchmark::State &state)
{
    const bool loaded = practiceLoaded();
    CorvanTest::Connection writer = CorvanBench::database().connect();
    if (!loaded || !writer || !run(writer.get(), appointments(500))
        || !run(
            writer.get(),
            QStringLiteral(
                "DELETE FROM person_address; DELETE FROM person_phone;"
                "INSERT INTO person_address (person_id, type, street, city, state, postal_code) "
                "SELECT 1000 + n, 2, n || ' Main St', 'Elm', 'VA', '22000' FROM generate_series(1, 800) AS n;"
                "INSERT INTO person_phone (person_id, type, number) "
                "SELECT 1000 + n, 4, '555-' || n FROM generate_series(1, 800) AS n"))) {
        state.SkipWithError("the practice could not be prepared");
        return;
    }
    TestDataLayerSource source(CorvanBench::database());
    QString error;
    if (!source.connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    auto *preferences = dynamic_cast<InMemorySchedulingPreferences *>(&SchedulingPreferences::shared());
    CorvanStaff kim;
    kim.rowID = 900;
    if (preferences)
        preferences->setCurrentUserStaff(kim);
    std::unique_ptr<GridViewController> controller(create<GridViewController>());
    controller->view()->resize(1600, 900);
    controller->view()->show();
    controller->setCurrentDate(Shown);
    controller->setShowAsWeek(true);
    GridView *grid = controller->gridView();
    const auto settled = [&] {
        return !controller->anyQueryPending() && !controller->needsReload()
               && grid->gridObjects().size() == 500 && !controller->patientAddressesPending()
               && controller->patientAddress(1001).has_value();
    };
    if (!CorvanBench::sleepInEventLoopUntil(settled, 30000)) {
        state.SkipWithError("the week did not open");
        return;
    }
    const auto lastStatements = [&] {
        PGresult *result = PQexec(
            writer.get(), "SELECT string_agg(pid || ':' || coalesce(query_start::text, ''), ',' ORDER BY "
                          "pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                          "pg_backend_pid() AND backend_type = 'client backend'");
        const QString text = PQntuples(result) == 1 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
        PQclear(result);
        return text.split(QLatin1Char(','));
    };

    // The boxes on screen, 200 of them, at their centres.
    QList<QPoint> points;
    const QRect visible(QPoint(grid->scrollOffset()), grid->viewport()->size());
    for (const auto &object : grid->gridObjects()) {
        const QPoint centre = object->frame().center().toPoint();
        if (visible.contains(centre) && points.size() < 200)
            points.append(centre - grid->scrollOffset());
    }
    std::vector<double> tips, fixed;
    int statements = 0;
    for (auto _ : state) {
        const QStringList before = lastStatements();
        for (const QPoint &point : std::as_const(points)) {
            QHelpEvent help(QEvent::ToolTip, point, grid->viewport()->mapToGlobal(point));
            Clock::time_point start = Clock::now();
            QApplication::sendEvent(grid->viewport(), &help);
            tips.push_back(ms(Clock::now() - start));
            start = Clock::now();
            QToolTip::showText(grid->viewport()->mapToGlobal(point), QStringLiteral("Moss, Ada\n555-0104"),
                               grid->viewport());
            fixed.push_back(ms(Clock::now() - start));
        }
        const QStringList after = lastStatements();
        for (const QString &session : after)
            if (!before.contains(session))
                ++statements;
    }
    state.counters["boxes"] = double(points.size());
    state.counters["tooltip_median_ms"] = percentile(tips, 0.5);
    state.counters["tooltip_p95_ms"] = percentile(tips, 0.95);
    state.counters["fixed_median_ms"] = percentile(fixed, 0.5);
    state.counters["statements"] = statements;
    controller.reset();
    if (preferences)
        preferences->setCurrentUserStaff(std::nullopt);
}

BENCHMARK(HoverToolTips)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
