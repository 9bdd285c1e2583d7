// The person search and an open patient screen on the reference practice
// (20,000 persons, 200,000 transactions, 100,000 history events):
//   PersonSearchByLastNamePrefix   searchViewDataWithBeginsWithLastName: with
//                                  a prefix that a few dozen persons share
//   PersonSearchAsFirstWritten     the same search with the per-person
//                                  figures grouped over whole tables, as the
//                                  statement was first written (baseline)
//   PersonSearchByNameContains     searchViewDataWithContainsName: with the
//                                  busy patient's last name without its
//                                  first letter (a few dozen persons)
//   PersonSearchByNameContainsUnindexed  the same statement with the
//                                  columns wrapped so that no index applies,
//                                  as it ran before the trigram indexes
//                                  (baseline)
//   PersonSearchByAddressContains  searchViewDataWithContainsAddress: with
//                                  the busy patient's house number and street
//   PatientScreenAfterInsert       one transaction inserted for the patient
//                                  with 2,000 transactions, then the screen's
//                                  live queries run again: the search list,
//                                  the chart counts, the history and the
//                                  ledger
//   PatientSearchListAfterChange   the patient search list ("last name
//                                  begins with" a prefix of about 250
//                                  persons; 0: the last name alone, 1: the
//                                  last or maiden name) live, and another
//                                  workstation commits a change to one of
//                                  them: commit -> listener, with each stage,
//                                  beside the raw LISTEN/NOTIFY round trip
//                                  and the statement run by hand (unnamed,
//                                  and prepared); the processor time of the
//                                  engine's listening session on the server
//                                  per change (backend_cpu_per_change_ms)
// Unless said otherwise, each sample builds the named queries, runs them once on the main session
// and maps every row onto its result class; the figure to read is the
// median. Needs the server that scripts/bench starts.

#include "EngineTestSupport.h"
#include "LiveLatency.h"
#include "LoadedPractice.h"
#include "ReferencePractice.h"
#include "ServerCpu.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDSession.h"
#include "results/CorvanSearchViewDataResult.h"
#include "support/QDError.h"
#include "support/TypeOid.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using CorvanBench::runOnce;

// The loaded practice and the texts to search for: the busy patient's last
// name, which a few dozen persons share, the same name without its first
// letter, and the first words of its street.
struct Screen
{
    CorvanBench::LoadedPractice *practice = nullptr;
    CorvanQueries *queries = nullptr;
    CorvanTest::TestDatabase *database = nullptr;
    QString prefix;
    QString namePart;
    QString addressPart;
};

std::optional<Screen> screen(benchmark::State &state)
{
    CorvanBench::LoadedPractice *practice = CorvanBench::loadedPractice(state);
    if (!practice)
        return std::nullopt;
    static const QString prefix = practice->database->scalar(
        QStringLiteral("SELECT name_last FROM person WHERE row_id = %1").arg(ReferencePractice::BusyPatient));
    static const QString address =
        practice->database->scalar(QStringLiteral("SELECT street FROM person_address WHERE person_id = %1")
                                       .arg(ReferencePractice::BusyPatient));
    return Screen {practice, practice->queries.get(), practice->database,
                   prefix,   prefix.mid(1),           address.section(QLatin1Char(' '), 0, 1)};
}

// Runs the search that `search` builds for the screen once per sample; the
// number of persons found is the counter.
template<class Search> void sampleSearch(benchmark::State &state, Search search)
{
    const std::optional<Screen> p = screen(state);
    if (!p)
        return;
    qsizetype rows = 0;
    for (auto _ : state)
        rows = runOnce(state, search(*p));
    state.counters["persons"] = double(rows);
}

void PersonSearchByLastNamePrefix(benchmark::State &state)
{
    sampleSearch(state,
                 [](const Screen &p) { return p.queries->searchViewDataWithBeginsWithLastName(p.prefix); });
}

void PersonSearchByNameContains(benchmark::State &state)
{
    sampleSearch(state,
                 [](const Screen &p) { return p.queries->searchViewDataWithContainsName(p.namePart); });
}

void PersonSearchByNameContainsUnindexed(benchmark::State &state)
{
    sampleSearch(state, [](const Screen &p) {
        // '' || column is the column, but no index is built on it.
        const std::shared_ptr<QDQuery> query = p.queries->searchViewDataWithContainsName(p.namePart);
        query->setSqlWithTokens(query->sqlWithTokens().replace(
            QStringLiteral("eliminate_accents(t1."), QStringLiteral("eliminate_accents('' || t1.")));
        return query;
    });
}

void PersonSearchByAddressContains(benchmark::State &state)
{
    sampleSearch(state,
                 [](const Screen &p) { return p.queries->searchViewDataWithContainsAddress(p.addressPart); });
}

// The person search row with the balance and the chart counts grouped over
// the whole chart tables and joined afterwards.
const char FirstWrittenSearch[] = R"(
SELECT * FROM (
SELECT t1.*, t1.row_id AS patient_id, t2.balance, t3.total_count AS chart_info_total_count,
       CASE WHEN t4.row_id IS NULL THEN FALSE ELSE TRUE END AS is_staff
FROM person t1
LEFT OUTER JOIN (SELECT patient_id, SUM((amount + tax1 + tax2) * units) AS balance
                 FROM patient_transaction GROUP BY patient_id) t2 ON t1.row_id = t2.patient_id
LEFT OUTER JOIN (
    SELECT t1.row_id AS patient_id,
           (CASE WHEN e.count IS NULL THEN 0 ELSE e.count END + CASE WHEN q.count IS NULL THEN 0 ELSE q.count END
            + CASE WHEN m.count IS NULL THEN 0 ELSE m.count END + CASE WHEN x.count IS NULL THEN 0 ELSE x.count END
            + CASE WHEN c.count IS NULL THEN 0 ELSE c.count END) AS total_count
    FROM person t1
    LEFT OUTER JOIN (SELECT COUNT(*) AS count, patient_id FROM patient_event GROUP BY patient_id) e
        ON e.patient_id = t1.row_id
    LEFT OUTER JOIN (SELECT COUNT(*) AS count, patient_id FROM quote GROUP BY patient_id) q
        ON q.patient_id = t1.row_id
    LEFT OUTER JOIN (SELECT COUNT(*) AS count, patient_id FROM patient_media GROUP BY patient_id) m
        ON m.patient_id = t1.row_id
    LEFT OUTER JOIN (SELECT COUNT(*) AS count, patient_id FROM patient_transaction GROUP BY patient_id) x
        ON x.patient_id = t1.row_id
    LEFT OUTER JOIN (SELECT COUNT(*) AS count, patient_id FROM insurance_claim GROUP BY patient_id) c
        ON c.patient_id = t1.row_id) t3 ON t1.row_id = t3.patient_id
LEFT OUTER JOIN staff t4 ON t1.row_id = t4.row_id
WHERE t1.row_id != 1 AND (upper(eliminate_accents(name_last)) LIKE upper(eliminate_accents($1 || '%')))) t1
)";

void PersonSearchAsFirstWritten(benchmark::State &state)
{
    sampleSearch(state, [](const Screen &p) {
        const std::shared_ptr<QDQuery> query = QDQuery::create();
        query->setManager(p.queries);
        query->setSqlWithTokens(QString::fromLatin1(FirstWrittenSearch));
        query->setParamObjectValues({{p.prefix, TypeOid::Text}});
        query->setResultObjectClass(&QDResultClass::of<CorvanSearchViewDataResult>());
        return query;
    });
}

void PatientScreenAfterInsert(benchmark::State &state)
{
    const std::optional<Screen> p = screen(state);
    if (!p)
        return;
    const int patient = ReferencePractice::BusyPatient;
    const QString insert =
        QStringLiteral("INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units, "
                       "transaction_type, date) VALUES (%1, 12.50, 0.00, 0.00, 1, 1, now())")
            .arg(patient);
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!p->database->exec(insert)) {
            state.SkipWithError("the insert failed");
            return;
        }
        state.ResumeTiming();
        rows = runOnce(state, p->queries->searchViewDataWithBeginsWithLastName(p->prefix));
        rows += runOnce(state, p->queries->personChartInfoCountWithPatientID(patient));
        rows += runOnce(state, p->queries->patientEventTableViewDataWithPersonID(patient));
        rows += runOnce(state, p->queries->patientBillingTableViewDataWithPatientID(patient));
    }
    state.counters["rows"] = double(rows);
}

// The prefix of last names that the number of persons closest to 250 share.
QString prefixOfAbout250(CorvanTest::TestDatabase &database)
{
    return database.scalar(QStringLiteral(
        "SELECT p FROM (SELECT left(upper(eliminate_accents(name_last)), n) AS p, count(*) AS c"
        " FROM person, generate_series(2, 5) n WHERE row_id != 1 GROUP BY 1) s"
        " ORDER BY abs(c - 250), p LIMIT 1"));
}

// The statement with its parameter run by hand on a connection of its own:
// as an unnamed statement, and prepared once and executed (medians of
// single runs, after as many executions as the engine had made).
void sampleStatementByHand(benchmark::State &state, CorvanTest::TestDatabase &database,
                           const std::shared_ptr<QDQuery> &query, int samples)
{
    using CorvanBench::Clock;
    CorvanTest::Connection connection = database.connect();
    const QByteArray sql = query->sqlWithTokens().toUtf8();
    const QByteArray text = query->paramObjectValues().at(0).objectValue().toString().toUtf8();
    const char *values[] = {text.constData()};
    const Oid types[] = {25};
    PQclear(PQprepare(connection.get(), "by_hand", sql.constData(), 1, types));
    std::vector<double> unnamed, prepared;
    for (int i = 0; i < samples; ++i) {
        Clock::time_point t0 = Clock::now();
        PQclear(PQexecParams(connection.get(), sql.constData(), 1, types, values, nullptr, nullptr, 0));
        unnamed.push_back(CorvanBench::ms(Clock::now() - t0));
        t0 = Clock::now();
        PQclear(PQexecPrepared(connection.get(), "by_hand", 1, values, nullptr, nullptr, 0));
        prepared.push_back(CorvanBench::ms(Clock::now() - t0));
    }
    state.counters["statement_unnamed_median_ms"] = CorvanBench::percentile(unnamed, 0.5);
    state.counters["statement_prepared_median_ms"] = CorvanBench::percentile(prepared, 0.5);
}

void PatientSearchListAfterChange(benchmark::State &state)
{
    using CorvanBench::Clock;
    const std::optional<Screen> p = screen(state);
    if (!p)
        return;
    static const QString prefix = prefixOfAbout250(*p->database);
    const bool orMaidenName = state.range(0) == 1;
    const std::shared_ptr<QDQuery> search =
        orMaidenName ? p->queries->searchViewDataWithBeginsWithLastNameOrMaidenName(prefix)
                     : p->queries->searchViewDataWithBeginsWithLastName(prefix);
    using Stamped = CorvanBench::StampedResult<CorvanSearchViewDataResult>;
    search->setResultObjectClass(&QDResultClass::of<Stamped>());
    CorvanBench::StampingListener listener;
    search->addListener(&listener, &CorvanBench::StampingListener::queryDidUpdate);
    search->start();
    if (!listener.waitForCallAfter(0, 20000) || !search->results()) {
        state.SkipWithError("the search list did not arrive");
        return;
    }
    QList<int> listed;
    const std::optional<QDResultList> rows = search->results();
    for (const std::shared_ptr<QDResult> &row : *rows)
        listed.append(*static_cast<const Stamped &>(*row).built.person.rowID);

    // Another workstation: a data layer of its own on the same database.
    QDQueryManager writer;
    CorvanBench::RawNotifyRoundTrip raw(*p->database, QStringLiteral("bench_raw"));
    if (!EngineTest::connectManager(writer, *p->database) || !raw.isValid()) {
        state.SkipWithError("no connection for the other workstation");
        return;
    }
    CorvanBench::StageStamps &stamps = CorvanBench::stagesOf<CorvanSearchViewDataResult>();
    CorvanBench::Stages stages;
    static int counter = 0;
    const int samples = 320;
    // The engine re-runs the search on its listening session alone.
    const int engineBackend = PQbackendPID(p->queries->backgroundSession()->connection());
    double backendCpu = -1;
    for (auto _ : state) {
        const double cpuBefore = CorvanBench::processCpuMs(engineBackend);
        for (int i = 0; i < samples; ++i) {
            const int before = listener.calls;
            ++counter;
            writer.beginTransaction();
            writer.executeCommandSQL(QStringLiteral("UPDATE person SET name_first = $1 WHERE row_id = $2"),
                                     {QDSession_ParamObjectValue(QStringLiteral("w%1").arg(counter), 25),
                                      QDSession_ParamObjectValue(listed.at(counter % listed.size()), 23)});
            writer.commitTransaction();
            const Clock::time_point committed = Clock::now();
            if (!listener.waitForCallAfter(before)) {
                state.SkipWithError("a change did not reach the search list");
                return;
            }
            CorvanBench::addSample(stages, listener, stamps, committed, raw);
        }
        const double cpuAfter = CorvanBench::processCpuMs(engineBackend);
        if (cpuBefore >= 0 && cpuAfter >= 0)
            backendCpu = (cpuAfter - cpuBefore) / samples;
    }
    stages.report(state);
    state.counters["persons"] = double(listed.size());
    state.counters["backend_cpu_per_change_ms"] = backendCpu;
    sampleStatementByHand(state, *p->database, search, 50);
}

BENCHMARK(PersonSearchByLastNamePrefix)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);
BENCHMARK(PersonSearchAsFirstWritten)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);
BENCHMARK(PersonSearchByNameContains)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);
BENCHMARK(PersonSearchByNameContainsUnindexed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);
BENCHMARK(PersonSearchByAddressContains)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);
BENCHMARK(PatientScreenAfterInsert)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);
BENCHMARK(PatientSearchListAfterChange)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
