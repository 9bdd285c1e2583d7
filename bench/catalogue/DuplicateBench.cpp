// The copy of a price list of 2,000 items (PriceListTableViewController::
// duplicatePriceList: the new list, the read of the source's items, one
// insert per item, all in one checked transaction) against the same work
// sent with raw libpq: BEGIN, the new list's INSERT, 2,000 item INSERT ...
// RETURNING * (prepared once) with the values read beforehand, COMMIT. Each sample times one
// of each back to back and removes both copies afterwards; `vs_libpq` is the
// median ratio (target: at most 2). Needs the server that scripts/bench
// starts.

#include "BenchDatabase.h"
#include "CatalogueBenchSession.h"

#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"
#include "ui/ConnectionAware.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using CorvanBench::database;
using CorvanBench::millisecondsSince;

// The seed makes one item per row of product, so the source list has this many items only when
// product starts out empty.
constexpr int ItemCount = 2000;

// Sends one statement with text parameters and returns whether it succeeded. An empty string goes
// out as SQL NULL. With `kept`, a successful result passes to the caller, who must PQclear it; on
// failure `*kept` is left untouched, so callers set it to nullptr first.
bool run(PGconn *connection, const char *sql, std::vector<std::string> values = {}, PGresult **kept = nullptr)
{
    std::vector<const char *> pointers;
    for (const std::string &value : values)
        pointers.push_back(value.empty() ? nullptr : value.c_str());
    PGresult *result =
        PQexecParams(connection, sql, int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        fprintf(stderr, "bench: %s: %s", sql, PQresultErrorMessage(result));
    if (kept && ok)
        *kept = result;
    else
        PQclear(result);
    return ok;
}

using ItemValues = std::vector<std::vector<std::string>>;

// Must start outside a transaction, as it opens and ends its own. After the first failure `ok`
// stays false and the remaining inserts are skipped.
bool rawCopy(PGconn *connection, const ItemValues &items)
{
    PGresult *list = nullptr;
    bool ok =
        run(connection, "BEGIN")
        && run(connection, "INSERT INTO price_list (name) VALUES ($1) RETURNING *", {"Raw Copy"}, &list);
    // The id is copied into a string before the result that holds it is cleared. If the INSERT
    // failed, `list` is still null, which PQclear accepts.
    const std::string listID = ok ? PQgetvalue(list, 0, PQfnumber(list, "row_id")) : std::string();
    PQclear(list);
    // The item insert is prepared once, as a program sending it 2,000 times
    // would.
    if (ok) {
        PGresult *prepared = PQprepare(
            connection, "raw_item",
            "INSERT INTO price_list_item (price_list_id, product_id, unit_charge, tax1_status, "
            "tax2_status, duration, transaction_type, to_collect, comment) VALUES ($1, $2, $3, $4, $5, "
            "$6, $7, $8, $9) RETURNING *",
            0, nullptr);
        ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
    }
    for (const std::vector<std::string> &item : items) {
        if (!ok)
            break;
        // The list id becomes $1 and the eight item values $2 to $9, so an item must hold its
        // columns in the order of the INSERT above.
        std::vector<const char *> values {listID.c_str()};
        for (const std::string &value : item)
            values.push_back(value.empty() ? nullptr : value.c_str());
        PGresult *result =
            PQexecPrepared(connection, "raw_item", int(values.size()), values.data(), nullptr, nullptr, 0);
        ok = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        PQclear(result);
    }
    // `run` stands before `&& ok` so that the transaction is ended on failure too; a ROLLBACK that
    // succeeds still gives false.
    ok = run(connection, ok ? "COMMIT" : "ROLLBACK") && ok;
    // A prepared statement outlives its transaction, so without this the next sample's PQprepare
    // would fail on the name already in use.
    run(connection, "DEALLOCATE raw_item");
    return ok;
}

void DuplicateTwoThousandItemPriceList(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    QString error;
    // The values vary with the product's row_id: 7 gives a charge of 17, tax1_status 1, duration
    // 30 and 'Comment 7'.
    if (!db.exec(QStringLiteral(
                     "INSERT INTO product (name, type) SELECT 'Product ' || g, 1 + g % 2 FROM "
                     "generate_series(1, %1) g; "
                     "INSERT INTO price_list (name) VALUES ('Standard'); "
                     "INSERT INTO price_list_item (price_list_id, product_id, unit_charge, tax1_status, "
                     "tax2_status, duration, transaction_type, to_collect, comment) "
                     "SELECT (SELECT max(row_id) FROM price_list), row_id, 10 + row_id % 200, row_id % 2, "
                     "0, 15 * (row_id % 5), 2, 1, 'Comment ' || row_id FROM product")
                     .arg(ItemCount),
                 &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // Declared ahead of the controllers, so that an early return below also destroys them before
    // the session.
    CatalogueBenchSession session(db);
    if (!session.connect(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::unique_ptr<PriceListItemTableViewController> items(create<PriceListItemTableViewController>());
    std::unique_ptr<PriceListTableViewController> lists(create<PriceListTableViewController>());
    lists->setItemTableViewController(items.get());

    CorvanTest::Connection connection = db.connect();
    PGresult *rows = nullptr;
    // Read before any copy exists, so no WHERE is needed; the column order must match $2 to $9 in
    // rawCopy.
    if (!connection
        || !run(connection.get(),
                "SELECT product_id, unit_charge, tax1_status, tax2_status, duration, transaction_type, "
                "to_collect, "
                "comment FROM price_list_item",
                {}, &rows)) {
        state.SkipWithError("no items");
        return;
    }
    ItemValues values;
    for (int row = 0; row < PQntuples(rows); ++row) {
        std::vector<std::string> item;
        // NULL is stored as an empty string, which rawCopy turns back into NULL.
        for (int column = 0; column < PQnfields(rows); ++column)
            item.push_back(PQgetisnull(rows, row, column) ? std::string() : PQgetvalue(rows, row, column));
        values.push_back(item);
    }
    PQclear(rows);
    CorvanPriceList standard;
    standard.rowID =
        db.scalar(QStringLiteral("SELECT row_id FROM price_list WHERE name = 'Standard'")).toInt();
    standard.name = QStringLiteral("Standard");

    std::vector<double> ratios;
    double oursMs = 0, rawMs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const bool ours = lists->duplicatePriceList(standard);
        oursMs = millisecondsSince(start);
        start = Clock::now();
        const bool raw = rawCopy(connection.get(), values);
        rawMs = millisecondsSince(start);
        if (!ours || !raw) {
            state.SkipWithError("a copy failed");
            break;
        }
        // Google Benchmark expects seconds here: 30 ms is passed as 0.03.
        state.SetIterationTime(oursMs / 1000);
        ratios.push_back(oursMs / rawMs);
        // Runs outside both timed spans. Items go first because they are found through the names
        // of their lists; the source survives only by being called 'Standard'.
        run(connection.get(), "DELETE FROM price_list_item WHERE price_list_id IN (SELECT row_id FROM "
                              "price_list WHERE name <> 'Standard')");
        run(connection.get(), "DELETE FROM price_list WHERE name <> 'Standard'");
    }
    // `lists` holds a plain pointer to `items`, so it goes first.
    lists.reset();
    items.reset();
    // Empty when the first sample failed; there would be no median to index.
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    // This is the raw time of the last sample alone, whereas the ratio is the median: index 4 of
    // nine sorted values.
    state.counters["libpq_ms"] = rawMs;
    state.counters["vs_libpq"] = ratios[ratios.size() / 2];
}

BENCHMARK(DuplicateTwoThousandItemPriceList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace
