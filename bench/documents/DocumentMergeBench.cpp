// The merge engine against what it cannot do without, timed back to back in
// the same run (each sample times one of each):
//   PersonLetter     the Word merge of a person letter against the 30
//                    primary-key fetches it needs plus a copy of the
//                    template (counter vs_fetches, target <= 3);
//   Invoice500       the invoice of 500 transactions (token merge and table)
//                    against its 2,000 primary-key fetches (vs_fetches,
//                    target <= 4);
//   TokenReplacement the token replacement over a 1 MB document part holding
//                    5,000 tokens against one scan of its text for the token
//                    marker (vs_scan, target <= 20).
// The figure to read is the median. Needs the server that scripts/bench
// starts.

#include "BenchDatabase.h"
#include "DocumentFixtures.h"
#include "EngineTestSupport.h"

#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "documents/KRMailMergeManager.h"
#include "documents/MergeEnvironment.h"
#include "documents/MergeTokens.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
using CorvanBench::database;
using CorvanBench::millisecondsSince;

// Fixed ids tie these rows to the code below: the doctor is person and staff 2, the patient is
// person 3, and the transactions are 1001 to 1500. Their values vary with i, so i = 1 gives 2
// January 2024, an amount of 11.25 and 2 units. OVERRIDING SYSTEM VALUE lets a chosen id go into
// an identity column.
const char Rows[] = R"(
INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES (2, 'Hugo', 'Duval');
INSERT INTO staff (row_id, user_name, label) VALUES (2, 'hugo', 'Dr Duval');
INSERT INTO person (row_id, name_first, name_last, doctor_id, date_of_birth) OVERRIDING SYSTEM VALUE
VALUES (3, 'Léa', 'Morin', 2, '1980-03-04');
INSERT INTO person_address (person_id, type, street, city) VALUES (3, 2, '12 rue Nord', 'Montréal');
INSERT INTO person_phone (person_id, type, number) VALUES (3, 3, '514-555-0100');
INSERT INTO product (row_id, name, code) OVERRIDING SYSTEM VALUE VALUES (7, 'Cleaning', 'D1110');
INSERT INTO patient_transaction (row_id, patient_id, doctor_id, product_id, date, transaction_type, amount, tax1, tax2, units)
OVERRIDING SYSTEM VALUE
SELECT 1000 + i, 3, 2, 7, timestamp '2024-01-01 10:00' + i * interval '1 day', 1, 10 + i % 50 + 0.25, 0.5, 0.75, 1 + i % 3
FROM generate_series(1, 500) AS i;
)";

// Shared by the letter and invoice benchmarks and filled once by prepared(). It stays alive
// between repetitions, which keeps the temporary folder and its two templates in place.
struct Context
{
    CorvanQueries queries;
    QTemporaryDir dir;
    MergeEnvironment environment;
    QString letter, invoice;
    QList<CorvanPatientTransaction> transactions;
};

// Returns null with the state already marked as skipped when setup failed, so a caller only has to
// return. Setup runs before the benchmark loops and does not enter the timings.
Context *prepared(benchmark::State &state)
{
    // The static initialiser runs once per process, however many repetitions ask for it, so the
    // rows with their fixed ids are inserted a single time. A failure is remembered as null too,
    // and later calls skip instead of trying again.
    static Context *ready = []() -> Context * {
        if (!CorvanBench::loadRows(Rows))
            return nullptr;
        auto *context = new Context;
        if (!EngineTest::connectManager(context->queries, database()))
            return nullptr;
        context->environment.workstationLocale = QLocale(QStringLiteral("en_US"));
        using namespace DocumentFixtures;
        QString body;
        // Each key appears twice in its paragraph, as plain text and as a field, which gives the
        // letter eight fields.
        for (const char *key :
             {"person_nameFirst", "person_nameLast", "person_dateOfBirth_long", "person_address_street",
              "person_address_city", "person_phone_number", "doctor_nameLast", "dateToday_long"})
            body += paragraph(textRun(QLatin1String(key)) + simpleField(QLatin1String(key)));
        // A letter of some length, as the office writes them.
        for (int i = 0; i < 60; ++i)
            body += paragraph(
                textRun(QStringLiteral("We are writing to remind you of your next visit. ").repeated(4)));
        // The filler above adds 60 paragraphs of four 49-character sentences, 11,760 characters
        // that hold no field.
        context->letter = context->dir.filePath(QStringLiteral("Letter.docx"));
        context->invoice = context->dir.filePath(QStringLiteral("Invoice.docx"));
        if (!writeDocx(context->letter, body)
            || !writeDocx(context->invoice, paragraph(simpleField(QStringLiteral("patient_nameLast")))
                                                + table({{QStringLiteral("x")}})))
            return nullptr;
        // The invoice gets the records the billing list holds.
        const CorvanQueryAdditions fetches(context->queries);
        // Ids 1001 to 1500, as generated in Rows. One missing transaction fails the whole setup,
        // so a shorter invoice is never timed.
        for (int i = 1; i <= 500; ++i) {
            const std::optional<CorvanPatientTransaction> transaction =
                fetches.patientTransactionWithRowID(1000 + i);
            if (!transaction)
                return nullptr;
            context->transactions.append(*transaction);
        }
        return context;
    }();
    // Done outside the initialiser because each repetition brings a state of its own that has to
    // be marked.
    if (!ready)
        state.SkipWithError("the practice could not be prepared");
    return ready;
}

// Primary-key fetches of person rows, each a query of its own.
bool fetchPersons(CorvanQueries &queries, int count)
{
    const CorvanQueryAdditions fetches(queries);
    // Ids alternate between 2 and 3, the two persons in Rows, so a count of 30 reads each of them
    // 15 times. The first row not found ends the run with false.
    for (int i = 0; i < count; ++i) {
        if (!fetches.personRowWithRowID(2 + i % 2))
            return false;
    }
    return true;
}

// Each loop pass times the merge, then its baseline, close together so that both meet much the
// same load on the machine. Only the merge is reported as time; the baseline shows in the
// counters.
void PersonLetter(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context)
        return;
    KRMailMergeManager manager(context->queries,
                               MergedFileFolder(context->dir.filePath(QStringLiteral("merged"))));
    CorvanPerson patient;
    // Only the id is set, so the patient's name, address and the rest are not handed over here.
    patient.rowID = 3;
    double mergeMs = 0, baselineMs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const QString merged = manager.mailMergePersonTemplate(context->letter, QStringLiteral("en"), patient,
                                                               context->environment);
        mergeMs = millisecondsSince(start);
        // The library expects seconds, so a merge of 12 ms is passed as 0.012.
        state.SetIterationTime(mergeMs / 1000);
        // An empty path counts as a failed merge. After SkipWithError a range-based loop has to be
        // left explicitly, and returning also keeps the ratio from being computed with a baseline
        // of zero.
        if (merged.isEmpty()) {
            state.SkipWithError("the letter was not merged");
            return;
        }
        QFile::remove(merged);

        start = Clock::now();
        const QString copy = context->dir.filePath(QStringLiteral("copy.docx"));
        if (!fetchPersons(context->queries, 30) || !QFile::copy(context->letter, copy)) {
            state.SkipWithError("the baseline failed");
            return;
        }
        baselineMs = millisecondsSince(start);
        // QFile::copy does not overwrite, so a copy left behind would make the next baseline fail.
        QFile::remove(copy);
    }
    state.counters["fetches_ms"] = baselineMs;
    state.counters["vs_fetches"] = mergeMs / baselineMs;
}

// Follows the steps of PersonLetter, but the transactions are handed over already read, and the
// baseline copies no template.
void Invoice500(benchmark::State &state)
{
    Context *context = prepared(state);
    if (!context)
        return;
    KRMailMergeManager manager(context->queries,
                               MergedFileFolder(context->dir.filePath(QStringLiteral("merged"))));
    double mergeMs = 0, baselineMs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const QString merged = manager.mailMergeCorvanInvoiceTemplate(context->invoice, QStringLiteral("en"),
                                                                      context->transactions, false, true,
                                                                      true, context->environment);
        mergeMs = millisecondsSince(start);
        state.SetIterationTime(mergeMs / 1000);
        if (merged.isEmpty()) {
            state.SkipWithError("the invoice was not merged");
            return;
        }
        QFile::remove(merged);

        // Each row needs its transaction, patient, doctor and product.
        start = Clock::now();
        // Person rows stand in for all four kinds of record, since what is matched is the number
        // of single-row queries: 4 * 500 = 2,000.
        if (!fetchPersons(context->queries, 4 * 500)) {
            state.SkipWithError("the baseline failed");
            return;
        }
        baselineMs = millisecondsSince(start);
    }
    state.counters["fetches_ms"] = baselineMs;
    state.counters["vs_fetches"] = mergeMs / baselineMs;
}

void TokenReplacement(benchmark::State &state)
{
    // 1 MB of document text with 5,000 tokens spread through it, half of
    // them known to the dictionary.
    MergeTokens::TokenDictionary dictionary;
    // Keys here run from 0 to 99 while the text uses 0 to 199, so t = 42 finds a value and t = 142
    // finds none.
    for (int k = 0; k < 100; ++k)
        dictionary.insert(QStringLiteral("patient_field%1_long").arg(k),
                          QStringLiteral("value number %1").arg(k));
    QString text;
    text.reserve(1 << 20);
    const QString filler =
        QStringLiteral("<w:r><w:t>Lorem ipsum dolor sit amet, consectetur adipiscing.</w:t></w:r>");
    for (int t = 0; t < 5000; ++t) {
        // Three copies of the 73-character filler make 219 characters, cut to 200, so the same
        // stretch of text precedes every token.
        text += filler.repeated(3).left(200);
        text += QStringLiteral("$:patient_field%1_long:$").arg(t % 200);
    }
    double replaceMs = 0, scanMs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const QString merged = MergeTokens::swapTokens(text, dictionary);
        replaceMs = millisecondsSince(start);
        state.SetIterationTime(replaceMs / 1000);
        // Using the result keeps the optimiser from dropping the work being timed.
        benchmark::DoNotOptimize(merged.size());

        start = Clock::now();
        qsizetype markers = 0;
        // Searching on from at + 2 passes the two-character marker just found. The filler holds no
        // marker, so the count comes to 5,000.
        for (qsizetype at = text.indexOf(u"$:"); at >= 0; at = text.indexOf(u"$:", at + 2))
            ++markers;
        scanMs = millisecondsSince(start);
        benchmark::DoNotOptimize(markers);
    }
    // QString stores UTF-16, two bytes a unit: the 1,122,250 units built above are reported as
    // 2,244,500 bytes.
    state.counters["bytes"] = double(text.size() * 2);
    state.counters["scan_ms"] = scanMs;
    state.counters["vs_scan"] = replaceMs / scanMs;
}

// With manual time only the value given to SetIterationTime is reported, which leaves out the
// baseline run in the same loop. The counters keep the last iteration's figures, so one iteration
// per repetition is what lets the aggregates give a median over all samples.
BENCHMARK(PersonLetter)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);
// Fewer repetitions than the other two benchmarks; an odd number still makes the median one of the
// measured samples.
BENCHMARK(Invoice500)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);
BENCHMARK(TokenReplacement)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

} // namespace
