// Money queries on the reference practice (20,000 persons, 200,000
// transactions): the ledger and balance of the patient with 2,000
// transactions, as the patient's billing screen runs them, and the office
// statistic of billed totals per month over every transaction. Each sample
// builds the named queries, runs them once on the main session and maps
// every row onto its result class; the figure to read is the median.
// Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "EngineTestSupport.h"
#include "ReferencePractice.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "support/QDError.h"

#include <QDate>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The reference practice, loaded once for every benchmark of the process,
// and a data layer connected to it (null, with the reason, when either fails).
struct Practice
{
    Practice()
    {
        if (!database.isValid()) {
            failure = database.errorMessage();
            return;
        }
        if (!ReferencePractice::load(database, &failure)
            || !database.exec(QStringLiteral("ANALYZE"), &failure))
            return;
        queries = std::make_unique<CorvanQueries>();
        if (!EngineTest::connectManager(*queries, database)) {
            failure = QStringLiteral("no connection to the reference practice");
            queries.reset();
        }
    }

    CorvanTest::TestDatabase database;
    std::unique_ptr<CorvanQueries> queries;
    QString failure;
};

CorvanQueries *practice(QString *error)
{
    static Practice loaded;
    *error = loaded.failure;
    return loaded.queries.get();
}

// Runs the query once; the number of result objects, or -1 after a failure
// reported to the benchmark.
qsizetype run(benchmark::State &state, const std::shared_ptr<QDQuery> &query)
{
    QDError error;
    const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
    if (!results) {
        state.SkipWithError(error.description().toStdString().c_str());
        return -1;
    }
    return results->size();
}

void PatientLedgerAndBalance(benchmark::State &state)
{
    QString error;
    CorvanQueries *queries = practice(&error);
    if (!queries) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        const qsizetype rows =
            run(state, queries->patientBillingTableViewDataWithPatientID(ReferencePractice::BusyPatient));
        if (rows != ReferencePractice::BusyPatientTransactions) {
            if (rows >= 0)
                state.SkipWithError("the ledger misses rows");
            return;
        }
        if (run(state, queries->totalPatientTransactionBalanceWithPatientID(ReferencePractice::BusyPatient))
            != 1)
            return;
    }
}
BENCHMARK(PatientLedgerAndBalance)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

void BilledPerMonthOverEveryTransaction(benchmark::State &state)
{
    QString error;
    CorvanQueries *queries = practice(&error);
    if (!queries) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    // The statistics screen's "all years": 1 January 1970 to the end of this year.
    const QDate start(1970, 1, 1), end(QDate::currentDate().year(), 12, 31);
    for (auto _ : state) {
        if (run(state, queries->officeStatsViewDataForBilledPerMonthWithDoctorID(std::nullopt, end, start))
            != 12)
            return;
    }
}
BENCHMARK(BilledPerMonthOverEveryTransaction)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace
