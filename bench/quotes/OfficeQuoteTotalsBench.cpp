// The office quote list of 5,000 quotes (two charges each, a third of them
// booked within the next four months), every quote fetched. Figures, each
// the median of the runs: `change_ms`, from another connection's change of
// one quote's charge until the eight totals (four by status, four by how
// soon the appointment comes) show it; `libpq_ms`, the list's query run
// through libpq alone with every value read (`change_vs_libpq`, target at
// most 1.5); `totals_per_change`, how often the totals were asked to be
// read again for one change (target 1), and `totals_ms` the eight read once.
// Needs the server that scripts/bench
// starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "QuoteBenchSession.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "quotes/OfficeQuoteTableViewController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

constexpr int Quotes = 5000;

// The eight figures the office quote view shows, each a pass over the rows.
std::array<Decimal, 8> totalsOf(const OfficeQuoteTableViewController &list)
{
    return {list.totalQuotesAmount(),
            list.totalBookedQuotesAmount(),
            list.totalUnbookedUnexpiredQuotesAmount(),
            list.totalUnbookedExpiredQuotesAmount(),
            list.within30DaysOutstandingReceivables(),
            list.between31To60DaysOutstandingReceivables(),
            list.between61To90DaysOutstandingReceivables(),
            list.after90DaysOutstandingReceivables()};
}

void OfficeQuoteTotalsOfFiveThousandQuotes(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    if (!CorvanBench::loadRows(
            "INSERT INTO person (name_first, name_last) SELECT 'First' || g, 'Last' || g FROM "
            "generate_series(1, 1000) g;"
            "INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) SELECT row_id, 'u' || "
            "row_id, "
            "'Dr ' || row_id, true, true FROM person ORDER BY row_id DESC LIMIT 5;"
            "INSERT INTO quote (patient_id, staff_id, expires) SELECT (SELECT min(row_id) FROM person) + g % "
            "1000, (SELECT max(row_id) FROM staff), current_date + (g % 120) - 30 FROM generate_series(1, "
            "5000) g;"
            "INSERT INTO quote_charge (quote_id, unit_charge, unit_rebate, tax1_rate, units, duration, "
            "to_collect, transaction_type) SELECT row_id, 10 + row_id % 90, 1, 13, 1 + row_id % 3, 15, "
            "row_id % 4, 1 FROM quote;"
            "INSERT INTO quote_charge (quote_id, unit_charge, units, duration, to_collect, transaction_type) "
            "SELECT row_id, 25, 1, 15, 1, 2 FROM quote;"
            "INSERT INTO appointment (patient_id, staff_id, date, start_time, duration) SELECT patient_id, "
            "staff_id, current_date + 1 + row_id % 120, 600, 30 FROM quote WHERE row_id % 3 = 0;"
            "UPDATE quote q SET appointment_id = a.row_id FROM appointment a WHERE q.row_id % 3 = 0 AND "
            "a.patient_id = q.patient_id AND a.date = current_date + 1 + q.row_id % 120")) {
        state.SkipWithError("the quotes could not be made");
        return;
    }
    if (db.scalar(QStringLiteral("SELECT count(*) FROM quote")).toInt() != Quotes) {
        state.SkipWithError("another number of quotes");
        return;
    }
    QuoteBenchSession session(db);
    QString error;
    if (!session.connect(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // The charge changed: the first charge of a booked quote that is
    // collected and booked within the month.
    const QByteArray chargeID =
        db.scalar(QStringLiteral("SELECT min(c.row_id) FROM quote_charge c JOIN quote q ON q.row_id = "
                                 "c.quote_id JOIN appointment a ON a.row_id = q.appointment_id WHERE "
                                 "c.to_collect = 1 AND a.date < current_date + 20"))
            .toUtf8();

    std::unique_ptr<OfficeQuoteTableViewController> list(create<OfficeQuoteTableViewController>());
    list->view()->resize(1200, 700);
    list->view()->show();
    list->setFetchAllQuotes(true);
    if (!CorvanBench::sleepInEventLoopUntil([&] { return list->items().size() == Quotes; }, 120000)) {
        state.SkipWithError("the quotes did not arrive");
        return;
    }
    // What the office quote view does on each notice: read the eight again.
    int notices = 0;
    double totalsMs = 0;
    std::array<Decimal, 8> shown = totalsOf(*list);
    QObject::connect(list.get(), &OfficeQuoteTableViewController::totalsChanged, list.get(), [&] {
        ++notices;
        const Clock::time_point summing = Clock::now();
        shown = totalsOf(*list);
        totalsMs = ms(Clock::now() - summing);
    });
    const QString sql = list->viewQuery()->sqlWithTokens();
    const QDate today = QDate::currentDate();
    const std::vector<std::string> parameters {today.addYears(100).toString(Qt::ISODate).toStdString(),
                                               today.addYears(-100).toString(Qt::ISODate).toStdString()};

    std::vector<double> change, libpq, perChange, totals;
    int step = 0;
    for (auto _ : state) {
        const std::array<Decimal, 8> before = shown;
        notices = 0;
        ++step;
        // Alternately one unit more and one less: the totals move each time.
        const QByteArray sqlChange = QByteArray("UPDATE quote_charge SET units = units ")
                                     + (step % 2 ? "+" : "-") + " 1 WHERE row_id = " + chargeID;
        const Clock::time_point changed = Clock::now();
        PGresult *result = PQexec(session.other(), sqlChange.constData());
        const bool ran = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ran
            || !CorvanBench::sleepInEventLoopUntil(
                [&] { return shown[0] != before[0] && shown[1] != before[1] && shown[4] != before[4]; },
                60000)) {
            state.SkipWithError("the change did not show in the totals");
            break;
        }
        change.push_back(ms(Clock::now() - changed));
        totals.push_back(totalsMs);
        // Later notices of the same change, if any, are counted too.
        CorvanBench::sleepInEventLoopUntil([] { return false; }, 200);
        perChange.push_back(notices);

        // The dates typed as the data layer binds them: the statement adds
        // a day to the end.
        const Oid dateOid = 1082;
        const double floor =
            CorvanBench::libpqReadAllMs(session.other(), sql, parameters, Quotes, {dateOid, dateOid});
        if (floor < 0) {
            state.SkipWithError("the statement did not run through libpq");
            break;
        }
        libpq.push_back(floor);
        state.SetIterationTime(change.back() / 1000);
    }
    list.reset();
    QCoreApplication::processEvents();
    if (change.empty() || libpq.empty())
        return;
    state.counters["change_ms"] = median(change);
    state.counters["libpq_ms"] = median(libpq);
    state.counters["change_vs_libpq"] = median(change) / median(libpq);
    state.counters["totals_ms"] = median(totals);
    state.counters["totals_per_change"] = *std::max_element(perChange.begin(), perChange.end());
}

BENCHMARK(OfficeQuoteTotalsOfFiveThousandQuotes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

} // namespace
