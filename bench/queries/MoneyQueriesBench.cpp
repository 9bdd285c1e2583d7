// Money queries on the reference practice (20,000 persons, 200,000
// transactions): the ledger and balance of the patient with 2,000
// transactions, as the patient's billing screen runs them (and once more
// with nothing holding the rows between samples), and the office
// statistic of billed totals per month over every transaction. Each sample
// builds the named queries, runs them once on the main session and maps
// every row onto its result class; the figure to read is the median.
// Needs the server that scripts/bench starts.

#include "LoadedPractice.h"
#include "ReferencePractice.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "support/QDError.h"

#include <QDate>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using CorvanBench::runOnce;

// The screen keeps the rows it shows until the next run's are built; with
// nothing held, every sample also gives all its memory back and takes it
// anew (on this shared machine page faults then cost more than the rows).
void ledgerAndBalance(benchmark::State &state, bool holdRows)
{
    CorvanBench::LoadedPractice *practice = CorvanBench::loadedPractice(state);
    if (!practice)
        return;
    CorvanQueries *queries = practice->queries.get();
    // Each repetition is a call of its own: the rows outlive it. (Held rows
    // also keep the memory below them from going back to the system, so the
    // benchmark without them runs first.)
    static QDResultList ledger, balance;
    for (auto _ : state) {
        const qsizetype rows =
            runOnce(state, queries->patientBillingTableViewDataWithPatientID(ReferencePractice::BusyPatient),
                    holdRows ? &ledger : nullptr);
        if (rows != ReferencePractice::BusyPatientTransactions) {
            if (rows >= 0)
                state.SkipWithError("the ledger misses rows");
            return;
        }
        if (runOnce(state,
                    queries->totalPatientTransactionBalanceWithPatientID(ReferencePractice::BusyPatient),
                    holdRows ? &balance : nullptr)
            != 1)
            return;
    }
}

void PatientLedgerAndBalanceNothingHeld(benchmark::State &state)
{
    ledgerAndBalance(state, false);
}
BENCHMARK(PatientLedgerAndBalanceNothingHeld)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

void PatientLedgerAndBalance(benchmark::State &state)
{
    ledgerAndBalance(state, true);
}
BENCHMARK(PatientLedgerAndBalance)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

void BilledPerMonthOverEveryTransaction(benchmark::State &state)
{
    CorvanBench::LoadedPractice *practice = CorvanBench::loadedPractice(state);
    if (!practice)
        return;
    CorvanQueries *queries = practice->queries.get();
    // The statistics screen's "all years": 1 January 1970 to the end of this year.
    const QDate start(1970, 1, 1), end(QDate::currentDate().year(), 12, 31);
    for (auto _ : state) {
        if (runOnce(state,
                    queries->officeStatsViewDataForBilledPerMonthWithDoctorID(std::nullopt, end, start))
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
