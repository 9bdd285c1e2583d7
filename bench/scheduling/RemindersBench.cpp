// The office's reminders on a practice of 1,000 reminders (a quarter of
// them due, a tenth personal), the list shown as a real widget on the
// offscreen platform:
//
//   NotesLaidOut            every note measured through the list's own
//                           measurement (header lines, the wrapped text and
//                           the footer at the list's width: measure_all_ms)
//                           against 1,000 wrapped QFontMetrics measurements
//                           of the same texts at the same width
//                           (fontmetrics_ms, ratio: target at most 3); then,
//                           with the list open, a width change: the notes
//                           measured again (width_change_measured) beside
//                           the rows in view (visible_rows) and the time it
//                           took (width_change_ms)
//   OtherWorkstationReminder
//                           another workstation inserts a reminder (and
//                           deletes it again) while the list is open: from
//                           the return of its COMMIT until the list's model
//                           holds the change, its query run again
//                           (visible_*; target: median at most 50 ms),
//                           beside the raw LISTEN/NOTIFY round trip
//                           (raw_notify_*)
//   OverdueCheck            the shell's periodic check of due reminders for
//                           a staff member (check_*) against its statement
//                           through libpq with the same parameter
//                           (libpq_*, ratio: target at most 2)
//
// Medians and 95th percentiles in milliseconds. Needs the server that
// scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "scheduling/ReminderTableCellView.h"
#include "scheduling/ReminderTableViewController.h"
#include "scheduling/SchedulingPreferences.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/StrongPasswordAndRemindersTimers.h"
#include "ui/ConnectionAware.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;

constexpr int ReminderCount = 1000;
constexpr int LiveSamples = 200;
constexpr int CheckSamples = 300;
constexpr int MeasureRounds = 15;

// The practice: two staff members, 1,000 reminders of varied length (from a
// few words to a long paragraph), a quarter overdue, a tenth personal.
bool loadPractice(QString *staffID)
{
    static bool loaded = false;
    if (!loaded) {
        if (!CorvanBench::loadRows(
                "INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
                " (9001, 'Rosa', 'Ruiz'), (9002, 'Ken', 'Kim'), (9003, 'Kate', 'Kowalski');"
                "INSERT INTO staff (row_id, user_name, label, is_active) VALUES"
                " (9001, 'ruiz', 'Dr Ruiz', true), (9002, 'kim', 'Dr Kim', true);"
                "INSERT INTO reminder (note, remind_staff_id, is_private, remind_on, person_id) "
                "SELECT repeat('Call the lab about the crown of the patient in room ' || g || '. ', 1 + g % "
                "9),"
                " CASE WHEN g % 3 = 0 THEN NULL WHEN g % 3 = 1 THEN 9001 ELSE 9002 END,"
                " g % 10 = 0 AND g % 3 <> 0,"
                " localtimestamp + (g - 250) * interval '1 day',"
                " CASE WHEN g % 4 = 0 THEN 9003 END "
                "FROM generate_series(1, 1000) g"))
            return false;
        loaded = true;
    }
    *staffID = QStringLiteral("9001");
    return true;
}

// A shown reminder list of every reminder, on the published data layer.
class ShownList
{
public:
    explicit ShownList(int width)
    {
        window.resize(width, 800);
        list.reset(create<ReminderTableViewController>());
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list->view());
        list->setIgnoreDateRange(true);
        window.show();
    }
    bool waitForRows(int count)
    {
        return CorvanBench::sleepInEventLoopUntil(
            [&] { return int(list->items().size()) == count && !list->isArranging(); }, 20000);
    }

    QWidget window;
    std::unique_ptr<ReminderTableViewController> list;
};

struct Published
{
    Published(benchmark::State &state)
        : source(CorvanBench::database())
    {
        QString error;
        if (!loadPractice(&staffID) || !source.connectAndPublish(&error)) {
            state.SkipWithError(error.isEmpty() ? "the practice could not be loaded" : qPrintable(error));
            return;
        }
        ok = true;
    }
    TestDataLayerSource source;
    QString staffID;
    bool ok = false;
};

void NotesLaidOut(benchmark::State &state)
{
    Published published(state);
    if (!published.ok)
        return;
    ShownList shown(520);
    if (!shown.waitForRows(ReminderCount)) {
        state.SkipWithError("the list did not open");
        return;
    }
    ReminderTableViewController *list = shown.list.get();
    KRTableView *table = list->tableView();
    list->tableViewLiveResizeDidEnd();
    const int width = list->noteWidth();
    const QFont font = table->font();
    const KRDataObjectList &rows = list->controllerArrangedObjects();
    // The text width inside a card, as the cell lays it out.
    const int textWidth = width - 2 * ReminderTableCellView::Margin - 2 * ReminderTableCellView::Padding;
    QStringList notes;
    for (const std::shared_ptr<KRDataObject> &row : rows)
        notes << ReminderTableViewController::cast(row)->noteString();

    std::vector<double> measured, plain;
    long sink = 0;
    for (auto _ : state) {
        for (int round = 0; round < MeasureRounds; ++round) {
            Clock::time_point start = Clock::now();
            for (const std::shared_ptr<KRDataObject> &row : rows)
                sink += ReminderTableCellView::estimatedViewHeightForDataObject(
                    *ReminderTableViewController::cast(row), width, font);
            measured.push_back(ms(Clock::now() - start));
            start = Clock::now();
            const QFontMetrics metrics(font);
            for (const QString &note : std::as_const(notes))
                sink += metrics.boundingRect(QRect(0, 0, textWidth, INT_MAX / 4), Qt::TextWordWrap, note)
                            .height();
            plain.push_back(ms(Clock::now() - start));
        }
    }
    benchmark::DoNotOptimize(sink);
    const double measuredMedian = percentile(measured, 0.5);
    const double plainMedian = percentile(plain, 0.5);
    state.counters["rows"] = double(rows.size());
    state.counters["measure_all_ms"] = measuredMedian;
    state.counters["fontmetrics_ms"] = plainMedian;
    state.counters["ratio"] = plainMedian > 0 ? measuredMedian / plainMedian : 0;

    // A width change measures the rows in view again, not the 1,000. The
    // resize itself measures nothing until it ends.
    const int before = list->measurementCount();
    shown.window.resize(900, 800);
    if (!CorvanBench::sleepInEventLoopUntil([&] { return list->noteWidth() != width; }, 5000)) {
        state.SkipWithError("the list did not widen");
        return;
    }
    const int duringResize = list->measurementCount() - before;
    const Clock::time_point start = Clock::now();
    list->tableViewLiveResizeDidEnd();
    state.counters["width_change_ms"] = ms(Clock::now() - start);
    state.counters["width_change_measured"] = list->measurementCount() - before;
    state.counters["measured_during_resize"] = duringResize;
    int visible = 0;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        if (rect.bottom() >= 0 && rect.top() < table->viewport()->height())
            ++visible;
    }
    state.counters["visible_rows"] = visible;
}

void OtherWorkstationReminder(benchmark::State &state)
{
    Published published(state);
    if (!published.ok)
        return;
    CorvanTest::TestDatabase &db = CorvanBench::database();
    ShownList shown(520);
    if (!shown.waitForRows(ReminderCount)) {
        state.SkipWithError("the list did not open");
        return;
    }
    ReminderTableViewController *list = shown.list.get();
    CorvanTest::Connection writer = db.connect();
    CorvanBench::RawNotifyRoundTrip raw(db, QStringLiteral("bench_reminders_raw"));
    if (!writer || !raw.isValid()) {
        state.SkipWithError("no connection for the other workstation");
        return;
    }
    std::vector<double> visible, rawTrips;
    for (auto _ : state) {
        for (int i = 0; i < LiveSamples; ++i) {
            const bool adding = i % 2 == 0;
            const char *sql = adding ? "INSERT INTO reminder (note, remind_on) VALUES ('from the front "
                                       "desk', localtimestamp)"
                                     : "DELETE FROM reminder WHERE note = 'from the front desk'";
            PQclear(PQexec(writer.get(), sql));
            const Clock::time_point committed = Clock::now();
            const int expected = adding ? ReminderCount + 1 : ReminderCount;
            if (!CorvanBench::sleepInEventLoopUntil([&] { return int(list->items().size()) == expected; },
                                                    10000)) {
                state.SkipWithError("a change did not reach the list");
                return;
            }
            visible.push_back(ms(Clock::now() - committed));
            rawTrips.push_back(raw.sample());
        }
    }
    state.counters["visible_median_ms"] = percentile(visible, 0.5);
    state.counters["visible_p95_ms"] = percentile(visible, 0.95);
    state.counters["raw_notify_median_ms"] = percentile(rawTrips, 0.5);
    state.counters["raw_notify_p95_ms"] = percentile(rawTrips, 0.95);
}

// What the shell answers the check: the reminders screen not shown, a
// staff member logged in, no main window (a due count arms the next check
// instead of showing the sheet, so every sample runs the same work).
class CheckContext : public StrongPasswordAndRemindersTimers::Context
{
public:
    bool isDemo() const override { return false; }
    bool passwordIsStrong() const override { return true; }
    QWidget *currentActiveSheet() const override { return nullptr; }
    void showPasswordChangeSheet(QWidget *) override { }
    bool reminderViewIsShown() const override { return false; }
    std::optional<qint32> currentUserStaffRowID() const override { return staffID; }
    CorvanQueries *queriesInstance() const override { return queries; }
    QWidget *mainWindow() const override { return nullptr; }
    void runRemindersNotificationSheet(
        QWidget *, std::function<void(int, StrongPasswordAndRemindersTimers::RemindAgain)>) override
    { }
    void showReminderView() override { }

    std::optional<qint32> staffID;
    CorvanQueries *queries = nullptr;
};

void OverdueCheck(benchmark::State &state)
{
    Published published(state);
    if (!published.ok)
        return;
    CorvanTest::TestDatabase &db = CorvanBench::database();
    CheckContext context;
    context.staffID = published.staffID.toInt();
    context.queries = published.source.queriesInstance();
    std::unique_ptr<KRUserDefaultsManager> preferences(create<KRUserDefaultsManager>());
    StrongPasswordAndRemindersTimers timers(context, *preferences);
    CorvanTest::Connection direct = db.connect();
    if (!direct) {
        state.SkipWithError("no connection for the baseline");
        return;
    }
    const QByteArray statement =
        "SELECT COUNT(*) AS count FROM reminder t1 WHERE t1.remind_on < current_timestamp AND NOT "
        "(t1.is_private = TRUE AND t1.remind_staff_id != $1)";
    const QByteArray staff = published.staffID.toUtf8();
    const char *values[] = {staff.constData()};
    const Oid types[] = {23}; // int4
    std::vector<double> checks, baseline;
    for (auto _ : state) {
        for (int i = 0; i < CheckSamples; ++i) {
            Clock::time_point start = Clock::now();
            timers.checkForRemindersTimerFired();
            checks.push_back(ms(Clock::now() - start));
            if (!timers.checkForRemindersTimer()
                || timers.checkForRemindersTimer()->interval()
                       != StrongPasswordAndRemindersTimers::remindersNoAnswerInterval) {
                state.SkipWithError("the check did not find the due reminders");
                return;
            }
            start = Clock::now();
            PGresult *result =
                PQexecParams(direct.get(), statement.constData(), 1, types, values, nullptr, nullptr, 0);
            const bool counted = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
                                 && QByteArray(PQgetvalue(result, 0, 0)).toInt() > 0;
            PQclear(result);
            baseline.push_back(ms(Clock::now() - start));
            if (!counted) {
                state.SkipWithError("the statement counted nothing");
                return;
            }
        }
    }
    timers.stopCheckForRemindersTimer();
    const double check = percentile(checks, 0.5);
    const double alone = percentile(baseline, 0.5);
    state.counters["check_median_ms"] = check;
    state.counters["check_p95_ms"] = percentile(checks, 0.95);
    state.counters["libpq_median_ms"] = alone;
    state.counters["libpq_p95_ms"] = percentile(baseline, 0.95);
    state.counters["ratio"] = alone > 0 ? check / alone : 0;
}

} // namespace

BENCHMARK(NotesLaidOut)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OtherWorkstationReminder)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OverdueCheck)->Iterations(1)->Unit(benchmark::kMillisecond);
