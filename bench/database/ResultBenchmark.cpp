// Reading a large result: converting every cell through QDSession_Result
// against plain QStrings from libpq, and the result digest against a plain
// SHA-512 over the same bytes. Needs the server that scripts/bench starts
// (CORVAN_TEST_PGHOST, CORVAN_TEST_PGPORT, CORVAN_TEST_PGUSER).

#include "database/QDSession.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times several ways of walking one PostgreSQL result held in client memory, then prints how their
// times relate. The first benchmark to call ready() makes the fixture connect, build a temporary
// table and fetch it; the later ones reuse that result, so no query time enters the figures. When
// that setup fails, each benchmark skips itself with an error. The reporter gathers the time of
// each run under its function's name and divides pairs of them once all runs are over. This row
// count has to agree with the generate_series bound in CreateTable, or the fixture does not become
// ready.
constexpr int Rows = 10000;

// A table of the shape of `person`: 52 columns of booleans, integers, texts,
// a name, dates and a timestamp, about a third of the texts NULL.
const char *const CreateTable = R"(
CREATE TEMP TABLE person_shape AS
SELECT (i % 3 = 0) AS accepts_mailing_list, (i % 4) AS alcohol,
       CASE WHEN i % 2 = 0 THEN 'Penicillin, latex' END AS allergies, (i % 5 = 0) AS allergies_confirmed,
       'C' || lpad(i::text, 6, '0') AS chart_number, 'corvan'::name AS created_by,
       timestamp '2020-01-01 08:00:00' + i * interval '1 hour 7 minutes 3.123456 seconds' AS date_created,
       date '1940-01-01' + (i * 7) % 30000 AS date_of_birth, (i % 17) + 1 AS doctor_id, (i % 3) AS drug_use,
       CASE WHEN i % 9 = 0 THEN 'EI' || i END AS ei_number,
       CASE WHEN i % 2 = 1 THEN 'Spouse: call ' || (5550000 + i)::text END AS emergency_contact,
       (i % 3) + 1 AS employment_status, CASE WHEN i % 10 = 0 THEN 'Check balance' END AS flag_note,
       (i % 7) AS flag_type, (i % 2) + 1 AS gender, i AS guarantor_id,
       CASE WHEN i % 4 = 0 THEN 'MI' || i END AS guarantor_patient_tracker, CASE WHEN i % 4 = 0 THEN i END AS guarantor_policy_id,
       (i % 3) AS guarantor_policy_type,
       CASE WHEN i % 3 = 0 THEN 'Father: hypertension; mother: type 2 diabetes, since 1998.' END AS history_family,
       CASE WHEN i % 3 = 1 THEN 'Appendectomy 1985; asthma in childhood, no attacks since.' END AS history_medical,
       CASE WHEN i % 5 = 2 THEN 'Knee arthroscopy (left), 2011.' END AS history_surgical,
       CASE WHEN i % 6 = 0 THEN i * 3 END AS image_metablob_id, (i % 50 = 0) AS is_archived,
       (i % 3) + 1 AS marital_status, CASE WHEN i % 8 = 0 THEN 'MCD' || i END AS medicaid_number,
       CASE WHEN i % 8 = 1 THEN 'MCR' || i END AS medicare_number,
       CASE WHEN i % 2 = 0 THEN 'Ibuprofen 400 mg as needed' END AS medications,
       CASE WHEN i % 20 = 0 THEN 'Company ' || i END AS name_company, 'Firstname' || (i % 97) AS name_first,
       'Lastname' || i AS name_last, CASE WHEN i % 11 = 0 THEN 'Maiden' || i END AS name_maiden,
       CASE WHEN i % 11 = 0 THEN 'Married' || i END AS name_married,
       CASE WHEN i % 3 = 0 THEN 'M.' END AS name_middle, CASE WHEN i % 13 = 0 THEN 'Nick' END AS name_nickname,
       CASE WHEN i % 30 = 0 THEN 'Jr.' END AS name_suffix, CASE WHEN i % 2 = 0 THEN 'Dr.' ELSE 'Ms.' END AS name_title,
       CASE WHEN i % 4 = 3 THEN 'Prefers appointments in the morning; reminder by text message.' END AS note,
       CASE WHEN i % 12 = 0 THEN i + 1 END AS other_guarantor_id,
       CASE WHEN i % 12 = 0 THEN 'OMI' || i END AS other_guarantor_patient_tracker,
       CASE WHEN i % 12 = 0 THEN i + 2 END AS other_guarantor_policy_id, (i % 2) AS other_guarantor_policy_type,
       CASE WHEN i % 7 = 0 THEN i % 40 END AS referrer_id, (i % 4) + 1 AS relation_to_guarantor,
       (i % 4) + 1 AS relation_to_other_guarantor, i AS row_id,
       CASE WHEN i % 3 = 0 THEN date '2015-06-01' + i % 3000 END AS signature_on_file, (i % 2) + 1 AS smoker,
       CASE WHEN i % 5 = 0 THEN lpad((100000000 + i)::text, 9, '0') END AS social_insurance_number,
       (i % 20 = 0)::int4 AS type, CASE WHEN i % 25 = 0 THEN 'VA' || i END AS va_number
FROM generate_series(1, 10000) AS i
)";

// The session and the result fetched through it, shared by the benchmarks. ready stays false
// unless every step of the setup succeeded.
struct Fixture
{
    QDSession session;
    QDSession_Result result;
    bool ready = false;
};

Fixture &fixture()
{
    // The lambda runs once, on the first call, and a failed setup is not tried again: later calls
    // get the same object with ready still false. The object is not deleted, so no destructor of
    // the session or result runs at exit, when the QCoreApplication of main is already gone.
    static Fixture *f = [] {
        auto *made = new Fixture;
        const QString host = qEnvironmentVariable("CORVAN_TEST_PGHOST"),
                      port = qEnvironmentVariable("CORVAN_TEST_PGPORT"),
                      user = qEnvironmentVariable("CORVAN_TEST_PGUSER");
        // An unset variable reads as an empty string, so unset and empty are refused alike.
        if (host.isEmpty() || port.isEmpty() || user.isEmpty()) {
            std::fprintf(stderr, "CORVAN_TEST_PG* not set: run through scripts/bench\n");
            return made;
        }
        if (!made->session.startConnectionToHost(host + ':' + port, "postgres", user, QString()))
            return made;
        // The connection is made in steps; the pause of half a millisecond keeps the loop from
        // spinning. The loop ends on failure as well as on success, hence the check of connected()
        // after it.
        while (made->session.continuePollingConnection())
            QThread::usleep(500);
        if (!made->session.connected() || !made->session.runSQL(CreateTable))
            return made;
        // A temporary table is visible only to the session that created it, so the query has to
        // run on this one. ORDER BY fixes the order of the rows, and with it the order in which
        // bytes reach the digests.
        made->result = made->session.executeQuerySQL("SELECT * FROM person_shape ORDER BY row_id");
        // 52 is the number of columns CreateTable selects; adding or removing one there means
        // changing it here.
        made->ready = made->result.rowCount() == Rows && made->result.columnCount() == 52;
        return made;
    }();
    return *f;
}

// Called before the timing loop, so the cost of building the fixture stays out of the first
// benchmark's time. After false the caller has to return without entering its loop.
bool ready(benchmark::State &state)
{
    if (!fixture().ready) {
        state.SkipWithError("no benchmark database");
        return false;
    }
    return true;
}

void BM_ReadCellsAsQStrings(benchmark::State &state)
{
    if (!ready(state))
        return;
    // Borrowed from the fixture, which later benchmarks still read: it must not be cleared here.
    const PGresult *result = fixture().result.pgResult();
    const int rows = PQntuples(result), columns = PQnfields(result);
    for (auto _ : state) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // A NULL cell stays a null QString. The separate test is needed because PQgetvalue
                // gives an empty string for NULL too. Passing the length spares a search for the
                // terminating zero.
                QString value;
                if (!PQgetisnull(result, row, column))
                    value =
                        QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
                benchmark::DoNotOptimize(value);
            }
        }
    }
    // Counts cells: 10,000 rows of 52 columns make 520,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * rows * columns);
}

void BM_ConvertCellsThroughResult(benchmark::State &state)
{
    if (!ready(state))
        return;
    const QDSession_Result &result = fixture().result;
    const int rows = result.rowCount(), columns = result.columnCount();
    for (auto _ : state) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // The QVariant is made and destroyed inside the timed loop, as the QString is in
                // the baseline, so both figures include the value's lifetime.
                QVariant value = result.copyObjectValueForRow(quint64(row), quint64(column));
                benchmark::DoNotOptimize(value);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * rows * columns);
}

// A plain SHA-512 over every cell's bytes as libpq holds them.
void BM_PlainSha512OverCells(benchmark::State &state)
{
    if (!ready(state))
        return;
    const PGresult *result = fixture().result.pgResult();
    const int rows = PQntuples(result), columns = PQnfields(result);
    for (auto _ : state) {
        // Each iteration makes one whole digest, context included, with one update call per cell.
        // Nothing marks the cell boundaries: "ab" then "c" hashes like "a" then "bc", and a NULL
        // cell adds no bytes.
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        EVP_DigestInit_ex(context, EVP_sha512(), nullptr);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column)
                EVP_DigestUpdate(context, PQgetvalue(result, row, column),
                                 size_t(PQgetlength(result, row, column)));
        }
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context, digest, &length);
        EVP_MD_CTX_free(context);
        benchmark::DoNotOptimize(digest);
    }
}

// The same bytes laid end to end beforehand: SHA-512 alone.
void BM_PlainSha512OverContiguousBytes(benchmark::State &state)
{
    if (!ready(state))
        return;
    const PGresult *result = fixture().result.pgResult();
    // Gathered before the loop, so the copying is not timed. Rows and columns follow the same
    // order as in BM_PlainSha512OverCells, so both hash the same byte sequence.
    std::string bytes;
    for (int row = 0; row < PQntuples(result); ++row) {
        for (int column = 0; column < PQnfields(result); ++column)
            bytes.append(PQgetvalue(result, row, column), size_t(PQgetlength(result, row, column)));
    }
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha512(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * qint64(bytes.size()));
}

// Only reaching every cell through libpq's accessors: the floor under any
// digest or conversion of a result.
void BM_ReachCellsOnly(benchmark::State &state)
{
    if (!ready(state))
        return;
    const PGresult *result = fixture().result.pgResult();
    const int rows = PQntuples(result), columns = PQnfields(result);
    for (auto _ : state) {
        // The sum depends on each cell's length and first byte, so neither accessor's result can
        // be dropped as unused.
        size_t sum = 0;
        for (int row = 0; row < rows; ++row) {
            // For a NULL or empty cell the first byte is the terminating zero, which adds nothing.
            for (int column = 0; column < columns; ++column)
                sum += size_t(PQgetlength(result, row, column)) + size_t(*PQgetvalue(result, row, column));
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The timed call returns a QString, so its making counts here, while the SHA-512 baselines stop at
// the raw digest bytes.
void BM_ResultDigest(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        QString digest = fixture().result.copySHA512HexString();
        benchmark::DoNotOptimize(digest);
    }
}

// The names registered here are the keys that Finalize looks up, so a renamed function has to be
// renamed there as well. All share one time unit because the ratios divide the reported figures as
// they are.
BENCHMARK(BM_ReadCellsAsQStrings)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ConvertCellsThroughResult)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainSha512OverCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainSha512OverContiguousBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReachCellsOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ResultDigest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the ratios the targets are stated in, from the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // A skipped run leaves no entry, so the ratios that need it are left out instead of
            // being computed from a meaningless time.
            if (!run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    // Called after the last run, so the order in which the benchmarks ran does not matter to the
    // ratios.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        ratio("conversion / QStrings", "BM_ConvertCellsThroughResult", "BM_ReadCellsAsQStrings", 1.5);
        ratio("digest / SHA-512 over cells", "BM_ResultDigest", "BM_PlainSha512OverCells", 1.2);
        ratio("digest / SHA-512 over contiguous bytes", "BM_ResultDigest",
              "BM_PlainSha512OverContiguousBytes", 1.2);
    }

private:
    void ratio(const char *label, const std::string &measured, const std::string &baseline, double target)
    {
        const auto m = times.find(measured), b = times.find(baseline);
        // A command-line filter can leave either benchmark out; nothing is printed then. The last
        // test prevents a division by zero.
        if (m == times.end() || b == times.end() || b->second <= 0)
            return;
        // 30 ms over 20 ms gives 1.50, which still meets a target of 1.5. The comparison uses the
        // unrounded value, so 1.504 prints as 1.50 and is marked all the same.
        const double value = m->second / b->second;
        std::printf("ratio %-40s %.2f (target at most %.1f)%s\n", label, value, target,
                    value <= target ? "" : "  ABOVE TARGET");
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argv, and has to come before the benchmarks run so that
    // a filter applies.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The exit status is 0 even when a ratio is above its target or the benchmarks were skipped;
    // only the printed output tells.
    return 0;
}
