// The export of one claim batch of 1,000 claims of two service lines each
// (USInsuranceBatchExport::interchangeForBatch: every record the sets are
// written from, read from the server, then the interchange built), against
// the same reads run on their own (fetchBatchRecords), and the building of
// the text from records already read. Each sample times the three back to
// back. Counters: fetch_ms, build_ms and vs_fetches (export time over the
// fetches'); the figures to read are the medians. Needs the server that
// scripts/bench starts.

#include "BenchDatabase.h"
#include "ClaimBatchRows.h"
#include "EngineTestSupport.h"

#include "access/CorvanQueries.h"
#include "insurance/USInsuranceBatchExport.h"
#include "ui/MessageCollector.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
using CorvanBench::database;
using CorvanBench::millisecondsSince;

constexpr int Claims = 1000;

struct Context
{
    CorvanQueries queries;
    ClaimBatchRequest request;
};

Context *prepared(benchmark::State &state)
{
    static Context *ready = []() -> Context * {
        if (!CorvanBench::loadRows(ClaimBatchRows::Rows))
            return nullptr;
        auto *context = new Context;
        if (!EngineTest::connectManager(context->queries, database()))
            return nullptr;
        context->request.batchID = 1;
        context->request.senderStaffID = 7;
        context->request.receiverCompanyID = 10;
        for (int c = 0; c < Claims; ++c)
            context->request.claimIDs.append(10000 + c);
        return context;
    }();
    if (!ready)
        state.SkipWithError("the practice could not be prepared");
    return ready;
}

void ExportThousandClaimBatch(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context || state.error_occurred())
        return;
    const QDateTime date(QDate(2026, 3, 4), QTime(9, 5, 7));
    double exportMs = 0, fetchMs = 0, buildMs = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        MessageCollector::sharedMessageCollector()->resetMessages();
        Clock::time_point start = Clock::now();
        const ClaimBatchInterchange result =
            USInsuranceBatchExport::interchangeForBatch(context->queries, context->request, date);
        exportMs = millisecondsSince(start);
        state.SetIterationTime(exportMs / 1000);
        if (!result.interchange || result.sets.size() != Claims) {
            state.SkipWithError("the batch did not give 1,000 sets");
            return;
        }
        bytes = result.interchange->size();

        start = Clock::now();
        const ClaimBatchRecords records =
            USInsuranceBatchExport::fetchBatchRecords(context->queries, context->request);
        fetchMs = millisecondsSince(start);

        start = Clock::now();
        const ClaimBatchInterchange built = USInsuranceBatchExport::interchangeForBatch(records, date);
        buildMs = millisecondsSince(start);
        if (built.interchange != result.interchange) {
            state.SkipWithError("building from the records read gave another text");
            return;
        }
    }
    state.counters["fetch_ms"] = fetchMs;
    state.counters["build_ms"] = buildMs;
    state.counters["vs_fetches"] = exportMs / fetchMs;
    state.counters["bytes"] = double(bytes);
}

BENCHMARK(ExportThousandClaimBatch)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
