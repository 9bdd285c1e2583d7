// The office's claim lists and batches on the server: claim and batch rows
// (states, sums, balances to the cent), the claim list's modes, presets and
// state filters with the totals of the rows shown, following another
// workstation; drags of unbatched claims and their drops on batches (all
// or nothing, a claim never in two batches); batch creation and deletion;
// and the office screen's module switch.

#include "InstalledHost.h"
#include "ManualClock.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "SharedServices.h"
#include "blobs/BlobManager.h"

#include "chart/ChartPanelsHost.h"
#include "contacts/PersonSearchHost.h"
#include "insurance/InsuranceClaimAttachmentViewController.h"
#include "insurance/InsuranceClaimChargeTableViewController_DataObject.h"
#include "insurance/InsuranceHost.h"
#include "insurance/InsurancePolicyTableViewController.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "insurance/OfficeUSInsuranceViewController.h"
#include "insurance/PatientInsurancePolicyPanelController.h"
#include "insurance/PatientUSInsuranceViewController.h"
#include "insurance/USInsuranceBatchExportPanelController.h"
#include "insurance/USInsuranceBatchTableViewController.h"
#include "insurance/USInsuranceChargeSummaryTableViewController.h"
#include "insurance/USInsuranceClaimBatching.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "insurance/USInsuranceClaimThumbnailTableViewController.h"
#include "insurance/USInsuranceFatClaimTableViewController.h"
#include "insurance/USInsuranceTableCellView.h"
#include "media/MetablobDataObject.h"
#include "media/OpenPanelPresenter.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRDatePicker.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uipreview/PreviewPanel.h"

#include <QApplication>
#include <QCborMap>
#include <QCborValue>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <QUuid>

#include <thread>

#include <algorithm>

namespace {

using CorvanTest::waitFor;

Decimal amount(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

class ClaimLists : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The tests total whole lists of claims and batches.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&source());
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        followTestSource(source());
        // Printouts go up through the blob cache, named as the login names
        // it. Each test's database is a new one, so its cache takes a
        // database identity of its own, as a login takes the database's.
        static QTemporaryDir cacheFolder;
        ASSERT_TRUE(cacheFolder.isValid());
        cacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheFolder.filePath(QStringLiteral("cache"))));
        source().blobManagerInstance()->setCacheIdentifier(
            QStringLiteral("com.corvan.WorkstationA"), QStringLiteral("I-1"),
            QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Claims dated by the test, not by the server's clock.
        ASSERT_TRUE(database().exec("ALTER TABLE insurance_claim DISABLE TRIGGER fill_server_columns"));
        patient =
            insert("INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Quill') RETURNING row_id");
    }
    void TearDown() override
    {
        lists.clear();
        database().exec("ALTER TABLE insurance_claim ENABLE TRIGGER fill_server_columns");
        Globals::sharedInstance().setLoginManager(nullptr);
        ScreenTest::TearDown();
        if (cacheHome.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheHome);
    }

    QByteArray cacheHome;

    qint32 insert(const QString &sql) { return database().scalar(sql).toInt(); }
    qint32 insert(const char *sql) { return insert(QString::fromLatin1(sql)); }

    // A claim created on the day, printed when asked.
    qint32 claim(const QDate &created, bool printed = false, qint32 person = 0)
    {
        const QString printout =
            printed ? QString::number(insert("INSERT INTO metablob DEFAULT VALUES RETURNING row_id"))
                    : QStringLiteral("NULL");
        return insert(
            QStringLiteral("INSERT INTO insurance_claim (patient_id, date_created, "
                           "cms_1500_printout_metablob_id) VALUES (%1, '%2 10:00', %3) RETURNING row_id")
                .arg(person ? person : patient)
                .arg(created.toString(Qt::ISODate), printout));
    }
    qint32 claim(bool printed = false) { return claim(today(), printed); }
    qint32 charge(qint32 claimID, const char *unitCharge, int units, const char *paid = "0",
                  const char *adjustment = "0")
    {
        return insert(
            QStringLiteral("INSERT INTO insurance_claim_charge (insurance_claim_id, charge, days_units, "
                           "amount_paid, adjustment) VALUES (%1, %2, %3, %4, %5) RETURNING row_id")
                .arg(claimID)
                .arg(QString::fromLatin1(unitCharge))
                .arg(units)
                .arg(QString::fromLatin1(paid), QString::fromLatin1(adjustment)));
    }
    void transfer(qint32 chargeID, const char *unitAmount, int units)
    {
        insert(
            QStringLiteral("INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, units, "
                           "insurance_claim_charge_id) VALUES (%1, now(), %2, 0, 0, %3, %4) RETURNING row_id")
                .arg(patient)
                .arg(QString::fromLatin1(unitAmount))
                .arg(units)
                .arg(chargeID));
    }
    qint32 batch() { return insert("INSERT INTO batch DEFAULT VALUES RETURNING row_id"); }
    void link(qint32 batchID, qint32 claimID)
    {
        insert(
            QStringLiteral("INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) VALUES (%1, %2) "
                           "RETURNING row_id")
                .arg(batchID)
                .arg(claimID));
    }
    int links(const QString &where = QStringLiteral("true"))
    {
        return database()
            .scalar(QStringLiteral("SELECT count(*) FROM batch_insurance_claim WHERE ") + where)
            .toInt();
    }
    QDate today() const { return clock.now().date(); }

    template<class List> List *open(quint32 mode = 0)
    {
        auto *list = create<List>();
        lists.emplace_back(list);
        if constexpr (std::is_same_v<List, USInsuranceClaimTableViewController>) {
            list->setClock(&clock);
            list->view();
            list->setControllerMode(mode);
        } else {
            list->view();
        }
        follow(list);
        list->refreshInterface();
        return list;
    }
    // The patient's insurance tab, shown, with the module still off.
    std::unique_ptr<PatientUSInsuranceViewController> patientTab()
    {
        std::unique_ptr<PatientUSInsuranceViewController> tab(create<PatientUSInsuranceViewController>());
        follow(tab.get());
        tab->view()->resize(900, 640);
        tab->view()->show();
        return tab;
    }
    CorvanPerson patientPerson() const
    {
        CorvanPerson person;
        person.rowID = patient;
        return person;
    }
    USInsuranceClaimTableViewController *officeList()
    {
        USInsuranceClaimTableViewController *list =
            open<USInsuranceClaimTableViewController>(USInsuranceClaimTableViewController::DateRangeClaims);
        list->setToThisMonth();
        return list;
    }

    template<class Row> static std::shared_ptr<Row> row(KRTableViewController *list, qint64 id)
    {
        for (const auto &object : list->items())
            if (object->rowID() == id)
                return std::static_pointer_cast<Row>(object);
        return nullptr;
    }
    // The picture the list draws beside a claim's number.
    static QImage statusPicture(KRTableViewController *list, qint64 id)
    {
        const QAbstractItemModel *model = list->tableView()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (list->controllerArrangedObjects().at(r)->rowID() == id)
                return model->data(model->index(r, 0), Qt::DecorationRole).value<QImage>();
        }
        return QImage();
    }
    static QList<qint64> shownIDs(KRTableViewController *list)
    {
        QList<qint64> ids;
        for (const auto &object : list->controllerArrangedObjects())
            ids << object->rowID().value_or(0);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    ManualClock clock {QDateTime(QDate(2026, 6, 17), QTime(9, 0))};
    ScriptedAlertPresenter alerts;
    qint32 patient = 0;
    std::vector<std::unique_ptr<KRTableViewController>> lists;
};

using ClaimRow = USInsuranceClaimTableViewController_DataObject;
using BatchRow = USInsuranceBatchTableViewController_DataObject;

TEST_F(ClaimLists, claimRowsDeriveStatesSumsAndOutstandingBalancesExactly)
{
    const struct
    {
        const char *name;
        bool printed;
        bool batched;
        // charges: unit charge, units, paid (stored negative), adjustment;
        // transfers: unit amount, units (of the first charge).
        QList<std::tuple<const char *, int, const char *, const char *>> charges;
        QList<std::pair<const char *, int>> transfers;
        const char *total, *paid, *outstanding;
        bool isPaid;
    } cases[] = {
        {"chargeless", false, false, {}, {}, "0", "0", "0", false},
        {"the worked example",
         false,
         false,
         {{"60.00", 2, "-80.00", "-10.00"}},
         {{"15.00", 2}},
         "120",
         "-80",
         "0",
         true},
        {"printed and batched", true, true, {{"40.00", 1, "0", "0"}}, {}, "40", "0", "40", false},
        {"batched, never exported", false, true, {{"25.00", 4, "0", "0"}}, {}, "100", "0", "100", false},
        {"payments that cancel out",
         false,
         false,
         {{"30.00", 1, "-20.00", "0"}, {"10.00", 1, "20.00", "0"}},
         {},
         "40",
         "0",
         "40",
         false},
        {"overpaid", false, false, {{"50.00", 1, "-70.00", "0"}}, {}, "50", "-70", "-20", true},
        {"cents that never round",
         false,
         false,
         {{"0.10", 3, "-0.29", "0"}, {"0.01", 1, "0", "-0.01"}},
         {{"0.005", 1}},
         "0.31",
         "-0.29",
         "0.005",
         true},
    };
    QHash<qint32, int> caseOf;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        const qint32 id = claim(c.printed);
        if (c.batched)
            link(batch(), id);
        qint32 first = 0;
        for (const auto &[unit, units, paid, adjustment] : c.charges) {
            const qint32 chargeID = charge(id, unit, units, paid, adjustment);
            first = first ? first : chargeID;
        }
        for (const auto &[unit, units] : c.transfers)
            transfer(first, unit, units);
        caseOf.insert(id, i);
    }
    USInsuranceClaimTableViewController *list = officeList();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == qsizetype(std::size(cases)); }));
    for (auto it = caseOf.cbegin(); it != caseOf.cend(); ++it) {
        const auto &c = cases[it.value()];
        SCOPED_TRACE(c.name);
        const auto claimRow = row<ClaimRow>(list, it.key());
        ASSERT_TRUE(claimRow);
        EXPECT_EQ(claimRow->hasPrintout(), c.printed);
        EXPECT_EQ(claimRow->sentElectronically(), c.batched);
        EXPECT_EQ(claimRow->isProcessed(), c.printed || c.batched);
        EXPECT_EQ(claimRow->canEdit(), !(c.printed || c.batched));
        EXPECT_EQ(claimRow->isPaid(), c.isPaid);
        EXPECT_EQ(claimRow->isProcessedAndUnpaid(), (c.printed || c.batched) && !c.isPaid);
        EXPECT_EQ(claimRow->sumChargesTotalCharge(), amount(c.total));
        EXPECT_EQ(claimRow->sumChargesAmountPaid(), amount(c.paid));
        EXPECT_EQ(claimRow->outstandingBalance(), amount(c.outstanding));
        EXPECT_EQ(claimRow->result()->chargesCount.value_or(-1), c.charges.size());
        EXPECT_EQ(claimRow->processStatusImageName(),
                  c.printed ? "printout" : (c.batched ? "electric_template" : ""));
        EXPECT_EQ(claimRow->claimNumberString(), QStringLiteral("Claim: %1").arg(it.key()));
        // Payments read positive; what is owed keeps its sign.
        ASSERT_TRUE(claimRow->sumChargesAmountPaidAttrString());
        EXPECT_EQ(claimRow->valueForKey(QStringLiteral("sumChargesAmountPaidString")).toString(),
                  claimRow->sumChargesAmountPaidAttrString()->string());
    }
}

// The status picture: the printout's view model is made once per printout
// and follows a replaced or removed printout; without one the electronic
// picture or that of no status, shown beside the claim's number.
TEST_F(ClaimLists, aClaimsStatusPictureFollowsItsPrintout)
{
    const qint32 printed = claim(true);
    const qint32 batched = claim();
    const qint32 plain = claim();
    link(batch(), batched);
    USInsuranceClaimTableViewController *list = officeList();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3; }));
    const auto printedRow = row<ClaimRow>(list, printed);
    ASSERT_TRUE(printedRow && printedRow->printoutMetablobDataObject());
    const qint32 firstPrintout =
        database()
            .scalar(QStringLiteral("SELECT cms_1500_printout_metablob_id FROM insurance_claim "
                                   "WHERE row_id = %1")
                        .arg(printed))
            .toInt();
    MetablobDataObject *model = printedRow->printoutMetablobDataObject();
    EXPECT_EQ(model->metablobRowID(), firstPrintout);
    EXPECT_FALSE(row<ClaimRow>(list, batched)->printoutMetablobDataObject());

    const auto decoration = [&](qint32 id) { return statusPicture(list, id); };
    const QImage electric = decoration(batched), none = decoration(plain);
    EXPECT_FALSE(electric.isNull());
    EXPECT_FALSE(none.isNull());
    EXPECT_NE(electric, none);
    EXPECT_LE(std::max(electric.width(), electric.height()), 18);

    // A change elsewhere in the claim keeps the printout's view model.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET comment = 'Crown' WHERE row_id = %1").arg(printed)));
    ASSERT_TRUE(waitFor([&] { return printedRow->insuranceClaim()->comment == QStringLiteral("Crown"); }));
    EXPECT_EQ(printedRow->printoutMetablobDataObject(), model);
    // Another printout: a view model of it.
    const qint32 secondPrintout = insert("INSERT INTO metablob DEFAULT VALUES RETURNING row_id");
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET cms_1500_printout_metablob_id = %1 WHERE row_id = %2")
            .arg(secondPrintout)
            .arg(printed)));
    ASSERT_TRUE(waitFor([&] {
        return printedRow->printoutMetablobDataObject()
               && printedRow->printoutMetablobDataObject()->metablobRowID() == secondPrintout;
    }));
    // No printout and no batch: the picture of no status.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET cms_1500_printout_metablob_id = NULL WHERE row_id = %1")
            .arg(printed)));
    ASSERT_TRUE(waitFor([&] { return !printedRow->hasPrintout(); }));
    EXPECT_FALSE(printedRow->printoutMetablobDataObject());
    EXPECT_EQ(decoration(printed), none);
}

TEST_F(ClaimLists, batchRowsSumTheirClaimsAndSayWhetherTheyWereExported)
{
    const qint32 empty = batch();
    const qint32 full = batch();
    const qint32 exported =
        insert("INSERT INTO batch (date_sent) VALUES ('2026-06-01 08:30') RETURNING row_id");
    for (const char *paid : {"-30.00", "-50.00"}) {
        const qint32 id = claim();
        charge(id, "45.00", 2, paid);
        link(full, id);
    }
    USInsuranceBatchTableViewController *list = open<USInsuranceBatchTableViewController>();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3; }));
    const auto none = row<BatchRow>(list, empty);
    EXPECT_EQ(none->dateExportedString(), QStringLiteral("Export: Not Exported"));
    EXPECT_FALSE(none->associatedChargesAttrString());
    EXPECT_FALSE(none->sumChargesTotalChargeAttrString());
    EXPECT_FALSE(none->multilineChargesAttrString());
    EXPECT_FALSE(none->insuranceCompanyNameString());
    const auto two = row<BatchRow>(list, full);
    EXPECT_EQ(two->associatedChargesAttrString()->string(), QStringLiteral("Charges: 2"));
    EXPECT_EQ(two->result()->sumChargesTotalCharge, amount("180"));
    // Received as stored: negative.
    EXPECT_EQ(two->result()->sumChargesAmountPaid, amount("-80"));
    EXPECT_TRUE(two->sumChargesAmountPaidAttrString()->string().startsWith(QStringLiteral("Received: ")));
    EXPECT_EQ(two->multilineChargesAttrString()->string().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(row<BatchRow>(list, exported)->isExported());
    EXPECT_NE(row<BatchRow>(list, exported)->dateExportedString(), QStringLiteral("Export: Not Exported"));
}

TEST_F(ClaimLists, everyStateFilterShowsItsClaimsAndTheTotalsCoverOnlyTheRowsShown)
{
    const qint32 unsent = claim();
    const qint32 printed = claim(true);
    const qint32 batched = claim();
    const qint32 both = claim(true);
    const qint32 paid = claim();
    charge(unsent, "100.00", 1);
    charge(printed, "200.00", 1);
    charge(batched, "300.00", 1);
    charge(both, "400.00", 1);
    charge(paid, "500.00", 1, "-500.00");
    const qint32 b = batch();
    for (qint32 id : {batched, both, paid})
        link(b, id);
    USInsuranceClaimTableViewController *list = officeList();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 5; }));
    const struct
    {
        quint32 code;
        QList<qint64> shown;
        const char *total, *printedTotal, *electronic, *unsentTotal;
    } codes[] = {
        {0, {unsent, printed, batched, both, paid}, "1500", "600", "1200", "100"},
        {1, {unsent}, "100", "0", "0", "100"},
        {2, {printed, both}, "600", "600", "400", "0"},
        {3, {batched, both, paid}, "1200", "400", "1200", "0"},
        {4, {printed, batched, both}, "900", "600", "700", "0"},
        {5, {paid}, "500", "0", "500", "0"},
    };
    for (const auto &c : codes) {
        SCOPED_TRACE(c.code);
        list->setTargetedClaimType(c.code);
        EXPECT_EQ(shownIDs(list), c.shown);
        EXPECT_EQ(list->totalClaims(), amount(c.total));
        EXPECT_EQ(list->totalPrintedClaims(), amount(c.printedTotal));
        EXPECT_EQ(list->totalElectronicClaims(), amount(c.electronic));
        EXPECT_EQ(list->totalUnsentClaims(), amount(c.unsentTotal));
        EXPECT_EQ(list->hasCulledDataSet(), c.code != 0);
    }
    // The search and the state filter both hold.
    list->setTargetedClaimType(2);
    list->setPredicateSearchString(QStringLiteral("400"));
    EXPECT_EQ(shownIDs(list), QList<qint64>({both}));
    EXPECT_EQ(list->totalClaims(), amount("400"));
    // A new mode shows every state again, without search.
    list->setControllerMode(USInsuranceClaimTableViewController::DateRangeClaims);
    EXPECT_EQ(list->targetedClaimType(), 0u);
    EXPECT_EQ(shownIDs(list).size(), 5);
}

TEST_F(ClaimLists, eachModeShowsItsClaimsAndThePresetsCountFromTheListsClock)
{
    const qint32 lastYear = claim(QDate(2025, 11, 3));
    const qint32 january = claim(QDate(2026, 1, 31));
    const qint32 lastMonth = claim(QDate(2026, 5, 31));
    const qint32 todays = claim(QDate(2026, 6, 17));
    const qint32 stranger = insert("INSERT INTO person (name_last) VALUES ('Other') RETURNING row_id");
    const qint32 strangers = claim(QDate(2026, 6, 1), false, stranger);
    const qint32 b = batch();
    link(b, january);
    link(b, strangers);

    USInsuranceClaimTableViewController *list = officeList();
    using List = USInsuranceClaimTableViewController;
    const struct
    {
        const char *name;
        void (List::*preset)();
        QList<qint64> shown;
    } presets[] = {
        {"today", &List::setToToday, {todays}},
        {"this month", &List::setToThisMonth, {todays, strangers}},
        {"last month", &List::setToLastMonth, {lastMonth}},
        {"this year", &List::setToThisYear, {january, lastMonth, todays, strangers}},
        {"last year", &List::setToLastYear, {lastYear}},
        {"past twelve months",
         &List::setToPastTwelveMonths,
         {lastYear, january, lastMonth, todays, strangers}},
        {"all years", &List::setToAllYears, {lastYear, january, lastMonth, todays, strangers}},
    };
    ASSERT_TRUE(waitFor([&] { return list->earliestClaimDate().has_value(); }));
    for (const auto &p : presets) {
        SCOPED_TRACE(p.name);
        (list->*p.preset)();
        QList<qint64> wanted = p.shown;
        std::sort(wanted.begin(), wanted.end());
        ASSERT_TRUE(waitFor([&] { return list->isCurrent() && shownIDs(list) == wanted; }));
    }
    list->setToThisMonth();
    list->stepBackOneYear();
    EXPECT_EQ(list->startDate().date(), QDate(2025, 6, 1));
    EXPECT_EQ(list->endDate().date(), QDate(2025, 6, 30));
    // A start after the end shows nothing; no date means now.
    list->setStartDate(QDateTime(QDate(2026, 7, 1), QTime(0, 0)));
    list->setEndDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(waitFor([&] { return list->isCurrent() && list->items().isEmpty(); }));
    list->setEndDate(QDateTime());
    EXPECT_EQ(list->endDate(), clock.now());

    CorvanPerson person;
    person.rowID = patient;
    List *patients = open<List>(List::PatientClaims);
    patients->setCurrentPerson(person);
    ASSERT_TRUE(waitFor([&] { return patients->items().size() == 4; }));
    EXPECT_FALSE(row<ClaimRow>(patients, strangers));
    CorvanBatch held;
    held.rowID = b;
    List *batchClaims = open<List>(List::BatchClaims);
    batchClaims->setCurrentBatch(held);
    ASSERT_TRUE(waitFor([&] { return batchClaims->items().size() == 2; }));
    EXPECT_EQ(shownIDs(batchClaims), QList<qint64>({january, strangers}));
    EXPECT_TRUE(open<List>(List::NoClaims)->items().isEmpty());

    // A double click opens the claim's patient: the program selects him and
    // is asked for the claim on his tab.
    struct SelectionHost : PersonSearchHost
    {
        void updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person) override
        {
            selected.append(person ? person->rowID.value_or(0) : 0);
        }
        QList<qint64> selected;
    } host;
    PersonSearchHost::setShared(&host);
    QList<std::pair<qint64, qint64>> requested;
    QObject::connect(batchClaims, &List::patientClaimRequested,
                     [&](const CorvanPerson &asked, qint32 claimRowID) {
                         requested.append({asked.rowID.value_or(0), claimRowID});
                     });
    batchClaims->selectItemsWithRowIDs({strangers}, false);
    emit batchClaims->controllerTableViewDoubleClicked(batchClaims);
    PersonSearchHost::setShared(nullptr);
    EXPECT_EQ(host.selected, QList<qint64>({stranger}));
    EXPECT_EQ(requested, (QList<std::pair<qint64, qint64>>({{stranger, strangers}})));
}

TEST_F(ClaimLists, aClaimAnotherWorkstationAddsOrPaysAppearsWithoutAResetAndTheSelectionStays)
{
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    const qint32 first = claim();
    const qint32 chargeID = charge(first, "80.00", 1);
    USInsuranceClaimTableViewController *list = officeList();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 1; }));
    list->selectItemsWithRowIDs({first}, false);
    const std::shared_ptr<KRDataObject> kept = list->items().first();
    ASSERT_TRUE(other.exec(
        QStringLiteral("UPDATE insurance_claim_charge SET amount_paid = -80 WHERE row_id = %1;"
                       "INSERT INTO insurance_claim (patient_id, date_created) VALUES (%2, '%3 11:00')")
            .arg(chargeID)
            .arg(patient)
            .arg(today().toString(Qt::ISODate))));
    ASSERT_TRUE(waitFor([&] {
        const auto paidRow = row<ClaimRow>(list, first);
        return list->items().size() == 2 && paidRow && paidRow->isPaid();
    }));
    EXPECT_EQ(row<ClaimRow>(list, first).get(), kept.get());
    EXPECT_EQ(list->selectedInsuranceClaims().size(), 1);
    EXPECT_EQ(list->selectedInsuranceClaims().first().rowID, first);
    EXPECT_EQ(list->totalClaims(), amount("80"));
}

TEST_F(ClaimLists, dragsCarryOnlyUnbatchedClaimsOfThisProcessAndDropsLinkThemToTheBatch)
{
    const qint32 loose = claim();
    const qint32 alsoLoose = claim();
    const qint32 held = claim();
    const qint32 target = batch();
    const qint32 other = batch();
    link(other, held);
    USInsuranceClaimTableViewController *list = officeList();
    USInsuranceBatchTableViewController *batches = open<USInsuranceBatchTableViewController>();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3 && batches->items().size() == 2; }));

    // Batched claims never travel; a mixed selection carries the others.
    list->selectItemsWithRowIDs({held}, false);
    EXPECT_EQ(list->dataSource()->mimeData({list->dataSource()->index(0, 0)}), nullptr);
    list->selectItemsWithRowIDs({loose, held, alsoLoose}, false);
    std::unique_ptr<QMimeData> data(list->dataSource()->mimeData({list->dataSource()->index(0, 0)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(USInsuranceClaimBatching::claimRowIDs(data.get()).value_or(QList<qint32>()).size(), 2);

    // The same IDs under another process's mark are refused.
    QCborMap forged = QCborValue::fromCbor(data->data(USInsuranceClaimBatching::UnbatchedClaimsType)).toMap();
    forged.insert(QStringLiteral("origin"), QStringLiteral("another-process"));
    QMimeData foreign;
    foreign.setData(USInsuranceClaimBatching::UnbatchedClaimsType, QCborValue(forged).toCbor());
    EXPECT_FALSE(USInsuranceClaimBatching::claimRowIDs(&foreign));

    KRDataSourceArrayController *model = batches->dataSource();
    int targetRow = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->dataObjectAtRow(r)->rowID() == target)
            targetRow = r;
    ASSERT_GE(targetRow, 0);
    const QModelIndex onto = model->index(targetRow, 0);
    EXPECT_FALSE(model->canDropMimeData(&foreign, Qt::CopyAction, -1, -1, onto));
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::CopyAction, targetRow, 0, QModelIndex()));
    ASSERT_TRUE(model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, onto));
    EXPECT_TRUE(model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, onto));
    EXPECT_EQ(links(QStringLiteral("batch_id = %1").arg(target)), 2);
    ASSERT_TRUE(waitFor([&] {
        const auto looseRow = row<ClaimRow>(list, loose);
        return looseRow && looseRow->sentElectronically();
    }));

    // The batch's own claim list takes drops between its rows only.
    CorvanBatch otherBatch;
    otherBatch.rowID = other;
    USInsuranceClaimTableViewController *batchClaims = open<USInsuranceClaimTableViewController>(2);
    batchClaims->setCurrentBatch(otherBatch);
    const qint32 late = claim();
    std::unique_ptr<QMimeData> lateData(USInsuranceClaimBatching::mimeDataForClaims({late}));
    ASSERT_TRUE(waitFor([&] { return batchClaims->items().size() == 1; }));
    KRDataSourceArrayController *claimsModel = batchClaims->dataSource();
    EXPECT_FALSE(
        claimsModel->canDropMimeData(lateData.get(), Qt::CopyAction, -1, -1, claimsModel->index(0, 0)));
    EXPECT_TRUE(claimsModel->dropMimeData(lateData.get(), Qt::CopyAction, 1, 0, QModelIndex()));
    EXPECT_EQ(links(QStringLiteral("batch_id = %1 AND insurance_claim_id = %2").arg(other).arg(late)), 1);
    // Not in the office list's range mode.
    EXPECT_FALSE(list->dataSource()->canDropMimeData(lateData.get(), Qt::CopyAction, 0, 0, QModelIndex()));
}

TEST_F(ClaimLists, aDropWhoseSecondLinkFailsLeavesEveryClaimAsBefore)
{
    const qint32 first = claim();
    const qint32 second = claim();
    const qint32 third = claim();
    const qint32 target = batch();
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION claim_lists_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.insurance_claim_id = %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$;"
            "CREATE TRIGGER claim_lists_refuse BEFORE INSERT ON batch_insurance_claim "
            "FOR EACH ROW EXECUTE FUNCTION claim_lists_refuse()")
            .arg(second)));
    const QString before =
        database().scalar("SELECT md5(string_agg(t::text, ',' ORDER BY row_id)) FROM "
                          "(SELECT row_id, cms_1500_printout_metablob_id FROM insurance_claim) t");
    CorvanQueries *queries = source().queriesInstance();
    ASSERT_TRUE(queries);
    const USInsuranceClaimBatching::Outcome outcome =
        USInsuranceClaimBatching::addClaimsToBatch(*queries, {first, second, third}, target);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(links(), 0);
    EXPECT_EQ(database().scalar("SELECT md5(string_agg(t::text, ',' ORDER BY row_id)) FROM "
                                "(SELECT row_id, cms_1500_printout_metablob_id FROM insurance_claim) t"),
              before);
    database().exec("DROP TRIGGER claim_lists_refuse ON batch_insurance_claim");
}

TEST_F(ClaimLists, aClaimBatchedElsewhereSinceTheDragBeganIsSkippedAndReported)
{
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    const qint32 raced = claim();
    const qint32 free = claim();
    const qint32 mine = batch();
    const qint32 theirs = batch();
    std::unique_ptr<QMimeData> data(USInsuranceClaimBatching::mimeDataForClaims({raced, free}));
    // The other workstation drops the same claim into its batch first.
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) "
                                          "VALUES (%1, %2)")
                               .arg(theirs)
                               .arg(raced)));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    const USInsuranceClaimBatching::Outcome outcome = USInsuranceClaimBatching::addClaimsToBatch(
        *source().queriesInstance(), *USInsuranceClaimBatching::claimRowIDs(data.get()), mine);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.alreadyBatched, QList<qint32>({raced}));
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1").arg(raced)), 1);
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1 AND batch_id = %2").arg(free).arg(mine)), 1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Already Batched"));

    // Both at once: the other workstation holds the claim while it links
    // it; this drop waits for it, then reads the link and skips the claim.
    const qint32 contested = claim();
    ASSERT_TRUE(
        other.exec(QStringLiteral("BEGIN; SELECT 1 FROM insurance_claim WHERE row_id = %1 FOR UPDATE; "
                                  "INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) "
                                  "VALUES (%2, %1)")
                       .arg(contested)
                       .arg(theirs)));
    OtherWorkstation watcher(database());
    ASSERT_TRUE(watcher.isConnected());
    std::thread commit([&other, &watcher] {
        // Once this workstation waits for a lock (a few seconds at most).
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000
               && watcher.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                "current_database() AND wait_event_type = 'Lock'"))
                      == QStringLiteral("0"))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        other.exec(QStringLiteral("COMMIT"));
    });
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    const USInsuranceClaimBatching::Outcome together =
        USInsuranceClaimBatching::addClaimsToBatch(*source().queriesInstance(), {contested}, mine);
    commit.join();
    EXPECT_EQ(together.alreadyBatched, QList<qint32>({contested}));
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1").arg(contested)), 1);
}

TEST_F(ClaimLists, aPrintedClaimIsAskedAboutBeforeTheTransactionAndNoLeavesItOut)
{
    const qint32 printed = claim(true);
    const qint32 plain = claim();
    const qint32 target = batch();
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // No
    const auto outcome =
        USInsuranceClaimBatching::addClaimsToBatch(*source().queriesInstance(), {printed, plain}, target);
    EXPECT_TRUE(outcome.succeeded);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Already Printed"));
    EXPECT_EQ(
        alerts.alerts().first().informativeText,
        QStringLiteral("Claim %1 already has a printout. Move the printout to the attachments and add it to "
                       "a batch?")
            .arg(printed));
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1").arg(printed)), 0);
    EXPECT_EQ(links(QStringLiteral("insurance_claim_id = %1").arg(plain)), 1);
}

TEST_F(ClaimLists, batchesAreMadeEmptyAndDeletedWithTheirLinksOrTheRefusalIsReported)
{
    USInsuranceBatchTableViewController *list = open<USInsuranceBatchTableViewController>();
    list->createBatch();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 1; }));
    const auto made = std::static_pointer_cast<BatchRow>(list->items().first());
    EXPECT_EQ(made->dateExportedString(), QStringLiteral("Export: Not Exported"));
    EXPECT_FALSE(made->associatedChargesAttrString());

    const struct
    {
        const char *name;
        bool linked;
        bool refused;
        int answer;
        bool gone;
        QString reported;
    } cases[] = {
        {"cancel", true, false, AlertPresenter::FirstButtonReturn, false, {}},
        {"empty batch", false, false, AlertPresenter::FirstButtonReturn + 1, true, {}},
        {"batch with claims", true, false, AlertPresenter::FirstButtonReturn + 1, true, {}},
        {"refused by the database", true, true, AlertPresenter::FirstButtonReturn + 1, false,
         QStringLiteral("File Deletion Problem")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = batch();
        const qint32 claimID = claim();
        if (c.linked)
            link(id, claimID);
        if (c.refused) {
            ASSERT_TRUE(database().exec(QStringLiteral(
                "CREATE OR REPLACE FUNCTION claim_lists_keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "RAISE EXCEPTION 'kept'; END $$;"
                "CREATE TRIGGER claim_lists_keep BEFORE DELETE ON batch FOR EACH ROW "
                "EXECUTE FUNCTION claim_lists_keep()")));
        }
        ASSERT_TRUE(waitFor([&] { return row<BatchRow>(list, id) != nullptr; }));
        list->selectItemsWithRowIDs({id}, false);
        const qsizetype alertsBefore = alerts.alerts().size();
        alerts.answerNext(c.answer);
        if (!c.reported.isEmpty())
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        list->deleteSelectedBatch();
        EXPECT_EQ(alerts.alerts()[alertsBefore].messageText, QStringLiteral("Delete Batch"));
        EXPECT_EQ(
            database().scalar(QStringLiteral("SELECT count(*) FROM batch WHERE row_id = %1").arg(id)).toInt(),
            c.gone ? 0 : 1);
        EXPECT_EQ(links(QStringLiteral("batch_id = %1").arg(id)), (c.linked && !c.gone) ? 1 : 0);
        EXPECT_EQ(alerts.alerts().size(), alertsBefore + (c.reported.isEmpty() ? 1 : 2));
        if (!c.reported.isEmpty()) {
            EXPECT_EQ(alerts.alerts().last().messageText, c.reported);
        }
        if (c.refused)
            database().exec("DROP TRIGGER claim_lists_keep ON batch");
    }
}

// Each batch row carries its own Export button: a click on it opens that
// row's batch in the export window, whichever row is selected, and an
// exported batch can be exported again; a click beside it opens nothing.
TEST_F(ClaimLists, aBatchRowsExportButtonOpensTheExportWindowOnThatRowsBatch)
{
    const qint32 fresh = batch();
    const qint32 exported =
        insert("INSERT INTO batch (date_sent) VALUES ('2026-06-01 08:30') RETURNING row_id");
    auto *panel = KRWindowController::sharedInstance<USInsuranceBatchExportPanelController>();
    follow(panel);
    follow(panel->window());
    USInsuranceBatchTableViewController *list = open<USInsuranceBatchTableViewController>();
    QWidget *window = list->view();
    window->resize(640, 300);
    window->show();
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }));
    list->selectItemsWithRowIDs({fresh}, false);
    KRTableView *table = list->tableView();
    const auto rowOf = [&](qint32 id) {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (list->dataObjectRepresentingTableRowAtIndex(row)->rowID() == id)
                return row;
        return -1;
    };
    const int row = rowOf(exported);
    ASSERT_GE(row, 0);
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    const QRect button = list->exportButtonRect(cell, row);
    ASSERT_TRUE(cell.contains(button));
    ASSERT_LT(button.right() + 2, cell.right());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(button.right() + 2, button.center().y()));
    EXPECT_FALSE(panel->window()->isVisible());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(waitFor([&] { return panel->window()->isVisible(); }));
    ASSERT_TRUE(panel->currentBatch());
    EXPECT_EQ(panel->currentBatch()->rowID, exported);
    panel->closeWithCode(0);
    ASSERT_TRUE(waitFor([&] { return !panel->window()->isVisible(); }));
}

TEST_F(ClaimLists, theOfficeScreenFollowsTheModuleSwitchAndForwardsItsButtons)
{
    const qint32 printed = claim(true);
    const qint32 unsent = claim();
    charge(printed, "12.50", 2);
    charge(unsent, "7.25", 1);
    auto *screen = create<OfficeUSInsuranceViewController>();
    std::unique_ptr<OfficeUSInsuranceViewController> owner(screen);
    QWidget *window = screen->view();
    follow(screen);
    screen->insuranceClaimTableViewController()->setClock(&clock);
    screen->insuranceClaimTableViewController()->setToThisMonth();
    screen->insuranceClaimTableViewController()->refreshInterface();
    screen->insuranceBatchTableViewController()->refreshInterface();
    window->resize(1100, 720);
    window->show();
    auto *stack = window->findChild<QStackedWidget *>();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->currentWidget(), screen->moduleDisabledView());
    bool asked = false;
    QObject::connect(screen, &OfficeUSInsuranceViewController::enableModuleRequested, [&] { asked = true; });
    screen->enableModuleButton()->click();
    EXPECT_TRUE(asked);
    Screenshots::saveLightAndDark(window, QStringLiteral("OfficeUSInsuranceOff"));
    // The toolbar offer: Cancel opens nothing; Yes the toolbar's palette.
    struct ToolbarHost : InsuranceHost
    {
        void customizeToolbar(QObject *sender) override { senders.append(sender); }
        QList<QObject *> senders;
    } host;
    InsuranceHost::setShared(&host);
    for (const int answer : {AlertPresenter::FirstButtonReturn + 1, AlertPresenter::FirstButtonReturn}) {
        alerts.answerNext(answer);
        screen->modifyToolbarButton()->click();
    }
    InsuranceHost::setShared(nullptr);
    EXPECT_EQ(host.senders, QList<QObject *>({screen}));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Modify Toolbar"));
    EXPECT_EQ(alerts.alerts().first().informativeText,
              QStringLiteral("Do you wish to modify the toolbar to remove the insurance items?"));
    EXPECT_EQ(alerts.alerts().first().buttonTitles,
              QStringList({QStringLiteral("Yes"), QStringLiteral("Cancel")}));
    screen->setInsuranceModuleEnabled(true);
    EXPECT_EQ(stack->currentWidget(), screen->moduleEnabledView());

    // Unprocessed first; the paid button alone is on after a press.
    USInsuranceClaimTableViewController *claims = screen->insuranceClaimTableViewController();
    EXPECT_TRUE(screen->claimStatusTypeButtons()[1]->isChecked());
    ASSERT_TRUE(waitFor([&] { return claims->items().size() == 2; }));
    EXPECT_EQ(shownIDs(claims), QList<qint64>({unsent}));
    EXPECT_EQ(screen->totalClaimsString(), QStringLiteral("Total Claims: $7.25"));
    screen->claimStatusTypeButtons()[2]->click();
    EXPECT_EQ(claims->targetedClaimType(), 2u);
    EXPECT_EQ(std::count_if(screen->claimStatusTypeButtons().cbegin(),
                            screen->claimStatusTypeButtons().cend(),
                            [](QPushButton *b) { return b->isChecked(); }),
              1);
    EXPECT_EQ(screen->totalPrintedClaimsString(), QStringLiteral("Printed Claims: $25.00"));
    screen->claimStatusTypeButtons()[0]->click();
    // The stepper's direction moves the range a year.
    const QDate start = claims->startDate().date();
    screen->yearAheadButton()->click();
    EXPECT_EQ(claims->startDate().date(), start.addYears(1));
    screen->yearBackButton()->click();
    EXPECT_EQ(claims->startDate().date(), start);
    screen->setYearStepperValue(screen->yearStepperValue());
    EXPECT_EQ(claims->startDate().date(), start);
    EXPECT_TRUE(screen->startDateString().startsWith(QStringLiteral("from: ")));
    EXPECT_EQ(screen->startDateButton()->dateValue(), claims->startDate());
    ASSERT_TRUE(waitFor([&] { return claims->items().size() == 2; }));
    // The attachments are those of the one selected claim, none for two.
    InsuranceClaimAttachmentViewController *attachments = screen->insuranceClaimAttachmentViewController();
    ASSERT_TRUE(attachments);
    EXPECT_TRUE(attachments->view()->isVisibleTo(window));
    const auto attachedTo = [&] {
        const auto &claim = attachments->currentInsuranceClaim();
        return claim ? claim->rowID.value_or(0) : 0;
    };
    claims->selectItemsWithRowIDs({printed}, false);
    EXPECT_EQ(attachedTo(), printed);
    EXPECT_TRUE(attachments->canImportFilesFromFileSystem());
    claims->selectItemsWithRowIDs({printed, unsent}, false);
    EXPECT_EQ(attachedTo(), 0);
    EXPECT_FALSE(attachments->canImportFilesFromFileSystem());
    claims->selectItemsWithRowIDs({unsent}, false);
    EXPECT_EQ(attachedTo(), unsent);
    // Only the batch type shows the batches below the claims.
    EXPECT_TRUE(screen->batchSplitView()->isVisibleTo(window));
    for (const quint32 type : {1u, 2u}) {
        screen->setProcessedViewType(type);
        EXPECT_FALSE(screen->batchSplitView()->isVisibleTo(window)) << type;
    }
    screen->setProcessedViewType(OfficeUSInsuranceViewController::BatchProcessedView);
    EXPECT_TRUE(screen->batchSplitView()->isVisibleTo(window));
    Screenshots::saveLightAndDark(window, QStringLiteral("OfficeUSInsuranceOn"));
    screen->setInsuranceModuleEnabled(false);
    EXPECT_EQ(stack->currentWidget(), screen->moduleDisabledView());
}

TEST_F(ClaimLists, chargeRowsShowTheirBlocksAndWhatIsStillOwed)
{
    const qint32 printed = claim(true);
    const qint32 unprinted = claim();
    const struct
    {
        const char *name;
        qint32 claimID;
        QString columns;
        const char *outstanding;
        QString procedure, diagnosis, payment;
        bool isPaid, canEdit;
    } cases[] = {
        {"the worked example", unprinted,
         "charge = 120.00, days_units = 2, amount_paid = -150.00, adjustment = -30.00", "20",
         "Procedure: Not Set", "Diagnosis: Not Set",
         "Paid: $150.00\nAdjustments: -$30.00\nTransferred: $40.00\nOutstanding: $20.00", true, true},
        {"a charge without units", unprinted,
         "charge = 50.00, days_units = NULL, amount_paid = -5.00, adjustment = 0", "-5", "Procedure: Not Set",
         "Diagnosis: Not Set", "Paid: $5.00\nAdjustments: $0.00\nOutstanding: -$5.00", true, true},
        {"modifiers two and four, the second diagnosis", unprinted,
         "charge = 10.00, days_units = 1, amount_paid = 0, intervention_modifier_2 = 'B', "
         "intervention_modifier_4 = 'D', diagnosis_code_2 = 'K02.5'",
         "10", "Procedure: Not Set\nMod2: B\nMod4: D", "Diagnosis2: K02.5",
         "Paid: $0.00\nAdjustments: $0.00\nOutstanding: $10.00", false, true},
        {"a charge of a printed claim", printed,
         "charge = 10.00, days_units = 3, amount_paid = NULL, adjustment = NULL, intervention_code = "
         "'D0120', "
         "diagnosis_code_1 = 'Z01.2'",
         "30", "Procedure: D0120", "Diagnosis1: Z01.2", "Outstanding: $30.00", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 chargeID = charge(c.claimID, "0", 0);
        ASSERT_TRUE(database().exec(QStringLiteral("UPDATE insurance_claim_charge SET %1 WHERE row_id = %2")
                                        .arg(c.columns)
                                        .arg(chargeID)));
        if (QString::fromLatin1(c.name) == QLatin1String("the worked example"))
            transfer(chargeID, "20.00", 2);
        CorvanInsuranceClaim owner;
        owner.rowID = c.claimID;
        auto *summary = open<USInsuranceChargeSummaryTableViewController>();
        summary->setCurrentInsuranceClaim(owner);
        std::shared_ptr<InsuranceClaimChargeTableViewController_DataObject> charge;
        ASSERT_TRUE(waitFor([&] {
            charge = row<InsuranceClaimChargeTableViewController_DataObject>(summary, chargeID);
            return charge != nullptr;
        }));
        EXPECT_EQ(charge->outstandingBalance(), amount(c.outstanding));
        EXPECT_EQ(charge->multilineProcedureString(), c.procedure);
        EXPECT_EQ(charge->multilineDiagnosisString(), c.diagnosis);
        EXPECT_EQ(charge->multilinePaymentAttrString().string(), c.payment);
        EXPECT_EQ(charge->isPaid(), c.isPaid);
        EXPECT_EQ(charge->canEdit(), c.canEdit);
        EXPECT_EQ(charge->datePaidString(), QStringLiteral("Unpaid"));
        // A search hides no charge.
        summary->setPredicateSearchString(QStringLiteral("no such text"));
        EXPECT_EQ(summary->controllerArrangedObjects().size(), summary->items().size());
    }
}

TEST_F(ClaimLists, claimAndChargeDeletesAskFirstGoAllTogetherAndReportARefusal)
{
    CorvanPerson person;
    person.rowID = patient;
    USInsuranceClaimTableViewController *claims = open<USInsuranceClaimTableViewController>(1);
    claims->setCurrentPerson(person);
    auto *summary = open<USInsuranceChargeSummaryTableViewController>();
    const struct
    {
        const char *name;
        bool ofCharge;
        bool batched;
        bool printed;
        int answer;
        bool gone;
        bool asked;
        QString reported;
    } cases[] = {
        {"claim: cancel", false, false, false, AlertPresenter::FirstButtonReturn, false, true, {}},
        {"claim: with its charges and attachment",
         false,
         false,
         false,
         AlertPresenter::FirstButtonReturn + 1,
         true,
         true,
         {}},
        {"claim: still in a batch", false, true, false, AlertPresenter::FirstButtonReturn + 1, false, true,
         QStringLiteral("File Deletion Problem")},
        {"charge: cancel", true, false, false, AlertPresenter::FirstButtonReturn, false, true, {}},
        {"charge: deleted", true, false, false, AlertPresenter::FirstButtonReturn + 1, true, true, {}},
        {"charge: its claim was printed", true, false, true, 0, false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = claim(c.printed);
        const qint32 chargeID = charge(id, "15.00", 1);
        insert(QStringLiteral(
                   "INSERT INTO insurance_claim_attachment (insurance_claim_id, metablob_id) VALUES (%1, "
                   "(SELECT row_id FROM metablob ORDER BY row_id LIMIT 1)) RETURNING row_id")
                   .arg(id));
        if (c.batched)
            link(batch(), id);
        const qsizetype alertsBefore = alerts.alerts().size();
        if (c.asked)
            alerts.answerNext(c.answer);
        if (!c.reported.isEmpty())
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        if (c.ofCharge) {
            CorvanInsuranceClaim owner;
            owner.rowID = id;
            summary->setCurrentInsuranceClaim(owner);
            ASSERT_TRUE(waitFor([&] {
                return summary->items().size() == 1
                       && row<InsuranceClaimChargeTableViewController_DataObject>(summary, chargeID);
            }));
            summary->selectItemsWithRowIDs({chargeID}, false);
            EXPECT_EQ(summary->deleteButton()->isEnabled(), !c.printed);
            summary->deleteSelectedCharges();
        } else {
            ASSERT_TRUE(waitFor([&] { return row<ClaimRow>(claims, id) != nullptr; }));
            claims->selectItemsWithRowIDs({id}, false);
            claims->deleteSelectedClaims();
        }
        ASSERT_EQ(alerts.alerts().size(), alertsBefore + (c.asked ? 1 : 0) + (c.reported.isEmpty() ? 0 : 1));
        if (c.asked) {
            EXPECT_EQ(alerts.alerts()[alertsBefore].messageText,
                      QStringLiteral("Irreversible File Deletion"));
        }
        if (!c.reported.isEmpty()) {
            EXPECT_EQ(alerts.alerts().last().messageText, c.reported);
        }
        const auto count = [&](const char *table, const char *column, qint32 value) {
            return database()
                .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                            .arg(QString::fromLatin1(table), QString::fromLatin1(column))
                            .arg(value))
                .toInt();
        };
        EXPECT_EQ(count("insurance_claim_charge", "row_id", chargeID), c.gone ? 0 : 1);
        if (!c.ofCharge) {
            EXPECT_EQ(count("insurance_claim", "row_id", id), c.gone ? 0 : 1);
            EXPECT_EQ(count("insurance_claim_attachment", "insurance_claim_id", id), c.gone ? 0 : 1);
        } else {
            EXPECT_EQ(count("insurance_claim", "row_id", id), 1);
        }
    }
}

TEST_F(ClaimLists, thePatientTabShowsThePatientsClaimsAndTheChargesOfTheOneChosen)
{
    const qint32 first = claim();
    const qint32 second = claim();
    charge(first, "20.00", 1);
    charge(second, "30.00", 1);
    charge(second, "40.00", 2);
    claim(today(), false, insert("INSERT INTO person (name_last) VALUES ('Else') RETURNING row_id"));
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    QWidget *window = tab->view();
    auto *stack = window->findChild<QStackedWidget *>();
    EXPECT_EQ(stack->currentWidget(), tab->moduleDisabledView());
    Screenshots::saveLightAndDark(window, QStringLiteral("PatientUSInsuranceOff"));
    tab->setInsuranceModuleEnabled(true);
    EXPECT_EQ(stack->currentWidget(), tab->moduleEnabledView());
    tab->setCurrentPerson(patientPerson());
    tab->insuranceClaimTableViewController()->refreshInterface();
    ASSERT_TRUE(waitFor([&] { return tab->insuranceClaimTableViewController()->items().size() == 2; }));
    tab->selectClaim(second);
    ASSERT_TRUE(
        waitFor([&] { return tab->insuranceChargeSummaryTableViewController()->items().size() == 2; }));
    EXPECT_EQ(tab->insuranceChargeSummaryTableViewController()->chargesButtonTitle(),
              QStringLiteral("Charges"));
    Screenshots::saveLightAndDark(window, QStringLiteral("PatientUSInsuranceOn"));
    // Two claims chosen: no charges below.
    tab->insuranceClaimTableViewController()->selectItemsWithRowIDs({first, second}, false);
    ASSERT_TRUE(waitFor([&] { return tab->insuranceChargeSummaryTableViewController()->items().isEmpty(); }));
}

// The tab's buttons open the patient's insurance settings and the patient's
// own policies as sheets on the tab's window; below the claims, the one
// chosen claim's attachments.
TEST_F(ClaimLists, thePatientTabOpensTheSettingsAndPoliciesAndShowsTheChosenClaimsAttachments)
{
    const qint32 first = claim();
    const qint32 second = claim();
    const qint32 blob = insert("INSERT INTO metablob DEFAULT VALUES RETURNING row_id");
    insert(QStringLiteral("INSERT INTO insurance_claim_attachment (insurance_claim_id, metablob_id) "
                          "VALUES (%1, %2) RETURNING row_id")
               .arg(first)
               .arg(blob));
    const qint32 own = insert(QStringLiteral("INSERT INTO insurance_policy (guarantor_id, policy_name) "
                                             "VALUES (%1, 'Own Plan') RETURNING row_id")
                                  .arg(patient));
    const qint32 elsewhere = insert("INSERT INTO person (name_last) VALUES ('Else') RETURNING row_id");
    insert(QStringLiteral("INSERT INTO insurance_policy (guarantor_id, policy_name) "
                          "VALUES (%1, 'Other Plan') RETURNING row_id")
               .arg(elsewhere));
    auto *settings = KRWindowController::sharedInstance<InsuranceSettingsPanelController>();
    auto *policies = KRWindowController::sharedInstance<PatientInsurancePolicyPanelController>();
    for (KRWindowController *panel : std::initializer_list<KRWindowController *> {settings, policies}) {
        follow(panel);
        follow(panel->window());
    }
    // The program's chart panels, the media picker among them.
    InstalledHost<ChartPanelsHost> chartPanels;
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    tab->setInsuranceModuleEnabled(true);
    // No patient yet: nothing to open.
    EXPECT_FALSE(tab->insuranceSettingsButton()->isEnabled());
    EXPECT_FALSE(tab->insurancePolicyButton()->isEnabled());
    tab->setCurrentPerson(patientPerson());
    tab->insuranceClaimTableViewController()->refreshInterface();
    ASSERT_TRUE(waitFor([&] { return tab->insuranceClaimTableViewController()->items().size() == 2; }));

    ASSERT_TRUE(tab->insuranceSettingsButton()->isEnabled());
    QTest::mouseClick(tab->insuranceSettingsButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return settings->window()->isVisible(); }));
    EXPECT_EQ(settings->window()->parentWidget(), tab->view()->window());
    ASSERT_TRUE(settings->currentPerson());
    EXPECT_EQ(settings->currentPerson()->rowID, patient);
    settings->closeWithCode(0);
    ASSERT_TRUE(waitFor([&] { return !settings->window()->isVisible(); }));

    QTest::mouseClick(tab->insurancePolicyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return policies->window()->isVisible(); }));
    EXPECT_EQ(policies->window()->parentWidget(), tab->view()->window());
    InsurancePolicyTableViewController *list =
        policies->insurancePolicyViewController()->insurancePolicyTableViewController();
    ASSERT_TRUE(waitFor([&] { return !list->items().isEmpty(); }));
    EXPECT_EQ(shownIDs(list), QList<qint64>({own}));
    policies->closeWithCode(0);
    ASSERT_TRUE(waitFor([&] { return !policies->window()->isVisible(); }));

    InsuranceClaimAttachmentViewController *attachments = tab->insuranceClaimAttachmentViewController();
    ASSERT_NE(attachments, nullptr);
    tab->selectClaim(first);
    ASSERT_TRUE(waitFor([&] { return attachments->hasFiles(); }));
    EXPECT_EQ(attachments->currentInsuranceClaim()->rowID, first);
    EXPECT_TRUE(attachments->addFilesButton()->isEnabled());
    // Patient Media picks among the claim's patient's media.
    auto *media = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    follow(media);
    follow(media->window());
    ASSERT_TRUE(attachments->addFromChartButton()->isEnabled());
    QTest::mouseClick(attachments->addFromChartButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return media->window()->isVisible(); }));
    ASSERT_TRUE(media->currentPerson());
    EXPECT_EQ(media->currentPerson()->rowID, patient);
    media->closeWithCode(0);
    ASSERT_TRUE(waitFor([&] { return !media->window()->isVisible(); }));
    // Two claims chosen: no claim's attachments.
    tab->insuranceClaimTableViewController()->selectItemsWithRowIDs({first, second}, false);
    ASSERT_TRUE(waitFor([&] { return !attachments->hasFiles(); }));
    EXPECT_FALSE(attachments->currentInsuranceClaim().has_value());
    EXPECT_FALSE(attachments->addFilesButton()->isEnabled());
}

// The patient's claims as cards: each as tall as its charge lines and
// comment, measured once per width, a claim changed elsewhere measured
// again alone, and every card showing the charges the list's one query read.
TEST_F(ClaimLists, claimCardsFollowTheirChargesAndCommentAndOnlyAChangedCardIsMeasuredAgain)
{
    const qint32 bare = claim();
    const qint32 two = claim();
    const qint32 three = claim();
    charge(two, "20.00", 1);
    charge(two, "30.00", 2);
    for (const char *amount : {"5.00", "6.00", "7.00"})
        charge(three, amount, 1);
    database().exec(
        QStringLiteral("UPDATE insurance_claim SET comment = '%1' WHERE row_id = %2")
            .arg(QStringLiteral("The payer asked for the operative notes before it pays. ").repeated(6))
            .arg(three));
    auto list = std::unique_ptr<USInsuranceFatClaimTableViewController>(
        create<USInsuranceFatClaimTableViewController>());
    list->view()->resize(720, 900);
    list->view()->show();
    follow(list.get());
    list->setCurrentPerson(patientPerson());
    list->refreshInterface();
    const auto chargesOf = [&](qint32 id) {
        const auto shown = row<ClaimRow>(list.get(), id);
        return shown ? shown->corvanUsInsuranceClaimChargeRowsResults().size() : -1;
    };
    ASSERT_TRUE(
        waitFor([&] { return list->items().size() == 3 && chargesOf(two) == 2 && chargesOf(three) == 3; }));
    EXPECT_EQ(chargesOf(bare), 0);
    KRTableView *table = list->tableView();
    const auto heightOf = [&](qint32 id) {
        for (int i = 0; i < table->model()->rowCount(); ++i)
            if (table->model()->index(i, 0).data(KRDataSourceArrayController::RowIDRole).toLongLong() == id)
                return table->rowHeight(i);
        return -1;
    };
    USInsuranceTableCellView *cell = list->rowHeightCalculatingCell();
    const int line = cell->chargeLineHeight();
    // No charges: no charge area at all; each charge one line more.
    EXPECT_EQ(cell->chargesAreaHeight(*row<ClaimRow>(list.get(), bare)), 0);
    EXPECT_EQ(heightOf(two) - heightOf(bare), 2 * line);
    EXPECT_GT(heightOf(three) - heightOf(bare), 3 * line) << "the comment takes no room";
    EXPECT_EQ(row<ClaimRow>(list.get(), two)->bestHeight(), heightOf(two));
    EXPECT_EQ(list->rowHeightCache().measureCount(), 3);
    Screenshots::saveLightAndDark(list->view(), QStringLiteral("PatientClaimCards"));

    // Narrower: every card once more, the comment on more lines; the same
    // width again measures nothing.
    const int wide = heightOf(three);
    list->view()->resize(420, 900);
    QApplication::processEvents();
    EXPECT_EQ(list->rowHeightCache().measureCount(), 6);
    EXPECT_GT(heightOf(three), wide);
    EXPECT_EQ(heightOf(two) - heightOf(bare), 2 * line);
    list->updateRowHeights();
    EXPECT_EQ(list->rowHeightCache().measureCount(), 6);

    // The search reads what the cards show: the comment finds its card;
    // the cards it hid come back with their heights, measured no more.
    list->setPredicateSearchString(QStringLiteral("operative"));
    ASSERT_TRUE(waitFor([&] { return shownIDs(list.get()) == QList<qint64>({three}); }));
    list->setPredicateSearchString(QString());
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 3; }));
    EXPECT_EQ(list->rowHeightCache().measureCount(), 6);

    // Another workstation adds a charge to one claim: that card alone is
    // measured again and grows by a line.
    const int before = heightOf(two);
    charge(two, "1.00", 1);
    ASSERT_TRUE(waitFor([&] { return heightOf(two) == before + line && chargesOf(two) == 3; }));
    EXPECT_EQ(list->rowHeightCache().measureCount(), 7);
}

// The narrow list beside the patient's claims: the claims the list shows,
// in its order and under its search, one selection for both, the printouts
// of the selected claims to preview and the delete key asking as the list
// does.
TEST_F(ClaimLists, theThumbnailsShowTheListsClaimsShareItsSelectionAndPreviewTheirPrintouts)
{
    const qint32 first = claim();
    const qint32 printed = claim(true);
    const qint32 third = claim();
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET comment = 'Crown' WHERE row_id = %1").arg(third)));
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    QWidget *window = tab->view();
    tab->setInsuranceModuleEnabled(true);
    tab->setCurrentPerson(patientPerson());
    USInsuranceClaimTableViewController *list = tab->insuranceClaimTableViewController();
    USInsuranceClaimThumbnailTableViewController *thumbnails =
        tab->insuranceClaimThumbnailTableViewController();
    ASSERT_EQ(thumbnails->insuranceFatClaimTableViewController(), list);
    list->refreshInterface();
    ASSERT_TRUE(waitFor([&] { return list->visibleItems().size() == 3; }));
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems() == list->visibleItems(); }));

    thumbnails->selectItemsWithRowIDs({printed}, false);
    ASSERT_TRUE(waitFor([&] { return list->selectedRowIDs() == QList<qint64>({printed}); }));
    ASSERT_EQ(thumbnails->selectedInsuranceClaims().size(), qsizetype(1));
    EXPECT_EQ(thumbnails->selectedInsuranceClaims().first().rowID, printed);
    // The charges below follow a claim chosen here as one chosen in the list.
    ASSERT_TRUE(waitFor([&] {
        const auto &shown = tab->insuranceChargeSummaryTableViewController()->currentInsuranceClaim();
        return shown && shown->rowID == printed;
    }));
    list->selectItemsWithRowIDs({first, third}, false);
    ASSERT_TRUE(waitFor([&] { return thumbnails->selectedRowIDs().size() == 2; }));
    EXPECT_TRUE(thumbnails->selectedRowIDs().contains(first) && thumbnails->selectedRowIDs().contains(third));

    // Only a claim with a printout is previewed, and it answers the same
    // item while it stays selected (the panel finds its row by it).
    EXPECT_TRUE(thumbnails->selectedQuicklookItems().isEmpty());
    thumbnails->selectItemsWithRowIDs({first, printed}, false);
    ASSERT_TRUE(waitFor([&] { return list->selectedRowIDs().size() == 2; }));
    const QList<std::shared_ptr<PreviewItem>> items = thumbnails->selectedQuicklookItems();
    ASSERT_EQ(items.size(), qsizetype(1));
    EXPECT_EQ(thumbnails->selectedQuicklookItems().first(), items.first());

    // The list's search hides rows there too.
    list->setPredicateSearchString(QStringLiteral("Crown"));
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems().size() == 1; }));
    EXPECT_EQ(thumbnails->visibleItems().first()->rowID(), third);
    list->setPredicateSearchString(QString());
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems().size() == 3; }));

    // The delete key here asks to delete what the list has selected; a
    // cancel keeps them.
    thumbnails->selectItemsWithRowIDs({first}, false);
    ASSERT_TRUE(waitFor([&] { return list->selectedRowIDs() == QList<qint64>({first}); }));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    emit thumbnails->controllerTableViewDeleteKeyPressed(thumbnails);
    ASSERT_EQ(alerts.alerts().size(), qsizetype(1));
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Irreversible File Deletion"));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM insurance_claim")).toInt(), 3);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    emit thumbnails->controllerTableViewDeleteKeyPressed(thumbnails);
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM insurance_claim")).toInt(), 2);
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems().size() == 2; }));
    EXPECT_EQ(thumbnails->visibleItems(), list->visibleItems());
    Screenshots::saveLightAndDark(window, QStringLiteral("PatientUSInsuranceThumbnails"));

    // Unlinked, the strip shows nothing and the delete key reaches nothing.
    thumbnails->setInsuranceFatClaimTableViewController(nullptr);
    EXPECT_TRUE(thumbnails->visibleItems().isEmpty());
    emit thumbnails->controllerTableViewDeleteKeyPressed(thumbnails);
    EXPECT_EQ(alerts.alerts().size(), qsizetype(2));
}

// Each thumbnail is the claim's status picture above its number and total.
TEST_F(ClaimLists, aThumbnailShowsTheClaimsStatusPictureAboveItsNumber)
{
    const qint32 only = claim();
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    tab->setInsuranceModuleEnabled(true);
    tab->setCurrentPerson(patientPerson());
    USInsuranceClaimThumbnailTableViewController *thumbnails =
        tab->insuranceClaimThumbnailTableViewController();
    tab->insuranceClaimTableViewController()->refreshInterface();
    ASSERT_TRUE(waitFor([&] { return thumbnails->visibleItems().size() == 1; }));
    EXPECT_EQ(thumbnails->visibleItems().first()->rowID(), only);
    KRTableView *table = thumbnails->tableView();
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    const int line = table->fontMetrics().height();
    ASSERT_GE(cell.height(), 2 * line + 48) << "no room for a picture";
    const QImage drawn = table->viewport()->grab().toImage();
    const QColor base = table->palette().color(QPalette::Base);
    // The picture of no status, drawn above the two text lines.
    int ink = 0;
    for (int y = cell.top() + 4; y < cell.bottom() - 2 * line - 8; ++y)
        for (int x = cell.left(); x < cell.right(); ++x)
            if (drawn.pixelColor(x, y) != base)
                ++ink;
    EXPECT_GT(ink, 40);
}

// The cards and the narrow list beside them hold the same row objects: a
// claim changed in place on another workstation reaches the cards' list as
// well, which redraws the card, measures it again and moves it to its place
// in the order both lists show.
TEST_F(ClaimLists, aClaimChangedElsewhereRedrawsAndMovesItsCardBesideTheThumbnails)
{
    const qint32 first = claim();
    const qint32 second = claim();
    ASSERT_TRUE(database().exec(QStringLiteral("UPDATE insurance_claim SET comment = 'Awaiting x-rays' "
                                               "WHERE row_id = %1; UPDATE insurance_claim SET comment = "
                                               "'Bridge' WHERE row_id = %2")
                                    .arg(first)
                                    .arg(second)));
    const std::unique_ptr<PatientUSInsuranceViewController> tab = patientTab();
    tab->view()->resize(900, 700);
    tab->setInsuranceModuleEnabled(true);
    tab->setCurrentPerson(patientPerson());
    auto *list =
        qobject_cast<USInsuranceFatClaimTableViewController *>(tab->insuranceClaimTableViewController());
    ASSERT_NE(list, nullptr);
    USInsuranceClaimThumbnailTableViewController *thumbnails =
        tab->insuranceClaimThumbnailTableViewController();
    list->setSortDescriptors({{QStringLiteral("insuranceClaim.comment"), true}});
    list->refreshInterface();
    const auto order = [](KRTableViewController *shown) {
        QList<qint64> ids;
        for (const auto &object : shown->visibleItems())
            ids << object->rowID().value_or(0);
        return ids;
    };
    ASSERT_TRUE(waitFor([&] {
        return order(list) == QList<qint64>({first, second}) && order(thumbnails) == order(list);
    }));
    ASSERT_EQ(thumbnails->visibleItems().first(), list->visibleItems().first());
    const std::shared_ptr<KRDataObject> changed = list->visibleItems().first();
    QAbstractItemModel *cards = list->tableView()->model();
    const int shortCard = list->tableView()->rowHeight(0);
    QList<qint64> redrawn;
    QObject::connect(
        cards, &QAbstractItemModel::dataChanged, cards, [&](const QModelIndex &from, const QModelIndex &to) {
            for (int i = from.row(); i <= to.row(); ++i)
                redrawn << cards->index(i, 0).data(KRDataSourceArrayController::RowIDRole).toLongLong();
        });

    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_claim SET comment = '%1' WHERE row_id = %2")
            .arg(QStringLiteral("Crown seated; the payer wants the lab slip before it pays. ").repeated(6))
            .arg(first)));
    ASSERT_TRUE(waitFor([&] {
        return order(list) == QList<qint64>({second, first}) && order(thumbnails) == order(list);
    }));
    EXPECT_EQ(list->visibleItems().last(), changed);
    EXPECT_TRUE(redrawn.contains(first));
    EXPECT_GT(list->tableView()->rowHeight(1), shortCard);
}

// The open panel as the test answers it.
struct ChosenPrintoutFile : OpenPanelPresenter
{
    ChosenPrintoutFile() { OpenPanelPresenter::setShared(this); }
    ~ChosenPrintoutFile() override { OpenPanelPresenter::setShared(nullptr); }
    QStringList runModal(const Request &request, QWidget *) override
    {
        ++asked;
        types = request.allowedFileTypes;
        return answer;
    }
    QStringList answer;
    QStringList types;
    int asked = 0;
};

TEST_F(ClaimLists, thePrintMenuOffersPrintoutActionsOnlyForOnePrintedClaimAndImportReplacesItsPrintout)
{
    const qint32 printed = claim(true);
    const qint32 printedToo = claim(true);
    const qint32 unprinted = claim(false);
    USInsuranceClaimTableViewController *list = officeList();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(list->items().size(), qsizetype(3), 15000);
    QMenu *menu = list->printoutButton()->menu();
    const auto enabledTitles = [&] {
        QStringList titles;
        for (QAction *item : menu->actions())
            if (!item->isSeparator() && item->isEnabled())
                titles << item->text();
        return titles;
    };
    const QStringList actions = {QStringLiteral("Export Printout"),
                                 QStringLiteral("Copy Printout To Attachments"),
                                 QStringLiteral("Delete Printout"), QStringLiteral("Import Printout")};
    const struct
    {
        const char *name;
        QList<qint64> selected;
        bool offered;
    } cases[] = {
        {"nothing selected", {}, false},
        {"one printed claim", {printed}, true},
        {"one claim without printout", {unprinted}, false},
        {"two printed claims", {printed, printedToo}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list->selectItemsWithRowIDs(c.selected, false);
        CORVAN_TRY_COMPARE(list->selectedInsuranceClaims().size(), c.selected.size());
        QStringList titles;
        for (QAction *item : menu->actions())
            if (!item->isSeparator())
                titles << item->text();
        EXPECT_EQ(titles.mid(titles.size() - 4), actions);
        EXPECT_EQ(enabledTitles(), c.offered ? actions : QStringList());
        EXPECT_EQ(list->canMergeClaimFile(), !c.selected.isEmpty());
        // The space bar previews the printouts of the selected claims.
        qsizetype printouts = 0;
        for (qint64 rowID : c.selected)
            printouts += rowID != unprinted;
        EXPECT_EQ(list->selectedQuicklookItems().size(), printouts);
    }

    // Import: the current printout goes to the attachments when the user
    // goes on, and the chosen file becomes the claim's printout.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("claim-form.odt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("form");
    }
    ChosenPrintoutFile chooser;
    chooser.answer = {file};
    ScriptedAlertPresenter alerts;
    const QString before = database().scalar(
        QStringLiteral("SELECT cms_1500_printout_metablob_id FROM insurance_claim WHERE row_id = %1")
            .arg(printed));
    list->selectItemsWithRowIDs({printed}, false);
    CORVAN_TRY_VERIFY(list->onlySelectedClaimHasPrintout());
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Cancel: nothing changes
    list->importPrintoutToSelectedClaim();
    EXPECT_EQ(chooser.asked, 1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Already Printed"));
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT cms_1500_printout_metablob_id FROM insurance_claim WHERE row_id = %1")
                .arg(printed)),
        before);
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Continue
    list->importPrintoutToSelectedClaim();
    // The claim's printout is then the chosen file itself, not merely
    // another printout (or none, after a failed upload).
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(
        database().scalar(QStringLiteral("SELECT b.file_name FROM insurance_claim c JOIN metablob m ON "
                                         "m.row_id = c.cms_1500_printout_metablob_id JOIN blob b ON b.row_id "
                                         "= m.file_data_blob_id WHERE c.row_id = %1 AND m.row_id <> %2")
                              .arg(printed)
                              .arg(before)),
        QStringLiteral("claim-form.odt"), 15000);
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT count(*) FROM insurance_claim_attachment WHERE insurance_claim_id = %1")
                .arg(printed)),
        QStringLiteral("1"));
    // The panel offers the documents a printout is.
    EXPECT_EQ(chooser.types,
              (QStringList {QStringLiteral("pages"), QStringLiteral("docx"), QStringLiteral("odt"),
                            QStringLiteral("rtf"), QStringLiteral("pdf")}));

    // A merged form opens once it is the claim's printout, never after the
    // user kept the old one or the import failed.
    QStringList opened;
    PreviewPanel::setFileOpener([&opened](const QUrl &url) {
        opened << url.toLocalFile();
        return true;
    });
    CorvanInsuranceClaim other;
    other.rowID = printedToo;
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // keep the current printout
    list->importMergedPrintout(other, file);
    EXPECT_EQ(alerts.alerts().size(), 3);
    CorvanInsuranceClaim gone;
    gone.rowID = 999999;
    list->importMergedPrintout(gone, file);
    QTest::qWait(200);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();

    // The delete key deletes the selected claim, after asking.
    list->selectItemsWithRowIDs({unprinted}, false);
    CORVAN_TRY_COMPARE(list->selectedInsuranceClaims().size(), qsizetype(1));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Delete
    QTest::keyClick(list->tableView(), Qt::Key_Delete);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Irreversible File Deletion"));
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) FROM insurance_claim WHERE row_id = %1").arg(unprinted)),
              QStringLiteral("0"));
    PreviewPanel::setFileOpener({});
}

} // namespace
