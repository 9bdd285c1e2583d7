// A package of 100 price-list items added to the charges of a visit.
// Figures, each the median of the runs: `add_ms`, from adding the package
// until its 100 charge rows, with their products' names, and the grand
// total are shown (the table's rows and the total drawn: the paints the
// change asks for, which leave the rest of the window as it was); `read_ms`,
// the package's items read alone through the same data layer and the same
// statement, which brings their products' names as the rows need them
// (`add_vs_read`, target at most 2).
//
// Beside them, what drawing alone costs, so that the figure can be read:
// `listed_ms`, the same add until the list holds the rows and the total (its
// table laid out; the window's layout and drawing still to come);
// `repaint_ms`, the same table drawn once more with nothing changed, and
// `floor_vs_read`, the read and that one drawing against the read: the least
// any list that draws these rows could reach; `stock_ms`, the toolkit's own
// table over a plain model of the same rows' texts (no data layer, no money)
// in a window of the same size, from inserting the rows until drawn. Needs
// the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingChargeEntryTableViewController.h"
#include "billing/screens/BillingScreensHost.h"
#include "records/CorvanPriceListPackage.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uilists/KRTableView.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using CorvanBench::Clock;
using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::ms;

constexpr int Items = 100;

// Whether each of the widgets was drawn while the rows were complete: a paint
// of rows still waiting for their products' names does not count. The time
// the watch spends asking (every row's name, the grand total) is its own,
// not the list's: it is kept apart.
class PaintWatch : public QObject
{
public:
    PaintWatch(const QList<QWidget *> &widgets, std::function<bool()> complete)
        : m_widgets(widgets)
        , m_complete(std::move(complete))
    {
        for (QWidget *widget : widgets)
            widget->installEventFilter(this);
    }
    bool allPainted() const { return m_painted.size() == m_widgets.size(); }
    Clock::duration asking() const { return m_asking; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_painted.contains(watched))
            return false;
        if (!m_wasComplete) {
            // Complete rows stay complete: asked until they are.
            const Clock::time_point asked = Clock::now();
            m_wasComplete = m_complete();
            m_asking += Clock::now() - asked;
        }
        if (m_wasComplete)
            m_painted.insert(watched);
        return false;
    }

private:
    QList<QWidget *> m_widgets;
    std::function<bool()> m_complete;
    QSet<QObject *> m_painted;
    bool m_wasComplete = false;
    Clock::duration m_asking {};
};

// The rows' texts in a plain model, inserted at once.
class TextRows : public QAbstractTableModel
{
public:
    void insert(const QList<QStringList> &rows)
    {
        beginInsertRows({}, 0, int(rows.size()) - 1);
        m_rows = rows;
        endInsertRows();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows[index.row()][index.column()]) : QVariant();
    }

private:
    QList<QStringList> m_rows;
};

// Processes events until the widgets have been drawn (complete: from the
// start); false after 30 s.
bool waitUntilDrawn(const PaintWatch &drawn)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(30000);
    while (!drawn.allPainted() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return drawn.allPainted();
}

// The stock table showing the rows' texts, from their insertion until drawn.
double stockTableMilliseconds(const QList<QStringList> &rows, int rowHeight)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new QTableView(&window);
    TextRows model;
    table->setModel(&model);
    table->setWordWrap(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    window.resize(800, 500);
    window.show();
    QCoreApplication::processEvents();
    PaintWatch drawn({table->viewport()}, [] { return true; });
    const Clock::time_point began = Clock::now();
    model.insert(rows);
    const bool done = waitUntilDrawn(drawn);
    const double elapsed = ms(Clock::now() - began);
    table->setModel(nullptr);
    return done ? elapsed : -1;
}

class ChargingRights : public BillingScreensHost
{
public:
    Rights rights() const override
    {
        Rights all;
        all.superuser = true;
        all.modifyBilling = true;
        all.accessPatientBillingView = true;
        return all;
    }
};

void PackageOfAHundredItemsAddedToTheCharges(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    if (!CorvanBench::loadRows(
            "INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Lind');"
            "INSERT INTO product (name, type) SELECT 'Product ' || g, 2 FROM generate_series(1, 100) g;"
            "INSERT INTO price_list (name) VALUES ('Standard');"
            "INSERT INTO price_list_item (price_list_id, product_id, unit_charge, tax1_status, tax2_status, "
            "duration, transaction_type, to_collect) SELECT (SELECT max(row_id) FROM price_list), row_id, "
            "10 + row_id % 90, row_id % 2, 0, 15, 2, 1 FROM product;"
            "INSERT INTO price_list_package (name) VALUES ('Visit');"
            "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) SELECT "
            "(SELECT max(row_id) FROM price_list_package), row_id, 1 + row_id % 3 FROM price_list_item")) {
        state.SkipWithError("the package could not be made");
        return;
    }
    CorvanPriceListPackage package;
    package.rowID = db.scalar(QStringLiteral("SELECT max(row_id) FROM price_list_package")).toInt();
    if (db.scalar(QStringLiteral("SELECT count(*) FROM price_list_package_item")).toInt() != Items) {
        state.SkipWithError("another package than meant");
        return;
    }
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    TestDataLayerSource source(db);
    Globals::sharedInstance().setLoginManager(&source);
    ChargingRights rights;
    BillingScreensHost::setShared(&rights);
    QString error;
    if (!source.connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const qint32 patientID = db.scalar(QStringLiteral("SELECT max(row_id) FROM person")).toInt();

    std::vector<double> added, listed, read, ratios, repainted, floors, stock;
    for (auto _ : state) {
        std::unique_ptr<BillingChargeEntryTableViewController> charges(
            create<BillingChargeEntryTableViewController>());
        charges->setChargePatientID(patientID);
        charges->view()->resize(800, 500);
        charges->view()->show();
        QCoreApplication::processEvents();
        const auto complete = [&] {
            if (charges->chargeRows().size() != Items || !(charges->grandTotal() > Decimal()))
                return false;
            for (const auto &row : charges->chargeRows())
                if (row->productNameIsMissing())
                    return false;
            return true;
        };
        PaintWatch drawn({charges->tableView()->viewport(), charges->grandTotalLabel()}, complete);

        const Clock::time_point began = Clock::now();
        charges->addPriceListItemsAssociatedWithPackage(package);
        listed.push_back(ms(Clock::now() - began));
        // Until the rows and the total have been drawn, complete.
        if (!waitUntilDrawn(drawn)) {
            state.SkipWithError("the package's rows were not drawn");
            break;
        }
        added.push_back(ms(Clock::now() - began - drawn.asking()));

        PaintWatch again({charges->tableView()->viewport()}, [] { return true; });
        const Clock::time_point repainting = Clock::now();
        charges->tableView()->viewport()->update();
        if (!waitUntilDrawn(again)) {
            state.SkipWithError("the rows were not drawn again");
            break;
        }
        repainted.push_back(ms(Clock::now() - repainting));

        const Clock::time_point reading = Clock::now();
        QDError readError;
        const auto items =
            CorvanQueryAdditions(*source.queriesInstance())
                .priceListItemsAssociatedWithPriceListPackageIDResults(package.rowID, &readError);
        read.push_back(ms(Clock::now() - reading));
        if (!items || items->size() != Items) {
            state.SkipWithError("the package's items were not read");
            break;
        }
        ratios.push_back(added.back() / read.back());
        floors.push_back((read.back() + repainted.back()) / read.back());
        state.SetIterationTime(added.back() / 1000);

        QList<QStringList> texts;
        for (const auto &row : charges->chargeRows())
            texts << QStringList {row->productNameString(),
                                  row->valueForKey(QStringLiteral("multilineChargesString")).toString(),
                                  row->multilineUnitsAndTotalString().value_or(QString()),
                                  row->multilineCommentString().value_or(QString())};
        const int rowHeight = charges->tableView()->verticalHeader()->defaultSectionSize();
        charges.reset();
        QCoreApplication::processEvents();
        stock.push_back(stockTableMilliseconds(texts, rowHeight));
    }
    BillingScreensHost::setShared(nullptr);
    Globals::sharedInstance().setLoginManager(nullptr);
    if (added.empty())
        return;
    state.counters["add_ms"] = median(added);
    state.counters["read_ms"] = median(read);
    state.counters["add_vs_read"] = median(ratios);
    state.counters["listed_ms"] = median(listed);
    state.counters["repaint_ms"] = median(repainted);
    state.counters["floor_vs_read"] = median(floors);
    state.counters["stock_ms"] = median(stock);
}

BENCHMARK(PackageOfAHundredItemsAddedToTheCharges)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(21);

} // namespace
