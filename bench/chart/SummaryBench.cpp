// The chart summary on the reference practice (offscreen), for a patient
// with 2,000 appointments and 10,000 transactions:
//
//   OpenSummary     the patient shown in a new summary page until every
//                   query has answered and every text is on the page
//                   (shown_*), against the server's own time for the same
//                   eight queries, planning and execution as EXPLAIN
//                   ANALYZE reports them, in the same run (server_*);
//                   shown_over_server is the ratio of the medians (the
//                   target is at most 1.5)
//
// Medians and 95th percentiles in milliseconds. Needs the server that
// scripts/bench starts.

#include "LiveLatency.h"
#include "LoadedPractice.h"
#include "TestDataLayerSource.h"

#include "chart/PersonInfoSummaryViewController.h"
#include "database/QDQuery.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::ms;
using CorvanBench::percentile;

constexpr int SummaryAppointments = 2000;
constexpr int SummaryTransactions = 10000;

struct SummaryPractice
{
    std::unique_ptr<TestDataLayerSource> source;
    CorvanBench::LoadedPractice *practice = nullptr;
    qint32 patient = 0;
};

SummaryPractice *summaryPractice(benchmark::State &state)
{
    static SummaryPractice &shared = *new SummaryPractice;
    if (shared.source)
        return &shared;
    shared.practice = CorvanBench::loadedPractice(state);
    if (!shared.practice)
        return nullptr;
    CorvanTest::TestDatabase &db = *shared.practice->database;
    shared.patient = db.scalar("SELECT min(row_id) + 11 FROM person").toInt();
    // A long-standing patient: appointments over eight years around today,
    // some cancelled or trashed, and a long ledger; guarantors with policies.
    const QString sql = QStringLiteral(R"(
INSERT INTO appointment (patient_id, date, start_time, duration, status, trash)
  SELECT %1, current_date + (g - %2 / 2), 480 + (g % 16) * 30, 30, 1 + g % 8, g % 50 = 0
  FROM generate_series(1, %2) g;
INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, units)
  SELECT %1, current_date - (g % 3000), (g % 200) - 60.25, 1.5, 0.25, 1 + g % 3
  FROM generate_series(1, %3) g;
UPDATE person SET guarantor_id = %1 + 1, other_guarantor_id = %1 + 2, note = 'Prefers mornings',
  allergies = 'Penicillin', smoker = 1, alcohol = 2, drug_use = 1 WHERE row_id = %1;
ANALYZE appointment; ANALYZE patient_transaction; ANALYZE person;)")
                            .arg(shared.patient)
                            .arg(SummaryAppointments)
                            .arg(SummaryTransactions);
    QString error;
    if (!db.exec(sql, &error)) {
        state.SkipWithError(qPrintable(error));
        return nullptr;
    }
    shared.source = std::make_unique<TestDataLayerSource>(db);
    if (!shared.source->connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        shared.source.reset();
        return nullptr;
    }
    return &shared;
}

// The server's planning and execution time of one query of the page, with
// the patient's row ID (our own number) in place of its one parameter.
double summaryServerMs(CorvanTest::TestDatabase &db, const std::shared_ptr<QDQuery> &query, qint32 patient)
{
    QString sql = query->sqlWithTokens();
    sql.replace(QStringLiteral("$1"), QString::number(patient));
    const QJsonDocument plan =
        QJsonDocument::fromJson(db.scalar(QStringLiteral("EXPLAIN (ANALYZE, FORMAT JSON) ") + sql).toUtf8());
    const QJsonObject top = plan.array().at(0).toObject();
    return top.value(QStringLiteral("Planning Time")).toDouble()
           + top.value(QStringLiteral("Execution Time")).toDouble();
}

bool summaryShown(const PersonInfoSummaryViewController &page)
{
    return page.allQueriesAnswered() && page.fetchedPerson()
           && !page.nextAppointmentButton()->text().isEmpty()
           && page.sectionLabel(PersonInfoSummaryViewController::Note)->text()
                  == QLatin1String("Prefers mornings")
           && page.receivablesBalanceButton()->text() == page.receivablesBalanceString();
}

void OpenSummary(benchmark::State &state)
{
    SummaryPractice *p = summaryPractice(state);
    if (!p)
        return;
    CorvanQueries *queries = p->source->queriesInstance();
    CorvanTest::TestDatabase &db = *p->practice->database;
    CorvanPerson person;
    person.rowID = p->patient;
    const std::optional<qint32> id = p->patient;
    std::vector<double> shown, server;
    for (auto _ : state) {
        double serverMs = 0;
        for (const std::shared_ptr<QDQuery> &query :
             {queries->personWithRowID(id, false), queries->appointmentDataWithPersonID(id),
              queries->patientTransactionBalanceDataWithPatientID(id),
              queries->latestPatientEventDateWithPersonID(id), queries->personGuarantorWithPersonID(id),
              queries->personGuarantorPolicyWithPersonID(id), queries->personOtherGuarantorWithPersonID(id),
              queries->personOtherGuarantorPolicyWithPersonID(id)})
            serverMs += summaryServerMs(db, query, p->patient);
        server.push_back(serverMs);

        std::unique_ptr<PersonInfoSummaryViewController> page(create<PersonInfoSummaryViewController>());
        page->view()->resize(600, 900);
        page->view()->show();
        QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        page->setCurrentPerson(person);
        if (!CorvanBench::sleepInEventLoopUntil([&] { return summaryShown(*page); }, 60000)) {
            state.SkipWithError("the summary was not shown");
            return;
        }
        shown.push_back(ms(Clock::now() - start));
        state.SetIterationTime(shown.back() / 1000.0);
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["shown_median_ms"] = percentile(shown, 0.5);
    state.counters["shown_p95_ms"] = percentile(shown, 0.95);
    state.counters["server_median_ms"] = percentile(server, 0.5);
    state.counters["shown_over_server"] = percentile(shown, 0.5) / percentile(server, 0.5);
}

} // namespace

BENCHMARK(OpenSummary)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
