// The product list of 5,000 products with every display option on (names
// per language, the price lists of each product, rows as tall as their
// texts) against the same list at fixed row height (no option that makes a
// row grow), both made, filled from the server and painted in the same run.
// Figures: `first_paint_ms`, from a new list to its rows painted;
// `fixed_rows_ms`, the same for the list at fixed row height; `vs_fixed` is
// the median ratio (target at most 3). Then the filter of the products on no
// price list switched on and off: `filter_stall_max_ms`, the main thread's
// longest gap between turns of a 1 ms timer meanwhile (target at most 50).
// Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "CatalogueBenchSession.h"
#include "LiveLatency.h"
#include "MediaBench.h"

#include "catalogue/ProductTableViewController.h"
#include "uilists/KRTableView.h"

#include <QCoreApplication>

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

constexpr int ProductCount = 5000;

// A new list, shown, filled and painted; its time on the clock, or a
// negative time when it did not fill.
double firstPaint(bool everyOption)
{
    const Clock::time_point start = Clock::now();
    std::unique_ptr<ProductTableViewController> list(create<ProductTableViewController>());
    list->view()->resize(1000, 700);
    if (everyOption) {
        list->setShowLocalizationButton(true);
        list->setShowLocalizationString(true);
        list->setShowProductPriceListItemTableViewData(true);
    }
    list->view()->show();
    list->resetPanel();
    const auto filled = [&] {
        if (list->visibleItems().size() != ProductCount)
            return false;
        if (!everyOption)
            return true;
        // The price lists have reached the rows (three products in four are
        // on one).
        for (int index = 0; index < 8; ++index) {
            const auto *row = dynamic_cast<const ProductTableViewController_DataObject *>(
                list->visibleItems().at(index).get());
            if (row && !row->corvanPriceListItemTableViewDataResults().isEmpty())
                return true;
        }
        return false;
    };
    if (!CorvanBench::sleepInEventLoopUntil(filled, 60000))
        return -1;
    QCoreApplication::processEvents();
    list->tableView()->viewport()->repaint();
    return ms(Clock::now() - start);
}

void ProductListOfFiveThousandWithEveryDisplayOption(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    QString error;
    if (!db.exec(
            QStringLiteral(
                "INSERT INTO product (name, code, type) SELECT 'Product ' || g, 'P' || g, 1 + g % 2 FROM "
                "generate_series(1, %1) g; "
                "INSERT INTO localized_product_name (product_id, language_code, localized_name) "
                "SELECT row_id, l, 'Produit ' || row_id || ' nommé dans une langue de plus' FROM product, "
                "unnest(ARRAY['de', 'fr']) l; "
                "INSERT INTO price_list (name) VALUES ('Standard'), ('Evening'), ('Insured'); "
                "INSERT INTO price_list_item (price_list_id, product_id, unit_charge) "
                "SELECT l.row_id, p.row_id, 10 + p.row_id % 200 FROM product p JOIN price_list l "
                "ON (l.name = 'Standard' AND p.row_id % 4 <> 0) OR (l.name = 'Evening' AND p.row_id % 3 = "
                "0); "
                "ANALYZE")
                .arg(ProductCount),
            &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    CatalogueBenchSession session(db);
    if (!session.connect(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }

    std::vector<double> full, fixed, ratios;
    for (auto _ : state) {
        const double everyOption = firstPaint(true);
        const double fixedRows = firstPaint(false);
        if (everyOption < 0 || fixedRows < 0) {
            state.SkipWithError("a list did not fill");
            break;
        }
        full.push_back(everyOption);
        fixed.push_back(fixedRows);
        ratios.push_back(everyOption / fixedRows);
        state.SetIterationTime(everyOption / 1000);
    }

    // The filter of the products on no price list, and back.
    std::unique_ptr<ProductTableViewController> list(create<ProductTableViewController>());
    list->view()->resize(1000, 700);
    list->setShowLocalizationString(true);
    list->setShowProductPriceListItemTableViewData(true);
    list->view()->show();
    list->resetPanel();
    MainThreadStallWatch stalls;
    double stall = 0;
    if (CorvanBench::sleepInEventLoopUntil([&] { return list->visibleItems().size() == ProductCount; },
                                           60000)) {
        const qsizetype onNone = db.scalar(QStringLiteral("SELECT count(*) FROM product p WHERE NOT EXISTS "
                                                          "(SELECT 1 FROM price_list_item i WHERE "
                                                          "i.product_id = p.row_id)"))
                                     .toLongLong();
        for (int round = 0; round < 5; ++round) {
            stalls.start();
            list->setShowOnlyProductsNotOnPriceList(true);
            const bool narrowed = CorvanBench::sleepInEventLoopUntil(
                [&] { return list->visibleItems().size() == onNone; }, 30000);
            list->setShowOnlyProductsNotOnPriceList(false);
            const bool widened = CorvanBench::sleepInEventLoopUntil(
                [&] { return list->visibleItems().size() == ProductCount; }, 30000);
            QCoreApplication::processEvents();
            stalls.stop();
            if (!narrowed || !widened) {
                state.SkipWithError("the filter did not apply");
                break;
            }
            stall = std::max(stall, stalls.longestGapMs());
        }
    }
    list.reset();
    if (ratios.empty())
        return;
    state.counters["first_paint_ms"] = median(full);
    state.counters["fixed_rows_ms"] = median(fixed);
    state.counters["vs_fixed"] = median(ratios);
    state.counters["filter_stall_max_ms"] = stall;
}

BENCHMARK(ProductListOfFiveThousandWithEveryDisplayOption)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
