// The synchronous fetches and the two adjusting writes against the real
// server: how a fetch tells "nothing found" from "failed" and says why it
// failed, which session it runs on, the choice of one contact detail, and
// the schedule columns and office file labels staying right while another
// workstation writes beside them.

#include "uistrings/CorvanQueryAdditions.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "access/CorvanQueries.h"
#include "database/QDSession.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanBlob.h"
#include "records/CorvanLocation.h"
#include "records/CorvanLocationPhone.h"
#include "records/CorvanOfficeFileNode.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanProduct.h"
#include "records/CorvanQuoteCharge.h"
#include "records/CorvanScheduleColumn.h"
#include "records/CorvanScheduleColumnDate.h"
#include "records/CorvanScheduleDateInfo.h"
#include "support/Decimal.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"

#include <QDateTime>
#include <QTest>
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Fixture for the tests that need the server. One CorvanQueries is connected per test, and the
// calls under test go through it, while rows are planted and read back through database(). State
// that outlasts a single call, such as an open transaction, therefore belongs to m_queries and not
// to the short-lived CorvanQueryAdditions objects wrapped around it.
class CorvanQueryAdditionsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        QString why;
        m_queries = source().connectQueries(&why);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null m_queries.
        ASSERT_TRUE(m_queries) << qPrintable(why);
    }

    CorvanQueries &queries() { return *m_queries; }
    // Builds a new wrapper per call around the same CorvanQueries, so two calls in one test still
    // share session and transaction.
    CorvanQueryAdditions additions() { return CorvanQueryAdditions(*m_queries); }

    // Appends RETURNING row_id, so the SQL must be a single INSERT without a RETURNING clause or a
    // closing semicolon. If no ID comes back the test is marked failed but goes on, and the result
    // is 0 because an empty string converts to 0.
    qint32 insert(const QString &sql)
    {
        const QString id = database().scalar(sql + QStringLiteral(" RETURNING row_id"));
        EXPECT_FALSE(id.isEmpty()) << qPrintable(sql);
        return id.toInt();
    }

    // Five schedule columns and nothing else of the schedule.
    QList<qint32> fiveScheduleColumns()
    {
        // The total must be exactly five, because a date whose rows name every existing column is
        // treated differently from one that lists some of them. CASCADE also empties tables that
        // refer to these two by foreign key.
        EXPECT_TRUE(
            database().exec(QStringLiteral("TRUNCATE schedule_column, schedule_column_date CASCADE")));
        QList<qint32> ids;
        // QString::arg replaces every occurrence of %1, so i = 3 gives the label 'Chair 3' and the
        // order number 3.
        for (int i = 1; i <= 5; ++i)
            ids.append(insert(
                QStringLiteral("INSERT INTO schedule_column (label, order_num) VALUES ('Chair %1', %1)")
                    .arg(i)));
        // The IDs are in insertion order. Tests compare slices of this list with openColumns(),
        // which sorts by ID, so the IDs have to ascend.
        return ids;
    }

    // Reads the stored rows of a date, not their meaning: an empty list is how a day with every
    // column open looks. A column stored twice would also appear twice, since the query does not
    // remove duplicates.
    QList<qint32> openColumns(const QDate &date)
    {
        QList<qint32> ids;
        // string_agg over no rows gives NULL. Skipping empty parts turns that into an empty list
        // instead of a list holding one 0.
        for (const QString &id :
             database()
                 .scalar(QStringLiteral(
                             "SELECT string_agg(schedule_column_id::text, ',' ORDER BY schedule_column_id) "
                             "FROM schedule_column_date WHERE date = '%1'")
                             .arg(date.toString(Qt::ISODate)))
                 .split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids.append(id.toInt());
        return ids;
    }

    // A column carrying nothing but its row ID, which is enough for setScheduleColumn() in these
    // tests.
    static CorvanScheduleColumn column(qint32 id)
    {
        CorvanScheduleColumn column;
        column.rowID = id;
        return column;
    }

private:
    CorvanQueries *m_queries = nullptr;
};

// A recognisable error planted in the slot before a call. If the slot still equals it afterwards,
// the call did not write there; if the slot is null, the call cleared it.
const QDError earlier(QStringLiteral("Earlier"), 7, QStringLiteral("left by the caller"));

} // namespace

// Separates two outcomes that both return nothing: a missing argument leaves the caller's error as
// it was, while a query that ran and matched no row resets it to null. A caller can therefore read
// a null error after an empty result as "not there".
TEST_F(CorvanQueryAdditionsTest, NothingFoundIsNoErrorAndMissingArgumentsTouchNothing)
{
    // Neither the quote nor the claim gets any charges, so the sums and counts below run over no
    // rows.
    const qint32 quote = insert(QStringLiteral("INSERT INTO quote (comment) VALUES ('empty quote')"));
    const qint32 claim = insert(QStringLiteral("INSERT INTO insurance_claim DEFAULT VALUES"));

    QDError error = earlier;
    EXPECT_FALSE(additions().personRowWithRowID(std::nullopt, &error));
    EXPECT_FALSE(additions().productWithCode(std::nullopt, &error));
    // The default-constructed price list counts as a missing argument, even though the item list
    // has an entry.
    EXPECT_FALSE(additions().priceListItemsFromPriceList(CorvanPriceList(), {CorvanPriceListItem()}, &error));
    EXPECT_EQ(error, earlier);

    // A fetch that reaches the server clears the slot first.
    EXPECT_FALSE(additions().blobWithRowID(999999, &error));
    EXPECT_TRUE(error.isNull());
    // The error is planted again so that the next fetch has something to clear.
    error = earlier;
    const auto charges = additions().corvanQuoteChargeRowsWithQuoteID(quote, &error);
    // The optional holds a value and the list inside it is empty: "no charges" is an answer,
    // unlike an empty optional.
    ASSERT_TRUE(charges);
    EXPECT_TRUE(charges->isEmpty());
    EXPECT_EQ(additions().quoteChargeDurationSumWithQuoteID(quote, &error), 0);
    EXPECT_EQ(additions().usInsurancePositiveCOBCountWithInsuranceClaimID(claim, &error), 0);
    // Over no rows the duration sum and the COB count give 0, but the charge amount stays absent.
    // A caller must handle that empty optional without taking it for a failure.
    EXPECT_FALSE(additions().totalInsuranceClaimChargeAmountWithInsuranceClaimRowID(claim, &error));
    EXPECT_TRUE(error.isNull());

    const qint32 product =
        insert(QStringLiteral("INSERT INTO product (code, name) VALUES (' Crn-É1 ', 'Crown')"));
    // The stored code has blanks around it, a capital C and an accented É, yet "crn-e1" finds it:
    // blanks, case and accents do not count in the match.
    const auto byCode = additions().productWithCode(QStringLiteral("crn-e1"), &error);
    ASSERT_TRUE(byCode);
    EXPECT_EQ(byCode->rowID, product);
    const auto byID = additions().productWithRowID(product, &error);
    ASSERT_TRUE(byID);
    EXPECT_EQ(byID->name, QStringLiteral("Crown"));
}

// The parent argument has three forms: an ID selects folders directly below that node,
// std::nullopt selects those at the top, and leaving it out searches under any parent.
TEST_F(CorvanQueryAdditionsTest, OfficeSystemFoldersByLabelAndParent)
{
    // The parent is spliced in without quotes, so a missing one becomes SQL NULL, which is how a
    // top-level node is stored.
    const auto folder = [&](const char *label, std::optional<qint32> parent) {
        return insert(
            QStringLiteral("INSERT INTO office_file_node (label, node_type, system_flag, parent_node_id) "
                           "VALUES ('%1', 1, true, %2)")
                .arg(QLatin1String(label), parent ? QString::number(*parent) : QStringLiteral("NULL")));
    };
    const qint32 parent = folder("Fetch parent", std::nullopt);
    // Both folders share a label and differ in their parent. The inner one is inserted first, and
    // the unrestricted search below is expected to list it first.
    const qint32 inner = folder("Fetch letters", parent);
    const qint32 top = folder("Fetch letters", std::nullopt);

    // A failed fetch becomes an empty list and a node without an ID becomes -1, so either shows up
    // as a mismatch with the expected IDs.
    const auto ids = [](const std::optional<QList<CorvanOfficeFileNode>> &nodes) {
        QList<qint32> list;
        for (const CorvanOfficeFileNode &node : nodes.value_or(QList<CorvanOfficeFileNode>()))
            list.append(node.rowID.value_or(-1));
        return list;
    };
    const QString label = QStringLiteral("Fetch letters");
    EXPECT_EQ(ids(additions().corvanOfficeSystemDirectoryNodesWithLabel(label, std::nullopt)),
              QList<qint32> {top});
    EXPECT_EQ(ids(additions().corvanOfficeSystemDirectoryNodesWithLabel(label, parent)),
              QList<qint32> {inner});
    EXPECT_EQ(ids(additions().corvanOfficeSystemDirectoryNodesWithLabel(label)),
              (QList<qint32> {inner, top}));
    // Takes the head of the same unrestricted result, {inner, top}, hence the inner folder.
    const auto first = additions().firstCorvanOfficeSystemDirectoryNodesWithLabel(label);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rowID, inner);
}

TEST_F(CorvanQueryAdditionsTest, WorkerThreadsUsePooledSessionsAndFailAtOnceWhenNoneIsFree)
{
    const qint32 person = insert(QStringLiteral("INSERT INTO person (name_last) VALUES ('Pool')"));
    // Runs one fetch on a new thread. The join comes before the return, so the captured local and
    // the caller's error slot outlive the worker, and reading them afterwards is no data race.
    const auto fetchOnWorker = [&](QDError *error) {
        std::optional<CorvanPerson> found;
        std::thread worker([&] { found = additions().personRowWithRowID(person, error); });
        worker.join();
        return found;
    };

    QDError error;
    EXPECT_TRUE(fetchOnWorker(&error));
    EXPECT_TRUE(error.isNull());

    // Every pooled session claimed: the worker's fetch fails without waiting.
    QList<QDSession *> claimed;
    // availableSession() hands over a session with each call and returns null once none is left,
    // which ends the loop. Every session taken here must be given back below.
    while (QDSession *session = queries().availableSession())
        claimed.append(session);
    ASSERT_FALSE(claimed.isEmpty());
    EXPECT_FALSE(fetchOnWorker(&error));
    EXPECT_EQ(error.domain(), QStringLiteral("QDQuery"));
    // This domain and code pair is what fetchFailureOfError() maps to ConnectionMissing, so having
    // no free session is reported like a lost connection.
    EXPECT_EQ(error.code(), 1);
    EXPECT_EQ(CorvanQueryAdditions::fetchFailureOfError(error),
              CorvanQueryAdditions::FetchFailure::ConnectionMissing);
    // The main thread has its own session.
    EXPECT_TRUE(additions().personRowWithRowID(person, &error));
    EXPECT_TRUE(error.isNull());
    // Once the sessions are back, the same worker fetch succeeds again, which shows the failure
    // was due to the empty pool alone.
    for (QDSession *session : claimed)
        queries().makeSessionAvailable(session);
    EXPECT_TRUE(fetchOnWorker(&error));
}

// Provokes both kinds of failure on the main session and checks the classification and the alert
// text for each. The lost connection comes last because the steps before it still need that
// session.
TEST_F(CorvanQueryAdditionsTest, AFailedFetchSaysWhetherTheConnectionOrTheStatementFailed)
{
    using Failure = CorvanQueryAdditions::FetchFailure;
    const qint32 person = insert(QStringLiteral("INSERT INTO person (name_last) VALUES ('Failing')"));
    ScriptedAlertPresenter alerts;
    const LocalizedStrings &strings = *LocalizedStrings::sharedInstance();

    // A statement the server refuses: here, any statement of a transaction
    // that has failed already.
    ASSERT_TRUE(queries().beginTransaction());
    // This error puts the transaction into PostgreSQL's aborted state. The fetch that follows is
    // valid by itself and is refused for that reason alone.
    EXPECT_FALSE(queries().executeCommandSQL(QStringLiteral("SELECT no_such_column FROM person")));
    QDError error;
    EXPECT_FALSE(additions().personRowWithRowID(person, &error));
    EXPECT_EQ(CorvanQueryAdditions::fetchFailureOfError(error), Failure::StatementFailed);
    // The answer is queued first, so it is ready when runFetchError() presents its alert.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    CorvanQueryAdditions::runFetchError(error, alerts);
    // The rollback ends the aborted transaction. The same fetch then works and clears the slot,
    // which classifies as None.
    EXPECT_TRUE(queries().rollbackTransaction());
    EXPECT_TRUE(additions().personRowWithRowID(person, &error));
    EXPECT_EQ(CorvanQueryAdditions::fetchFailureOfError(error), Failure::None);

    // The connection ends under the fetch.
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected()) << qPrintable(other.errorMessage());
    // The process ID of the server side of the main session, read while the connection is still
    // alive.
    const QString backend = QString::number(PQbackendPID(queries().session()->connection()));
    // Sent from the second connection, so the session that issues the command survives and can
    // report its result.
    ASSERT_TRUE(other.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend)));
    EXPECT_FALSE(additions().personRowWithRowID(person, &error));
    EXPECT_EQ(CorvanQueryAdditions::fetchFailureOfError(error), Failure::ConnectionMissing);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    CorvanQueryAdditions::runFetchError(error, alerts);

    // Asserted because the lines below index both entries. They lie in the order they were run:
    // refused statement first, lost connection second.
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().at(0).informativeText,
              strings.textForKey("commandExecutionCouldNotBeCompleted"));
    EXPECT_EQ(alerts.alerts().at(1).informativeText,
              strings.textForKey("commandCouldNotBeCompletedBecauseOfNoConnection"));
    EXPECT_EQ(alerts.alerts().at(1).messageText, strings.textForKey("executionErrorTitle"));
}

// The second argument of scheduleDateInfoWithDate() decides whether the row is locked. A second
// connection probes the lock, since a session is never blocked by row locks it holds itself.
TEST_F(CorvanQueryAdditionsTest, ALockingFetchInsideATransactionHoldsTheRowUntilItEnds)
{
    const QDate day(2031, 3, 4);
    ASSERT_TRUE(
        database().exec(QStringLiteral("INSERT INTO schedule_date_info (date) VALUES ('2031-03-04')")));
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    // NOWAIT makes the probe fail at once on a locked row; without it the test would hang, because
    // the lock is released further down this same thread. A probe that succeeds runs outside a
    // transaction block and drops its own lock right away.
    const QString grab =
        QStringLiteral("SELECT 1 FROM schedule_date_info WHERE date = '2031-03-04' FOR UPDATE NOWAIT");

    ASSERT_TRUE(queries().beginTransaction());
    EXPECT_TRUE(additions().scheduleDateInfoWithDate(day, true));
    EXPECT_FALSE(other.exec(grab));
    // A row lock lasts until its transaction ends, so the commit is what lets the next probe
    // through.
    EXPECT_TRUE(queries().commitTransaction());
    EXPECT_TRUE(other.exec(grab));

    // Without the flag nothing stays locked.
    ASSERT_TRUE(queries().beginTransaction());
    EXPECT_TRUE(additions().scheduleDateInfoWithDate(day, false));
    EXPECT_TRUE(other.exec(grab));
    EXPECT_TRUE(queries().rollbackTransaction());
}

// The insertion order matters here: type 2 comes first, then two phones of type 1, then one
// without a type. It decides which phone wins among equals and which one the fall-back returns.
TEST_F(CorvanQueryAdditionsTest, PicksOneContactDetailByType)
{
    const qint32 personID = insert(QStringLiteral("INSERT INTO person (name_last) VALUES ('Phones')"));
    // The type is spliced in without quotes, so "NULL" is stored as SQL NULL and "2" as a number.
    const auto phone = [&](const char *number, const char *type) {
        return insert(
            QStringLiteral("INSERT INTO person_phone (person_id, number, type) VALUES (%1, '%2', %3)")
                .arg(personID)
                .arg(QLatin1String(number), QLatin1String(type)));
    };
    phone("555-0102", "2");
    phone("555-0101", "1");
    phone("555-0111", "1");
    const qint32 untyped = phone("555-0100", "NULL");
    CorvanPerson person;
    person.rowID = personID;

    const auto number = [](const std::unique_ptr<CorvanPhone> &found) {
        return found ? found->number.value_or(QString()) : QStringLiteral("<none>");
    };
    // Two phones have type 1, 555-0101 and 555-0111; the one inserted first is chosen.
    EXPECT_EQ(number(additions().phoneOfType(1, person, false)), QStringLiteral("555-0101"));
    // There is no phone of type 5. With the fall-back the first phone of the person, 555-0102, is
    // returned despite its type 2; without it the result is none.
    EXPECT_EQ(number(additions().phoneOfType(5, person, true)), QStringLiteral("555-0102"));
    EXPECT_EQ(number(additions().phoneOfType(5, person, false)), QStringLiteral("<none>"));
    // A phone without a type: by the owner's row ID it counts as type 0.
    EXPECT_EQ(number(additions().phoneOfType(0, person, false)), QStringLiteral("<none>"));
    // The lookup by contact above finds nothing for type 0, while this one by row ID finds the
    // untyped phone. The two are not interchangeable for type 0.
    const auto zero = additions().personPhoneOfType(0, personID, false);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->rowID, untyped);

    const auto all = additions().contactPhonesWithContact(person);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 4u);
    // The lambda takes a unique_ptr, so it is given a copy and the list keeps its own element.
    EXPECT_EQ(number(all->at(0)->copy()), QStringLiteral("555-0102"));

    const auto prefixed = additions().prefixedContactPhonesWithContact(person, QStringLiteral("en"), false);
    ASSERT_TRUE(prefixed);
    ASSERT_EQ(prefixed->size(), 4);
    // Just the ending is checked, as the text in front of the number depends on the language.
    EXPECT_TRUE(prefixed->at(0).endsWith(QLatin1String("555-0102"))) << qPrintable(prefixed->at(0));

    // No phones at all: none, whatever the fall-back says.
    CorvanLocation location;
    location.rowID = insert(QStringLiteral("INSERT INTO location (name_company) VALUES ('Branch')"));
    EXPECT_FALSE(additions().phoneOfType(1, location, true));
    EXPECT_FALSE(additions().locationPhoneOfType(1, *location.rowID, true));
    EXPECT_FALSE(additions().prefixedContactPhonesWithContact(location, QStringLiteral("en"), false));

    const auto stored = additions().fetchContactRowForContact(person);
    // The result is held through a base pointer, so the cast checks that a person was built and
    // not some other contact. A null result fails here too.
    ASSERT_TRUE(dynamic_cast<CorvanPerson *>(stored.get()));
    // The local person has no name set, so this value must have come from the server.
    EXPECT_EQ(stored->nameLast, QStringLiteral("Phones"));
}

// The rows of a date name its open columns, and a date without rows has them all open. Opening and
// closing must move between these two forms: five listed columns collapse to no rows, and closing
// one on an empty day first has to write out the others.
TEST_F(CorvanQueryAdditionsTest, OpensScheduleColumnsOnADate)
{
    const QList<qint32> columns = fiveScheduleColumns();
    const QDate day(2031, 5, 6);
    // Plants rows directly, taking positions in columns and not row IDs.
    const auto list = [&](std::initializer_list<int> indexes) {
        for (const int i : indexes)
            EXPECT_TRUE(database().exec(
                QStringLiteral(
                    "INSERT INTO schedule_column_date (date, schedule_column_id) VALUES ('%1', %2)")
                    .arg(day.toString(Qt::ISODate))
                    .arg(columns.at(i))));
    };
    QDError error;

    // A day without rows has every column open already.
    EXPECT_TRUE(additions().setScheduleColumn(column(columns.at(0)), true, day, &error));
    EXPECT_TRUE(openColumns(day).isEmpty());

    list({0, 1, 2});
    // The column is listed already, so the rows stay at three and no duplicate is added.
    EXPECT_TRUE(additions().setScheduleColumn(column(columns.at(1)), true, day, &error));
    EXPECT_EQ(openColumns(day), columns.mid(0, 3));
    EXPECT_TRUE(additions().setScheduleColumn(column(columns.at(3)), true, day, &error));
    EXPECT_EQ(openColumns(day), columns.mid(0, 4));
    // The last closed column: the day goes back to having every column open.
    EXPECT_TRUE(additions().setScheduleColumn(column(columns.at(4)), true, day, &error));
    EXPECT_TRUE(openColumns(day).isEmpty());
    EXPECT_TRUE(error.isNull());

    // Closing lists every other column, then drops the column's own row.
    EXPECT_TRUE(additions().setScheduleColumn(column(columns.at(2)), false, day, &error));
    // The day had no rows, so closing the third column leaves the other four listed. Deleting its
    // row alone would have changed nothing and left the day fully open.
    EXPECT_EQ(openColumns(day), (QList<qint32> {columns.at(0), columns.at(1), columns.at(3), columns.at(4)}));
    EXPECT_TRUE(additions().setScheduleColumn(column(columns.at(4)), false, day, &error));
    EXPECT_EQ(openColumns(day), (QList<qint32> {columns.at(0), columns.at(1), columns.at(3)}));

    // A column without a row ID or a missing date is refused, and the check after these calls
    // shows that no transaction stays open.
    EXPECT_FALSE(additions().setScheduleColumn(CorvanScheduleColumn(), true, day, &error));
    EXPECT_FALSE(additions().setScheduleColumn(column(columns.at(0)), true, std::nullopt, &error));
    EXPECT_FALSE(queries().transactionInProgress());
}

// Two writers must not both decide from the same old rows. The other connection holds the lock for
// the date with its insert uncommitted, and setScheduleColumn() has to wait, then see the
// committed row and add nothing.
TEST_F(CorvanQueryAdditionsTest, OpeningAColumnWaitsForAnotherWorkstationWritingTheSameDate)
{
    const QList<qint32> columns = fiveScheduleColumns();
    const QDate day(2031, 7, 8);
    // With three of five columns listed, a fourth does not complete the set, so the rows stay and
    // can be counted.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO schedule_column_date (date, schedule_column_id) VALUES ('2031-07-08', %1)")
                .arg(columns.at(i))));

    // The other workstation opens the fourth column in its own transaction
    // and has not committed yet when this one opens the same column.
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    // The lock is keyed by a fixed space and the Julian day, so different dates do not block each
    // other. It is held until the COMMIT below, and the order matters: lock first, then write.
    ASSERT_TRUE(other.exec(
        QStringLiteral(
            "BEGIN; SELECT pg_advisory_xact_lock(%1, %2); "
            "INSERT INTO schedule_column_date (date, schedule_column_id) VALUES ('2031-07-08', %3)")
            .arg(CorvanQueryAdditions::ScheduleColumnDateLockSpace)
            .arg(day.toJulianDay())
            .arg(columns.at(3))));
    // The commit needs its own thread because the main one is expected to block inside
    // setScheduleColumn(). The delay gives that call time to start while the insert is still
    // uncommitted.
    std::thread committer([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_TRUE(other.exec(QStringLiteral("COMMIT")));
    });
    QDError error;
    // The result is kept and checked after the join: an assertion that returned early would
    // destroy a joinable std::thread, which terminates the program.
    const bool opened = additions().setScheduleColumn(column(columns.at(3)), true, day, &error);
    committer.join();
    EXPECT_TRUE(opened) << qPrintable(error.toString());
    EXPECT_TRUE(error.isNull());
    // The fourth column must appear once; a second row for it would show up as an extra entry.
    EXPECT_EQ(openColumns(day), columns.mid(0, 4));
}

// adjustLabelForProposedOfficeFileNode() changes the label in the object it is given, adding "-1",
// "-2" and so on until no sibling has that exact label. The node's own row is left out of the
// comparison.
TEST_F(CorvanQueryAdditionsTest, ANewLabelBecomesUniqueAmongItsSiblings)
{
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    // A null label is written as SQL NULL without quotes; other labels are quoted as they are, so
    // they must not contain an apostrophe.
    const auto node = [&](const QString &label, std::optional<qint32> parent) {
        return other
            .scalar(QStringLiteral("INSERT INTO office_file_node (label, node_type, parent_node_id) "
                                   "VALUES (%1, 1, %2) RETURNING row_id")
                        .arg(label.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + label + '\'',
                             parent ? QString::number(*parent) : QStringLiteral("NULL")))
            .toInt();
    };
    const qint32 parent = node(QStringLiteral("Label parent"), std::nullopt);
    // Other workstations filed these, the numbered one first.
    node(QStringLiteral("Letters-1"), parent);
    const qint32 letters = node(QStringLiteral("Letters"), parent);
    node(QStringLiteral("letters-2"), parent);
    // An unlabelled sibling is there because comparing with NULL in SQL gives neither true nor
    // false, and the search for a free label has to cope with that.
    node(QString(), parent);

    struct Case
    {
        const char *label;
        std::optional<qint32> rowID;
        const char *expected;
    };
    // In the first case "Letters" and "Letters-1" are taken, but "Letters-2" is free because the
    // existing "letters-2" differs in case. For the same reason "letters" needs no number.
    const Case cases[] = {
        {"Letters", std::nullopt, "Letters-2"},
        {"Letters", letters, "Letters"}, // renamed to its own label
        {"letters", std::nullopt, "letters"}, // case counts
        {"Faxes", std::nullopt, "Faxes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CorvanOfficeFileNode proposed;
        proposed.label = QString::fromLatin1(c.label);
        proposed.parentNodeID = parent;
        proposed.rowID = c.rowID;
        QDError error;
        EXPECT_TRUE(additions().adjustLabelForProposedOfficeFileNode(proposed, &error));
        EXPECT_EQ(proposed.label, QString::fromLatin1(c.expected));
        EXPECT_TRUE(error.isNull());
    }

    // A node at the top of the tree keeps its proposed label, whatever other
    // top-level nodes are called.
    node(QStringLiteral("Fetch root-1"), std::nullopt);
    // Both "Fetch root" and "Fetch root-1" exist at the top, yet the proposed label below comes
    // back unchanged.
    node(QStringLiteral("Fetch root"), std::nullopt);
    CorvanOfficeFileNode root;
    root.label = QStringLiteral("Fetch root");
    EXPECT_TRUE(additions().adjustLabelForProposedOfficeFileNode(root));
    EXPECT_EQ(root.label, QStringLiteral("Fetch root"));

    CorvanOfficeFileNode unlabelled;
    unlabelled.parentNodeID = parent;
    // Without a label there is nothing to adjust: the call reports false and the label stays
    // unset.
    EXPECT_FALSE(additions().adjustLabelForProposedOfficeFileNode(unlabelled));
    EXPECT_FALSE(unlabelled.label);
}

// Needs no server, as the function is static and works from the appointment alone.
TEST(CorvanQueryAdditions, AppointmentTimestampIsTheWallClockTimeOfTheDay)
{
    CorvanAppointment appointment;
    appointment.date = QDate(2031, 3, 30);
    // The start time counts minutes from midnight: 90 is 1:30, and 9 * 60 + 15 = 555 is 9:15.
    appointment.startTime = 90;
    EXPECT_EQ(CorvanQueryAdditions::timestampForAppointment(appointment),
              QDateTime(QDate(2031, 3, 30), QTime(1, 30)));
    // In Central Europe the clocks go forward on this Sunday. Adding 555 elapsed minutes to
    // midnight would give 10:15 there, so the time has to be built from hour and minute.
    appointment.startTime = 9 * 60 + 15;
    EXPECT_EQ(CorvanQueryAdditions::timestampForAppointment(appointment),
              QDateTime(QDate(2031, 3, 30), QTime(9, 15)));
    appointment.startTime.reset();
    EXPECT_FALSE(CorvanQueryAdditions::timestampForAppointment(appointment));
}
