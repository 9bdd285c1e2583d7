// The patient's claim list as 200 cards of two charges and a comment, once
// its rows have arrived: the first layout (every card measured at the
// list's width, then the view drawn) and a width change (every card
// measured again at the new width, then drawn), each against the same cards
// on the same model and delegate in a table of one fixed row height, which
// measures nothing. Figures, medians of the runs: layout_ms and
// fixed_layout_ms, resize_ms and fixed_resize_ms, their ratios (target at
// most 3 each), and max_step_ms, the longest single step the main thread
// took for the cards (target under 50). Needs the server that scripts/bench
// starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "insurance/USInsuranceFatClaimTableViewController.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

constexpr int Cards = 200;

void PatientListOfTwoHundredClaimCards(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    if (!CorvanBench::loadRows(
            "INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Quill');"
            "INSERT INTO insurance_claim (patient_id, comment) SELECT (SELECT max(row_id) FROM person), "
            "repeat('Sent again with the notes the payer asked for. ', 1 + g % 5) FROM generate_series(1, "
            "200) g;"
            "INSERT INTO insurance_claim_charge (insurance_claim_id, charge, days_units, amount_paid, "
            "adjustment, intervention_code) SELECT row_id, 12.50, 2, 0, 0, '99213' FROM insurance_claim;"
            "INSERT INTO insurance_claim_charge (insurance_claim_id, charge, days_units, amount_paid, "
            "adjustment, intervention_code) SELECT row_id, 7.25, 1, 0, 0, '87880' FROM insurance_claim;")) {
        state.SkipWithError("the claims could not be made");
        return;
    }
    CorvanPerson patient;
    patient.rowID = db.scalar(QStringLiteral("SELECT max(row_id) FROM person")).toInt();
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    TestDataLayerSource source(db);
    Globals::sharedInstance().setLoginManager(&source);
    QString error;
    if (!source.connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }

    std::unique_ptr<USInsuranceFatClaimTableViewController> list(
        create<USInsuranceFatClaimTableViewController>());
    list->view()->resize(900, 700);
    list->view()->show();
    list->setCurrentPerson(patient);
    list->refreshInterface();
    const auto arrived = [&] {
        return list->items().size() == Cards
               && std::all_of(list->items().cbegin(), list->items().cend(), [](const auto &row) {
                      return static_cast<const USInsuranceClaimTableViewController_DataObject &>(*row)
                                 .corvanUsInsuranceClaimChargeRowsResults()
                                 .size()
                             == 2;
                  });
    };
    if (!CorvanBench::sleepInEventLoopUntil(arrived, 60000)) {
        state.SkipWithError("the cards did not arrive");
        Globals::sharedInstance().setLoginManager(nullptr);
        return;
    }
    // The same cards, same model and delegate, rows of one fixed height.
    KRTableView *cards = list->tableView();
    QTableView fixed;
    fixed.setModel(cards->model());
    fixed.setItemDelegate(cards->itemDelegate());
    fixed.horizontalHeader()->hide();
    fixed.horizontalHeader()->setStretchLastSection(true);
    fixed.setShowGrid(false);
    fixed.verticalHeader()->hide();
    fixed.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixed.verticalHeader()->setDefaultSectionSize(cards->rowHeight(0));
    fixed.resize(cards->size());
    fixed.show();
    QApplication::processEvents();

    std::vector<double> layout, fixedLayout, resize, fixedResize;
    double longest = 0;
    const auto timed = [&](const std::function<void()> &step) {
        const Clock::time_point began = Clock::now();
        step();
        return ms(Clock::now() - began);
    };
    int width = 900;
    for (auto _ : state) {
        layout.push_back(timed([&] {
            list->remeasureRowHeights();
            cards->viewport()->grab();
        }));
        fixedLayout.push_back(timed([&] { fixed.viewport()->grab(); }));
        width = width == 900 ? 700 : 900;
        resize.push_back(timed([&] {
            list->view()->resize(width, 700);
            QApplication::sendPostedEvents();
            list->updateRowHeights();
            cards->viewport()->grab();
        }));
        fixedResize.push_back(timed([&] {
            fixed.resize(cards->size());
            QApplication::sendPostedEvents();
            fixed.viewport()->grab();
        }));
        longest = std::max({longest, layout.back(), resize.back()});
        QApplication::processEvents();
    }
    list.reset();
    Globals::sharedInstance().setLoginManager(nullptr);
    state.counters["layout_ms"] = median(layout);
    state.counters["fixed_layout_ms"] = median(fixedLayout);
    state.counters["layout_ratio"] = median(layout) / median(fixedLayout);
    state.counters["resize_ms"] = median(resize);
    state.counters["fixed_resize_ms"] = median(fixedResize);
    state.counters["resize_ratio"] = median(resize) / median(fixedResize);
    state.counters["max_step_ms"] = longest;
}

BENCHMARK(PatientListOfTwoHundredClaimCards)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
