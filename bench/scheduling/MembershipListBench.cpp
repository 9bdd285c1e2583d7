// Another workstation changes a date's set of schedule columns while the
// date's membership list (ScheduleColumnDateTableViewController, a real
// table on the offscreen platform) is open: from the return of its COMMIT
// until the list's model shows every check box as the new set says
// (visible_*), which takes the list's query run again and its rows merged;
// beside it the raw LISTEN/NOTIFY round trip on the same server
// (raw_notify_*). The change alternates between naming one column and the
// empty set (all columns), so every row's check box changes each time.
// Target: visible median at most 50 ms. Medians and 95th percentiles in
// milliseconds. Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "records/CorvanScheduleDateInfo.h"
#include "records/CorvanStaff.h"
#include "scheduling/InMemorySchedulingPreferences.h"
#include "scheduling/ScheduleColumnMembershipTableViewController.h"
#include "scheduling/SchedulingPreferences.h"
#include "ui/ConnectionAware.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;

constexpr int ColumnCount = 12;
constexpr int Samples = 200;
const QDate ShownDate(2045, 3, 8);

// Whether every row of the list shows its check box as the set says: the
// one column named (its label), or every column for the empty set.
bool shows(QAbstractItemModel *model, const QString &named)
{
    if (model->rowCount() != ColumnCount)
        return false;
    for (int row = 0; row < ColumnCount; ++row) {
        const QModelIndex index = model->index(row, 0);
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        if (checked != (named.isEmpty() || index.data().toString() == named))
            return false;
    }
    return true;
}

void OtherWorkstationToMembershipList(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = CorvanBench::database();
    QString error;
    const QString staff = db.scalar(QStringLiteral(
        "INSERT INTO person (name_first, name_last) VALUES ('Bench', 'Staff') RETURNING row_id"));
    if (!db.exec(
            QStringLiteral("INSERT INTO staff (row_id, user_name, label) VALUES (%1, 'bench%1', 'Bench'); "
                           "INSERT INTO location (name_company) VALUES ('Bench Clinic'); "
                           "INSERT INTO schedule_column (label, location_id, order_num) "
                           "SELECT 'Column ' || g, (SELECT max(row_id) FROM location), g "
                           "FROM generate_series(1, %2) g")
                .arg(staff)
                .arg(ColumnCount),
            &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    TestDataLayerSource source(db);
    if (!source.connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    auto &preferences = static_cast<InMemorySchedulingPreferences &>(SchedulingPreferences::shared());
    CorvanStaff user;
    user.rowID = staff.toInt();
    preferences.setCurrentUserStaff(user);

    std::unique_ptr<ScheduleColumnDateTableViewController> list(
        create<ScheduleColumnDateTableViewController>());
    list->view()->resize(500, 400);
    list->view()->show();
    CorvanScheduleDateInfo shownDate;
    shownDate.date = ShownDate;
    list->setCurrentScheduleDateInfo(shownDate);
    QAbstractItemModel *model = list->tableView()->model();
    if (!CorvanBench::sleepInEventLoopUntil([&] { return shows(model, QString()); }, 10000)) {
        state.SkipWithError("the list did not open");
        return;
    }

    CorvanTest::Connection writer = db.connect();
    CorvanBench::RawNotifyRoundTrip raw(db, QStringLiteral("bench_membership_raw"));
    if (!writer || !raw.isValid()) {
        state.SkipWithError("no connection for the other workstation");
        return;
    }
    const QString column =
        db.scalar(QStringLiteral("SELECT row_id FROM schedule_column WHERE label = 'Column 5'"));
    std::vector<double> visible, rawTrips;
    for (auto _ : state) {
        for (int i = 0; i < Samples; ++i) {
            const bool naming = i % 2 == 0;
            const QString sql =
                naming ? QStringLiteral("INSERT INTO schedule_column_date (date, schedule_column_id) VALUES "
                                        "('%1', %2)")
                             .arg(ShownDate.toString(Qt::ISODate), column)
                       : QStringLiteral("DELETE FROM schedule_column_date WHERE date = '%1'")
                             .arg(ShownDate.toString(Qt::ISODate));
            PQclear(PQexec(writer.get(), sql.toUtf8().constData()));
            const Clock::time_point committed = Clock::now();
            const QString expected = naming ? QStringLiteral("Column 5") : QString();
            if (!CorvanBench::sleepInEventLoopUntil([&] { return shows(model, expected); }, 10000)) {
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
    preferences.setCurrentUserStaff(std::nullopt);
}

} // namespace

BENCHMARK(OtherWorkstationToMembershipList)->Iterations(1)->Unit(benchmark::kMillisecond);
