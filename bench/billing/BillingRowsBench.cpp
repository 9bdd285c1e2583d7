// The billing screens' rows against the queries they stand on.
//
// LedgerRowsFromResults: a patient's ledger of 2,000 rows, 100 of them
// reimbursing another. Each sample takes the ledger query's results and
// makes every row object with all its texts, the reimbursed rows handed in
// from one query over their IDs (`rows_cpu_ms`); the floor is the same
// ledger query sent through libpq and read to its last value
// (`libpq_ms`), `vs_libpq` the median ratio (target at most 3). A ledger
// list over the 2,000 rows is also filled once, and `live_queries` counts
// the live queries it runs (target 2, whatever the number of
// reimbursements).
//
// PackageAddedToChargeList: a package of 100 items added to a charge list,
// until its rows and grand total are shown (`add_cpu_ms`), against reading
// the package's items alone (`read_cpu_ms`); `vs_read` the median ratio
// (target at most 2). Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "LiveLatency.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingChargeEntryTableViewController.h"
#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "billing/screens/PatientTransactionTableViewController.h"
#include "billing/screens/ReimbursedLedgerRows.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uilists/KRTableView.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

using CorvanBench::database;
using CorvanBench::median;
using CorvanBench::threadMilliseconds;

class AllBillingRights : public BillingScreensHost
{
public:
    // The four values go by position, so a right added to Rights has to be granted here as well if
    // these screens are to have it.
    Rights rights() const override { return {true, true, true, true}; }
};

// The data layer published for the screens, with every billing right.
struct Screens
{
    // A failed connection does not throw: it leaves `connected` false and the reason in `error`,
    // which the caller has to check before using the screens. The destructor then still runs and
    // takes the globals back.
    explicit Screens(CorvanTest::TestDatabase &db)
        : source(db)
    {
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&source);
        // The host is published as a pointer to this object's own member, as is the data source
        // above. A Screens must therefore stay where it was made and outlive whatever uses the
        // globals.
        BillingScreensHost::setShared(&rights);
        connected = source.connectAndPublish(&error);
    }
    // The body runs before the members are destroyed, so the globals are cleared while `source`
    // and `rights` still exist and are not left pointing at dead objects.
    ~Screens()
    {
        BillingScreensHost::setShared(nullptr);
        Globals::sharedInstance().setLoginManager(nullptr);
    }
    TestDataLayerSource source;
    AllBillingRights rights;
    QString error;
    bool connected = false;
};

// Seeds the rows once, fills one ledger list to count its queries, then takes the samples. The
// floor is elapsed time and so includes waiting for the server; the row objects are charged with
// the thread's own time.
void LedgerRowsFromResults(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    QString error;
    // 1,900 charges plus 100 rows that reverse the lowest-numbered ones make the 2,000 checked for
    // below. For g = 4 the charge is 14 with 2 units, type 6, at 04:00 on 1 January; its reversal
    // is -14 with 1 unit, type 4, a day later. max(row_id) picks the row inserted just before, so
    // the order of the statements matters.
    if (!db.exec(QStringLiteral(
                     "INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Ledger'); "
                     "INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) SELECT max(row_id), "
                     "'ledger', 'Dr Ledger', true, true FROM person; "
                     "INSERT INTO product (name, type) VALUES ('Crown', 1); "
                     "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
                     "transaction_type, product_id, comment) SELECT (SELECT max(row_id) FROM person), "
                     "(SELECT max(row_id) FROM staff), timestamp '2024-01-01' + g * interval '1 hour', "
                     "10 + g % 90, 1.30, 0.50, 1 + g % 3, CASE WHEN g % 4 = 0 THEN 6 ELSE 2 END, "
                     "(SELECT max(row_id) FROM product), 'visit ' || g FROM generate_series(1, 1900) g; "
                     "INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
                     "transaction_type, product_id, reimburses_id) SELECT t.patient_id, t.doctor_id, "
                     "t.date + interval '1 day', -t.amount, -t.tax1, -t.tax2, 1, 4, t.product_id, t.row_id "
                     "FROM patient_transaction t ORDER BY t.row_id LIMIT 100; ANALYZE"),
                 &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    Screens screens(db);
    if (!screens.connected) {
        state.SkipWithError(qPrintable(screens.error));
        return;
    }
    const qint32 patientID = db.scalar(QStringLiteral("SELECT max(row_id) FROM person")).toInt();
    CorvanQueries *queries = screens.source.queriesInstance();
    CorvanTest::Connection other = db.connect();
    if (!other) {
        state.SkipWithError("no second connection");
        return;
    }
    // The floor sends this query's own text with the patient's ID as its one parameter, so both
    // sides ask the server the same thing.
    const std::shared_ptr<QDQuery> ledger = queries->patientBillingTableViewDataWithPatientID(patientID);
    const QByteArray sql = ledger->sqlWithTokens().toUtf8();
    const QByteArray patient = QByteArray::number(patientID);

    // The ledger list over every row: its own query and one for all the
    // rows its reimbursements reimburse.
    {
        // The list lives in this block alone, so it is gone before the first sample is timed.
        std::unique_ptr<PatientTransactionTableViewController> list(create<PatientTransactionTableViewController>());
        list->view()->resize(1000, 600);
        list->view()->show();
        QList<CorvanPatientTransaction> transactions;
        // One scalar brings all the IDs as a text such as "1,2,3". It takes every transaction in
        // the table, whoever the patient is, so the count of 2,000 below holds only while the
        // table has no other rows.
        for (const QString &id :
             db.scalar(QStringLiteral("SELECT string_agg(row_id::text, ',') FROM patient_transaction"))
                 .split(QLatin1Char(','))) {
            CorvanPatientTransaction only;
            only.rowID = id.toInt();
            transactions << only;
        }
        list->setCorvanPatientTransactions(transactions);
        if (!CorvanBench::sleepInEventLoopUntil(
                [&] {
                    // Both answers are awaited: the list's own rows, and those of the reimbursed
                    // rows' query, whose has_value() tells an answer that has arrived from one
                    // still outstanding.
                    return list->items().size() == 2000 && list->reimbursedRows()->query().rows().has_value();
                },
                60000)) {
            state.SkipWithError("the ledger list did not fill");
            return;
        }
        // Each query is turned into 0 or 1, so 2 means that the list's own query and the one for
        // the reimbursed rows both exist.
        state.counters["live_queries"] =
            double(int(bool(list->viewQuery())) + int(!list->reimbursedRows()->query().isNull()));
    }

    // The ratio is taken within each sample, so its median can differ from the ratio of the two
    // medians. Rows of 30, 20 and 40 ms over floors of 10, 10 and 20 ms give ratios 3, 2 and 2,
    // median 2, while the medians 30 and 10 would give 3.
    std::vector<double> rowsCpu, libpqMs, ratios;
    for (auto _ : state) {
        // The floor: the ledger query through libpq, every value read.
        const double floorStart = threadMilliseconds();
        const auto clockStart = CorvanBench::Clock::now();
        const char *values[] = {patient.constData()};
        // Without types, the server infers the parameter's; without lengths and formats it is read
        // as null-terminated text. The final 0 asks for the results as text too.
        PGresult *result = PQexecParams(other.get(), sql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
        qint64 length = 0;
        // A failed statement has no rows, so it ends in the row count check below.
        const int rows = PQntuples(result), columns = PQnfields(result);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                length += PQgetlength(result, r, c);
        PQclear(result);
        benchmark::DoNotOptimize(length);
        const double floorMs = CorvanBench::ms(CorvanBench::Clock::now() - clockStart);
        (void)floorStart;
        if (rows != 2000) {
            state.SkipWithError("the ledger query through libpq gave another number of rows");
            break;
        }

        const auto results = queries->typedPatientBillingTableViewDataWithPatientID(patientID).execute();
        if (!results || results->size() != 2000) {
            state.SkipWithError("the ledger query failed");
            break;
        }
        // The ledger's results are already in hand here, so fetching them is not charged to the
        // rows. The query for the reimbursed rows further down does fall inside the measured span.
        const double start = threadMilliseconds();
        KRDataObjectList made;
        made.reserve(results->size());
        QStringList reimbursed;
        for (const auto &each : *results) {
            auto row = std::make_shared<PatientBillingTableViewController_DataObject>();
            row->setDataResult(each);
            // Set on the 100 reversing rows and empty on the other 1,900. The IDs are gathered in
            // this first pass so that a single query can fetch all their rows.
            if (each->patientTransaction.reimbursesID)
                reimbursed << QString::number(*each->patientTransaction.reimbursesID);
            made << row;
        }
        // The IDs go as one PostgreSQL array literal, such as {12,15,18}; with none it would be
        // {}, which is a valid empty array.
        const auto reimbursedRows =
            queries
                ->typedPatientBillingTableViewDataWithPatientTransactionIDs(QLatin1Char('{') + reimbursed.join(',')
                                                                              + QLatin1Char('}'))
                .execute();
        // Keyed by transaction ID, so each reversing row finds its counterpart without a search.
        // An ID that is not in the hash yields a null pointer.
        QHash<qint32, std::shared_ptr<const CorvanPatientBillingTableViewDataResult>> byID;
        if (reimbursedRows)
            for (const auto &each : *reimbursedRows)
                byID.insert(*each->patientTransaction.rowID, each);
        qint64 texts = 0;
        for (const std::shared_ptr<KRDataObject> &object : made) {
            // The cast holds because `made` contains nothing but the objects created in the loop
            // above.
            auto *row = static_cast<PatientBillingTableViewController_DataObject *>(object.get());
            if (const auto id = row->reimbursesID())
                row->setReimbursedTransactionDataResult(byID.value(*id));
            // The lengths are summed and handed to DoNotOptimize so that the compiler cannot drop
            // the making of the texts. A missing text counts as empty.
            texts += row->csvFriendlyStringData().value_or(QStringList()).join(QString()).size();
            texts += row->multilineChargesStringValue().value_or(QString()).size();
            texts += row->transactionCreationString().value_or(QString()).size();
            texts += row->reimburseString().value_or(QString()).size();
        }
        benchmark::DoNotOptimize(texts);
        const double spent = threadMilliseconds() - start;
        // The library expects seconds: 30 ms is passed as 0.03. With UseManualTime this value is
        // what it reports for the iteration.
        state.SetIterationTime(spent / 1000);
        rowsCpu.push_back(spent);
        libpqMs.push_back(floorMs);
        ratios.push_back(spent / floorMs);
    }
    // The three lists grow together, so one test covers them. They are empty when the first sample
    // failed, and then there is no median to give.
    if (ratios.empty())
        return;
    state.counters["rows_cpu_ms"] = median(rowsCpu);
    state.counters["libpq_ms"] = median(libpqMs);
    state.counters["vs_libpq"] = median(ratios);
}

void PackageAddedToChargeList(benchmark::State &state)
{
    CorvanTest::TestDatabase &db = database();
    QString error;
    // The WITH clause passes the new price list items' IDs straight into the package. The name
    // filter keeps out products that did not come from this seeding, which would push the package
    // past 100 items. Product 95, for example, costs 10 + 95 % 90 = 15 and has tax1_status 1.
    if (!db.exec(QStringLiteral(
                     "INSERT INTO person (name_first, name_last) VALUES ('Bo', 'Charges'); "
                     "INSERT INTO product (name, type) SELECT 'Item ' || g, 1 + g % 2 FROM "
                     "generate_series(1, 100) g; "
                     "INSERT INTO price_list (name) VALUES ('Visit Prices'); "
                     "INSERT INTO price_list_package (name) VALUES ('Big Visit'); "
                     "WITH items AS (INSERT INTO price_list_item (price_list_id, product_id, unit_charge, "
                     "tax1_status, tax2_status, transaction_type) SELECT (SELECT max(row_id) FROM price_list), "
                     "row_id, 10 + row_id % 90, row_id % 2, 0, 2 FROM product WHERE name LIKE 'Item %' "
                     "RETURNING row_id) INSERT INTO price_list_package_item (price_list_package_id, "
                     "price_list_item_id, units) SELECT (SELECT max(row_id) FROM price_list_package), row_id, "
                     "1 + row_id % 3 FROM items; ANALYZE"),
                 &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    Screens screens(db);
    if (!screens.connected) {
        state.SkipWithError(qPrintable(screens.error));
        return;
    }
    CorvanQueries *queries = screens.source.queriesInstance();
    CorvanPriceListPackage package;
    package.rowID = db.scalar(QStringLiteral("SELECT max(row_id) FROM price_list_package")).toInt();
    // Declared after `screens`, so on every return the list is destroyed first, while the globals
    // it was made under are still set. One list serves all samples and is emptied between them.
    std::unique_ptr<BillingChargeEntryTableViewController> list(create<BillingChargeEntryTableViewController>());
    list->view()->resize(900, 600);
    list->view()->show();
    list->setChargePatientID(db.scalar(QStringLiteral("SELECT max(row_id) FROM person")).toInt());

    std::vector<double> addCpu, readCpu, ratios;
    for (auto _ : state) {
        const double readStart = threadMilliseconds();
        const auto items = CorvanQueryAdditions(*queries).priceListItemsAssociatedWithPriceListPackageIDResults(
            package.rowID);
        const double read = threadMilliseconds() - readStart;
        if (!items || items->size() != 100) {
            state.SkipWithError("the package's items could not be read");
            break;
        }
        benchmark::DoNotOptimize(items);

        const double start = threadMilliseconds();
        list->addPriceListItemsAssociatedWithPackage(package);
        // Handles the events the add left pending, so that their work counts towards this sample.
        QCoreApplication::processEvents();
        // repaint() draws at once, within the measured span, where update() would only ask for a
        // later paint. It has an effect because the view was shown before the loop.
        list->tableView()->viewport()->repaint();
        const Decimal total = list->grandTotal();
        benchmark::DoNotOptimize(total);
        const double spent = threadMilliseconds() - start;
        // Checked after the time was taken, so the counting is not charged to the list.
        if (list->chargeRows().size() != 100) {
            state.SkipWithError("the package gave another number of rows");
            break;
        }
        state.SetIterationTime(spent / 1000);
        addCpu.push_back(spent);
        readCpu.push_back(read);
        ratios.push_back(spent / read);
        // The next sample starts from an empty list; the rows' queries end.
        list->setItems({});
        // The condition is never true, so the event loop runs for the full 50 ms. What emptying
        // the list leaves pending is handled here instead of in the next sample's measured time.
        CorvanBench::sleepInEventLoopUntil([] { return false; }, 50);
    }
    list.reset();
    if (ratios.empty())
        return;
    state.counters["add_cpu_ms"] = median(addCpu);
    state.counters["read_cpu_ms"] = median(readCpu);
    state.counters["vs_read"] = median(ratios);
}

// The fixed count also keeps the library from calling the function several times to find a
// suitable number of iterations; each call would seed the rows again and upset the row counts the
// benchmarks check.
BENCHMARK(LedgerRowsFromResults)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(PackageAddedToChargeList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace
