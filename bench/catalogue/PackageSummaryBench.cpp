// A price list of 2,000 items shown with the packages of each item (the
// price lists window's item list), the office holding 5,000 package items in
// 100 packages. Each sample changes the units of one package item on
// another connection and waits in the event loop until the item's row shows
// the new units. Figures: `update_cpu_ms`, the main thread's processor time
// from the change until the row shows it; `baseline_cpu_ms`, the main
// thread's processor time of the package-item query run alone plus one hash
// of its rows by item (`vs_baseline` = the median ratio, target at most 2);
// `update_ms`, the same on the clock; `stall_max_ms`, the main thread's
// longest gap between turns of a 1 ms timer from the other connection's
// commit until the row shows it (target at most 50); `other_write_max_ms`,
// the longest that commit took (sent from the main thread, so not counted
// as the program's stall). Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "CatalogueBenchSession.h"
#include "LiveLatency.h"
#include "MediaBench.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "uilists/KRTableView.h"

#include <QCoreApplication>
#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::MainThreadStallWatch;
using CorvanBench::median;
using CorvanBench::ms;
using CorvanBench::threadMilliseconds;

constexpr int ItemCount = 2000;
constexpr int PackageCount = 100;
constexpr int ItemsPerPackage = 50;

void PackageItemChangeShownBesideTwoThousandItems(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    QString error;
    if (!db.exec(
            QStringLiteral(
                "INSERT INTO product (name, type) SELECT 'Product ' || g, 1 + g % 2 FROM "
                "generate_series(1, %1) g; "
                "INSERT INTO price_list (name) VALUES ('Standard'); "
                "INSERT INTO price_list_item (price_list_id, product_id, unit_charge, tax1_status, "
                "tax2_status, duration, transaction_type, to_collect) "
                "SELECT (SELECT max(row_id) FROM price_list), row_id, 10 + row_id % 200, row_id % 2, 0, "
                "15, 2, 1 FROM product; "
                "INSERT INTO price_list_package (name) SELECT 'Package ' || g FROM generate_series(1, %2) g; "
                "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
                "SELECT p.row_id, i.row_id, 1 + (i.n % 3) FROM "
                "(SELECT row_id, row_number() OVER (ORDER BY row_id) - 1 AS n FROM price_list_package) p "
                "JOIN (SELECT row_id, row_number() OVER (ORDER BY row_id) - 1 AS n FROM price_list_item) i "
                "ON (i.n - p.n * %3 + %1 * 4) % %1 < %3; ANALYZE")
                .arg(ItemCount)
                .arg(PackageCount)
                .arg(ItemsPerPackage),
            &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    if (db.scalar(QStringLiteral("SELECT count(*) FROM price_list_package_item")).toInt()
        != PackageCount * ItemsPerPackage) {
        state.SkipWithError("the packages hold another number of items");
        return;
    }
    CatalogueBenchSession session(db);
    if (!session.connect(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::unique_ptr<PriceListItemTableViewController> items(create<PriceListItemTableViewController>());
    items->view()->resize(1000, 700);
    items->view()->show();
    items->setShowSummarizedPriceListPackageItemData(true);
    CorvanPriceList standard;
    standard.rowID =
        db.scalar(QStringLiteral("SELECT row_id FROM price_list WHERE name = 'Standard'")).toInt();
    items->setCurrentPriceList(standard);
    const qint64 packageItemID =
        db.scalar(QStringLiteral("SELECT min(row_id) FROM price_list_package_item")).toLongLong();
    const qint64 itemID = db.scalar(QStringLiteral("SELECT price_list_item_id FROM price_list_package_item "
                                                   "WHERE row_id = %1")
                                        .arg(packageItemID))
                              .toLongLong();
    std::shared_ptr<PriceListItemTableViewController_DataObject> row;
    const auto unitsShown = [&]() -> std::optional<qint32> {
        if (!row)
            for (const std::shared_ptr<KRDataObject> &object : items->items())
                if (object->rowID() == itemID)
                    row = std::static_pointer_cast<PriceListItemTableViewController_DataObject>(object);
        if (!row)
            return std::nullopt;
        for (const auto &packageItem : row->corvanSummarizedPriceListPackageItemDataResults())
            if (packageItem->priceListPackageItem.rowID == packageItemID)
                return packageItem->priceListPackageItem.units;
        return std::nullopt;
    };
    if (!CorvanBench::sleepInEventLoopUntil(
            [&] { return items->items().size() == ItemCount && unitsShown().has_value(); }, 60000)) {
        state.SkipWithError("the item list did not fill");
        return;
    }
    CorvanTest::Connection other = db.connect();
    if (!other) {
        state.SkipWithError("no second connection");
        return;
    }
    CorvanQueries *queries = session.source().queriesInstance();

    MainThreadStallWatch stalls;
    std::vector<double> updateCpu, updateClock, baselineCpu, ratios, stall, otherWrite;
    for (auto _ : state) {
        const qint32 units = *unitsShown() + 1;
        const Clock::time_point start = Clock::now();
        const double cpu = threadMilliseconds();
        PGresult *result =
            PQexec(other.get(), qPrintable(QStringLiteral("UPDATE price_list_package_item SET units = %1 "
                                                          "WHERE row_id = %2")
                                               .arg(units)
                                               .arg(packageItemID)));
        const bool changed = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        // The other workstation's write blocks this thread only because the
        // benchmark sends it from here; the program's own turns start once it
        // has committed, as its notice cannot arrive before.
        otherWrite.push_back(ms(Clock::now() - start));
        stalls.start();
        if (!changed || !CorvanBench::sleepInEventLoopUntil([&] { return unitsShown() == units; }, 10000)) {
            state.SkipWithError("the change did not show");
            break;
        }
        QCoreApplication::processEvents();
        items->tableView()->viewport()->repaint();
        const double spent = threadMilliseconds() - cpu;
        updateClock.push_back(ms(Clock::now() - start));
        stalls.stop();
        stall.push_back(stalls.longestGapMs());
        updateCpu.push_back(spent);
        state.SetIterationTime(spent / 1000);

        // The floor: the same query run alone and its rows hashed by item.
        const double baseStart = threadMilliseconds();
        const auto rows = queries->typedSummarizedPriceListPackageItemData().execute();
        QHash<qint32, QList<std::shared_ptr<const CorvanSummarizedPriceListPackageItemDataResult>>> byItem;
        if (rows)
            for (const auto &each : *rows)
                if (each->priceListItem.rowID)
                    byItem[*each->priceListItem.rowID].append(each);
        const double base = threadMilliseconds() - baseStart;
        if (!rows || rows->size() != PackageCount * ItemsPerPackage) {
            state.SkipWithError("the package items could not be read");
            break;
        }
        benchmark::DoNotOptimize(byItem);
        baselineCpu.push_back(base);
        ratios.push_back(spent / base);
    }
    items.reset();
    if (ratios.empty())
        return;
    state.counters["update_cpu_ms"] = median(updateCpu);
    state.counters["update_ms"] = median(updateClock);
    state.counters["baseline_cpu_ms"] = median(baselineCpu);
    state.counters["vs_baseline"] = median(ratios);
    state.counters["stall_max_ms"] = *std::max_element(stall.begin(), stall.end());
    state.counters["other_write_max_ms"] = *std::max_element(otherWrite.begin(), otherWrite.end());
}

BENCHMARK(PackageItemChangeShownBesideTwoThousandItems)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

} // namespace
