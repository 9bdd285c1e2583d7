// The patient's quotes: their rows' texts, booking state and money from
// the list's query, the expiry and staff edits guarded by what was read,
// duplicates and deletions as one change, the charge sheet's number, and
// the tab's balance and selected quote's charges, following another
// workstation.

#include "FixedTaxRates.h"
#include "QtTestWaits.h"
#include "QuoteScreensServerTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/PatientQuoteViewController.h"
#include "quotes/QuoteChargePanelController.h"
#include "quotes/QuoteChargeSummaryTableViewController.h"
#include "ui/Window.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace PatientQuoteListTests {

using Row = PatientQuoteTableViewController_DataObject;

class PatientQuoteListTest : public QuoteScreensServerTest
{
protected:
    void SetUp() override
    {
        QuoteScreensServerTest::SetUp();
        tab.reset(create<PatientQuoteViewController>());
        tab->view()->resize(980, 640);
        tab->view()->show();
        list()->setClock([this] { return now; });
        CorvanPerson patient;
        patient.rowID = patientID;
        tab->setCurrentPerson(patient);
    }
    void TearDown() override
    {
        tab.reset();
        QuoteScreensServerTest::TearDown();
    }

    PatientQuoteTableViewController *list() const { return tab->patientQuoteTableViewController(); }
    std::shared_ptr<Row> rowOf(qint32 quoteID) const
    {
        for (const auto &object : list()->items())
            if (object->rowID() == quoteID)
                return PatientQuoteTableViewController::cast(object);
        return nullptr;
    }
    qint32 quoteExpiring(const QString &expires)
    {
        return qint32(
            insert(QStringLiteral("INSERT INTO quote (patient_id, staff_id, expires) VALUES (%1, %2, %3) "
                                  "RETURNING row_id")
                       .arg(patientID)
                       .arg(doctorID)
                       .arg(expires)));
    }

    ScopedTaxRates rates {Decimal(13), Decimal(5)};
    QDateTime now {QDate(2026, 3, 1), QTime(9, 0)};
    std::unique_ptr<PatientQuoteViewController> tab;
};

TEST_F(PatientQuoteListTest, aRowSaysItsNumberExpiryAndBookingAndIsLateOnlyWhenExpiredUnbooked)
{
    struct Case
    {
        const char *expires;
        bool booked;
        const char *expiry; // the expiry text
        const char *booking; // the appointment text
        bool late;
    };
    const Case cases[] = {
        {"'2026-02-27'", false, "Expires: Feb 27, 2026", "Book Appointment", true},
        {"'2026-03-02'", false, "Expires: Mar 2, 2026", "Book Appointment", false},
        {"'2026-02-27'", true, "Expires: Feb 27, 2026", "Booked: Apr 10, 2026", false},
        {"NULL", false, "Expires: Expiry Date Unknown", "Book Appointment", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expiry);
        const qint32 quoteID = quoteExpiring(QString::fromLatin1(c.expires));
        if (c.booked) {
            const QString appointment =
                database().scalar(QStringLiteral("INSERT INTO appointment (patient_id, staff_id, date, "
                                                 "start_time, duration) VALUES (%1, %2, "
                                                 "'2026-04-10', 600, 30) RETURNING row_id")
                                      .arg(patientID)
                                      .arg(doctorID));
            ASSERT_TRUE(
                database().exec(QStringLiteral("UPDATE quote SET appointment_id = %1 WHERE row_id = %2")
                                    .arg(appointment)
                                    .arg(quoteID)));
        }
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
        CORVAN_TRY_COMPARE(rowOf(quoteID)->appointmentDateString(), QString::fromLatin1(c.booking));
        const std::shared_ptr<Row> row = rowOf(quoteID);
        EXPECT_EQ(row->quoteNumberString(), QStringLiteral("Quote: %1").arg(quoteID));
        EXPECT_EQ(row->expiryDateString(), QString::fromLatin1(c.expiry));
        EXPECT_EQ(row->bookingStatusIsLate(now), c.late);
        EXPECT_EQ(row->csvFriendlyStringData().value_or(QStringList()).size(), 6);
    }
}

TEST_F(PatientQuoteListTest, moneyComesFromTheListsQueryAndTheSelectedQuotesChargesShowBelow)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    insert(QStringLiteral(
               "INSERT INTO quote_charge (quote_id, product_id, unit_charge, unit_rebate, tax1_rate, "
               "units, duration, to_collect, transaction_type) VALUES (%1, %2, 100.00, 10.00, 13, 2, 30, "
               "1, 2), (%1, %2, 20.00, NULL, NULL, 1, 15, 0, 1) RETURNING 1")
               .arg(quoteID)
               .arg(productID));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    // (90.00 + 11.70) x 2 and 20.00, of which the first is collected.
    CORVAN_TRY_COMPARE(rowOf(quoteID)->grandTotal(), Decimal::fromString(u"223.40"));
    EXPECT_EQ(rowOf(quoteID)->grandTotalToCollect(), Decimal::fromString(u"203.40"));
    EXPECT_EQ(rowOf(quoteID)->quoteChargeRowCount(), 2);
    // No ledger rows: a balance of 0, and nothing off the amount to collect.
    EXPECT_EQ(tab->receivablesBalance(), Decimal(0));
    EXPECT_EQ(rowOf(quoteID)->outstandingAmount(), Decimal::fromString(u"203.40"));
    list()->selectItemsWithRowIDs({quoteID}, false);
    QuoteChargeSummaryTableViewController *summary = tab->quoteChargeSummaryTableViewController();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(summary->items().size(), qsizetype(2), 15000);
    CORVAN_TRY_COMPARE(summary->totalAmount(), *Decimal::fromString(u"223.40"));
    // Another workstation adds a charge: the summary follows, its rows kept.
    const std::shared_ptr<KRDataObject> kept = summary->items().first();
    insert(QStringLiteral(
               "INSERT INTO quote_charge (quote_id, product_id, unit_charge, units, to_collect) VALUES "
               "(%1, %2, 5.00, 1, 1) RETURNING 1")
               .arg(quoteID)
               .arg(productID));
    CORVAN_TRY_COMPARE(summary->items().size(), qsizetype(3));
    EXPECT_TRUE(summary->items().contains(kept));
    CORVAN_TRY_COMPARE(rowOf(quoteID)->quoteChargeRowCount(), 3);
    Screenshots::saveLightAndDark(tab->view(), QStringLiteral("quote-patient-tab"));
    // Nothing selected: no charges shown.
    list()->selectItemsWithRowIDs({}, false);
    CORVAN_TRY_VERIFY(summary->items().isEmpty());
}

TEST_F(PatientQuoteListTest, expiryAndStaffEditsAreGuardedByWhatWasReadAndTheSameValueWritesNothing)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    const CorvanQuote read = *rowOf(quoteID)->quote();
    const QString modified = database().scalar(QStringLiteral("SELECT date_modified FROM quote"));
    // The same expiry and staff member: nothing written.
    EXPECT_TRUE(list()->setExpiryDateOfQuote(read, QDate(2026, 6, 1)));
    EXPECT_TRUE(list()->setStaffOfQuote(read, doctorID));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT date_modified FROM quote")), modified);
    EXPECT_TRUE(list()->setExpiryDateOfQuote(read, QDate(2026, 7, 1)));
    CORVAN_TRY_COMPARE(rowOf(quoteID)->expiryDate(), QDate(2026, 7, 1));
    // Written against the expiry read before: refused, with the alert.
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list()->setExpiryDateOfQuote(read, QDate(2026, 8, 1)));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT expires FROM quote")), QStringLiteral("2026-07-01"));
    // Without the right to change quotes: refused at the write.
    host.granted.accessPatientQuoteView = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list()->setStaffOfQuote(*rowOf(quoteID)->quote(), doctorID + 1000));
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT staff_id FROM quote")), QString::number(doctorID));
}

TEST_F(PatientQuoteListTest, aDuplicateCopiesTheChargesWithoutCommentsAndExpiresInThirtyDayMonths)
{
    host.months = 2;
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE quote SET comment = 'original' WHERE row_id = %1").arg(quoteID)));
    insert(QStringLiteral(
               "INSERT INTO quote_charge (quote_id, product_id, unit_charge, unit_rebate, tax1_rate, "
               "units, duration, to_collect, transaction_type, comment) VALUES (%1, %2, 100.00, 10.00, 13, "
               "2, 30, 1, 2, 'left') RETURNING 1")
               .arg(quoteID)
               .arg(productID));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    ASSERT_TRUE(list()->makeDuplicateOfQuote(*rowOf(quoteID)->quote()));
    // 60 days after the moment of the duplicate.
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT patient_id || '/' || staff_id || '/' || expires || '/' || "
                                         "coalesce(comment, '-') FROM quote WHERE row_id <> %1")
                              .arg(quoteID)),
        QStringLiteral("%1/%2/2026-04-30/-").arg(patientID).arg(doctorID));
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT unit_charge || '/' || unit_rebate || '/' || tax1_rate || '/' || "
                                 "units || '/' || duration || '/' || coalesce(comment, '-') FROM "
                                 "quote_charge WHERE quote_id <> %1")
                      .arg(quoteID)),
              QStringLiteral("100.00/10.00/13/2/30/-"));
    CORVAN_TRY_COMPARE(list()->items().size(), qsizetype(2));
    // A quote without charges duplicates too.
    const qint32 bare = quoteExpiring(QStringLiteral("NULL"));
    CorvanQuote bareQuote;
    bareQuote.rowID = bare;
    bareQuote.patientID = patientID;
    EXPECT_TRUE(list()->makeDuplicateOfQuote(bareQuote));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote")), 4);
}

TEST_F(PatientQuoteListTest, deletingQuotesTakesTheirChargesAndIsAllOrNone)
{
    const qint32 first = quoteExpiring(QStringLiteral("'2026-06-01'"));
    const qint32 second = quoteExpiring(QStringLiteral("'2026-06-02'"));
    charge(first, QStringLiteral("10.00, NULL, NULL, NULL, 1, 5, 1, 2, NULL"));
    // The second quote has an attachment the database will not let go.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "CREATE FUNCTION refuse_quote() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF OLD.row_id = "
            "%1 THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$; CREATE TRIGGER refuse_quote "
            "BEFORE DELETE ON quote FOR EACH ROW EXECUTE FUNCTION refuse_quote()")
            .arg(second)));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(list()->items().size(), qsizetype(2), 15000);
    const QList<CorvanQuote> both = {*rowOf(first)->quote(), *rowOf(second)->quote()};
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list()->confirmAndPermanentlyDeleteCorvanQuotes(both));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("File Deletion Problem"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 1);
    // The first alone: it goes with its charge.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(list()->confirmAndPermanentlyDeleteCorvanQuotes({both.first()}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 0);
    CORVAN_TRY_COMPARE(list()->items().size(), qsizetype(1));
}

TEST_F(PatientQuoteListTest, theChargeSheetNamesItsQuoteUntilTheQuoteIsGone)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    auto *panel = KRWindowController::sharedInstance<QuoteChargePanelController>();
    follow(panel);
    panel->window();
    CorvanQuote quote;
    quote.rowID = quoteID;
    panel->setCurrentQuote(quote);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(panel->quoteNumberString(), QStringLiteral("Quote: %1 ").arg(quoteID),
                                    15000);
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("quote-charge-panel"));
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM quote WHERE row_id = %1").arg(quoteID)));
    CORVAN_TRY_COMPARE(panel->quoteNumberString(), QStringLiteral("Quote Number unknown"));
    panel->resetPanel();
}

TEST_F(PatientQuoteListTest, aButtonToAnotherAreaIsOfferedOnlyWhereItsHookIsInstalled)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    list()->selectItemsWithRowIDs({quoteID}, false);
    CORVAN_TRY_VERIFY(list()->onlySelectedQuote().has_value());
    for (QPushButton *button : {list()->copyToBillingButton(), list()->copyToClaimButton(),
                                list()->depositButton(), list()->appointmentButton()})
        EXPECT_FALSE(button->isVisibleTo(tab->view())) << button->objectName().toStdString();
    QList<qint32> copied;
    host.copyToBilling = [&](const CorvanQuote &quote, QWidget *) { copied << quote.rowID.value_or(0); };
    // The hooks are read when the selection changes.
    list()->selectItemsWithRowIDs({}, false);
    list()->selectItemsWithRowIDs({quoteID}, false);
    CORVAN_TRY_VERIFY(list()->copyToBillingButton()->isVisibleTo(tab->view()));
    EXPECT_FALSE(list()->copyToClaimButton()->isVisibleTo(tab->view()));
    QTest::mouseClick(list()->copyToBillingButton(), Qt::LeftButton);
    EXPECT_EQ(copied, QList<qint32>({quoteID}));
    host.copyToBilling = nullptr;
}

} // namespace PatientQuoteListTests
