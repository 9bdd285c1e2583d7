// The office claim list over 2,000 claims of two charges each. Figures, the
// median of the runs: `open_ms`, from handing the list its range until every
// row is made and the four totals are summed over them; `libpq_ms`, the
// list's statement through libpq alone with its text results read
// (`open_vs_libpq`, target at most 3); where the opening's processor time
// goes, `open_main_thread_ms` (the list: rows, sort, totals) against
// `open_process_cpu_ms` (every thread of the client, the data layer's
// reading and mapping of the result included); `year_steps_ms`, a year back and
// ahead again until the rows show (each step one statement); after another workstation inserts one
// patient transaction (the claims' transferred sums read that table),
// `update_main_thread_ms`, the main thread's processor time from that
// COMMIT until the list has merged the new result (target under 50), and
// `deliveries`, how many new results the list's one statement delivered for
// it within 300 ms (target 1: the rows carry their sums, no query per row).
// Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

constexpr int Claims = 2000;

void OfficeListOfTwoThousandClaims(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    // One patient, 2,000 claims made today, each of two charges (12.50 x 2
    // and 7.25 x 1): every claim totals 32.25.
    if (!CorvanBench::loadRows(
            "INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Quill');"
            "INSERT INTO insurance_claim (patient_id, comment) SELECT (SELECT max(row_id) FROM person), "
            "'Claim ' || g FROM generate_series(1, 2000) g;"
            "INSERT INTO insurance_claim_charge (insurance_claim_id, charge, days_units, amount_paid, "
            "adjustment) SELECT row_id, 12.50, 2, 0, 0 FROM insurance_claim;"
            "INSERT INTO insurance_claim_charge (insurance_claim_id, charge, days_units, amount_paid, "
            "adjustment) SELECT row_id, 7.25, 1, 0, 0 FROM insurance_claim;")) {
        state.SkipWithError("the claims could not be made");
        return;
    }
    const qint32 patientID = db.scalar(QStringLiteral("SELECT max(row_id) FROM person")).toInt();
    const qint32 chargeID =
        db.scalar(QStringLiteral("SELECT min(row_id) FROM insurance_claim_charge")).toInt();
    if (db.scalar(QStringLiteral("SELECT count(*) FROM insurance_claim")).toInt() != Claims) {
        state.SkipWithError("other claims than meant");
        return;
    }
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    TestDataLayerSource source(db);
    Globals::sharedInstance().setLoginManager(&source);
    QString error;
    if (!source.connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    CorvanTest::Connection other = db.connect();
    if (!other) {
        state.SkipWithError("no second connection");
        return;
    }
    const QDate today = QDate::currentDate();
    const QDateTime start(today.addDays(-1), QTime(12, 0));
    const QDateTime end(today.addDays(1), QTime(12, 0));
    // The product sends its two dates typed; text parameters say so here.
    const QString sql = source.queriesInstance()
                            ->typedUsInsuranceClaimTableViewDataWithEndDate(end.date(), start.date())
                            .query()
                            ->sqlWithTokens()
                            .replace(QLatin1String("$1"), QLatin1String("$1::date"))
                            .replace(QLatin1String("$2"), QLatin1String("$2::date"));
    const Decimal expected = *Decimal::fromString(QStringLiteral("64500.00"));

    std::vector<double> open, openMain, openProcess, steps, libpq, update, reruns;
    const auto processMilliseconds = [] {
        timespec now {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
    };
    for (auto _ : state) {
        std::unique_ptr<USInsuranceClaimTableViewController> list(
            create<USInsuranceClaimTableViewController>());
        list->view()->resize(1100, 700);
        list->view()->show();
        list->setControllerMode(USInsuranceClaimTableViewController::DateRangeClaims);
        QCoreApplication::processEvents();

        const Clock::time_point began = Clock::now();
        const double mainBefore = CorvanBench::threadMilliseconds();
        const double processBefore = processMilliseconds();
        list->setStartDate(start);
        list->setEndDate(end);
        const auto shown = [&] { return list->items().size() == Claims && list->totalClaims() == expected; };
        if (!CorvanBench::sleepInEventLoopUntil(shown, 60000)) {
            state.SkipWithError("the claims did not arrive");
            break;
        }
        open.push_back(ms(Clock::now() - began));
        openMain.push_back(CorvanBench::threadMilliseconds() - mainBefore);
        openProcess.push_back(processMilliseconds() - processBefore);

        // A year back (no claims there) and ahead again, as the screen's
        // year stepper does: each step reads its whole range once.
        const Clock::time_point stepping = Clock::now();
        list->stepBackOneYear();
        if (!CorvanBench::sleepInEventLoopUntil([&] { return list->items().isEmpty(); }, 60000)) {
            state.SkipWithError("the year before did not show");
            break;
        }
        list->stepAheadOneYear();
        if (!CorvanBench::sleepInEventLoopUntil(shown, 60000)) {
            state.SkipWithError("the claims did not come back");
            break;
        }
        steps.push_back(ms(Clock::now() - stepping));

        const double read = CorvanBench::libpqReadAllMs(other.get(), sql,
                                                        {end.date().toString(Qt::ISODate).toStdString(),
                                                         start.date().toString(Qt::ISODate).toStdString()},
                                                        Claims);
        if (read < 0) {
            state.SkipWithError("the statement did not run through libpq");
            break;
        }
        libpq.push_back(read);

        // Another workstation transfers part of a charge: the claim's
        // transferred sum changes, the list merges the one changed row.
        CorvanBench::StampingListener deliveries;
        list->viewQuery()->addListener(&deliveries, &CorvanBench::StampingListener::queryDidUpdate);
        const double cpuBefore = CorvanBench::threadMilliseconds();
        const QByteArray insert =
            QStringLiteral("INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, units, "
                           "insurance_claim_charge_id) VALUES (%1, now(), 1.00, 0, 0, 1, %2)")
                .arg(patientID)
                .arg(chargeID)
                .toUtf8();
        PGresult *result = PQexec(other.get(), insert.constData());
        const bool inserted = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!inserted || !deliveries.waitForCallAfter(0, 30000)) {
            state.SkipWithError("the insert did not reach the list");
            break;
        }
        QCoreApplication::processEvents();
        update.push_back(CorvanBench::threadMilliseconds() - cpuBefore);
        // Any later run for the same insert would be counted too.
        CorvanBench::sleepInEventLoopUntil([] { return false; }, 300);
        reruns.push_back(deliveries.calls);
        state.SetIterationTime(open.back() / 1000);
        list.reset();
        QCoreApplication::processEvents();
    }
    Globals::sharedInstance().setLoginManager(nullptr);
    if (open.empty() || libpq.empty())
        return;
    state.counters["open_ms"] = median(open);
    state.counters["libpq_ms"] = median(libpq);
    state.counters["year_steps_ms"] = median(steps);
    state.counters["open_vs_libpq"] = median(open) / median(libpq);
    state.counters["open_main_thread_ms"] = median(openMain);
    state.counters["open_process_cpu_ms"] = median(openProcess);
    state.counters["update_main_thread_ms"] = median(update);
    state.counters["deliveries"] = *std::max_element(reruns.begin(), reruns.end());
}

BENCHMARK(OfficeListOfTwoThousandClaims)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
