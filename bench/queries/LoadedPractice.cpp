/*
 * Fills the process's database with the reference practice on first request, keeps one connected
 * data layer for all benchmarks that ask for it, and runs their queries on the main session.
 * Failures end up as a skipped benchmark with the error text.
 */
#include "LoadedPractice.h"

#include "BenchDatabase.h"
#include "EngineTestSupport.h"
#include "ReferencePractice.h"

#include "support/QDError.h"

namespace CorvanBench {

namespace {

LoadedPractice load()
{
    LoadedPractice practice;
    practice.database = &database();
    if (!practice.database->isValid()) {
        practice.failure = practice.database->errorMessage();
        return practice;
    }
    // Vacuumed and analysed, as an office's database is in daily use: without
    // it the server's own vacuum of the fresh rows would run beside the
    // first samples.
    if (!ReferencePractice::load(*practice.database, &practice.failure)
        || !practice.database->exec(QStringLiteral("VACUUM ANALYZE"), &practice.failure))
        return practice;
    practice.queries = std::make_unique<CorvanQueries>();
    if (!EngineTest::connectManager(*practice.queries, *practice.database)) {
        // The queries pointer is the only sign of success that loadedPractice() checks, so an
        // unconnected one must not remain.
        practice.failure = QStringLiteral("no connection to the reference practice");
        practice.queries.reset();
    }
    return practice;
}

} // namespace

LoadedPractice *loadedPractice(benchmark::State &state)
{
    // Loaded on the first call only; a failed load is kept too and reported to each later caller.
    static LoadedPractice loaded = load();
    if (!loaded.queries) {
        state.SkipWithError(loaded.failure.toStdString().c_str());
        return nullptr;
    }
    return &loaded;
}

qsizetype runOnce(benchmark::State &state, const std::shared_ptr<QDQuery> &query, QDResultList *shown)
{
    QDError error;
    const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
    if (!results) {
        state.SkipWithError(error.description().toStdString().c_str());
        return -1;
    }
    // Counted before the move below, which may leave the local list empty.
    const qsizetype count = results->size();
    if (shown)
        *shown = std::move(*results);
    return count;
}

} // namespace CorvanBench
