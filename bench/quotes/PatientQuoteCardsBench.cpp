// The patient quote list of 200 quotes of 10 charges each, as cards. Figures,
// each the median of the runs: `load_ms`, from the list's query results
// handed to the list until every card is measured and the cards in view are
// shown with their charges; `resize_ms`, from a new width of the list until
// every card is measured again at it and the cards in view are placed;
// `measure_ms` and `remeasure_ms`, the same 200 cards measured at those
// widths by the off-screen card alone, in one loop (`load_vs_measure` and
// `resize_vs_measure`, targets at most 3); `stall_ms`, the main thread's
// longest stall over both (target at most 50). Needs the server that
// scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "MediaBench.h"
#include "QuoteBenchSession.h"

#include "database/QDQuery.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/QuoteChargeSummaryTableViewController.h"
#include "quotes/QuoteTableCellView.h"
#include "uilists/KRTableView.h"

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

constexpr int Quotes = 200;
constexpr int ChargesPerQuote = 10;

using Row = PatientQuoteTableViewController_DataObject;

// Every shown row measured at the list's width, and each row in view shown
// by a card of its own at the row's place, with the row's charges.
bool settled(const PatientQuoteTableViewController &list, int rowsInView)
{
    if (list.isMeasuring())
        return false;
    const QList<QuoteTableCellView *> cells = list.visibleCells();
    if (cells.size() < rowsInView)
        return false;
    KRTableView *table = list.tableView();
    for (QuoteTableCellView *cell : cells) {
        const qsizetype index = list.visibleItems().indexOf(cell->dataObject());
        if (index < 0 || cell->y() != table->rowViewportPosition(int(index))
            || cell->height() != table->rowHeight(int(index))
            || cell->quoteChargeSummaryTableViewController()->items().size()
                   != cell->dataObject()->corvanQuoteChargeRowsResults().size())
            return false;
    }
    return true;
}

// The cards that the view holds once measured: the rows from the top down
// until the view is full.
int rowsInView(const PatientQuoteTableViewController &list)
{
    KRTableView *table = list.tableView();
    int rows = 0;
    for (int y = 0, index = 0; index < list.visibleItems().size() && y < table->viewport()->height();
         ++index) {
        y += table->rowHeight(index);
        ++rows;
    }
    return rows;
}

// The 200 rows measured by the off-screen card alone, at the width.
double measureAloneMs(PatientQuoteTableViewController &list, int width)
{
    QuoteTableCellView *card = list.rowHeightCalculatingCell();
    const KRDataObjectList rows = list.visibleItems();
    double sum = 0;
    const Clock::time_point start = Clock::now();
    for (const std::shared_ptr<KRDataObject> &row : rows)
        sum += card->estimatedViewHeightForDataObject(static_cast<Row *>(row.get()), width);
    benchmark::DoNotOptimize(sum);
    return ms(Clock::now() - start);
}

void PatientQuoteCardsOfTwoHundredQuotes(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    if (!CorvanBench::loadRows(
            "INSERT INTO person (name_first, name_last) VALUES ('Quote', 'Cards');"
            "INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) SELECT max(row_id), "
            "'cards', 'Dr Cards', true, true FROM person;"
            "INSERT INTO product (name, type) SELECT 'Product ' || g, 1 + g % 2 FROM generate_series(1, 10) "
            "g;"
            "INSERT INTO quote (patient_id, staff_id, expires, comment) SELECT (SELECT max(row_id) FROM "
            "person), (SELECT max(row_id) FROM staff), current_date + (g % 120) - 30, 'Plan ' || g FROM "
            "generate_series(1, 200) g;"
            "INSERT INTO quote_charge (quote_id, product_id, unit_charge, unit_rebate, tax1_rate, units, "
            "duration, to_collect, transaction_type) SELECT q.row_id, (SELECT min(row_id) FROM product) + "
            "g - 1, 10 + q.row_id % 90, 1, 13, 1 + g % 3, 15, g % 2, 1 FROM quote q, generate_series(1, 10) "
            "g")) {
        state.SkipWithError("the quotes could not be made");
        return;
    }
    if (db.scalar(QStringLiteral("SELECT count(*) FROM quote_charge")).toInt() != Quotes * ChargesPerQuote) {
        state.SkipWithError("another number of charges");
        return;
    }
    QuoteBenchSession session(db);
    QString error;
    if (!session.connect(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    CorvanPerson patient;
    patient.rowID = db.scalar(QStringLiteral("SELECT patient_id FROM quote LIMIT 1")).toInt();

    std::unique_ptr<PatientQuoteTableViewController> list(create<PatientQuoteTableViewController>());
    list->view()->resize(1000, 800);
    list->view()->show();
    list->setCurrentPerson(patient);
    // The list's own queries first: the quotes and every card's charges.
    if (!CorvanBench::processEventsUntil(
            [&] {
                return list->items().size() == Quotes && list->chargesQuery()->results()
                       && list->chargesQuery()->results()->size() == Quotes * ChargesPerQuote;
            },
            120000)) {
        state.SkipWithError("the quotes did not arrive");
        return;
    }
    const QDResultList results = list->viewQuery()->results().value_or(QDResultList());

    CorvanBench::MainThreadStallWatch stalls;
    std::vector<double> load, measure, resize, remeasure, stall;
    bool narrow = false;
    for (auto _ : state) {
        // The rows leave; the query's results come back as new rows.
        list->queryDidUpdateWithResults({});
        CorvanBench::processEventsUntil([&] { return list->visibleCells().isEmpty(); }, 60000);
        QCoreApplication::processEvents();
        stalls.start();
        const Clock::time_point delivered = Clock::now();
        list->queryDidUpdateWithResults(results);
        if (!CorvanBench::processEventsUntil(
                [&] { return list->items().size() == Quotes && settled(*list, rowsInView(*list)); }, 60000)) {
            state.SkipWithError("the cards were not measured and shown");
            break;
        }
        load.push_back(ms(Clock::now() - delivered));

        // Another width: every card measured again.
        narrow = !narrow;
        const Clock::time_point resized = Clock::now();
        list->view()->resize(narrow ? 700 : 1000, 800);
        if (!CorvanBench::processEventsUntil([&] { return settled(*list, rowsInView(*list)); }, 60000)) {
            state.SkipWithError("the cards were not measured again");
            break;
        }
        resize.push_back(ms(Clock::now() - resized));
        stalls.stop();
        stall.push_back(stalls.longestGapMs());

        const int width = list->tableView()->columnWidth(0);
        remeasure.push_back(measureAloneMs(*list, width));
        measure.push_back(measureAloneMs(*list, narrow ? width + 300 : width - 300));
        state.SetIterationTime((load.back() + resize.back()) / 1000);
    }
    list.reset();
    QCoreApplication::processEvents();
    if (load.empty())
        return;
    state.counters["load_ms"] = median(load);
    state.counters["measure_ms"] = median(measure);
    state.counters["load_vs_measure"] = median(load) / median(measure);
    state.counters["resize_ms"] = median(resize);
    state.counters["remeasure_ms"] = median(remeasure);
    state.counters["resize_vs_measure"] = median(resize) / median(remeasure);
    state.counters["stall_ms"] = *std::max_element(stall.begin(), stall.end());
}

BENCHMARK(PatientQuoteCardsOfTwoHundredQuotes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace
