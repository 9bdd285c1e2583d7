// Building typed result objects from a large result, against converting the
// same cells into QVariants (the least any reader of the rows pays), both
// measured in the same run on the same result:
//   R1 10,000 person search rows (a whole person record and four values)
//      onto CorvanSearchViewDataResult
//   R2 10,000 appointment summary rows (six records, 80 fields) onto
//      CorvanSummarizedAppointmentRowResult
// Needs the server that scripts/bench (or scripts/test) starts.

#include "BenchDatabase.h"
#include "EngineTestSupport.h"

#include "database/QDQueryManager.h"
#include "database/QDSession.h"
#include "results/CorvanSearchViewDataResult.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using CorvanBench::database;
using CorvanBench::median;

// 10,000 persons with most columns filled, each with one appointment in a
// column of a location, by staff member 1.
const char Rows[] = R"(
INSERT INTO person (name_first, name_last, name_title, chart_number, date_of_birth, gender, note, flag_type,
                    allergies, medications, social_insurance_number, accepts_mailing_list, is_archived)
SELECT 'Firstname' || (i % 97), 'Lastname' || i, CASE WHEN i % 2 = 0 THEN 'Dr.' END, 'C' || lpad(i::text, 6, '0'),
       date '1940-01-01' + (i * 7) % 30000, i % 3, CASE WHEN i % 4 = 3 THEN 'Prefers mornings.' END, i % 5,
       CASE WHEN i % 2 = 0 THEN 'Penicillin' END, CASE WHEN i % 3 = 0 THEN 'Ibuprofen 400 mg' END,
       lpad(i::text, 9, '0'), i % 3 = 0, false
FROM generate_series(1, 10000) AS i;
INSERT INTO location (name_company, color_red, color_green, color_blue) VALUES ('North', 0.2, 0.4, 0.6);
INSERT INTO schedule_column (label, location_id, order_num) SELECT 'Chair', max(row_id), 1 FROM location;
INSERT INTO appointment (patient_id, schedule_column_id, staff_id, date, start_time, duration, status, reason)
SELECT p.row_id, (SELECT max(row_id) FROM schedule_column), 1, date '2024-01-01' + p.row_id % 300,
       480 + (p.row_id % 40) * 15, 30, 1, 'Check-up'
FROM person p WHERE p.row_id != 1;
)";

// Row 1 is left out, so the 10,000 rows that mapRows expects are the persons besides it, and
// `is_staff` is false throughout. The other values follow from the row ID: row 8 has a balance of
// 10.00 and a count of 1.
const char SearchSQL[] = "SELECT t1.*, (t1.row_id * 1.25)::numeric(12,2) AS balance, (t1.row_id % 7)::int8 "
                         "AS chart_info_total_count,"
                         " t1.row_id = 1 AS is_staff, t1.row_id AS patient_id FROM person t1 WHERE t1.row_id "
                         "!= 1 ORDER BY t1.row_id";

// Several of the joined tables bring a `row_id`, so column names repeat in this result. The left
// joins keep appointments that lack a partner, but `practice_data` is joined on true: a second row
// there would double the result and fail the row count. A start_time of 480 becomes 08:00 on the
// appointment's date, and appointment 12 gets the phone string '12:1:NULL:555-0100', where NULL is
// plain text.
const char AppointmentSQL[] =
    "SELECT a.*, l.*, p.date_of_birth, p.doctor_id, p.image_metablob_id, p.name_company, p.name_first, "
    "p.name_last,"
    " p.row_id, pd.database_uuid, sc.*, s.*, 1::int8 AS appointment_email_count, a.row_id AS "
    "appointment_row_id,"
    " a.date + a.start_time * interval '1 minute' AS appointment_timestamp, 2::int8 AS "
    "patient_email_address_count,"
    " (a.row_id || ':1:NULL:555-0100') AS patient_phone_agg_string, 0::int8 AS "
    "patient_sms_phone_number_count,"
    " 3::int8 AS total_activity_count FROM appointment a LEFT JOIN staff s ON s.row_id = a.staff_id"
    " LEFT JOIN person p ON p.row_id = a.patient_id LEFT JOIN schedule_column sc ON sc.row_id = "
    "a.schedule_column_id"
    " LEFT JOIN location l ON l.row_id = sc.location_id LEFT JOIN practice_data pd ON true ORDER BY a.row_id";

// Fills the tables once and connects the caller's manager. On false the benchmark is already
// marked as skipped, so the caller only has to return.
bool prepare(benchmark::State &state, QDQueryManager &manager)
{
    // A static local runs its initializer on the first call alone, whichever benchmark comes
    // first. Filling again for the second one would add another 10,000 persons and break the row
    // count. A failed fill is remembered too, so both benchmarks are then skipped.
    static const bool filled = [] {
        QString error;
        if (!database().exec(QString::fromLatin1(Rows), &error)) {
            fprintf(stderr, "bench: %s\n", qPrintable(error));
            return false;
        }
        return true;
    }();
    if (!filled) {
        state.SkipWithError("no rows");
        return false;
    }
    if (!EngineTest::connectManager(manager, database(), 0)) {
        state.SkipWithError("no connection");
        return false;
    }
    return true;
}

// Fetches the rows once, then times two passes over that same result in each iteration: plain
// conversion of the cells, then building objects of type R. The query runs before the loop, so
// neither figure contains its execution.
template<class R> void mapRows(benchmark::State &state, const char *sql)
{
    QDQueryManager manager;
    if (!prepare(state, manager))
        return;
    QDSession_Result result = manager.session()->executeQuerySQL(QString::fromLatin1(sql));
    // The medians describe 10,000 rows, so any other count ends the benchmark before a sample is
    // taken.
    if (result.rowCount() != 10000) {
        state.SkipWithError("unexpected row count");
        return;
    }
    // Looked up before the loop, so the lookup is not charged to the first mapping sample.
    const QDResultClass &resultClass = QDResultClass::of<R>();
    std::vector<double> mapping, conversion;
    for (auto _ : state) {
        auto t0 = Clock::now();
        QList<QVariantList> cells;
        // The row and column counts are known, so reserving keeps regrowth of the lists out of the
        // baseline.
        cells.reserve(result.rowCount());
        for (int r = 0; r < result.rowCount(); ++r) {
            QVariantList row;
            row.reserve(result.columnCount());
            for (int c = 0; c < result.columnCount(); ++c)
                row.append(result.copyObjectValueForRow(quint64(r), quint64(c)));
            cells.append(std::move(row));
        }
        benchmark::DoNotOptimize(cells);
        // The list is emptied before the clock is read, so the baseline includes releasing the
        // cells. The mapping pass below does the same with its objects, which keeps the two
        // comparable.
        cells.clear();
        conversion.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());

        t0 = Clock::now();
        QDResultList objects = manager.resultObjectsForSessionResult(result, resultClass);
        benchmark::DoNotOptimize(objects);
        objects.clear();
        mapping.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["objects_median_ms"] = median(mapping);
    state.counters["cells_median_ms"] = median(conversion);
    // This divides the two medians and does not pair the samples: 30 ms of mapping against 20 ms
    // of conversion gives 1.5.
    state.counters["ratio"] = median(mapping) / median(conversion);
    // Both passes of each iteration read this result, so it can be cleared only after the loop.
    result.clearPgResult();
}

void R1_PersonSearchRows(benchmark::State &state)
{
    mapRows<CorvanSearchViewDataResult>(state, SearchSQL);
}

void R2_AppointmentSummaryRows(benchmark::State &state)
{
    mapRows<CorvanSummarizedAppointmentRowResult>(state, AppointmentSQL);
}

} // namespace

// No manual time is set here, so the time the library reports for an iteration covers both passes
// together. The separate figures are in the counters, each a median of 15 samples.
BENCHMARK(R1_PersonSearchRows)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(R2_AppointmentSummaryRows)->Iterations(15)->Unit(benchmark::kMillisecond);
