// A patient's ledger of 2,000 rows of which 100 reimburse a fee. Figures,
// each the median of the runs: `rows_ms`, from handing the list its patient
// until every row object is made with its texts (charges, total, running
// balance, the reimbursement's product name); `libpq_ms`, the ledger query
// of the patient through libpq alone with its text results read
// (`rows_vs_libpq`, target at most 3); `live_queries`, the live queries the
// list holds once its rows are shown (target 2: the ledger's and the
// reimbursed rows', whatever the number of reimbursements). Needs the server
// that scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/ReimbursedLedgerRows.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

// The load statements write these counts as literals: 1,900 fees plus one reimbursement for each n
// divisible by 19 (19, 38, ... 1,900) makes 100, and 2,000 rows in all. Change the constants and
// the SQL together, or the count check ends the benchmark.
constexpr int Rows = 2000;
constexpr int Reimbursing = 100;

void LedgerOfTwoThousandRowsWithAHundredReimbursements(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    // One patient: 1,900 fees of a product (every 19th reimbursed once) and
    // 100 product reimbursements.
    if (!CorvanBench::loadRows(
            "INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Lind');"
            "INSERT INTO product (name, type) SELECT 'Product ' || g, 1 FROM generate_series(1, 50) g;"
            "INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, units, transaction_type, "
            "product_id, product_original_name) SELECT (SELECT max(row_id) FROM person), "
            "DATE '2024-01-01' + g, 10.00 + g % 90, 1.30, 0, 2, 1, (SELECT min(row_id) FROM product) + g % "
            "50, "
            "'Product' FROM generate_series(1, 1900) g;"
            "INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, units, transaction_type, "
            "reimburses_id) SELECT patient_id, date + interval '1 day', -amount, -tax1, 0, 1, 4, row_id FROM "
            "(SELECT *, row_number() OVER (ORDER BY row_id) AS n FROM patient_transaction) f WHERE n % 19 = "
            "0")) {
        state.SkipWithError("the ledger could not be made");
        return;
    }
    // The inserts pick the patient by the same max(row_id), so this is the person who owns the
    // ledger.
    const qint32 patientID = db.scalar(QStringLiteral("SELECT max(row_id) FROM person")).toInt();
    // Both counts run over the whole table, so transactions already there before the load would
    // also stop the run here.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM patient_transaction")).toInt() != Rows
        || db.scalar(
                 QStringLiteral("SELECT count(*) FROM patient_transaction WHERE reimburses_id IS NOT NULL"))
                   .toInt()
               != Reimbursing) {
        state.SkipWithError("another ledger than meant");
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
    // The statement's text comes from the query object, so the libpq figure follows any change
    // made to that query.
    const QString sql = source.queriesInstance()
                            ->typedPatientBillingTableViewDataWithPatientID(patientID)
                            .query()
                            ->sqlWithTokens();
    CorvanPerson patient;
    patient.rowID = patientID;

    std::vector<double> rows, libpq, live;
    for (auto _ : state) {
        std::unique_ptr<PatientBillingTableViewController> ledger(
            create<PatientBillingTableViewController>());
        ledger->view()->resize(1100, 700);
        ledger->view()->show();
        // The empty list is built, sized and shown before the clock starts, which keeps that work
        // out of rows_ms.
        QCoreApplication::processEvents();

        const Clock::time_point began = Clock::now();
        ledger->setCurrentPerson(patient);
        // The row count alone is not enough: a reimbursing row can be in the list while its
        // product name is still null. The clock runs on until each row with a reimbursesID has its
        // name.
        const auto named = [&] {
            if (ledger->items().size() != Rows)
                return false;
            for (const auto &object : ledger->items()) {
                const auto row = PatientBillingTableViewController::cast(object);
                if (row->reimbursesID() && !row->productString())
                    return false;
            }
            return true;
        };
        if (!CorvanBench::sleepInEventLoopUntil(named, 60000)) {
            state.SkipWithError("the rows did not arrive");
            break;
        }
        // Asking for the texts makes them inside the timed span. Their summed length goes to
        // DoNotOptimize so that the compiler cannot drop the calls.
        qsizetype characters = 0;
        for (const auto &object : ledger->items()) {
            const auto row = PatientBillingTableViewController::cast(object);
            characters += row->multilineChargesStringValue().value_or(QString()).size()
                          + row->multilineTotalStringValue().value_or(QString()).size()
                          + row->standardRunningBalanceAttrString().string().size();
        }
        benchmark::DoNotOptimize(characters);
        rows.push_back(ms(Clock::now() - began));
        // The ledger's own query is counted as 1 without being asked for; the reimbursed rows add
        // 1 once their query exists, so the value is 1 or 2.
        live.push_back(1 + (ledger->reimbursedRows()->query().isNull() ? 0 : 1));

        // The conversions are done before the second clock starts. Both byte arrays must outlive
        // the call, since libpq is handed only pointers into them.
        const QByteArray statement = sql.toUtf8();
        const QByteArray id = QByteArray::number(patientID);
        const char *values[] = {id.constData()};
        const Clock::time_point queried = Clock::now();
        // Null parameter types leave the server to infer the type of the id, and the final 0 asks
        // for text results.
        PGresult *result =
            PQexecParams(other.get(), statement.constData(), 1, nullptr, values, nullptr, nullptr, 0);
        qint64 cells = 0;
        for (int row = 0; row < PQntuples(result); ++row)
            for (int column = 0; column < PQnfields(result); ++column)
                cells += PQgetlength(result, row, column);
        benchmark::DoNotOptimize(cells);
        // Status and row count are read before PQclear frees the result. Clearing comes ahead of
        // the failure check, so both paths release it, and within the timed span.
        const bool ran = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == Rows;
        PQclear(result);
        libpq.push_back(ms(Clock::now() - queried));
        if (!ran) {
            state.SkipWithError("the statement did not run through libpq");
            break;
        }
        // Google Benchmark expects seconds here: 250 ms is passed as 0.25.
        state.SetIterationTime(rows.back() / 1000);
        ledger.reset();
        QCoreApplication::processEvents();
    }
    Globals::sharedInstance().setLoginManager(nullptr);
    // A break in the first run can leave either list empty, and the medians and the maximum below
    // need at least one value.
    if (rows.empty() || libpq.empty())
        return;
    state.counters["rows_ms"] = median(rows);
    state.counters["libpq_ms"] = median(libpq);
    // This divides one median by the other; it is not the median of per-run ratios.
    state.counters["rows_vs_libpq"] = median(rows) / median(libpq);
    state.counters["live_queries"] = *std::max_element(live.begin(), live.end());
}

// With manual time, the reported time is the rows' span alone, without the view's setup or the
// libpq query.
BENCHMARK(LedgerOfTwoThousandRowsWithAHundredReimbursements)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

} // namespace
