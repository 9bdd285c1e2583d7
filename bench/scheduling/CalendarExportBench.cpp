// The iCalendar export of the 1,000 appointments of one patient, as the chart
// export asks for them (CalendarConversions::icsDataArrayForCorvanAppointments:
// the summary lookup, the location details, building and writing every
// calendar), against libical writing the same 1,000 calendars, built
// beforehand, in the same run: each sample times one of each back to back.
// The appointments spread over three locations with an address and a phone
// each, with reasons of every length up to 300 characters, accents included.
// Counters: libical_ms (the baseline's time) and vs_libical (export time over
// it); the figure to read is the median. Needs the server that scripts/bench
// starts.

#include "BenchDatabase.h"
#include "EngineTestSupport.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "records/CorvanAppointment.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "scheduling/CalendarConversions.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using CorvanBench::database;
using CorvanBench::millisecondsSince;

constexpr int Patient = 4;

const char Rows[] = R"(
INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE
VALUES (2, 'Hugo', 'Duval'), (3, 'Ingrid', 'Østergård'), (4, 'Léa', 'Morin');
INSERT INTO staff (row_id, user_name, label) VALUES (2, 'hugo', 'Dr Duval'), (3, 'ines', 'Dr Ingrid Østergård');
INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE
VALUES (1, 'Clinique Nord'), (2, 'Clinique Sud'), (3, 'Cabinet de l''Est');
INSERT INTO location_address (location_id, type, street, city, state, postal_code, country)
SELECT l, 1, l || E'200 rue Sainte-Catherine Ouest\nBureau ' || l, 'Montréal', 'QC', 'H3B 1K9', 'Canada'
FROM generate_series(1, 3) AS l;
INSERT INTO location_phone (location_id, type, number) SELECT l, 1, '514-555-01' || l FROM generate_series(1, 3) AS l;
INSERT INTO schedule_column (row_id, label, location_id, order_num) OVERRIDING SYSTEM VALUE
VALUES (1, 'Chair 1', 1, 1), (2, 'Chair 2', 2, 2), (3, 'Room 3', 3, 3);
INSERT INTO appointment (patient_id, staff_id, schedule_column_id, date, start_time, duration, reason, status)
SELECT 4, 2 + i % 2, 1 + i % 3, date '2019-01-07' + i * 2, 480 + (i % 36) * 15, 15 + (i % 4) * 15,
       left(repeat('Contrôle et détartrage, radiographie; ', 8), (i * 37) % 301), 1 + i % 8
FROM generate_series(1, 1000) AS i;
)";

struct Export
{
    CorvanQueries queries;
    QList<CorvanAppointment> appointments;
    std::vector<CalendarConversions::Calendar> prebuilt;
};

Export *prepared(benchmark::State &state)
{
    static Export *ready = []() -> Export * {
        if (!CorvanBench::loadRows(Rows))
            return nullptr;
        auto *context = new Export;
        if (!EngineTest::connectManager(context->queries, database()))
            return nullptr;
        QDError failure;
        const std::optional<QDResultList> rows =
            context->queries.summarizedAppointmentRowWithPatientID(Patient)
                ->executeWithDefaultSessionUsingError(&failure);
        if (!rows)
            return nullptr;
        for (const std::shared_ptr<QDResult> &row : *rows) {
            const auto &summary = static_cast<const CorvanSummarizedAppointmentRowResult &>(*row);
            context->appointments.append(summary.appointment);
            context->prebuilt.push_back(
                CalendarConversions::sharedInstance().calendarObjectForSummarizedAppointmentRowResult(
                    summary, context->queries));
        }
        return context;
    }();
    if (!ready || ready->appointments.size() != 1000)
        state.SkipWithError("the patient's appointments could not be prepared");
    return ready;
}

void ExportOnePatientsAppointments(benchmark::State &state)
{
    Export *context = prepared(state);
    if (!context || state.error_occurred())
        return;
    double exportMs = 0, libicalMs = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const std::optional<QList<QByteArray>> files =
            CalendarConversions::sharedInstance().icsDataArrayForCorvanAppointments(context->appointments,
                                                                                    context->queries);
        exportMs = millisecondsSince(start);
        state.SetIterationTime(exportMs / 1000);
        if (!files || files->size() != 1000) {
            state.SkipWithError("the export did not give 1,000 files");
            return;
        }

        start = Clock::now();
        bytes = 0;
        for (const CalendarConversions::Calendar &calendar : context->prebuilt) {
            char *text = icalcomponent_as_ical_string_r(calendar.get());
            bytes += qsizetype(strlen(text));
            icalmemory_free_buffer(text);
        }
        libicalMs = millisecondsSince(start);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["libical_ms"] = libicalMs;
    state.counters["vs_libical"] = exportMs / libicalMs;
    state.counters["bytes"] = double(bytes);
}

BENCHMARK(ExportOnePatientsAppointments)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

} // namespace
