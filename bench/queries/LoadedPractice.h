#pragma once

#include "TestDatabase.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace CorvanBench {

// The reference practice (20,000 persons, 200,000 transactions), loaded once
// into the benchmark process's database and analysed, with a data layer
// connected to it.
struct LoadedPractice
{
    CorvanTest::TestDatabase *database = nullptr;
    std::unique_ptr<CorvanQueries> queries;
    QString failure;
};

// The loaded practice, or null after reporting why it is missing to the
// benchmark.
LoadedPractice *loadedPractice(benchmark::State &state);

// Runs the query once on the main session, mapping every row onto its result
// class: the number of result objects, or -1 after a failure reported to the
// benchmark. With shown, the objects replace the ones it holds, as a screen's
// list keeps the rows of one run until the next run's are built; without it
// they are freed at once.
qsizetype runOnce(benchmark::State &state, const std::shared_ptr<QDQuery> &query,
                  QDResultList *shown = nullptr);

} // namespace CorvanBench
