// The practice's quotes: status totals over every row whatever the filter,
// the outstanding amounts by how soon the appointment comes (each window
// from its first midnight to the next window's), the day change, the date
// presets on a clock of the test's, the CSV of a row, the comment edited in
// its cell (and refused) and files dropped on a quote.

#include "FixedTaxRates.h"
#include "ManualClock.h"
#include "QtTestWaits.h"
#include "QuoteScreensServerTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "blobs/BlobManager.h"
#include "quotes/OfficeQuoteTableViewController.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"

#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace OfficeQuoteListTests {

using Row = OfficeQuoteTableViewController_DataObject;

// Each test writes its quotes straight to the database and waits for the list to show them, since
// rows arrive some time after the insert. What the list works out from today's date follows the
// manual clock, while creation dates come from the database.
class OfficeQuoteListTest : public QuoteScreensServerTest
{
protected:
    void SetUp() override
    {
        // Blobs of this process's database are cached in a folder of its
        // own: a cache of an earlier run would name blobs this one lacks.
        ASSERT_TRUE(cache.isValid());
        // Set before the base class builds its objects, so that none of them can have looked up
        // the old cache folder first.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        QuoteScreensServerTest::SetUp();
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.OfficeQuoteListTest"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        list.reset(create<OfficeQuoteTableViewController>());
        // The clock is given before the view is shown, so the first date range is already reckoned
        // from the test's day.
        list->setClock(&clock);
        list->view()->resize(1100, 500);
        list->view()->show();
        // The inserts leave the creation date to the database, so a range drawn from the test's
        // clock could miss the quotes.
        list->setFetchAllQuotes(true);
    }
    void TearDown() override
    {
        // The list goes while the base class's database and data source still exist.
        list.reset();
        QuoteScreensServerTest::TearDown();
    }

    // Gives null until the list has loaded the quote, which is what the tests wait on. They ask
    // again after each change instead of keeping the pointer, as a reload may bring another
    // object.
    std::shared_ptr<Row> rowOf(qint32 quoteID) const
    {
        for (const auto &object : list->items())
            if (object->rowID() == quoteID)
                return std::dynamic_pointer_cast<Row>(object);
        return nullptr;
    }
    // A quote expiring on the date (SQL), with one charge collected of the
    // amount and, when given, an appointment at minutes past midnight of the
    // day (SQL).
    qint32 quoteOf(const QString &expires, const QString &amount, const QString &appointmentDay = {},
                   int minutes = 600)
    {
        // The date is put into the statement as it stands, so callers pass NULL or a date with its
        // SQL quotes.
        const qint32 quoteID = qint32(
            insert(QStringLiteral("INSERT INTO quote (patient_id, staff_id, expires) VALUES (%1, %2, %3) "
                                  "RETURNING row_id")
                       .arg(patientID)
                       .arg(doctorID)
                       .arg(expires)));
        // The amount is the first of the SQL values that charge() takes; the rest is the same for
        // every quote made here.
        charge(quoteID, amount + QStringLiteral(", NULL, NULL, NULL, 1, 30, 1, 1, NULL"));
        if (!appointmentDay.isEmpty()) {
            // The start time is counted in minutes from midnight: the default 600 is 10:00.
            const QString appointment = database().scalar(
                QStringLiteral("INSERT INTO appointment (patient_id, staff_id, date, start_time, duration) "
                               "VALUES (%1, %2, %3, %4, 30) RETURNING row_id")
                    .arg(patientID)
                    .arg(doctorID)
                    .arg(appointmentDay)
                    .arg(minutes));
            // The appointment is linked afterwards because its row id is known only now. This link
            // is what makes the quote a booked one; without a day the quote stays unbooked.
            EXPECT_TRUE(
                database().exec(QStringLiteral("UPDATE quote SET appointment_id = %1 WHERE row_id = %2")
                                    .arg(appointment)
                                    .arg(quoteID)));
        }
        return quoteID;
    }

    // The table's row of the quote.
    int tableRowOf(qint32 quoteID) const
    {
        // Looks through the model the table shows, so the result is a position on screen and
        // follows sorting and filtering. It is -1 while the quote is not shown.
        const QAbstractItemModel *model = list->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(KRDataSourceArrayController::RowIDRole).toLongLong() == quoteID)
                return row;
        return -1;
    }
    // Writes the text in the quote's comment cell as a person would: the
    // edit key on the selected row's comment, the text, Return.
    void writeComment(qint32 quoteID, const QString &comment)
    {
        KRTableView *table = list->tableView();
        list->selectItemsWithRowIDs({quoteID}, false);
        const QModelIndex cell = table->model()->index(tableRowOf(quoteID), commentColumn());
        // The edit key acts on the current cell, which selecting the row does not necessarily put
        // in the comment column.
        table->setCurrentIndex(cell);
        QTest::keyClick(table, Qt::Key_F2);
        // Editors of earlier edits may linger hidden until deleted.
        QLineEdit *editor = nullptr;
        for (QLineEdit *open : table->viewport()->findChildren<QLineEdit *>())
            if (open->isVisible())
                editor = open;
        // ASSERT leaves only this helper; the calling test goes on and fails at its own checks.
        ASSERT_NE(editor, nullptr);
        // The editor must open on the comment the list holds, not on an empty field.
        EXPECT_EQ(editor->text(), rowOf(quoteID)->commentString().value_or(QString()));
        editor->setText(comment);
        // What Return in the editor does.
        emit table->itemDelegate()->commitData(editor);
        // Sent after the commit, since closing first would take away the editor the text is read
        // from.
        emit table->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    }
    // Found by identifier, so the tests do not depend on the order of the columns.
    int commentColumn() const
    {
        for (int i = 0; i < list->columns().size(); ++i)
            if (list->columns()[i].identifier == QLatin1String("comment"))
                return i;
        return -1;
    }
    // Reads the database and not the list, to tell what was really written from what the cell
    // shows.
    QString storedComment(qint32 quoteID)
    {
        return database().scalar(QStringLiteral("SELECT comment FROM quote WHERE row_id = %1").arg(quoteID));
    }

    QTemporaryDir cache;
    ScopedTaxRates rates {Decimal(13), Decimal(5)};
    // The test's today is 1 March 2026, nine in the morning; the day change and the 30-day windows
    // are counted from it.
    ManualClock clock {QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    // Declared after the clock it points to, so it is destroyed first even when TearDown is not
    // what destroys it.
    std::unique_ptr<OfficeQuoteTableViewController> list;
};

TEST_F(OfficeQuoteListTest, statusTotalsCountEveryRowWhateverTheStatusShownAndTheDayChangeExpiresQuotes)
{
    // Its expiry date has passed too, but a booked quote must count as booked and not as expired.
    const qint32 booked =
        quoteOf(QStringLiteral("'2026-02-01'"), QStringLiteral("100.00"), QStringLiteral("'2026-03-05'"));
    const qint32 open = quoteOf(QStringLiteral("'2026-04-01'"), QStringLiteral("20.00"));
    const qint32 today = quoteOf(QStringLiteral("'2026-03-01'"), QStringLiteral("3.00"));
    const qint32 expired = quoteOf(QStringLiteral("'2026-02-28'"), QStringLiteral("0.50"));
    // A charge the office does not collect counts in the all-quotes total
    // only.
    charge(open, QStringLiteral("7.00, NULL, NULL, NULL, 1, 10, 0, 1, NULL"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(list->items().size() == 4, 15000);
    // 100.00 + 20.00 + 3.00 + 0.50 + the 7.00 not collected. The 7.00 is missing from the
    // unexpired total below, which is 20.00 + 3.00 = 23.00.
    CORVAN_TRY_COMPARE(list->totalQuotesAmount(), *Decimal::fromString(u"130.50"));

    struct Case
    {
        int status;
        QList<qint32> shown;
    };
    const Case cases[] = {
        {OfficeQuoteTableViewController::AllQuotes, {booked, open, today, expired}},
        {OfficeQuoteTableViewController::BookedQuotes, {booked}},
        {OfficeQuoteTableViewController::UnbookedQuotes, {open, today, expired}},
        // A quote expiring today is not yet expired.
        {OfficeQuoteTableViewController::UnbookedExpiredQuotes, {expired}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        list->setSelectedQuoteStatus(c.status);
        QList<qint32> shown;
        for (const auto &object : list->visibleItems())
            shown << qint32(*object->rowID());
        // Both lists are sorted because only the choice of rows is tested here, not their order.
        std::sort(shown.begin(), shown.end());
        QList<qint32> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        // The four totals are checked again under every status, since choosing one may change the
        // rows shown but not the sums.
        EXPECT_EQ(list->totalQuotesAmount(), *Decimal::fromString(u"130.50"));
        EXPECT_EQ(list->totalBookedQuotesAmount(), *Decimal::fromString(u"100.00"));
        EXPECT_EQ(list->totalUnbookedUnexpiredQuotesAmount(), *Decimal::fromString(u"23.00"));
        EXPECT_EQ(list->totalUnbookedExpiredQuotesAmount(), *Decimal::fromString(u"0.50"));
    }
    // Past midnight the quote of today's expiry is expired.
    clock.advance(15 * 3600);
    // The test announces the new day itself instead of waiting for it. The 3.00 then moves from
    // one total to the other: 23.00 becomes 20.00 and 0.50 becomes 3.50.
    list->dayChanged();
    EXPECT_EQ(list->totalUnbookedUnexpiredQuotesAmount(), *Decimal::fromString(u"20.00"));
    EXPECT_EQ(list->totalUnbookedExpiredQuotesAmount(), *Decimal::fromString(u"3.50"));
    // The expired status is still selected from the last case, so the rows shown go from one to
    // two.
    CORVAN_TRY_COMPARE(list->visibleItems().size(), qsizetype(2));

    // Another workstation changes a charge: the totals follow.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE quote_charge SET unit_charge = 200.00 WHERE quote_id = %1").arg(booked)));
    // Nothing tells the list about the change, so it has to notice it in the database by itself;
    // hence the longer wait.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(list->totalBookedQuotesAmount(), *Decimal::fromString(u"200.00"), 15000);
    Screenshots::saveLightAndDark(list->view(), QStringLiteral("office-quote-list"));
}

TEST_F(OfficeQuoteListTest, everyFutureAppointmentCountsInOneWindowFromItsFirstMidnightToTheNext)
{
    // Today is 1 March 2026; D(n) is the day n x 24 hours ahead.
    struct Case
    {
        // The date with its SQL quotes, ready for the insert.
        const char *day;
        // 0 and 1439 are the first and last minute of a day (00:00 and 23:59), which puts the
        // cases on both sides of each window's edge.
        int minutes;
        int window; // 0 within 30 days, 1 31-60, 2 61-90, 3 after 90, -1 none
    };
    // The appointment at today's midnight lies nine hours before the clock's time and still
    // counts, so the first window opens with the day and not with the present moment.
    const Case cases[] = {
        {"'2026-02-28'", 1439, -1}, // yesterday
        {"'2026-03-01'", 0, 0}, // today's midnight
        {"'2026-03-31'", 1439, 0}, // the last minute of D(30)
        {"'2026-04-01'", 0, 1}, // D(31)'s midnight
        {"'2026-04-30'", 1439, 1},  {"'2026-05-01'", 0, 2}, // D(61)
        {"'2026-05-30'", 1439, 2},  {"'2026-05-31'", 0, 3}, // D(91)
        {"'2090-01-01'", 600, 3},
    };
    QList<Decimal> expected(4, Decimal(0));
    // The amounts double from 0.01 to 2.56, so every set of cases has a sum of its own. The
    // windows expect 0.06, 0.24, 0.96 and 3.84; yesterday's 0.01 found in one of them would show
    // at once.
    int cents = 1;
    for (const Case &c : cases) {
        // Each its own amount, so a miscounted one shows.
        const QString typed = QString::number(cents / 100.0, 'f', 2);
        const Decimal amount = *Decimal::fromString(typed);
        quoteOf(QStringLiteral("NULL"), typed, QString::fromLatin1(c.day), c.minutes);
        // Yesterday's case has window -1, which must not be used as an index.
        if (c.window >= 0)
            expected[c.window] = expected[c.window] + amount;
        cents *= 2;
    }
    // Waits for all nine quotes, the uncounted one included, so that no total is read from a
    // half-loaded list.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(list->items().size() == qsizetype(std::size(cases)), 15000);
    EXPECT_EQ(list->within30DaysOutstandingReceivables(), expected[0]);
    EXPECT_EQ(list->between31To60DaysOutstandingReceivables(), expected[1]);
    EXPECT_EQ(list->between61To90DaysOutstandingReceivables(), expected[2]);
    EXPECT_EQ(list->after90DaysOutstandingReceivables(), expected[3]);
}

TEST_F(OfficeQuoteListTest, presetsFollowTheClockAcrossMonthEndsAndLeapDays)
{
    using L = OfficeQuoteTableViewController;
    struct Case
    {
        QDateTime now;
        // A pointer to the preset's method, so that one loop can call each of them on the list.
        void (L::*preset)();
        QDate start;
        QDate end;
    };
    const QDateTime aug31(QDate(2025, 8, 31), QTime(10, 0));
    const QDateTime leapAug31(QDate(2024, 8, 31), QTime(10, 0));
    const QDateTime mar1(QDate(2024, 3, 1), QTime(10, 0));
    // Six months before 31 August would be 31 February. In 2025 February has 28 days, so the date
    // runs three days over to 3 March; in the leap year 2024 it has 29 and the result is 2 March.
    const Case cases[] = {
        {aug31, &L::setToToday, QDate(2025, 8, 31), QDate(2025, 8, 31)},
        {aug31, &L::setToThisMonth, QDate(2025, 8, 1), QDate(2025, 8, 31)},
        {mar1, &L::setToLastMonth, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        // Six months back from 31 August rolls over into March.
        {aug31, &L::setToPastSixMonths, QDate(2025, 3, 3), QDate(2025, 8, 31)},
        {leapAug31, &L::setToPastSixMonths, QDate(2024, 3, 2), QDate(2024, 8, 31)},
        {mar1, &L::setToPastTwelveMonths, QDate(2023, 3, 1), QDate(2024, 3, 1)},
        {aug31, &L::setToThisYear, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {aug31, &L::setToLastYear, QDate(2024, 1, 1), QDate(2024, 12, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        // Each case has its own clock, which lives only for one turn of the loop.
        ManualClock at(c.now);
        list->setClock(&at);
        (list.get()->*c.preset)();
        EXPECT_EQ(list->startDate().date(), c.start);
        EXPECT_EQ(list->endDate().date(), c.end);
        // The list keeps a pointer to the clock, so the fixture's is put back before this turn's
        // clock is destroyed.
        list->setClock(&clock);
    }
    // 29 February stepped a year ahead is 1 March.
    list->setStartDate(QDateTime(QDate(2024, 2, 29), QTime(15, 0)));
    list->setEndDate(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    list->stepAheadOneYear();
    // The start was set at 15:00 and comes back as midnight: the range is kept in whole days.
    EXPECT_EQ(list->startDate(), QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    EXPECT_EQ(list->endDate(), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
}

TEST_F(OfficeQuoteListTest, theListOpensOnAllYearsFromTheEarliestQuoteUntilAnotherRangeIsChosen)
{
    // Made first, so it is the earliest quote until the test deletes it.
    const qint32 older = quoteOf(QStringLiteral("NULL"), QStringLiteral("10.00"));
    quoteOf(QStringLiteral("NULL"), QStringLiteral("20.00"));
    // Asks the database anew at each call, so the expected start moves when the earliest quote is
    // deleted.
    const auto earliest = [this] {
        return QDateTime::fromString(database().scalar(QStringLiteral(
                                         "SELECT to_char(min(date_created), 'YYYY-MM-DD\"T\"HH24:MI:SS.MS') "
                                         "FROM quote")),
                                     Qt::ISODateWithMs);
    };
    // A second list, because the fixture's has already been told to fetch all quotes and this test
    // is about the state a list opens in.
    std::unique_ptr<OfficeQuoteTableViewController> opened(create<OfficeQuoteTableViewController>());
    opened->setClock(&clock);
    opened->view()->show();
    // Before the first quote's date is known the range is this year; once
    // it is, the range starts there, as the all-years preset says.
    EXPECT_EQ(opened->endDate().date(), QDate(2026, 12, 31));
    // One millisecond of difference is allowed, as the database keeps finer fractions of a second
    // than QDateTime does.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(qAbs(opened->startDate().msecsTo(earliest())) <= 1, 15000);
    // The charges go first because they refer to the quote.
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM quote_charge WHERE quote_id = %1; "
                                               "DELETE FROM quote WHERE row_id = %1")
                                    .arg(older)));
    // With the oldest quote gone, the start has to move forward to the second one, without any
    // call on the list.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(qAbs(opened->startDate().msecsTo(earliest())) <= 1, 15000);
    // A range of the user's stays.
    opened->setToThisMonth();
    // A new quote and the loss of the earliest one are the changes that would move an all-years
    // range.
    quoteOf(QStringLiteral("NULL"), QStringLiteral("30.00"));
    ASSERT_TRUE(database().exec(QStringLiteral(
        "DELETE FROM quote_charge WHERE quote_id = (SELECT min(row_id) FROM quote); DELETE FROM quote "
        "WHERE row_id = (SELECT min(row_id) FROM quote)")));
    // That nothing happens cannot be waited for by a condition, so the list gets a fixed time in
    // which it could wrongly react.
    QTest::qWait(300);
    EXPECT_EQ(opened->startDate(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
}

TEST_F(OfficeQuoteListTest, aRowsCsvHasTenFieldsAndAnUnbookedQuoteOwesNothingYet)
{
    // A negative amount is a credit: the patient has 30.00 to spend before the quotes are made.
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO patient_transaction (patient_id, doctor_id, "
                                               "amount, tax1, tax2, units, transaction_type) "
                                               "VALUES (%1, %2, -30.00, 0, 0, 1, 3)")
                                    .arg(patientID)
                                    .arg(doctorID)));
    const qint32 booked =
        quoteOf(QStringLiteral("'2026-06-01'"), QStringLiteral("100.00"), QStringLiteral("'2026-03-05'"));
    const qint32 open = quoteOf(QStringLiteral("NULL"), QStringLiteral("20.00"));
    // The rows are used through their pointers from here on, so both must have arrived.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(booked) && rowOf(open), 15000);
    // The outstanding amount needs the patient's balance and the quote's
    // total to collect, which come apart. Before they are read an unbooked
    // quote shows nothing there, then a dash.
    CORVAN_TRY_VERIFY(rowOf(booked)->outstandingAmount().has_value());
    CORVAN_TRY_VERIFY(rowOf(open)->outstandingAmount().has_value());
    const QStringList bookedCsv = rowOf(booked)->csvFriendlyStringData().value_or(QStringList());
    // A row without CSV data gives an empty list; stopping here keeps the indexes below within
    // bounds.
    ASSERT_EQ(bookedCsv.size(), 10);
    EXPECT_EQ(bookedCsv[1], QStringLiteral("Quote %1").arg(booked));
    EXPECT_EQ(bookedCsv[4], QStringLiteral("Lind, Ada"));
    EXPECT_EQ(bookedCsv[6], QStringLiteral("$100.00"));
    // The patient's credit of 30.00 is spent on the first quote.
    EXPECT_EQ(bookedCsv[8], QStringLiteral("-$30.00"));
    // 100.00 less the credit of 30.00.
    EXPECT_EQ(bookedCsv[9], QStringLiteral("$70.00"));
    // This quote has neither expiry nor appointment, and its fields without a value hold a dash
    // instead of being left out, so the columns stay aligned.
    const QStringList openCsv = rowOf(open)->csvFriendlyStringData().value_or(QStringList());
    ASSERT_EQ(openCsv.size(), 10);
    EXPECT_EQ(openCsv[2], QStringLiteral("-"));
    EXPECT_EQ(openCsv[5], QStringLiteral("-"));
    EXPECT_EQ(openCsv[8], QStringLiteral(" - "));
    EXPECT_EQ(openCsv[9], QStringLiteral(" - "));
    // The appointment on 5 March is four days ahead. The window takes the 70.00 left after the
    // credit, not the quote's 100.00, and the unbooked quote adds nothing.
    EXPECT_EQ(list->within30DaysOutstandingReceivables(), *Decimal::fromString(u"70.00"));
}

TEST_F(OfficeQuoteListTest, aCommentChangedElsewhereOrWithoutTheRightIsRefusedWithTheAlert)
{
    const qint32 quoteID = quoteOf(QStringLiteral("NULL"), QStringLiteral("1.00"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    // A copy of the quote as it was before any edit, kept to be out of date later.
    const CorvanQuote read = *rowOf(quoteID)->quote();
    EXPECT_TRUE(list->setCommentOfQuote(read, QStringLiteral("call back")));
    // The list must have read the new comment before the test goes on, as the last attempt takes
    // the quote from its row.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(rowOf(quoteID)->commentString(),
                                    std::optional<QString>(QStringLiteral("call back")), 15000);
    // The quote as first read no longer matches: refused, with the alert.
    ScriptedAlertPresenter alerts;
    // The answer is queued before the call, because the alert is raised and answered inside it.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The copy still has no comment while the database holds one, so writing would overwrite a
    // change its holder has not seen.
    EXPECT_FALSE(list->setCommentOfQuote(read, QStringLiteral("stale")));
    ASSERT_EQ(alerts.alerts().size(), 1);
    host.granted.modifyBilling = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // This time the quote is the current one, so only the missing right can be the reason for the
    // refusal.
    EXPECT_FALSE(list->setCommentOfQuote(*rowOf(quoteID)->quote(), QStringLiteral("no right")));
    EXPECT_EQ(alerts.alerts().size(), 2);
    // Neither refused text reached the database.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT comment FROM quote WHERE row_id = %1").arg(quoteID)),
              QStringLiteral("call back"));
}

TEST_F(OfficeQuoteListTest, theCommentIsEditedInItsCellAndARefusedWriteKeepsTheStoredOne)
{
    const qint32 quoteID = quoteOf(QStringLiteral("NULL"), QStringLiteral("1.00"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(quoteID) != nullptr, 15000);
    // Only the comment column is edited in place.
    const QAbstractItemModel *model = list->tableView()->model();
    // Each column is compared with the one answer expected of it, so a second editable column
    // fails as surely as a comment column that is not.
    for (int column = 0; column < model->columnCount(); ++column)
        EXPECT_EQ(model->flags(model->index(tableRowOf(quoteID), column)).testFlag(Qt::ItemIsEditable),
                  column == commentColumn())
            << column;
    writeComment(quoteID, QStringLiteral("call back"));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(rowOf(quoteID)->commentString(),
                                    std::optional<QString>(QStringLiteral("call back")), 15000);
    // The row showed the text above; this checks that it was stored and not merely displayed.
    EXPECT_EQ(storedComment(quoteID), QStringLiteral("call back"));
    // Without the right: the alert, and the cell shows the stored comment.
    host.granted.modifyBilling = false;
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The editor still opens without the right, as the helper requires; the refusal comes when the
    // text is committed.
    writeComment(quoteID, QStringLiteral("no right"));
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(storedComment(quoteID), QStringLiteral("call back"));
    // The cell must not keep the refused text, which would look as if it had been saved.
    EXPECT_EQ(model->index(tableRowOf(quoteID), commentColumn()).data().toString(),
              QStringLiteral("call back"));
    // An emptied cell clears the comment.
    host.granted.modifyBilling = true;
    // The row then has no comment at all, which is not the same as an empty one.
    writeComment(quoteID, QString());
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(rowOf(quoteID)->commentString(), std::optional<QString>(), 15000);
}

TEST_F(OfficeQuoteListTest, aDoubleClickOpensTheQuoteClickedNotTheOneSelectedBefore)
{
    const qint32 first = quoteOf(QStringLiteral("'2026-06-01'"), QStringLiteral("10.00"));
    const qint32 second = quoteOf(QStringLiteral("'2026-06-02'"), QStringLiteral("20.00"));
    // Waits for the table's rows and not only the list's items, because the click needs a cell
    // with a place on screen.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(tableRowOf(first) >= 0 && tableRowOf(second) >= 0, 15000);
    // Collects every opening, so a quote opened twice or the wrong one opened as well would show
    // in the comparison.
    QList<qint32> opened;
    QObject::connect(list.get(), &OfficeQuoteTableViewController::quoteOpened,
                     [&](const CorvanQuote &quote) { opened << quote.rowID.value_or(0); });
    list->selectItemsWithRowIDs({first}, false);
    // The first quote must really be selected before the click, or the test could pass without an
    // older selection to confuse it with.
    CORVAN_TRY_VERIFY(list->onlySelectedQuote().has_value());
    KRTableView *table = list->tableView();
    // The rectangle is in the viewport's coordinates, which is why the click goes to the viewport
    // and not to the table.
    const QRect cell = table->visualRect(table->model()->index(tableRowOf(second), 0));
    // The second press of a double click, before the list's selection has
    // followed the first.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Checked without waiting: the signal has to come while the click is being handled.
    EXPECT_EQ(opened, QList<qint32>({second}));
}

TEST_F(OfficeQuoteListTest, filesDroppedOnAQuoteBecomeItsAttachmentsOnly)
{
    const qint32 first = quoteOf(QStringLiteral("NULL"), QStringLiteral("1.00"));
    const qint32 second = quoteOf(QStringLiteral("NULL"), QStringLiteral("2.00"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(rowOf(first) && rowOf(second), 15000);
    QTemporaryDir folder;
    const QString scan = folder.filePath(QStringLiteral("scan.txt"));
    {
        // The inner block closes the file, so its content is on disk before it is dropped.
        QFile file(scan);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("scanned");
    }
    struct Case
    {
        const char *what;
        qint32 onQuote; // 0: between rows
        QList<QUrl> urls;
        bool taken;
    };
    const QList<QUrl> local {QUrl::fromLocalFile(scan)};
    // The refused drops come first and the accepted one last, so the count of one attachment at
    // the end also shows that the refused ones added none.
    const Case cases[] = {
        {"between rows", 0, local, false},
        {"a remote address", first, {QUrl(QStringLiteral("https://example.org/x.pdf"))}, false},
        {"nothing but text", first, {}, false},
        {"on the first quote", first, local, true},
    };
    KRDataSourceArrayController *model = list->dataSource();
    ScriptedAlertPresenter alerts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The other quote is selected before each case, so a drop that went by the selection
        // instead of the row under the pointer would be noticed.
        list->selectItemsWithRowIDs({second}, false);
        QMimeData data;
        if (c.urls.isEmpty())
            data.setText(QStringLiteral("scan"));
        else
            data.setUrls(c.urls);
        // An invalid index is how Qt's models name a drop that is not on a row.
        const QModelIndex at = c.onQuote ? model->index(tableRowOf(c.onQuote), 0) : QModelIndex();
        // The answer given while dragging must agree with what the drop then does.
        EXPECT_EQ(model->canDropMimeData(&data, Qt::CopyAction, -1, -1, at), c.taken);
        EXPECT_EQ(model->dropMimeData(&data, Qt::CopyAction, -1, -1, at), c.taken);
        // The quote dropped on becomes the only one selected.
        EXPECT_EQ(list->onlySelectedQuote()->rowID, c.taken ? c.onQuote : second);
    }
    const auto attachedTo = [this](qint32 quoteID) {
        return count(
            QStringLiteral("SELECT count(*) FROM quote_attachment WHERE quote_id = %1").arg(quoteID));
    };
    // Attaching goes on after the drop has returned. An alert ends the wait too, so a failure is
    // reported at once and not after twenty seconds.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(attachedTo(first) == 1 || !alerts.alerts().isEmpty(), 20000);
    EXPECT_EQ(attachedTo(first), 1);
    // The second quote was the selected one just before the drop and must have got nothing.
    EXPECT_EQ(attachedTo(second), 0);
    // The dropped file is copied, not moved: the user's own stays where it was.
    EXPECT_TRUE(QFile::exists(scan));
    // No alert is expected; one that came is reported with its text, which tells why the
    // attachment failed.
    for (const auto &alert : alerts.alerts())
        ADD_FAILURE() << alert.messageText.toStdString() << ": " << alert.informativeText.toStdString();
}

} // namespace OfficeQuoteListTests
