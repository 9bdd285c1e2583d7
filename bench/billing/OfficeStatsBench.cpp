// A statistics category over the office's 300,000 transactions: billed per
// product (200 products). Figures, each the median of the runs:
// `category_ms`, from choosing the category until its points are listed and
// charted; `sql_ms`, the very statement and values the category's live
// query runs, sent through libpq alone on a connection of its own with every
// value of every row read (`category_vs_sql`, the median of each run's
// ratio, target at most 1.2); `chart_rebuild_ms`, the longest rebuild of the
// captions and both charts at the default ten points with animations off,
// on the main thread (target at most 50). The category and its statement
// take turns going first, and the runs outnumber the five after which the
// server may settle on one plan for a statement it keeps, so a plan that
// slows down later runs shows in the medians. Needs the server that
// scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "billing/stats/BarChartViewController.h"
#include "billing/stats/OfficeStatsChartViewController.h"
#include "billing/stats/OfficeStatsSearchTableViewController.h"
#include "billing/stats/PieChartViewController.h"
#include "database/QDQuery.h"
#include "database/QDSession.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

constexpr int Products = 200;

// A live query's statement with its values as libpq sends them: texts, and
// no value for NULL.
struct Statement
{
    QByteArray sql;
    std::vector<Oid> types;
    std::vector<std::optional<QByteArray>> values;

    explicit Statement(const QDQuery &query)
        : sql(query.sqlWithTokens().toUtf8())
    {
        for (const QDSession_ParamObjectValue &parameter : query.paramObjectValues()) {
            types.push_back(parameter.typeOid());
            const std::optional<QString> text =
                parameter.isNull()
                    ? std::nullopt
                    : QDSession::stringForObjectValue(parameter.objectValue(), parameter.typeOid());
            values.push_back(text ? std::optional(text->toUtf8()) : std::nullopt);
        }
    }

    // Runs it unnamed, as the product does, and reads every value of every
    // row: milliseconds, or a negative value when it failed or gave another
    // number of rows.
    double runAndRead(PGconn *connection, int rows) const
    {
        std::vector<const char *> pointers;
        for (const std::optional<QByteArray> &value : values)
            pointers.push_back(value ? value->constData() : nullptr);
        const Clock::time_point start = Clock::now();
        PGresult *result = PQexecParams(connection, sql.constData(), int(types.size()), types.data(),
                                        pointers.data(), nullptr, nullptr, 0);
        const bool ran = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == rows;
        size_t read = 0;
        for (int row = 0; row < PQntuples(result); ++row)
            for (int column = 0; column < PQnfields(result); ++column)
                read += std::strlen(PQgetvalue(result, row, column));
        benchmark::DoNotOptimize(read);
        if (!ran)
            std::fprintf(stderr, "bench: %s", PQresultErrorMessage(result));
        PQclear(result);
        const double elapsed = ms(Clock::now() - start);
        return ran ? elapsed : -1;
    }
};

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
    CorvanTest::Connection other = db.connect();
    if (!other) {
        state.SkipWithError("no second connection");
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

    const auto charted = [&] {
        return list->totalNumberOnXCoordinate() == Products && !list->isArranging()
               && office->barChartViewController()->points().size() == 10;
    };
    // The moment the points are listed and charted, stamped as the list
    // tells of its new rows (after the screen, connected first, has charted
    // them) rather than at the wait's next look up to a millisecond later.
    Clock::time_point chartedAt;
    QObject::connect(list, &OfficeStatsSearchTableViewController::searchChanged, list, [&] {
        if (chartedAt == Clock::time_point() && charted())
            chartedAt = Clock::now();
    });

    std::vector<double> category, sql, ratios, rebuild;
    std::optional<Statement> statement;
    bool statementFirst = false;
    for (auto _ : state) {
        // The statement alone, before the category every other run.
        double alone = 0;
        if (statementFirst && statement)
            alone = statement->runAndRead(other.get(), Products);

        list->setSearchCategorySelection(1);
        CorvanBench::sleepInEventLoopUntil([&] { return list->controllerArrangedObjects().isEmpty(); },
                                           20000);
        chartedAt = Clock::time_point();
        const Clock::time_point chosen = Clock::now();
        list->setSearchCategorySelection(55);
        if (!CorvanBench::sleepInEventLoopUntil(charted, 60000) || chartedAt == Clock::time_point()) {
            state.SkipWithError("the category's points did not arrive");
            break;
        }
        category.push_back(ms(chartedAt - chosen));

        // What the category ran, word for word.
        if (!statement)
            statement.emplace(*list->viewQuery());
        if (!statementFirst)
            alone = statement->runAndRead(other.get(), Products);
        if (alone < 0) {
            state.SkipWithError("the statement did not run through libpq");
            break;
        }
        sql.push_back(alone);
        ratios.push_back(category.back() / alone);
        statementFirst = !statementFirst;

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
    ->Iterations(21);

} // namespace
