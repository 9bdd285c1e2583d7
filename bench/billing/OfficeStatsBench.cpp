// A statistics category over the office's 300,000 transactions: billed per
// product (200 products). Figures, each the median of the runs:
// `category_ms`, from choosing the category until its points are listed and
// charted; `sql_ms`, the category's query alone through the data layer
// (`category_vs_sql`, target at most 1.2); `chart_rebuild_ms`, the longest
// rebuild of the captions and both charts at the default ten points with
// animations off, on the main thread (target at most 50). Needs the server
// that scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "billing/stats/BarChartViewController.h"
#include "billing/stats/OfficeStatsChartViewController.h"
#include "billing/stats/OfficeStatsSearchTableViewController.h"
#include "billing/stats/PieChartViewController.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerProductResult.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

void StatisticsCategoryOverThreeHundredThousandTransactions(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    if (!CorvanBench::loadRows(
            "INSERT INTO person (name_first, name_last) SELECT 'First' || g, 'Last' || g FROM "
            "generate_series(1, 2000) g;"
            "INSERT INTO product (name, type) SELECT 'Product ' || g, 1 + g % 2 FROM generate_series(1, 200) "
            "g;"
            "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
            "transaction_type, product_id) SELECT (SELECT min(row_id) FROM person) + g % 2000, NULL, "
            "DATE '2015-01-01' + (g % 3650), 10.00 + g % 90, 0, 0, 1 + g % 3, 1, "
            "(SELECT min(row_id) FROM product) + g % 200 FROM generate_series(1, 300000) g")) {
        state.SkipWithError("the transactions could not be made");
        return;
    }
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    TestDataLayerSource source(db);
    Globals::sharedInstance().setLoginManager(&source);
    QString error;
    if (!source.connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::unique_ptr<OfficeStatsChartViewController> office(create<OfficeStatsChartViewController>());
    office->barChartViewController()->setAnimated(false);
    office->pieChartViewController()->setAnimated(false);
    office->view()->resize(1200, 700);
    office->view()->show();
    OfficeStatsSearchTableViewController *list = office->officeStatsSearchTableViewController();
    list->setStartDate(QDateTime(QDate(2015, 1, 1), QTime(0, 0)));
    list->setEndDate(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));

    std::vector<double> category, sql, ratios, rebuild;
    for (auto _ : state) {
        list->setSearchCategorySelection(1);
        CorvanBench::sleepInEventLoopUntil([&] { return list->controllerArrangedObjects().isEmpty(); },
                                           20000);
        const Clock::time_point chosen = Clock::now();
        list->setSearchCategorySelection(55);
        if (!CorvanBench::sleepInEventLoopUntil(
                [&] {
                    return list->totalNumberOnXCoordinate() == 200 && !list->isArranging()
                           && office->barChartViewController()->points().size() == 10;
                },
                60000)) {
            state.SkipWithError("the category's points did not arrive");
            break;
        }
        category.push_back(ms(Clock::now() - chosen));

        const Clock::time_point queried = Clock::now();
        const auto rows =
            source.queriesInstance()
                ->typedOfficeStatsViewDataForBilledPerProductWithDefaultNamelessProductLabel(
                    QStringLiteral("name not set"), std::nullopt, QDate(2024, 12, 31), QDate(2015, 1, 1))
                .execute();
        sql.push_back(ms(Clock::now() - queried));
        if (!rows || rows->size() != 200) {
            state.SkipWithError("the query alone did not run");
            break;
        }
        ratios.push_back(category.back() / sql.back());

        double longest = 0;
        for (int i = 0; i < 5; ++i) {
            const Clock::time_point rebuilt = Clock::now();
            office->updateHostedGraphAndPlotSpace();
            QCoreApplication::processEvents();
            longest = std::max(longest, ms(Clock::now() - rebuilt));
        }
        rebuild.push_back(longest);
        state.SetIterationTime(category.back() / 1000);
    }
    office.reset();
    Globals::sharedInstance().setLoginManager(nullptr);
    if (category.empty())
        return;
    state.counters["category_ms"] = median(category);
    state.counters["sql_ms"] = median(sql);
    state.counters["category_vs_sql"] = median(ratios);
    state.counters["chart_rebuild_ms"] = median(rebuild);
}

BENCHMARK(StatisticsCategoryOverThreeHundredThousandTransactions)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

} // namespace
