// The office ledger of a year: 60,000 of the office's 300,000 transactions.
// Figures, each the median of the runs:
// `first_ms`, from choosing the year until every row is arranged and shown;
// `libpq_ms`, the ledger query of the year run through libpq alone with its
// text results read (`first_vs_libpq` = first / libpq, target at most 2);
// `remerge_ms`, from another connection's insert until its row is shown
// (`remerge_vs_libpq`, target at most 1.5), with `recreated_rows` the rows
// that were made anew (target 0); `keystroke_ms`, the longest filter
// keystroke until its rows are arranged (target at most 100), and paired,
// `keystroke_icu_ms`, the same after the insert is taken back with every
// amount written through ICU;
// `stall_max_ms`, the main thread's longest gap between turns of a 1 ms
// timer outside the first display (target at most 50). Needs the server that
// scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "MediaBench.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/OfficeBillingTableViewController.h"
#include "database/QDQuery.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/CurrencyTextShape.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::MainThreadStallWatch;
using CorvanBench::median;
using CorvanBench::ms;

constexpr int Transactions = 300000;
constexpr int InTheYear = 60000;

class AllRights : public BillingScreensHost
{
public:
    Rights rights() const override { return {true, true, true, true}; }
};

void OfficeLedgerOfAYear(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    // 60,000 transactions in 2025, the rest in 2015 to 2024; a fifth are
    // payments.
    if (!CorvanBench::loadRows(
            "INSERT INTO person (name_first, name_last) SELECT 'First' || g, 'Last' || g FROM "
            "generate_series(1, 2000) g;"
            "INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) SELECT row_id, 'u' || "
            "row_id, "
            "'Dr ' || row_id, true, true FROM person p WHERE NOT EXISTS (SELECT 1 FROM staff s WHERE "
            "s.row_id = p.row_id) ORDER BY row_id DESC LIMIT 5;"
            "INSERT INTO product (name, type) SELECT 'Product ' || g, 1 + g % 2 FROM generate_series(1, 200) "
            "g;"
            "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
            "transaction_type, product_id) SELECT (SELECT min(row_id) FROM person) + g % 2000, "
            "(ARRAY(SELECT row_id FROM staff ORDER BY row_id DESC LIMIT 5))[1 + g % 5], CASE WHEN g <= 60000 "
            "THEN DATE '2025-01-01' + (g % "
            "365) "
            "ELSE DATE '2015-01-01' + (g % 3650) END, CASE WHEN g % 5 = 0 THEN -40.00 ELSE 10.00 + g % 90 "
            "END, "
            "CASE WHEN g % 3 = 0 THEN 1.30 ELSE 0 END, 0, 1 + g % 3, CASE WHEN g % 5 = 0 THEN 6 ELSE 1 END, "
            "(SELECT min(row_id) FROM product) + g % 200 FROM generate_series(1, 300000) g")) {
        state.SkipWithError("the transactions could not be made");
        return;
    }
    if (db.scalar(QStringLiteral("SELECT count(*) FROM patient_transaction")).toInt() != Transactions) {
        state.SkipWithError("another number of transactions");
        return;
    }
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    TestDataLayerSource source(db);
    Globals::sharedInstance().setLoginManager(&source);
    AllRights rights;
    BillingScreensHost::setShared(&rights);
    QString error;
    if (!source.connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    CorvanTest::Connection other = db.connect();
    if (!other) {
        state.SkipWithError("no second connection");
        return;
    }
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
    const QDateTime end(QDate(2025, 12, 31), QTime(0, 0));
    const QString sql = source.queriesInstance()
                            ->typedPatientBillingTableViewDataWithEndDate(end.date(), start.date())
                            .query()
                            ->sqlWithTokens();

    MainThreadStallWatch stalls;
    std::vector<double> first, libpq, remerge, keystroke, keystrokeICU, stall, recreated;
    for (auto _ : state) {
        std::unique_ptr<OfficeBillingTableViewController> ledger(create<OfficeBillingTableViewController>());
        ledger->view()->resize(1200, 700);
        ledger->view()->show();
        ledger->setStartDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        ledger->setEndDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        CorvanBench::sleepInEventLoopUntil([&] { return ledger->items().isEmpty(); }, 10000);

        const Clock::time_point began = Clock::now();
        ledger->setStartDate(start);
        ledger->setEndDate(end);
        if (!CorvanBench::sleepInEventLoopUntil(
                [&] { return ledger->items().size() == InTheYear && !ledger->isArranging(); }, 120000)) {
            state.SkipWithError("the year's rows did not arrive");
            break;
        }
        QCoreApplication::processEvents();
        first.push_back(ms(Clock::now() - began));

        // The floor: the same statement through libpq, its rows read.
        const QByteArray statement = sql.toUtf8();
        const QByteArray endText = end.date().toString(Qt::ISODate).toUtf8();
        const QByteArray startText = start.date().toString(Qt::ISODate).toUtf8();
        const char *values[] = {endText.constData(), startText.constData()};
        // Typed as the data layer binds them: the statement adds a day to
        // the end date.
        const Oid dateOid = 1082;
        const Oid types[] = {dateOid, dateOid};
        const Clock::time_point queried = Clock::now();
        PGresult *result =
            PQexecParams(other.get(), statement.constData(), 2, types, values, nullptr, nullptr, 0);
        qint64 cells = 0;
        for (int row = 0; row < PQntuples(result); ++row)
            for (int column = 0; column < PQnfields(result); ++column)
                cells += PQgetlength(result, row, column);
        benchmark::DoNotOptimize(cells);
        const bool ran = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == InTheYear;
        PQclear(result);
        libpq.push_back(ms(Clock::now() - queried));
        if (!ran) {
            state.SkipWithError("the statement did not run through libpq");
            break;
        }

        // Another workstation's payment, merged in.
        std::unordered_set<const KRDataObject *> before;
        for (const auto &row : ledger->items())
            before.insert(row.get());
        stalls.start();
        const Clock::time_point inserted = Clock::now();
        result =
            PQexec(other.get(), "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, "
                                "tax2, units, transaction_type) SELECT patient_id, doctor_id, DATE "
                                "'2025-06-30', -12.00, 0, 0, 1, 6 FROM patient_transaction LIMIT 1");
        PQclear(result);
        if (!CorvanBench::sleepInEventLoopUntil(
                [&] { return ledger->items().size() == InTheYear + 1 && !ledger->isArranging(); }, 60000)) {
            state.SkipWithError("the insert did not show");
            break;
        }
        remerge.push_back(ms(Clock::now() - inserted));
        int made = 0;
        for (const auto &row : ledger->items())
            made += before.count(row.get()) == 0 ? 1 : 0;
        recreated.push_back(made - 1);

        // Keystrokes of a search of the amounts, right after the merge that
        // moved the later rows' running balances: with the amounts written in
        // their formats' shapes, and paired, right after the insert is taken
        // back (the same balances move back), with every amount through ICU.
        const auto longestKeystroke = [&] {
            double longest = 0;
            for (const QString &typed : {QStringLiteral("4"), QStringLiteral("40"), QStringLiteral("40.")}) {
                const Clock::time_point keyed = Clock::now();
                ledger->setPredicateSearchString(typed);
                CorvanBench::sleepInEventLoopUntil([&] { return !ledger->isArranging(); }, 60000);
                longest = std::max(longest, ms(Clock::now() - keyed));
            }
            ledger->setPredicateSearchString(QString());
            CorvanBench::sleepInEventLoopUntil([&] { return !ledger->isArranging(); }, 60000);
            return longest;
        };
        keystroke.push_back(longestKeystroke());
        stalls.stop();
        stall.push_back(stalls.longestGapMs());
        CurrencyTextShape::setEnabled(false);
        result = PQexec(other.get(), "DELETE FROM patient_transaction WHERE amount = -12.00");
        PQclear(result);
        if (CorvanBench::sleepInEventLoopUntil(
                [&] { return ledger->items().size() == InTheYear && !ledger->isArranging(); }, 60000))
            keystrokeICU.push_back(longestKeystroke());
        CurrencyTextShape::setEnabled(true);
        state.SetIterationTime(first.back() / 1000);

        result = PQexec(other.get(), "DELETE FROM patient_transaction WHERE amount = -12.00");
        PQclear(result);
        ledger.reset();
        QCoreApplication::processEvents();
    }
    BillingScreensHost::setShared(nullptr);
    Globals::sharedInstance().setLoginManager(nullptr);
    if (first.empty() || libpq.empty() || remerge.empty())
        return;
    state.counters["first_ms"] = median(first);
    state.counters["libpq_ms"] = median(libpq);
    state.counters["first_vs_libpq"] = median(first) / median(libpq);
    state.counters["remerge_ms"] = median(remerge);
    state.counters["remerge_vs_libpq"] = median(remerge) / median(libpq);
    state.counters["recreated_rows"] = *std::max_element(recreated.begin(), recreated.end());
    state.counters["keystroke_ms"] = median(keystroke);
    if (!keystrokeICU.empty())
        state.counters["keystroke_icu_ms"] = median(keystrokeICU);
    state.counters["stall_max_ms"] = *std::max_element(stall.begin(), stall.end());
}

BENCHMARK(OfficeLedgerOfAYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
