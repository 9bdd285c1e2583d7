// The office statistics on the server: categories against aggregates
// written here in SQL (empty periods included), the list's figures, the
// charts drawn from the largest points with the caption's totals, the
// selection shared between list and charts both ways, and the period's
// quick ranges and year steps.

#include "BillingScreensServerTest.h"
#include "ManualClock.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "TraceCapture.h"

#include "access/CorvanPriceListResult.h"
#include "billing/stats/BarChartViewController.h"
#include "billing/stats/OfficeStatsChartViewController.h"
#include "billing/stats/OfficeStatsSearchTableViewController.h"
#include "billing/stats/PieChartLegend.h"
#include "billing/stats/PieChartViewController.h"
#include "billing/stats/StatsChartView.h"
#include "database/QDQuery.h"
#include "results/CorvanOfficeStatsViewDataForAppointmentsPerYearResult.h"
#include "support/Decimal.h"
#include "uilists/KRTableView.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <typeinfo>

namespace OfficeStatsTests {

using Row = OfficeStatsSearchTableViewController_DataObject;

// Holds an office over 2022 and 2023 with 25 products, "Stat NN" sold NN times. That makes 1 + 2 +
// ... + 25 = 325 sales, and no two products share a count, so an order by size has one answer and
// the expected figures can be worked out by hand.
class OfficeStatsTest : public BillingScreensServerTest
{
protected:
    void SetUp() override
    {
        BillingScreensServerTest::SetUp();
        // Set before the office is made, so that the right is in place from its start.
        host.granted.superuser = true;
        // 25 products sold 1 to 25 times in 2023, each sale one unit of
        // 2.00 a month apart; nothing in 2022.
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO product (name, type) SELECT 'Stat ' || lpad(n::text, 2, '0'), 1 "
                           "FROM generate_series(1, 25) n")));
        // A product takes part with each k up to its number, read from the name's sixth character
        // on: 'Stat 07' gives 7. The month is January plus k modulo 12, so k = 12 falls in
        // January, k = 25 in February, and no sale leaves 2023. QString::arg leaves %% alone, so
        // replace() makes the single % once the IDs are in.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, "
                "units, transaction_type, product_id) SELECT %1, %2, "
                "DATE '2023-01-15' + ((k %% 12) || ' months')::interval, 2.00, 0, 0, 1, 2, p.row_id "
                "FROM product p, generate_series(1, 25) k WHERE p.name LIKE 'Stat %%' "
                "AND k <= substr(p.name, 6)::int")
                .arg(patientID)
                .arg(doctorID)
                .replace(QStringLiteral("%%"), QStringLiteral("%"))));
        office.reset(create<OfficeStatsChartViewController>());
        // Comes from the office and isn't to be used once TearDown has reset it.
        list = office->officeStatsSearchTableViewController();
        // Without animation the charts stand in their final state when the checks and pictures are
        // taken.
        office->barChartViewController()->setAnimated(false);
        office->pieChartViewController()->setAnimated(false);
        // 2022 holds no sale: it shows how an empty stretch of the period is treated.
        list->setStartDate(QDateTime(QDate(2022, 1, 1), QTime(0, 0)));
        list->setEndDate(QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
    }
    void TearDown() override
    {
        office.reset();
        BillingScreensServerTest::TearDown();
    }

    // "x=y;..." of the shown rows in x order.
    QString shownPoints() const
    {
        // Collected first and sorted here, since the list shows the largest value first while the
        // SQL texts below are ordered by x.
        QList<std::pair<QString, QString>> points;
        for (const auto &object : list->controllerArrangedObjects()) {
            const auto &row = static_cast<const Row &>(*object);
            const QVariant y = row.yAxisValue();
            // A Decimal is written with two places, as the SQL's to_char does, so 78 reads 78.00
            // on both sides; counts stay whole numbers.
            points.append(
                {row.xAxisValue().toString(),
                 Row::isDecimal(y) ? QString::number(y.value<Decimal>().toDouble(), 'f', 2) : y.toString()});
        }
        // Two numbers compare as numbers, so month 2 comes before month 10; names fall back to
        // text order.
        std::sort(points.begin(), points.end(), [](const auto &a, const auto &b) {
            bool aNumber = false;
            bool bNumber = false;
            const int aValue = a.first.toInt(&aNumber);
            const int bValue = b.first.toInt(&bNumber);
            return aNumber && bNumber ? aValue < bValue : a.first < b.first;
        });
        QStringList texts;
        for (const auto &point : points)
            texts << point.first + QLatin1Char('=') + point.second;
        return texts.join(QLatin1Char(';'));
    }

    std::unique_ptr<OfficeStatsChartViewController> office;
    OfficeStatsSearchTableViewController *list = nullptr;
};

// A whole series is compared as one string, so a missing, extra or wrong point fails and the
// message shows both series. The SQL names no period and so counts on the sales lying inside the
// one SetUp chose.
TEST_F(OfficeStatsTest, eachCategoryEqualsItsAggregateWithEmptyPeriodsFilled)
{
    struct Case
    {
        qint64 category;
        const char *sql;
    };
    // Worked for month 1: k = 12 reaches the 14 products from 12 to 25 and k = 24 reaches two,
    // which makes 16 sales of 2.00 and the point "1=32.00". The whole year comes to 325 x 2.00 =
    // 650.00.
    const Case cases[] = {
        // Per product: the number of ledger rows.
        {10, "SELECT string_agg(x || '=' || y, ';' ORDER BY x) FROM (SELECT p.name AS x, count(*) AS y FROM "
             "patient_transaction t JOIN product p ON p.row_id = t.product_id GROUP BY p.name) q"},
        // Billed per month, every month number present.
        {51,
         "SELECT string_agg(m || '=' || to_char(COALESCE(y, 0), 'FM9999990.00'), ';' ORDER BY m) FROM "
         "generate_series(1, 12) m LEFT JOIN (SELECT date_part('month', date)::int AS x, sum(amount * units) "
         "AS y FROM patient_transaction WHERE amount > 0 GROUP BY 1) q ON q.x = m"},
        // Billed per year: the years after the period's first.
        {52, "SELECT '2023=' || to_char(sum(amount * units), 'FM9999990.00') FROM patient_transaction "
             "WHERE amount > 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category);
        list->setSearchCategorySelection(c.category);
        // A period may hold a week's rows or a decade's: each run is planned
        // for its own, never by a plan the server kept for any period.
        EXPECT_TRUE(list->viewQuery()->plannedForEachRun());
        const QString expected = database().scalar(QString::fromLatin1(c.sql));
        // The wait also covers the time in which the points of the category before may still be
        // shown.
        CORVAN_TRY_COMPARE(shownPoints(), expected);
    }
    // A product category without a product shows nothing; with one, its
    // sales per year.
    list->setSearchCategorySelection(22);
    CORVAN_TRY_VERIFY(list->controllerArrangedObjects().isEmpty());
    EXPECT_TRUE(list->xAxisTableHeaderTitle().isEmpty());
    list->setArgumentNumber(
        database().scalar(QStringLiteral("SELECT row_id FROM product WHERE name = 'Stat 07'")).toLongLong());
    // Its seven sales, k = 1 to 7, fall in one year; the empty 2022 isn't listed.
    CORVAN_TRY_COMPARE(shownPoints(), QStringLiteral("2023=7"));
    EXPECT_EQ(list->totalSumOfValuesOnYCoordinate().toLongLong(), 0); // no sum for this category
    // Text categories search the name as typed; blanks alone search nothing.
    list->setSearchCategorySelection(11);
    list->setArgumentString(QStringLiteral(" \n"));
    CORVAN_TRY_VERIFY(list->controllerArrangedObjects().isEmpty());
    list->setArgumentString(QStringLiteral("Stat 2"));
    // Stat 20 to Stat 25. Stat 02 and Stat 12 have a 2 as well, but not directly after the space
    // as typed.
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 6);
}

// Uses no fixture and so no server: the rows are handed their results directly, one with both axes
// and one with neither.
TEST(OfficeStatsRows, aRowWithoutAnAxisShowsNoneAndTheLogSaysWhichPropertyIsMissing)
{
    Row point;
    point.setDataResult(std::make_shared<CorvanOfficeStatsViewDataForAppointmentsPerYearResult>(2024, 7));
    EXPECT_EQ(point.xAxisValue().toInt(), 2024);
    EXPECT_EQ(point.yAxisValue().toLongLong(), 7);
    Row other;
    other.setDataResult(std::make_shared<CorvanPriceListResult>());
    // Started before the two reads below, as they are what writes to the log.
    TraceCapture trace;
    EXPECT_FALSE(other.xAxisValue().isValid());
    EXPECT_FALSE(other.yAxisValue().isValid());
    const QString log = trace.finish();
    // typeid's name differs between compilers, so the expected text asks for it at run time.
    for (const char *axis : {"xAxis", "yAxis"})
        EXPECT_TRUE(
            log.contains(QStringLiteral("Error: OfficeStatsSearchTableViewController_DataObject QDResult ")
                         + QString::fromLatin1(typeid(CorvanPriceListResult).name())
                         + QStringLiteral(", does not have '%1' property").arg(QLatin1String(axis))))
            << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("valueForUndefinedKey"))) << log.toStdString();
}

TEST_F(OfficeStatsTest, theChartsDrawTheLargestPointsAndTheCaptionGivesTheRest)
{
    list->setSearchCategorySelection(10);
    // Counts the list's points, one for each product, and not the ten that are drawn.
    CORVAN_TRY_COMPARE(list->totalNumberOnXCoordinate(), 25);
    // Largest first: the charts draw 25 down to 16 sales, 205 of 325.
    CORVAN_TRY_COMPARE(office->barChartViewController()->points().size(), 10);
    EXPECT_EQ(office->pieChartViewController()->points().size(), 10);
    EXPECT_EQ(office->barChartViewController()->points().first().label, QStringLiteral("Stat 25"));
    EXPECT_EQ(list->totalSumOfValuesOnYCoordinate().toLongLong(), 325);
    EXPECT_EQ(list->maximumValueOnYCoordinate().toLongLong(), 25);
    // The smallest point is 1, for Stat 01, yet the minimum given is 0.
    EXPECT_EQ(list->minimumValueOnYCoordinate().toLongLong(), 0);
    EXPECT_EQ(office->totalYValueGraphed().toLongLong(), 205);
    // 325 - 205 = 120 sales aren't drawn, and 120 / 325 is 36.92%. The 25 after "vs" is the number
    // of products.
    EXPECT_EQ(office->chartInfoTitle(),
              QStringLiteral("Count vs Product\nTotal: 325 vs 25\nTotal Ungraphed: 120 (36.92%)"));
    EXPECT_EQ(office->barChartViewController()->axisLabels().first(), QStringLiteral("Stat 25"));
    // Counts up both sides in whole steps, never "12.5".
    const QList<QAbstractAxis *> sides = office->barChartViewController()->chart()->axes(Qt::Vertical);
    // One axis for each side. The count is checked first, since the loop would pass over an empty
    // list without a word.
    ASSERT_EQ(sides.size(), 2);
    for (QAbstractAxis *side : sides) {
        auto *counts = qobject_cast<QCategoryAxis *>(side);
        ASSERT_NE(counts, nullptr);
        // The largest count is 25, so steps of 5 end exactly on it.
        EXPECT_EQ(counts->categoriesLabels(), (QStringList {"0", "5", "10", "15", "20", "25"}));
    }
    // Average age has no sum: only the first line.
    list->setSearchCategorySelection(30);
    CORVAN_TRY_COMPARE(office->chartInfoTitle(), QStringLiteral("Average Age vs Product"));
    // No rows: the no-data text, no points.
    list->setSearchCategorySelection(11);
    // A name no product has: the search runs and finds nothing, unlike a blank text, for which
    // none is made.
    list->setArgumentString(QStringLiteral("nothing sold by this name"));
    CORVAN_TRY_VERIFY(office->barChartViewController()->points().isEmpty());
    EXPECT_EQ(office->barChartViewController()->noDataText(), QStringLiteral("No Data Found"));
}

// List and charts hold the points in the same order, largest first, so one index means the same
// point in the three, and the ten drawn are the list's first ten.
TEST_F(OfficeStatsTest, selectionRunsBetweenListAndChartsBothWays)
{
    list->setSearchCategorySelection(10);
    CORVAN_TRY_COMPARE(office->barChartViewController()->points().size(), 10);
    BarChartViewController *bar = office->barChartViewController();
    PieChartViewController *pie = office->pieChartViewController();
    office->view()->resize(1200, 640);
    office->view()->show();
    // The clicks below go to positions in the widgets, which hold only once the window is up and
    // laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(office->view()));

    // The list's third row: its bar and its slice.
    QTableView *table = list->tableView();
    // Row 2 counted from 0 is Stat 23.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(2, 0)).center());
    CORVAN_TRY_COMPARE(bar->highlightedPointIndex(), 2);
    EXPECT_EQ(pie->highlightedPointIndex(), 2);
    Screenshots::saveLightAndDark(office->view(), QStringLiteral("office-stats-bar-chart"));

    // A bar pressed selects its row alone.
    emit bar->barSet()->pressed(5);
    // Index 5 is Stat 20. The selected row is compared with the list's own object, not by its
    // values.
    CORVAN_TRY_COMPARE(list->selectedDataObject(), list->controllerArrangedObjects()[5]);
    EXPECT_EQ(pie->highlightedPointIndex(), 5);
    // A press beside the bars clears the list's selection.
    QTest::mouseClick(bar->chartView()->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    CORVAN_TRY_VERIFY(!list->selectedDataObject());
    EXPECT_EQ(bar->highlightedPointIndex(), -1);

    // The pie: the same picker segment twice changes nothing; its slice
    // pressed selects the row.
    QTest::mouseClick(office->pieButton(), Qt::LeftButton);
    EXPECT_EQ(office->graphType(), 1u);
    office->chartPickerPressed(1);
    EXPECT_EQ(office->currentChartViewController(), pie);
    emit pie->series()->slices()[1]->pressed();
    // Slice 1 is Stat 24, the second largest.
    CORVAN_TRY_COMPARE(list->selectedDataObject(), list->controllerArrangedObjects()[1]);
    Screenshots::saveLightAndDark(office->view(), QStringLiteral("office-stats-pie-chart"));
}

// Checks the legend at two window widths, its place against the pane and its lines against the
// font's metrics.
TEST_F(OfficeStatsTest, thePiesLegendShowsEveryWholeLabelInANarrowPane)
{
    const QString longName = QStringLiteral("Stat Orthodontic retainer, upper and lower arch, "
                                            "Saint-Jean-sur-Richelieu-laboratory-made");
    // Thirty sales put this product above Stat 25, so its label leads the legend. The sales take
    // the product's ID from RETURNING, because a statement doesn't see in the table a row that
    // another part of it inserts.
    ASSERT_TRUE(database().exec(
        QStringLiteral("WITH p AS (INSERT INTO product (name, type) VALUES ('%1', 1) RETURNING row_id) "
                       "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, "
                       "units, transaction_type, product_id) SELECT %2, %3, DATE '2023-03-01', 2.00, 0, 0, "
                       "1, 2, p.row_id FROM p, generate_series(1, 30)")
            .arg(longName)
            .arg(patientID)
            .arg(doctorID)));
    // Chosen after the insert, so that the search counts the new product.
    list->setSearchCategorySelection(10);
    PieChartViewController *pie = office->pieChartViewController();
    CORVAN_TRY_COMPARE(pie->points().size(), 10);
    office->chartPickerPressed(1);
    for (const int width : {760, 1400}) {
        SCOPED_TRACE(width);
        office->view()->resize(width, 560);
        office->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(office->view()));
        // Lets the layout for the new size take effect before anything is measured.
        QCoreApplication::processEvents();
        PieChartLegend *legend = pie->legend();
        ASSERT_EQ(legend->entries().size(), 10);
        EXPECT_TRUE(legend->entries().first().label.startsWith(longName + QStringLiteral(": ")));
        // The column lies inside the pane, right of the pie, and leaves
        // the pie the larger part.
        const QRect column(legend->parentWidget()->mapTo(pie->view(), QPoint()), legend->size());
        EXPECT_TRUE(pie->view()->rect().contains(column));
        EXPECT_GE(column.left(), pie->chartView()->geometry().right());
        EXPECT_GT(pie->chartView()->width(), column.width());
        // Every label whole, each line within the column.
        const QFontMetrics metrics(legend->font());
        for (qsizetype i = 0; i < legend->entries().size(); ++i) {
            const QStringList lines = legend->linesOfEntry(i, legend->width());
            // Joined with nothing between them, the lines have to give the label back, so a break
            // may drop no character, not even the space it falls on.
            EXPECT_EQ(lines.join(QString()), legend->entries()[i].label);
            // Trimmed, because a space left at the end of a line takes no visible room and
            // shouldn't count as too wide.
            for (const QString &line : lines)
                EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), legend->width()) << line.toStdString();
        }
        // Here the long name can't fit on one line; without this check the ones above could pass
        // on labels that were never broken.
        if (width == 760) {
            EXPECT_GT(legend->linesOfEntry(0, legend->width()).size(), 1);
        }
        Screenshots::saveLightAndDark(office->view(),
                                      QStringLiteral("office-stats-pie-legend-%1").arg(width));
    }
}

// A step starts from the period the case before it left: last year gives 2025, then the steps lead
// to 2026, 2027 and back to 2026. Moving a case means new dates for those after it.
TEST_F(OfficeStatsTest, quickRangesAndYearStepsSearchOnlyTheWholeNewPeriod)
{
    ManualClock clock {QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    list->setClock(&clock);
    // The period of every search the list starts.
    const auto period = [](const QDate &start, const QDate &end) {
        return start.toString(Qt::ISODate) + QStringLiteral("..") + end.toString(Qt::ISODate);
    };
    QStringList searched;
    // Takes the period as it stands at the moment of the signal, which is what would show a
    // half-changed one.
    QObject::connect(list, &OfficeStatsSearchTableViewController::searchChanged, list,
                     [&] { searched.append(period(list->startDate().date(), list->endDate().date())); });
    // Gives back a function that reads the stepper when it is called and not when the table is
    // built. The amount is copied, since the parameter is gone by then.
    const auto step = [&](int by) {
        return [&, by] { list->setYearStepperValue(list->yearStepperValue() + by); };
    };
    // The ranges here end with the period and not with the clock's day: this month runs to 31
    // December though the clock says the 13th.
    const struct
    {
        const char *name;
        std::function<void()> change;
        QDate start, end;
    } cases[] = {
        {"this month", [&] { list->setToThisMonth(); }, QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {"last year", [&] { list->setToLastYear(); }, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {"a year ahead", step(1), QDate(2026, 1, 1), QDate(2026, 12, 31)},
        {"another year ahead", step(1), QDate(2027, 1, 1), QDate(2027, 12, 31)},
        {"a year back", step(-1), QDate(2026, 1, 1), QDate(2026, 12, 31)},
        {"all years start in 1970", [&] { list->setToAllYears(); }, QDate(1970, 1, 1), QDate(2026, 12, 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        searched.clear();
        c.change();
        EXPECT_EQ(list->startDate().date(), c.start);
        EXPECT_EQ(list->endDate().date(), c.end);
        // Both ends at once: no search for a period half changed.
        searched.removeDuplicates();
        // Repeats of one period are allowed, but a step that moved the start alone would add
        // 2026-01-01..2025-12-31 and fail. An empty list fails too, so at least one search is
        // required.
        EXPECT_EQ(searched, QStringList {period(c.start, c.end)});
    }
    // The list outlives the local clock and must not keep a pointer to it.
    list->setClock(nullptr);
}

} // namespace OfficeStatsTests
