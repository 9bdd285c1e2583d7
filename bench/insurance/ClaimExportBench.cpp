// The export of one claim batch of 1,000 claims of two service lines each
// (USInsuranceBatchExport::interchangeForBatch: every record the sets are
// written from, read from the server, then the interchange built), against
// the same reads run on their own (fetchBatchRecords), and the building of
// the text from records already read. Each sample times the three back to
// back. Counters: fetch_ms, build_ms and vs_fetches (export time over the
// fetches'); the figures to read are the medians. Needs the server that
// scripts/bench starts.

#include "BenchDatabase.h"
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

// One doctor and payer, 100 subscribers with a dependant each, and 1,000
// claims spread over them, half for the dependants, each with two lines.
const char Rows[] = R"(
INSERT INTO person (row_id, name_first, name_last, ei_number) OVERRIDING SYSTEM VALUE
VALUES (7, 'Lin', 'Hu', '12-3456789');
INSERT INTO staff (row_id, label, npi, specialty_code) VALUES (7, 'Dr. Hu', '1234567893', '207Q00000X');
INSERT INTO person_phone (person_id, type, number) VALUES (7, 1, '555-0100'), (7, 7, '555-0101');
INSERT INTO person_email (person_id, type, email) VALUES (7, 1, 'lin.hu@clinic.example');
INSERT INTO person_address (person_id, type, street, city, state, postal_code)
VALUES (7, 1, '12 Main Street', 'Albany', 'NY', '12207');
INSERT INTO insurance_company (row_id, name_company, npi) OVERRIDING SYSTEM VALUE VALUES (10, 'Acme Health', 'ACME01');
INSERT INTO insurance_company_address (insurance_company_id, type, street, city, state, postal_code)
VALUES (10, 1, '1 Insurance Plaza', 'Hartford', 'CT', '06103');
INSERT INTO insurance_company_staff (insurance_company_id, staff_id, etin, reference_identifier_type,
                                     reference_identifier) VALUES (10, 7, 'ETIN12345', 13, 'G2-555');
INSERT INTO location (row_id, name_company, npi) OVERRIDING SYSTEM VALUE VALUES (20, 'North Clinic', '1098765432');
INSERT INTO location_address (location_id, type, street, city, state, postal_code)
VALUES (20, 1, '12 Main Street', 'Albany', 'NY', '12207');
INSERT INTO person (row_id, name_first, name_last, date_of_birth, gender, signature_on_file)
OVERRIDING SYSTEM VALUE
SELECT 100 + i, 'Subscriber' || i, 'Família' || i, date '1970-01-01' + i * 30, 1 + i % 2, date '2025-01-01'
FROM generate_series(0, 199) AS i;
INSERT INTO person_address (person_id, type, street, city, state, postal_code)
SELECT 100 + i, 2, i || ' Elm Road', 'Troy', 'NY', '12180' FROM generate_series(0, 199) AS i;
INSERT INTO insurance_policy (row_id, guarantor_id, company_id, policy_number, policy_name, guarantor_number)
OVERRIDING SYSTEM VALUE
SELECT 1000 + i, 100 + i, 10, 'GRP100', 'Acme Gold', 'MEM' || i FROM generate_series(0, 99) AS i;
INSERT INTO insurance_claim (row_id, patient_id, guarantor_id, guarantor_policy_id, guarantor_policy_type,
                             relation_to_guarantor, guarantor_patient_tracker, doctor_id, facility_id,
                             provider_federal_tax_type, accept_assignment)
OVERRIDING SYSTEM VALUE
SELECT 10000 + c, 100 + (c % 100) + 100 * (c % 2), 100 + c % 100, 1000 + c % 100, 5,
       CASE WHEN c % 2 = 0 THEN 1 ELSE 3 END, 'MEM' || c, 7, 20, 2, 2
FROM generate_series(0, 999) AS c;
INSERT INTO insurance_claim_charge (insurance_claim_id, service_start, service_place, intervention_code, charge,
                                    days_units, diagnosis_code_1, diagnosis_code_2)
SELECT 10000 + c, date '2026-03-02', '11', CASE WHEN l = 1 THEN '99213' ELSE '94640' END, 40 + l * 12.5, l,
       'J45.909', CASE WHEN l = 2 THEN 'R05' END
FROM generate_series(0, 999) AS c, generate_series(1, 2) AS l;
)";

struct Context
{
    CorvanQueries queries;
    ClaimBatchRequest request;
};

Context *prepared(benchmark::State &state)
{
    static Context *ready = []() -> Context * {
        if (!CorvanBench::loadRows(Rows))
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
