// The merge of a product named by 5,000 charges into another
// (ProductMergePanelController::mergeCorvanProducts: the reads of the
// product's stock, media tags, charges, price-list items, quote charges and
// names, one guarded update per charge, the product's delete, all in one
// checked transaction) against the same 5,000 guarded updates sent with raw
// libpq in one transaction: BEGIN, per charge UPDATE ... SET product_id
// WHERE every column read still holds its value RETURNING * (prepared once,
// each answer awaited), COMMIT, the rows read beforehand. Each sample times one of each back to back, the
// product being a new one each time; `vs_libpq` is the median ratio
// (target: at most 1.2). Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "CatalogueBenchSession.h"

#include "catalogue/ProductMergePanelController.h"
#include "records/CorvanProduct.h"
#include "ui/ConnectionAware.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::millisecondsSince;

constexpr int ChargeCount = 5000;

bool run(PGconn *connection, const std::string &sql, const std::vector<std::string> &values = {},
         PGresult **kept = nullptr)
{
    std::vector<const char *> pointers;
    for (const std::string &value : values)
        pointers.push_back(value.c_str());
    PGresult *result = PQexecParams(connection, sql.c_str(), int(pointers.size()), nullptr, pointers.data(),
                                    nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        fprintf(stderr, "bench: %s: %s", sql.c_str(), PQresultErrorMessage(result));
    if (kept && ok)
        *kept = result;
    else
        PQclear(result);
    return ok;
}

std::string scalar(PGconn *connection, const std::string &sql)
{
    PGresult *result = nullptr;
    if (!run(connection, sql, {}, &result))
        return {};
    std::string value = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : std::string();
    PQclear(result);
    return value;
}

// One guarded update per charge of the product, as the data layer words
// it: the new product, and every column that was read non-null unchanged.
struct GuardedUpdate
{
    std::string sql;
    std::vector<std::string> values;
};

std::vector<GuardedUpdate> guardedUpdates(PGconn *connection, const std::string &fromProduct,
                                          const std::string &toProduct)
{
    PGresult *rows = nullptr;
    std::vector<GuardedUpdate> updates;
    if (!run(connection, "SELECT * FROM patient_transaction WHERE product_id = $1", {fromProduct}, &rows))
        return updates;
    for (int row = 0; row < PQntuples(rows); ++row) {
        GuardedUpdate update;
        update.values.push_back(toProduct);
        std::string conditions;
        for (int column = 0; column < PQnfields(rows); ++column) {
            if (PQgetisnull(rows, row, column))
                continue;
            update.values.push_back(PQgetvalue(rows, row, column));
            conditions += std::string(conditions.empty() ? "" : " AND ") + '"' + PQfname(rows, column)
                          + "\" = $" + std::to_string(update.values.size());
        }
        update.sql =
            "UPDATE \"patient_transaction\" SET \"product_id\" = $1 WHERE " + conditions + " RETURNING *";
        updates.push_back(std::move(update));
    }
    PQclear(rows);
    return updates;
}

// Each distinct statement is prepared once, as a program sending the same
// statement 5,000 times would: the floor is the server's work and the round
// trips, not the planning of the same statement again.
bool rawUpdates(PGconn *connection, const std::vector<GuardedUpdate> &updates)
{
    bool ok = run(connection, "BEGIN");
    std::map<std::string, std::string> prepared;
    for (const GuardedUpdate &update : updates) {
        if (!ok)
            break;
        auto found = prepared.find(update.sql);
        if (found == prepared.end()) {
            const std::string name = "guarded_" + std::to_string(prepared.size());
            PGresult *made = PQprepare(connection, name.c_str(), update.sql.c_str(), 0, nullptr);
            ok = PQresultStatus(made) == PGRES_COMMAND_OK;
            if (!ok)
                fprintf(stderr, "bench: %s: %s", update.sql.c_str(), PQresultErrorMessage(made));
            PQclear(made);
            found = prepared.emplace(update.sql, name).first;
        }
        std::vector<const char *> values;
        for (const std::string &value : update.values)
            values.push_back(value.c_str());
        PGresult *result = PQexecPrepared(connection, found->second.c_str(), int(values.size()),
                                          values.data(), nullptr, nullptr, 0);
        // The guard held: the row was read unchanged and comes back.
        ok = ok && PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        PQclear(result);
    }
    ok = run(connection, ok ? "COMMIT" : "ROLLBACK") && ok;
    for (const auto &[sql, name] : prepared)
        run(connection, "DEALLOCATE " + name);
    return ok;
}

void MergeProductNamedByFiveThousandCharges(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    const std::string fixture =
        "INSERT INTO product (name, type) VALUES ('Master', 1), ('Holder', 1); "
        "INSERT INTO patient_transaction (product_id, amount, tax1, tax2, units, transaction_type, date, "
        "comment) SELECT (SELECT row_id FROM product WHERE name = 'Holder'), 10 + g % 90, 1.3, 0, 1 + g % "
        "3, 2, DATE '2026-01-01' + g % 300, 'Charge ' || g FROM generate_series(1, "
        + std::to_string(ChargeCount) + ") g";
    if (!CorvanBench::loadRows(fixture.c_str())) {
        state.SkipWithError("no fixture");
        return;
    }
    CatalogueBenchSession session(db);
    QString error;
    if (!session.connect(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::unique_ptr<ProductMergePanelController> merge(create<ProductMergePanelController>());
    CorvanTest::Connection connection = db.connect();
    if (!connection) {
        state.SkipWithError("no connection");
        return;
    }
    PGconn *pg = connection.get();
    CorvanProduct master;
    master.rowID = std::stoi(scalar(pg, "SELECT row_id FROM product WHERE name = 'Master'"));
    master.name = QStringLiteral("Master");
    const std::string masterID = std::to_string(*master.rowID);

    std::vector<double> ratios, merges, raws;
    int sample = 0;
    for (auto _ : state) {
        // Product names are unique: each sample's products are named by its
        // number.
        const std::string number = std::to_string(++sample);
        // A new product holds every charge.
        const std::string slaveID = scalar(pg, "INSERT INTO product (name, type) VALUES ('Duplicate " + number
                                                   + "', 1) RETURNING row_id");
        if (slaveID.empty() || !run(pg, "UPDATE patient_transaction SET product_id = $1", {slaveID})) {
            state.SkipWithError("no product to merge");
            break;
        }
        CorvanProduct slave;
        slave.rowID = std::stoi(slaveID);
        slave.name = QString::fromStdString("Duplicate " + number);
        Clock::time_point start = Clock::now();
        const bool ours = merge->mergeCorvanProducts({slave}, master, false);
        const double oursMs = millisecondsSince(start);

        // The same charges, from the master to a product of their own.
        const std::string holderID =
            scalar(pg, "INSERT INTO product (name, type) VALUES ('Raw " + number + "', 1) RETURNING row_id");
        const std::vector<GuardedUpdate> updates = guardedUpdates(pg, masterID, holderID);
        start = Clock::now();
        const bool raw = int(updates.size()) == ChargeCount && rawUpdates(pg, updates);
        const double rawMs = millisecondsSince(start);
        if (!ours || !raw) {
            state.SkipWithError("a merge failed");
            break;
        }
        state.SetIterationTime(oursMs / 1000);
        ratios.push_back(oursMs / rawMs);
        merges.push_back(oursMs);
        raws.push_back(rawMs);
    }
    merge.reset();
    if (ratios.empty())
        return;
    state.counters["merge_ms"] = median(merges);
    state.counters["libpq_ms"] = median(raws);
    state.counters["vs_libpq"] = median(ratios);
}

BENCHMARK(MergeProductNamedByFiveThousandCharges)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

} // namespace
