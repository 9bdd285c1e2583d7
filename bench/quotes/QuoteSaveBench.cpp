// A new quote of 50 charges saved from the new-quote sheet: the quote and
// its charges in one checked transaction, from the press of the accept
// button until the sheet has closed and emptied its charges (`save_ms`),
// against the same 51 inserts sent with raw libpq in one transaction
// (BEGIN, the quote's INSERT ... RETURNING, 50 charge INSERTs, COMMIT;
// `libpq_ms`). Each sample times one of each back to back; `vs_libpq` is
// the median ratio (target at most 3). Needs the server that scripts/bench
// starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "QuoteBenchSession.h"

#include "quotes/QuoteChargeEntryTableViewController.h"
#include "quotes/QuoteEntryPanelController.h"
#include "records/CorvanPriceListItem.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

// The sheet loop, the raw save and the closing row count share this figure. The setup SQL makes
// its 50 products with a literal of its own, so a larger figure here needs more products there
// too.
constexpr int Charges = 50;

// Sends one statement with text parameters and reports success; a failure goes to stderr with the
// server's message. Pass `rowID` only with a statement that returns a row, because the first
// column of row 0 is read without a check.
bool run(PGconn *connection, const char *sql, const std::vector<std::string> &values = {},
         std::string *rowID = nullptr)
{
    // These pointers borrow the strings in `values`, which must stay alive and unchanged until
    // PQexecParams returns.
    std::vector<const char *> pointers;
    for (const std::string &value : values)
        pointers.push_back(value.c_str());
    // The null type array leaves the server to infer each parameter's type, so numbers can travel
    // as text. The last 0 asks for text results, which is why the row ID can be copied as a
    // string.
    PGresult *result =
        PQexecParams(connection, sql, int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    // BEGIN and COMMIT answer with PGRES_COMMAND_OK, an INSERT ... RETURNING with PGRES_TUPLES_OK.
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "bench: %s: %s", sql, PQresultErrorMessage(result));
    // The value's memory belongs to the result, so it is copied before PQclear.
    if (ok && rowID)
        *rowID = PQgetvalue(result, 0, 0);
    PQclear(result);
    return ok;
}

// The quote and its charges as the sheet writes them, with raw libpq.
bool rawSave(PGconn *connection, const std::string &patientID, const std::string &staffID)
{
    std::string quoteID;
    bool ok = run(connection, "BEGIN")
              && run(connection,
                     "INSERT INTO quote (patient_id, staff_id, expires, comment) VALUES ($1, $2, now() + "
                     "interval '90 days', 'raw') RETURNING row_id",
                     {patientID, staffID}, &quoteID);
    // The first failed insert ends the loop. Charge 0 costs 10 and charge 49 costs 59, the same
    // amounts as the sheet's charges.
    for (int charge = 0; ok && charge < Charges; ++charge)
        ok =
            run(connection,
                "INSERT INTO quote_charge (quote_id, product_id, unit_charge, unit_rebate, tax1_rate, "
                "tax2_rate, units, duration, to_collect, transaction_type, comment) VALUES ($1, NULL, $2, 0, "
                "13, NULL, 1, 15, 1, 2, $3) RETURNING *",
                {quoteID, std::to_string(10 + charge), "Charge " + std::to_string(charge)});
    // The transaction is ended even after a failure, so the connection can be used again. `ok`
    // comes last because a ROLLBACK that succeeds must still report a failed save.
    return run(connection, ok ? "COMMIT" : "ROLLBACK") && ok;
}

void SaveAQuoteOfFiftyCharges(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    if (!CorvanBench::loadRows(
            "INSERT INTO person (name_first, name_last) VALUES ('Bo', 'Berg'), ('Ada', 'Lind');"
            "INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) SELECT row_id, 'bo', "
            "'Dr Berg', true, true FROM person WHERE name_last = 'Berg';"
            "UPDATE person SET doctor_id = (SELECT row_id FROM staff WHERE user_name = 'bo') WHERE "
            "name_last = 'Lind';"
            "INSERT INTO product (name, type) SELECT 'Product ' || g, 2 FROM generate_series(1, 50) g")) {
        state.SkipWithError("the patient could not be made");
        return;
    }
    QuoteBenchSession session(db);
    QString error;
    if (!session.connect(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const qint32 staffID =
        db.scalar(QStringLiteral("SELECT row_id FROM staff WHERE user_name = 'bo'")).toInt();
    const qint32 patientID =
        db.scalar(QStringLiteral("SELECT row_id FROM person WHERE name_last = 'Lind'")).toInt();
    // The loop below counts up from this ID, so it relies on the 50 products having consecutive
    // row IDs.
    const qint32 firstProduct = db.scalar(QStringLiteral("SELECT min(row_id) FROM product")).toInt();

    QWidget parent;
    parent.resize(900, 700);
    parent.show();
    // One panel serves every sample, hence the reset at the start of each.
    auto *panel = KRWindowController::sharedInstance<QuoteEntryPanelController>();
    std::vector<double> saved, raw, ratios;
    for (auto _ : state) {
        panel->resetPanel();
        CorvanPerson patient;
        patient.rowID = patientID;
        patient.doctorID = staffID;
        panel->setCurrentPerson(patient);
        bool closed = false;
        panel->runSheetForWindow(&parent, [&closed](int) { closed = true; });
        for (int charge = 0; charge < Charges; ++charge) {
            CorvanPriceListItem item;
            item.productID = firstProduct + charge;
            item.unitCharge = Decimal(10 + charge);
            item.tax1Status = 1;
            item.tax2Status = 0;
            item.transactionType = 2;
            item.toCollect = 1;
            item.duration = 15;
            item.comment = QStringLiteral("Charge %1").arg(charge);
            panel->quoteChargeEntryTableViewController()->addPriceListItem(item);
        }
        // Filling the sheet and waiting for it to become acceptable stay outside the timing, as do
        // the events still pending after that.
        if (!CorvanBench::sleepInEventLoopUntil([&] { return panel->canAccept(); }, 30000)) {
            state.SkipWithError("the sheet could not be accepted");
            break;
        }
        QCoreApplication::processEvents();

        const Clock::time_point pressed = Clock::now();
        QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
        // The callback ignores the sheet's result code, so closing alone does not prove a save;
        // the row count after the loop does.
        if (!CorvanBench::sleepInEventLoopUntil(
                [&] { return closed && panel->quoteChargeEntryTableViewController()->items().isEmpty(); },
                30000)) {
            state.SkipWithError("the quote was not saved");
            break;
        }
        saved.push_back(ms(Clock::now() - pressed));

        const Clock::time_point began = Clock::now();
        if (!rawSave(session.other(), std::to_string(patientID), std::to_string(staffID))) {
            state.SkipWithError("the raw save failed");
            break;
        }
        raw.push_back(ms(Clock::now() - began));
        // The ratio is taken per pair, so a slow spell of the machine tends to weigh on both
        // sides. Saves of 10, 20 and 60 ms against raw times of 10, 5 and 20 give ratios 1, 4 and
        // 3, median 3, while the medians alone would give 20 / 10 = 2.
        ratios.push_back(saved.back() / raw.back());
        state.SetIterationTime(saved.back() / 1000);
    }
    // Both ways of saving write to the same table: 15 full samples make (15 + 15) * 50 = 1500
    // charges. The check holds only if the table had no charges before the first sample.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM quote_charge")).toInt()
        != int(saved.size() + raw.size()) * Charges)
        state.SkipWithError("another number of charges than saved");
    if (ratios.empty())
        return;
    state.counters["save_ms"] = median(saved);
    state.counters["libpq_ms"] = median(raw);
    state.counters["vs_libpq"] = median(ratios);
}

BENCHMARK(SaveAQuoteOfFiftyCharges)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace
