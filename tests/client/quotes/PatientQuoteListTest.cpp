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
#include "quotes/QuoteRowAnimations.h"
#include "quotes/QuoteTableCellView.h"
#include "ui/Window.h"
#include "uiimages/CurledPage.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace PatientQuoteListTests {

using Row = PatientQuoteTableViewController_DataObject;

// Each test gets a shown patient tab on the base fixture's database, with the list's clock fixed.
// Rows written by direct SQL reach the list only through its own loading and following, as another
// workstation's would, so the tests wait for them with the CORVAN_TRY macros before reading them.
class PatientQuoteListTest : public QuoteScreensServerTest
{
protected:
    // The base set-up runs first, because the tab is created against what it prepares. The clock
    // is in place before the patient is set, so no quote is loaded under the real time. The view
    // is shown because later tests check visibility, positions and painted cards.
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
    // The tab goes before the base tear-down, so no view or list outlives the surroundings it was
    // created in.
    void TearDown() override
    {
        tab.reset();
        QuoteScreensServerTest::TearDown();
    }

    PatientQuoteTableViewController *list() const { return tab->patientQuoteTableViewController(); }
    // Searches all loaded items, not the visible ones, so a search filter does not hide a row from
    // it. The result is null until the list has loaded the quote, and again once the quote has
    // left, so a test waits for a non-null row before it dereferences one.
    std::shared_ptr<Row> rowOf(qint32 quoteID) const
    {
        for (const auto &object : list()->items())
            if (object->rowID() == quoteID)
                return PatientQuoteTableViewController::cast(object);
        return nullptr;
    }
    // The expiry is pasted into the statement as SQL, so a date must bring its own quotes, as in
    // "'2026-06-01'", while a quote with no expiry is a bare NULL. Returns the new quote's row id.
    qint32 quoteExpiring(const QString &expires)
    {
        return qint32(
            insert(QStringLiteral("INSERT INTO quote (patient_id, staff_id, expires) VALUES (%1, %2, %3) "
                                  "RETURNING row_id")
                       .arg(patientID)
                       .arg(doctorID)
                       .arg(expires)));
    }

    // n charges of the product, each 10.00 collected.
    void addCharges(qint32 quoteID, int n)
    {
        // With n of 0 the quote stays without charges, which the card height test uses for its
        // shortest card.
        for (int i = 0; i < n; ++i)
            charge(quoteID, QStringLiteral("10.00, NULL, NULL, NULL, 1, 15, 1, 2, NULL"));
    }

    // Holds the tax rates fixed as long as the fixture lives. The tab is reset in TearDown, before
    // the members are destroyed, so it never works under other rates.
    ScopedTaxRates rates {Decimal(13), Decimal(5)};
    // What the list's clock answers. The lambda reads this member at each call, so a new value
    // here would be seen at once. Expected texts and dates depend on it: the case dates of 27
    // February and 2 March lie on either side of it, and a duplicate made now expires 60 days
    // later, on 30 April.
    QDateTime now {QDate(2026, 3, 1), QTime(9, 0)};
    std::unique_ptr<PatientQuoteViewController> tab;
};

TEST_F(PatientQuoteListTest, aRowSaysItsNumberExpiryAndBookingAndIsLateOnlyWhenExpiredUnbooked)
{
    // A row is late only when two things hold together: the expiry has passed and no appointment
    // is set. The cases break one condition at a time, and the last has no expiry at all, which
    // can't be late.
    struct Case
    {
        // SQL text, with its quotes, as quoteExpiring() takes it.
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
            // The appointment is inserted first because the quote's appointment_id needs its row
            // id. The quote is then booked by an update of its own, so the list may show it
            // unbooked for a moment.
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
        // The row can appear before the booking has reached it, so finding it is not enough.
        // Waiting for the booking text as well means that the plain expectations below read a row
        // that has caught up.
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
        CORVAN_TRY_COMPARE(rowOf(quoteID)->appointmentDateString(), QString::fromLatin1(c.booking));
        const std::shared_ptr<Row> row = rowOf(quoteID);
        EXPECT_EQ(row->quoteNumberString(), QStringLiteral("Quote: %1").arg(quoteID));
        EXPECT_EQ(row->expiryDateString(), QString::fromLatin1(c.expiry));
        EXPECT_EQ(row->bookingStatusIsLate(now), c.late);
        // Data that is absent counts as an empty list, so the check fails with a size of 0 and no
        // empty optional is dereferenced.
        EXPECT_EQ(row->csvFriendlyStringData().value_or(QStringList()).size(), 6);
    }
}

TEST_F(PatientQuoteListTest, moneyComesFromTheListsQueryAndEachCardShowsItsCharges)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    // Two charges in one statement: the first has a rebate, a tax rate and two units and is to be
    // collected, the second has neither rebate nor tax and is not. The totals with and without the
    // uncollected charge must therefore differ by exactly 20.00. The ids are not needed, so the
    // statement simply returns 1.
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
    // A row can be in the list before it has a card, so the card is waited for before its pointer
    // is taken.
    CORVAN_TRY_VERIFY(list()->cellViewForDataObject(rowOf(quoteID).get()) != nullptr);
    QuoteTableCellView *card = list()->cellViewForDataObject(rowOf(quoteID).get());
    QuoteChargeSummaryTableViewController *summary = card->quoteChargeSummaryTableViewController();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(summary->items().size(), qsizetype(2), 15000);
    CORVAN_TRY_COMPARE(summary->totalAmount(), *Decimal::fromString(u"223.40"));
    // The quote was selected by row id, possibly before its card existed, so the card has to take
    // over a selection made earlier.
    CORVAN_TRY_VERIFY(card->isSelected());
    // Another workstation adds a charge: the summary follows, its rows kept.
    const std::shared_ptr<KRDataObject> kept = summary->items().first();
    // Only the new row may be added. The shared pointer kept above still being among the items
    // shows that the summary reused its row object and did not build an equal one in its place.
    insert(QStringLiteral(
               "INSERT INTO quote_charge (quote_id, product_id, unit_charge, units, to_collect) VALUES "
               "(%1, %2, 5.00, 1, 1) RETURNING 1")
               .arg(quoteID)
               .arg(productID));
    CORVAN_TRY_COMPARE(summary->items().size(), qsizetype(3));
    EXPECT_TRUE(summary->items().contains(kept));
    // The row's own charge count comes with the quote, apart from the summary's items, so it is
    // waited for separately.
    CORVAN_TRY_COMPARE(rowOf(quoteID)->quoteChargeRowCount(), 3);
    Screenshots::saveLightAndDark(tab->view(), QStringLiteral("quote-patient-tab"));
    // The search finds a quote by what its card shows.
    list()->setPredicateSearchString(QStringLiteral("Crown"));
    CORVAN_TRY_COMPARE(list()->visibleItems().size(), qsizetype(1));
    list()->setPredicateSearchString(QStringLiteral("Bridge"));
    CORVAN_TRY_VERIFY(list()->visibleItems().isEmpty());
    // An empty search string lifts the filter, and the quote is visible again without being
    // reloaded by the test.
    list()->setPredicateSearchString(QString());
    CORVAN_TRY_COMPARE(list()->visibleItems().size(), qsizetype(1));
}

// A charge line of a card has its delete button; a click on it asks, and
// the confirmed charge goes, the card following; a click elsewhere on the
// lines is still the card's (it selects the quote).
TEST_F(PatientQuoteListTest, aChargeIsDeletedFromItsCardThroughTheButtonOnItsLine)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    insert(QStringLiteral("INSERT INTO quote_charge (quote_id, product_id, unit_charge, units, to_collect) "
                          "VALUES (%1, %2, 50.00, 1, 1), (%1, %2, 30.00, 1, 0) RETURNING 1")
               .arg(quoteID)
               .arg(productID));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    CORVAN_TRY_VERIFY(list()->cellViewForDataObject(rowOf(quoteID).get()) != nullptr);
    QuoteTableCellView *card = list()->cellViewForDataObject(rowOf(quoteID).get());
    QuoteChargeSummaryTableViewController *summary = card->quoteChargeSummaryTableViewController();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(summary->items().size(), qsizetype(2), 15000);
    // Having the items does not yet mean that their buttons exist, so the buttons are waited for
    // on their own.
    CORVAN_TRY_COMPARE(summary->rowDeleteButtons().size(), qsizetype(2));
    // The charges' sort menu is in the card's row of buttons, shown.
    ASSERT_TRUE(summary->sortButton());
    EXPECT_TRUE(summary->sortButton()->isVisible());
    EXPECT_TRUE(card->isAncestorOf(summary->sortButton()));
    EXPECT_FALSE(summary->view()->isAncestorOf(summary->sortButton()));

    // The lines themselves let the click through to the card.
    list()->selectItemsWithRowIDs({}, false);
    KRTableView *lines = summary->tableView();
    // visualRect() answers in the viewport's coordinates and childAt() asks in the window's, hence
    // the mapping. The widget found there must belong to the card but be neither the table's
    // viewport nor anything inside the table, otherwise the lines would swallow the click meant to
    // select the quote.
    const QPoint onFirstLine = lines->visualRect(lines->model()->index(0, 0)).center();
    QWidget *hit = card->window()->childAt(lines->viewport()->mapTo(card->window(), onFirstLine));
    EXPECT_FALSE(hit && (hit == lines->viewport() || lines->isAncestorOf(hit)));
    EXPECT_TRUE(hit && card->isAncestorOf(hit));

    // The second line's button: cancelled, nothing goes; confirmed, that
    // charge alone.
    const QList<QToolButton *> buttons = summary->rowDeleteButtons();
    // Which line the second button stands on is worked out from its position, not assumed from its
    // place in the list of buttons. rowAt() gives -1 when no row is there, which the assertion
    // below catches before the index is used.
    const int secondLine =
        lines->rowAt(lines->viewport()->mapFrom(summary->view(), buttons.at(1)->geometry().center()).y());
    ASSERT_GE(secondLine, 0);
    // The charge's id is read while its line still exists, since it is needed after the deletion
    // to tell which charge should be left.
    const QString lineCharge =
        QString::number(summary->cast(summary->dataObjectRepresentingTableRowAtIndex(secondLine))
                            ->quoteCharge()
                            ->rowID.value_or(0));
    // Answers are queued before the click, because the alert is raised and answered while the
    // click is being handled. The first button cancels here and the one after it confirms.
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) FROM quote_charge WHERE quote_id = %1").arg(quoteID)),
              QStringLiteral("2"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    EXPECT_EQ(alerts.alerts().size(), 2);
    // Joins the ids that are left and compares them with the id that was not on the clicked line.
    // With ids 5 and 6 and the button on 6, both sides give 5. If the wrong charge had gone, the
    // left side would be 6, and if none had gone, it would be a list of two.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT string_agg(row_id::text, ',') FROM quote_charge WHERE quote_id = %1")
                      .arg(quoteID)),
              database().scalar(QStringLiteral("SELECT min(row_id) FROM quote_charge WHERE quote_id = %1 AND "
                                               "row_id <> %2")
                                    .arg(quoteID)
                                    .arg(lineCharge)));
    CORVAN_TRY_COMPARE(summary->items().size(), qsizetype(1));
    CORVAN_TRY_COMPARE(summary->rowDeleteButtons().size(), qsizetype(1));
    Screenshots::saveLightAndDark(tab->view(), QStringLiteral("quote-card-charge-delete"));
}

TEST_F(PatientQuoteListTest, expiryAndStaffEditsAreGuardedByWhatWasReadAndTheSameValueWritesNothing)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    // A copy of the quote as first read. It keeps the expiry of 1 June while the row follows the
    // database, which makes it the outdated quote needed further down.
    const CorvanQuote read = *rowOf(quoteID)->quote();
    // The modification time is the witness that the next two calls wrote nothing. There is a
    // single quote in the table, so the queries need no condition.
    const QString modified = database().scalar(QStringLiteral("SELECT date_modified FROM quote"));
    // The same expiry and staff member: nothing written.
    EXPECT_TRUE(list()->setExpiryDateOfQuote(read, QDate(2026, 6, 1)));
    EXPECT_TRUE(list()->setStaffOfQuote(read, doctorID));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT date_modified FROM quote")), modified);
    // Accepted because the copy still agrees with the database: both say 1 June. This write is
    // what makes the copy outdated.
    EXPECT_TRUE(list()->setExpiryDateOfQuote(read, QDate(2026, 7, 1)));
    CORVAN_TRY_COMPARE(rowOf(quoteID)->expiryDate(), QDate(2026, 7, 1));
    // Written against the expiry read before: refused, with the alert.
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The copy says 1 June but the database now holds 1 July, so the write finds no match for what
    // was read. The stored date must remain that of the earlier change.
    EXPECT_FALSE(list()->setExpiryDateOfQuote(read, QDate(2026, 8, 1)));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT expires FROM quote")), QStringLiteral("2026-07-01"));
    // Without the right to change quotes: refused at the write.
    host.granted.accessPatientQuoteView = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The row's current quote is passed, not the outdated copy, and the staff id differs from the
    // stored one. The refusal therefore can't come from the guard on what was read, nor be
    // mistaken for the case where the same value writes nothing.
    EXPECT_FALSE(list()->setStaffOfQuote(*rowOf(quoteID)->quote(), doctorID + 1000));
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT staff_id FROM quote")), QString::number(doctorID));
}

TEST_F(PatientQuoteListTest, aDuplicateCopiesTheChargesWithoutCommentsAndExpiresInThirtyDayMonths)
{
    // Two months count as 2 x 30 days. From 1 March that is 30 April, where two calendar months
    // would give 1 May, so the expected date tells the two ways of counting apart.
    host.months = 2;
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    // The original gets a comment so that its absence from the copy means something; a copy of an
    // empty comment would prove nothing.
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
    // Built by hand from the id and the patient alone, without waiting for the list to load the
    // quote. Duplicating must work from these, with no expiry and no charges to copy.
    CorvanQuote bareQuote;
    bareQuote.rowID = bare;
    bareQuote.patientID = patientID;
    EXPECT_TRUE(list()->makeDuplicateOfQuote(bareQuote));
    // Two quotes inserted here and one duplicate of each.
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
    // Two answers for two alerts: the first confirms the deletion, the second dismisses the report
    // that it failed.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list()->confirmAndPermanentlyDeleteCorvanQuotes(both));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("File Deletion Problem"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote")), 2);
    // The first quote's charge must be back too, not just the quote itself.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 1);
    // The first alone: it goes with its charge.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    // The trigger lets this quote go, so the confirmation is the single alert and one queued
    // answer is enough.
    EXPECT_TRUE(list()->confirmAndPermanentlyDeleteCorvanQuotes({both.first()}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 0);
    CORVAN_TRY_COMPARE(list()->items().size(), qsizetype(1));
}

TEST_F(PatientQuoteListTest, withoutTheQuoteRightNothingIsDuplicatedOrDeletedEvenPastTheButtons)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    charge(quoteID, QStringLiteral("10.00, NULL, NULL, NULL, 1, 5, 1, 2, NULL"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    // The quote is read before the right is withdrawn, so what follows is refused for the missing
    // right and not for want of a loaded quote.
    const CorvanQuote quote = *rowOf(quoteID)->quote();
    host.granted.accessPatientQuoteView = false;
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The right is checked before the question is asked: the one alert raised is the refusal, and
    // no confirmation comes ahead of it.
    EXPECT_FALSE(list()->confirmAndPermanentlyDeleteCorvanQuotes({quote}));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Invalid Permissions"));
    // The writes themselves ask too.
    EXPECT_FALSE(list()->permanentlyDeleteCorvanQuotes({quote}));
    EXPECT_FALSE(list()->makeDuplicateOfQuote(quote));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_charge")), 1);
}

TEST_F(PatientQuoteListTest, theChargeSheetNamesItsQuoteUntilTheQuoteIsGone)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    // The panel is a shared instance and not the fixture's own, so it is given back without a
    // quote by the reset at the end of the test.
    auto *panel = KRWindowController::sharedInstance<QuoteChargePanelController>();
    follow(panel);
    panel->window();
    // Only the id is filled in, which is all that the panel is given to name the quote by.
    CorvanQuote quote;
    quote.rowID = quoteID;
    panel->setCurrentQuote(quote);
    // The panel's text ends with a space, unlike the number shown by a list row, and the
    // comparison is exact.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(panel->quoteNumberString(), QStringLiteral("Quote: %1 ").arg(quoteID),
                                    15000);
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("quote-charge-panel"));
    // Deleted by SQL and not through the panel, so the panel has to notice by itself that its
    // quote is gone.
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM quote WHERE row_id = %1").arg(quoteID)));
    CORVAN_TRY_COMPARE(panel->quoteNumberString(), QStringLiteral("Quote Number unknown"));
    panel->resetPanel();
}

TEST_F(PatientQuoteListTest, aButtonToAnotherAreaIsOfferedOnlyWhereItsHookIsInstalled)
{
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    list()->selectItemsWithRowIDs({quoteID}, false);
    // The selection must have been taken before the buttons are looked at. With nothing selected
    // they could be hidden for that reason, and the check would say nothing about the hooks.
    CORVAN_TRY_VERIFY(list()->onlySelectedQuote().has_value());
    // isVisibleTo() asks whether the button would show inside the tab, so the answer does not
    // depend on the state of the window around it.
    for (QPushButton *button : {list()->copyToBillingButton(), list()->copyToClaimButton(),
                                list()->depositButton(), list()->appointmentButton()})
        EXPECT_FALSE(button->isVisibleTo(tab->view())) << button->objectName().toStdString();
    // The hook writes here by reference, so it has to be removed before this list goes out of
    // scope, which the last line of the test does.
    QList<qint32> copied;
    host.copyToBilling = [&](const CorvanQuote &quote, QWidget *) { copied << quote.rowID.value_or(0); };
    // The hooks are read when the selection changes.
    list()->selectItemsWithRowIDs({}, false);
    list()->selectItemsWithRowIDs({quoteID}, false);
    CORVAN_TRY_VERIFY(list()->copyToBillingButton()->isVisibleTo(tab->view()));
    // Each button depends on its own hook: installing the one for billing must not bring out the
    // one for claims.
    EXPECT_FALSE(list()->copyToClaimButton()->isVisibleTo(tab->view()));
    QTest::mouseClick(list()->copyToBillingButton(), Qt::LeftButton);
    EXPECT_EQ(copied, QList<qint32>({quoteID}));
    host.copyToBilling = nullptr;
}

TEST_F(PatientQuoteListTest, anEmptyListSaysWhetherAPatientIsChosenOrNoQuoteIsShown)
{
    KRTableView *table = list()->tableView();
    // The patient is already chosen in SetUp but has no quotes, and the text is waited for until
    // the first load is over.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(table->placeholderText(), QStringLiteral("No Items"), 15000);
    tab->setCurrentPerson(std::nullopt);
    // Checked without waiting, so the text has to change within the call that clears the patient.
    EXPECT_EQ(table->placeholderText(), QStringLiteral("No Patient Selected"));
    CorvanPerson patient;
    patient.rowID = patientID;
    tab->setCurrentPerson(patient);
    const qint32 quoteID = quoteExpiring(QStringLiteral("'2026-06-01'"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    // The placeholder is cleared once there is a row to show, and that may come a moment after the
    // row is loaded.
    CORVAN_TRY_COMPARE(table->placeholderText(), QString());
    // A search that hides every quote says so too.
    list()->setPredicateSearchString(QStringLiteral("no such quote"));
    CORVAN_TRY_COMPARE(table->placeholderText(), QStringLiteral("No Items"));
    list()->setPredicateSearchString(QString());
    CORVAN_TRY_COMPARE(table->placeholderText(), QString());
}

TEST_F(PatientQuoteListTest, aCardIsAsTallAsItsChargeCountAndItsWidthSay)
{
    // quotes is filled in this order, so quotes.at(i) has counts[i] charges throughout the test.
    const int counts[] = {0, 1, 3};
    QList<qint32> quotes;
    for (int count : counts) {
        quotes << quoteExpiring(QStringLiteral("'2026-06-01'"));
        addCharges(quotes.last(), count);
    }
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(list()->items().size(), qsizetype(3), 15000);
    // Heights are read only when the last quote's charges are counted and no measuring is left to
    // do; before that they could belong to a card with fewer lines.
    CORVAN_TRY_VERIFY(rowOf(quotes.last())->quoteChargeRowCount() == 3 && !list()->isMeasuring());
    // One hidden card serves to work out the heights of the rows. It has to exist without ever
    // being seen.
    QuoteTableCellView *measuring = list()->rowHeightCalculatingCell();
    ASSERT_NE(measuring, nullptr);
    EXPECT_FALSE(measuring->isVisible());
    const double lineHeight =
        measuring->quoteChargeSummaryTableViewController()->bestHeightForNumberOfRows(1);
    // A single line must be taller than the empty charge area, or a quote with one charge would
    // not get a taller card than one with none.
    ASSERT_GT(lineHeight, QuoteTableCellView::EmptyChargesHeight);
    // No charge: a charge area of 20; each charge one summary row more.
    const double bare = rowOf(quotes.at(0))->bestHeight();
    EXPECT_GT(bare, QuoteTableCellView::EmptyChargesHeight);
    // The card without charges already contains the empty area, which the lines replace, so that
    // area is taken off once. If a line were 30 high, three charges would add 3 x 30 - 20 = 70 to
    // the bare card.
    for (int i = 1; i < 3; ++i)
        EXPECT_DOUBLE_EQ(rowOf(quotes.at(i))->bestHeight() - bare,
                         counts[i] * lineHeight - QuoteTableCellView::EmptyChargesHeight)
            << counts[i] << " charges";
    // The table gives each row its measured height, whole; its card is that
    // tall and as wide as the column, and the charges shown are the quote's.
    KRTableView *table = list()->tableView();
    // Table rows follow the order of the visible items, which need not be the order in which the
    // quotes were added. Row heights are whole pixels, so a measured height of 187.6 would give a
    // row of 187.
    for (int index = 0; index < 3; ++index) {
        const auto row = PatientQuoteTableViewController::cast(list()->visibleItems().at(index));
        EXPECT_EQ(table->rowHeight(index), int(std::floor(row->bestHeight())));
        EXPECT_EQ(list()->heightOfRow(index), table->rowHeight(index));
        // A row that has no card at the moment is passed over; the check after the loop makes sure
        // that at least some cards exist.
        if (QuoteTableCellView *card = list()->cellViewForDataObject(row.get())) {
            EXPECT_EQ(card->height(), table->rowHeight(index));
            EXPECT_EQ(card->width(), table->columnWidth(0));
            CORVAN_TRY_COMPARE(card->quoteChargeSummaryTableViewController()->items().size(),
                               qsizetype(row->quoteChargeRowCount()));
        }
    }
    EXPECT_FALSE(list()->visibleCells().isEmpty());
    Screenshots::saveLightAndDark(tab->view(), QStringLiteral("quote-cards"));
    list()->selectFirstRow();
    Screenshots::saveLightAndDark(tab->view(), QStringLiteral("quote-cards-selected"));
    list()->selectItemsWithRowIDs({}, false);

    // A narrower list: every card measured once more, the totals wrapping
    // onto more lines; the same width again measures nothing.
    QList<double> wide;
    // The heights at the full width, kept in the order of quotes so that each can be compared with
    // its own successor.
    for (qint32 quoteID : quotes)
        wide << rowOf(quoteID)->bestHeight();
    // The count keeps running, so differences are compared: three more after the narrowing, one
    // for each quote.
    const int before = measuring->measureCount();
    tab->view()->resize(520, 640);
    CORVAN_TRY_VERIFY(!list()->isMeasuring());
    EXPECT_EQ(measuring->measureCount() - before, 3);
    // No card may become shorter, but not every card has to become taller. Adding up the growth
    // asks that at least one did.
    double grown = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(rowOf(quotes.at(i))->bestHeight(), wide.at(i)) << counts[i] << " charges";
        grown += rowOf(quotes.at(i))->bestHeight() - wide.at(i);
    }
    EXPECT_GT(grown, 0);
    const int after = measuring->measureCount();
    // Only the height of the tab changes here. The pause lets the event loop run, so that a
    // measuring wrongly set off by the resize would have happened before the count is compared.
    tab->view()->resize(520, 700);
    QTest::qWait(50);
    EXPECT_EQ(measuring->measureCount(), after);
}

TEST_F(PatientQuoteListTest, aChangeOnAnotherWorkstationMeasuresOnlyThatCardAgain)
{
    QList<qint32> quotes;
    // The quotes expire on 1, 2 and 3 June, and each has one charge, so their cards start out with
    // the same number of lines.
    for (int i = 0; i < 3; ++i) {
        quotes << quoteExpiring(QStringLiteral("'2026-06-0%1'").arg(i + 1));
        addCharges(quotes.last(), 1);
    }
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(list()->items().size(), qsizetype(3), 15000);
    // Every quote as the setup left it, measured.
    const auto settled = [&] {
        for (qint32 quoteID : quotes)
            if (rowOf(quoteID)->quoteChargeRowCount() != 1
                || rowOf(quoteID)->corvanQuoteChargeRowsResults().size() != 1)
                return false;
        return !list()->isMeasuring();
    };
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(settled(), 15000);
    list()->selectItemsWithRowIDs({quotes.at(0)}, false);
    // A mark on every cached height: a row measured again loses it.
    QList<std::shared_ptr<Row>> rows;
    for (qint32 quoteID : quotes) {
        rows << rowOf(quoteID);
        rows.last()->setBestHeight(rows.last()->bestHeight() + 0.25);
    }
    // The mark is taken off again to get the height that was really measured.
    const double oneCharge = rows.at(1)->bestHeight() - 0.25;
    const double lineHeight = list()
                                  ->rowHeightCalculatingCell()
                                  ->quoteChargeSummaryTableViewController()
                                  ->bestHeightForNumberOfRows(1);
    addCharges(quotes.at(1), 1);
    // The expected height has no 0.25 in it, so reaching it shows that this row was measured anew
    // and not just raised by a line.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(rows.at(1)->bestHeight(), oneCharge + lineHeight, 15000);
    CORVAN_TRY_COMPARE(rows.at(1)->corvanQuoteChargeRowsResults().size(), qsizetype(2));
    CORVAN_TRY_VERIFY(!list()->isMeasuring());
    // The others kept their heights, their rows and the selection.
    for (int i : {0, 2}) {
        EXPECT_EQ(rows.at(i), rowOf(quotes.at(i)));
        // Measured heights are whole here, so the fraction is the mark itself: 150.25 keeps 0.25,
        // while a row measured again would be back at 150 with a fraction of 0.
        EXPECT_DOUBLE_EQ(rows.at(i)->bestHeight() - std::floor(rows.at(i)->bestHeight()), 0.25);
    }
    // With nothing selected, value_or() gives a quote without an id, so a lost selection fails the
    // comparison instead of reading an empty optional.
    EXPECT_EQ(list()->onlySelectedQuote().value_or(CorvanQuote()).rowID, quotes.at(0));
    // The row's place is looked up again, because the table goes by index and the test does not
    // rely on the order.
    const int index = int(list()->visibleItems().indexOf(rows.at(1)));
    EXPECT_EQ(list()->tableView()->rowHeight(index), int(std::floor(oneCharge + lineHeight)));
    if (QuoteTableCellView *card = list()->cellViewForDataObject(rows.at(1).get()))
        CORVAN_TRY_COMPARE(card->quoteChargeSummaryTableViewController()->items().size(), qsizetype(2));
    // An expiry changed elsewhere shows on the same row's card.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE quote SET expires = '2027-01-15' WHERE row_id = %1").arg(quotes.at(0))));
    // Read through the pointer taken before the change, so the new date must have been written
    // into the existing row object.
    CORVAN_TRY_COMPARE(rows.at(0)->expiryDate(), QDate(2027, 1, 15));
    EXPECT_EQ(rows.at(0), rowOf(quotes.at(0)));
    if (QuoteTableCellView *card = list()->cellViewForDataObject(rows.at(0).get()))
        CORVAN_TRY_COMPARE(card->bookingStatusLabel()->text(), QStringLiteral("Expires: Jan 15, 2027"));
    // A quote deleted elsewhere leaves with its card.
    ASSERT_TRUE(database().exec(
        QStringLiteral("DELETE FROM quote_charge WHERE quote_id = %1; DELETE FROM quote WHERE row_id = %1")
            .arg(quotes.at(2))));
    CORVAN_TRY_COMPARE(list()->items().size(), qsizetype(2));
    CORVAN_TRY_COMPARE(list()->visibleCells().size(), qsizetype(2));
    EXPECT_EQ(list()->onlySelectedQuote().value_or(CorvanQuote()).rowID, quotes.at(0));
}

TEST_F(PatientQuoteListTest, aNewQuoteFadesAndSlidesInAndADeletedOneFadesAndSlidesOut)
{
    const qint32 first = quoteExpiring(QStringLiteral("'2026-06-01'"));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(list()->items().size(), qsizetype(1), 15000);
    // The animations are asked by row object, since a row can be entering before it has a card.
    QuoteRowAnimations *animations = list()->rowAnimations();
    // The quotes as they first came appeared at once.
    EXPECT_FALSE(animations->isEntering(rowOf(first).get()));
    // Another workstation's new quote enters: its card starts faded, above
    // its place, and ends opaque in it.
    const qint32 second = quoteExpiring(QStringLiteral("'2026-07-01'"));
    CORVAN_TRY_VERIFY(rowOf(second) != nullptr);
    // The row is held by a shared pointer, so it remains valid to ask about even if the list lets
    // go of it.
    const std::shared_ptr<Row> entering = rowOf(second);
    EXPECT_TRUE(animations->isEntering(entering.get()));
    CORVAN_TRY_VERIFY(list()->cellViewForDataObject(entering.get()) != nullptr);
    QuoteTableCellView *card = list()->cellViewForDataObject(entering.get());
    // The effect exists only while the card is entering, and the card owns it. After the animation
    // this pointer must not be used, so the later check asks the card again.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(card->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(effect->opacity(), 1.0);
    const int index = int(list()->visibleItems().indexOf(entering));
    // A smaller y is higher up: the card starts above the position the table has for its row and
    // comes down to it.
    EXPECT_LT(card->y(), list()->tableView()->rowViewportPosition(index));
    CORVAN_TRY_VERIFY(!animations->isEntering(entering.get()));
    EXPECT_EQ(card->graphicsEffect(), nullptr);
    EXPECT_EQ(card->y(), list()->tableView()->rowViewportPosition(index));
    // Deleted there, its card's picture fades out below its place, then goes.
    const QRect was = card->geometry();
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM quote WHERE row_id = %1").arg(second)));
    CORVAN_TRY_COMPARE(list()->items().size(), qsizetype(1));
    // The row has already left the items while its picture is still on the way out, so the
    // animation does not hold up the list.
    ASSERT_EQ(animations->leavingCards().size(), 1);
    QLabel *picture = animations->leavingCards().first();
    EXPECT_GE(picture->y(), was.y());
    // The picture may still be at the card's old place when first looked at, so its movement
    // downwards is waited for. It is not touched after the last wait, by which time the leaving
    // cards are gone.
    CORVAN_TRY_VERIFY(picture->y() > was.y());
    CORVAN_TRY_VERIFY(animations->leavingCards().isEmpty());
}

// Needs no database: the results are made by hand and given to a card through a row. The second
// half paints the card into images to compare the screen with print.
TEST(QuoteTableCellViewTest, theCardsMoneyLinesFollowTheCreditAndOnlyTheScreenHasShadows)
{
    // The outstanding amount is what is to be collected plus the balance, where a credit is
    // negative: 203.40 - 50.00 = 153.40. Without charges the credit of 40.00 alone remains, giving
    // -40.00, and that is shown in red. A balance that was not read is shown as $0.00 and takes
    // nothing off.
    struct Case
    {
        const char *toCollect; // null: no charges
        const char *credit; // null: no credit read
        const char *receivables;
        const char *outstanding;
        bool red;
    };
    const Case cases[] = {
        {"203.40", nullptr, "Current Receivables Balance: $0.00", "Outstanding Amount: $203.40", false},
        {"203.40", "-50.00", "Current Receivables Balance: -$50.00", "Outstanding Amount: $153.40", false},
        {nullptr, "-40.00", "Current Receivables Balance: -$40.00", "Outstanding Amount: -$40.00", true},
    };
    // The expected texts are the English ones, so the language is set before the card is made.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    QuoteTableCellView card;
    card.resize(700, 260);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outstanding);
        CorvanPatientQuoteViewDataResult result;
        result.quote.rowID = 7;
        // Without charges the totals are left as the result type initialises them, not set to an
        // amount.
        if (c.toCollect) {
            result.grandTotal = Decimal::fromString(QString::fromLatin1(c.toCollect));
            result.grandTotalToCollect = result.grandTotal;
            result.quoteChargeRowCount = 1;
        }
        if (c.credit)
            result.receivablesBalance = Decimal::fromString(QString::fromLatin1(c.credit));
        auto row = std::make_shared<Row>();
        row->setDataResult(std::make_shared<CorvanPatientQuoteViewDataResult>(result));
        card.setObjectValue(row);
        EXPECT_EQ(row->receivablesBalanceAttrString().string(), QString::fromLatin1(c.receivables));
        EXPECT_EQ(card.outstandingAmountLabel()->text(), QString::fromLatin1(c.outstanding));
        const QColor shown = card.outstandingAmountLabel()->palette().color(QPalette::WindowText);
        // Compares with the card's ordinary text colour, which the label must have exactly when it
        // is not red, so the test does not fix a particular shade.
        EXPECT_EQ(shown == card.palette().color(QPalette::WindowText), !c.red);
        EXPECT_TRUE(row->auxiliaryDataString().contains(QString::fromLatin1(c.outstanding)));
    }
    // Under the page's lower left corner: the curled shadow on the screen,
    // nothing in print (nor the selection's glow).
    const auto drawn = [&card](bool screen) {
        card.setDrawsForScreen(screen);
        card.setIsSelected(true);
        QImage image(card.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // A point 24 pixels in from the left and 4 below the page's lower edge, in the margin where
    // the shadow falls. It is compared with a point at the outermost corner.
    const QPoint underCorner(24, card.height() - QuoteTableCellView::CardMargin + 4);
    const QImage screen = drawn(true);
    EXPECT_LT(screen.pixelColor(underCorner).lightness(), screen.pixelColor(2, 2).lightness());
    const QImage print = drawn(false);
    EXPECT_EQ(print.pixelColor(underCorner), QColor(Qt::white));
    EXPECT_EQ(print.pixelColor(2, 2), QColor(Qt::white));
}

TEST(QuoteTableCellViewTest, theCardsShadowsAreTheSeparatorColoursACurlUnderItsCornersAndAGlowWhenSelected)
{
    // A palette whose highlight stands out from its grey separator.
    QPalette palette;
    // Highlight is blue and Shadow is red, so a shadow painted in either would show a tint. Black
    // text on a white base leaves only greys for the colours that are expected.
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::blue);
    palette.setColor(QPalette::Shadow, Qt::red);
    const QSize size(400, 200);
    // The image starts transparent, so the alpha of a pixel outside the page tells directly how
    // much shadow was painted there.
    const auto drawn = [&](bool screen, bool selected,
                           CurledPage::Outline outline = CurledPage::Outline::None) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        CurledPage::paint(painter, size, palette, screen, selected, outline);
        return image;
    };
    // All the points are measured from the page's margin: beside lies 3 pixels to the left of the
    // page at half its height, the other two 2 pixels below it, one near the left corner and one
    // in the middle.
    const int m = CurledPage::Margin;
    const QPoint beside(m - 3, size.height() / 2);
    const QPoint underCorner(30, size.height() - m + 2);
    const QPoint underMiddle(size.width() / 2, size.height() - m + 2);
    const QImage plain = drawn(true, false);
    // The page is the control background, with no outline.
    EXPECT_EQ(plain.pixelColor(m, size.height() / 2), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(beside).alpha(), 0);
    // The shadow curls: darker under the corners than under the middle,
    // grey as the separator is.
    const QColor corner = plain.pixelColor(underCorner);
    EXPECT_GT(corner.alpha(), plain.pixelColor(underMiddle).alpha());
    EXPECT_TRUE(corner.red() == corner.green() && corner.green() == corner.blue())
        << corner.name().toStdString();
    // The shadow stays faint: even under a corner it is about a tenth opaque at most.
    EXPECT_LE(corner.alphaF(), 0.1 + 1e-3);
    // Selected, the page glows all round in the same grey, not the highlight.
    const QColor glow = drawn(true, true).pixelColor(beside);
    EXPECT_GT(glow.alpha(), 0);
    EXPECT_TRUE(glow.red() == glow.green() && glow.green() == glow.blue()) << glow.name().toStdString();
    // Printed: neither shadow.
    const QImage print = drawn(false, true);
    EXPECT_EQ(print.pixelColor(beside).alpha(), 0);
    EXPECT_EQ(print.pixelColor(underCorner).alpha(), 0);
    // The history's pages are outlined by a hairline of the text colour, on
    // the screen and in print, inside as on the page's edge.
    for (bool screen : {true, false}) {
        // This is the point that was pure white without an outline. The hairline must darken it,
        // but only lightly: a red value between 200 and 255 rules out both a missing line and a
        // solid black one.
        const QColor edge =
            drawn(screen, false, CurledPage::Outline::Hairline).pixelColor(m, size.height() / 2);
        EXPECT_LT(edge.red(), 255) << screen;
        EXPECT_GT(edge.red(), 200) << screen;
    }
}

} // namespace PatientQuoteListTests
