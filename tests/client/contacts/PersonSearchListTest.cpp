// The patient search list against the real server: what every search
// category runs, the calendar days of the day-based categories across a
// daylight-saving change, a live list that follows another workstation
// without resetting, the search whose argument goes missing, the doctor
// filter and count line, the selected person, and the saved search.

#include "ChartAccess.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "ScriptedStaffPicker.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "contacts/PersonPredicateEditorPanelController.h"
#include "contacts/PersonSearchCategories.h"
#include "contacts/PersonSearchHost.h"
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/PersonSearchTableViewController_DataObject.h"
#include "database/QDQuery.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uilists/TableFocusRing.h"
#include "uipreview/PreviewPanel.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

namespace Categories = PersonSearchCategories;
using List = PersonSearchTableViewController;

// The program's side, as the shell would answer.
class TestHost : public PersonSearchHost
{
public:
    // A host registers itself as the shared one while it lives and takes itself back on
    // destruction. Tests keep it on their stack, so it is gone before TearDown removes the window,
    // and the shared host is null by then.
    TestHost() { setShared(this); }
    ~TestHost() override { setShared(nullptr); }

    QVariantMap personSearchTableViewControllerSearchSettings() const override { return savedSettings; }
    std::optional<qint64> lastCurrentPersonRowID() const override { return lastPerson; }
    std::optional<QString> practiceDatabaseUUID() const override { return database; }
    bool isDemo() const override { return demo; }
    quint64 defaultBirthdayDayRangeIndicator() const override { return birthdayDays; }
    void updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person) override
    {
        // Counted apart from the stored person, because the person may be nullopt: the
        // saved-search test has to tell a call from no call.
        ++mainViewSelections;
        mainViewPerson = person;
    }
    void exportContactDataForCorvanPersons(const QList<CorvanPerson> &persons) override
    {
        exported = persons;
    }

    QVariantMap savedSettings;
    std::optional<qint64> lastPerson;
    std::optional<QString> database;
    bool demo = false;
    // The birthday test relies on this starting value: a birthday 15 days away lies outside 10 and
    // inside the 20 it sets later.
    quint64 birthdayDays = 10;
    int mainViewSelections = 0;
    std::optional<CorvanPerson> mainViewPerson;
    QList<CorvanPerson> exported;
};

// A query as the engine would run it: its statement and its parameters.
QString described(const std::shared_ptr<QDQuery> &query)
{
    // A missing query gets a text of its own, so a null query on both sides compares equal, as for
    // category 10000, and a null on one side fails with a readable message.
    if (!query)
        return QStringLiteral("(none)");
    QStringList parts {query->sqlWithTokens()};
    // Each parameter adds its type as well as its value, so two queries with the same statement
    // and the same printed value still differ when one binds it under another type.
    for (const QDSession_ParamObjectValue &param : query->paramObjectValues())
        parts << QStringLiteral("$%1:%2")
                     .arg(param.typeOid())
                     .arg(param.isNull() ? "NULL" : param.objectValue().toString());
    return parts.join(u'|');
}

// Ids come back in ascending order, whatever order the list shows, so the expected list must be
// ascending too. Tests that write ids in the order they inserted the persons get this from row ids
// that grow; others have to sort first. A row without an id counts as -1.
QList<qint64> rowIDsOf(const KRDataObjectList &rows)
{
    QList<qint64> ids;
    for (const auto &row : rows)
        ids << row->rowID().value_or(-1);
    std::sort(ids.begin(), ids.end());
    return ids;
}

class PersonSearchListTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The searches list whole tables, and rows an earlier test left
        // (phones, links) would hold on to their persons.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        QString error;
        // A fatal failure here in SetUp keeps the test body from running, so the tests can use the
        // source and the database without checking the connection again.
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        // Order matters: rows that refer to persons go first, and doctor_id is cleared before the
        // staff rows it may point to. Person 1 and staff 1 stay. They share a row id, which is how
        // a person is marked as staff, so person 1 does not add to the patient counts the tests
        // expect.
        ASSERT_TRUE(database().exec("DELETE FROM appointment; DELETE FROM patient_transaction;"
                                    "UPDATE person SET doctor_id = NULL; DELETE FROM staff WHERE row_id <> 1;"
                                    "DELETE FROM person WHERE row_id <> 1;",
                                    &error))
            << error.toStdString();
    }
    void TearDown() override
    {
        // The window owns the list's view through setCentralWidget, so both are gone before the
        // base class takes down what it set up.
        m_window.reset();
        ScreenTest::TearDown();
    }

    // Dereferenced without a check, since SetUp has connected and published the source before a
    // test body runs.
    CorvanQueries &queries() { return *source().queriesInstance(); }

    // The values are pasted into the statement as SQL, five of them in the column order below.
    // Text brings its own quotes, an apostrophe inside it is doubled as in 'O''Brien', and a
    // column without a value is written NULL. The row id comes back for use in expected lists.
    qint64 insertPerson(const QString &values)
    {
        return database()
            .scalar(QStringLiteral(
                        "INSERT INTO person (name_last, name_first, date_of_birth, doctor_id, chart_number) "
                        "VALUES (%1) RETURNING row_id")
                        .arg(values))
            .toLongLong();
    }

    // A list shown in a window of a search pane's size.
    List *makeList(const QString &category = {})
    {
        // A second call replaces the window and destroys the view of the list made before it, so a
        // test that needs another list beside this one calls create itself.
        m_window = std::make_unique<QMainWindow>();
        List *list = create<List>(m_window.get());
        m_window->setCentralWidget(list->view());
        m_window->resize(360, 560);
        // The window must be on screen for the tests that check focus, typed keys or the sliding
        // argument views.
        m_window->show();
        Q_UNUSED(category);
        return list;
    }

    // Runs the event loop for up to ten seconds until the list holds exactly these persons. It
    // returns at once when they already match, so it shows a change only if the rows were
    // different before.
    static bool waitForRows(List *list, const QList<qint64> &ids)
    {
        // The result of the wait is dropped on purpose: the comparison after it prints both id
        // lists on a failure, where the wait could only say that time ran out.
        static_cast<void>(QTest::qWaitFor([&] { return rowIDsOf(list->items()) == ids; }, 10000));
        EXPECT_EQ(rowIDsOf(list->items()), ids);
        // Returned so that a caller can wrap the call in ASSERT_TRUE and stop, while a caller that
        // ignores it still gets the failure recorded above.
        return rowIDsOf(list->items()) == ids;
    }

    // The list's side of a new patient's sheets ending: that person, just
    // stored under that last name.
    static void didCreatePatient(List *list, qint64 rowID, const QString &lastName)
    {
        // Only the id and the last name are filled in. The list searches by the name and selects
        // by the id.
        CorvanPerson person;
        person.rowID = qint32(rowID);
        person.nameLast = lastName;
        list->didCreateNewPatient(person);
    }

    std::unique_ptr<QMainWindow> m_window;
};

// Compares the query a category builds with the one made by calling the query method directly,
// both turned into text by described. The table itself sends no search to the server; it needs the
// connection only to get the query object.
TEST_F(PersonSearchListTest, everyCategoryRunsItsSearchWithItsArguments)
{
    // A fixed moment, so that the day-based categories can be compared with constant dates.
    const QDateTime now(QDate(2026, 5, 14), QTime(9, 30));
    const QDate today = now.date();
    Categories::Arguments args;
    // White space on both sides and a line break: the expected text below is trimmed but keeps its
    // apostrophe.
    args.string = QStringLiteral("  O'Brien \n");
    // Each argument gets a value of its own, so a category that reads the wrong one is noticed: 42
    // belongs to the person number, 17 to the choice categories, 29 February 1980 to the single
    // days and 28 December 2026 to the week ranges.
    args.variableNumber = 42;
    args.date = QDate(1980, 2, 29);
    args.startDate = QDate(2026, 12, 28);
    args.weekSpan = 2;
    args.number = 17;
    const QString text = QStringLiteral("O'Brien");
    CorvanQueries &q = queries();
    using M = Categories::Mode;
    // Weeks are handed on differently: 202 and 260 pass the span of 2 as it is, while 340 asks for
    // 2 * 7 = 14 days. Among the days counted back from 14 May, 410 takes 13 May with a span of 0
    // and 420 takes 14 - 7 = 7 May with a span of 7.
    const struct
    {
        qint64 code;
        M mode;
        std::shared_ptr<QDQuery> expected;
    } cases[] = {
        {20, M::TextMode, q.searchViewDataWithBeginsWithFirstName(text)},
        {30, M::TextMode, q.searchViewDataWithBeginsWithMarriedName(text)},
        {31, M::TextMode, q.searchViewDataWithBeginsWithMaidenName(text)},
        {32, M::TextMode, q.searchViewDataWithBeginsWithLastNameOrMaidenName(text)},
        {33, M::TextMode, q.searchViewDataWithContainsName(text)},
        {34, M::TextMode, q.searchViewDataWithBeginsWithName(text)},
        {40, M::TextMode, q.searchViewDataWithBeginsWithChartNumber(text)},
        {50, M::DateMode, q.searchViewDataWithDateOfBirth(QDate(1980, 2, 29))},
        {60, M::TextMode, q.searchViewDataWithContainsAddress(text)},
        {70, M::TextMode, q.searchViewDataWithContainsPhone(text)},
        {80, M::TextMode, q.searchViewDataWithContainsEmail(text)},
        {90, M::TextMode, q.searchViewDataWithContainsWebsite(text)},
        {100, M::TextMode, q.searchViewDataWithBeginsWithMedicareNumber(text)},
        {110, M::TextMode, q.searchViewDataWithBeginsWithMedicaidNumber(text)},
        {120, M::TextMode, q.searchViewDataWithBeginsWithVANumber(text)},
        {130, M::TextMode, q.searchViewDataWithBeginsWithEINumber(text)},
        {140, M::TextMode, q.searchViewDataWithBeginsWithSocialSecurityNumber(text)},
        {146, M::TextMode, q.searchViewDataWithContainsDiagnosisName(text)},
        {147, M::TextMode, q.searchViewDataWithContainsProductName(text)},
        {148, M::TextMode, q.searchViewDataWithContainsTranscriptionContent(text)},
        {150, M::ChoiceMode, q.searchViewDataWithDiagnosisID(17)},
        {160, M::ChoiceMode, q.searchViewDataWithProductID(17)},
        {180, M::ChoiceMode, q.searchViewDataWithReferrerID(17)},
        {190, M::TextMode, q.searchViewDataWithContainsMediaFileName(text)},
        {200, M::DateMode, q.searchViewDataWithMediaFileDate(QDate(1980, 2, 29))},
        {202, M::DateWeekRangeMode,
         q.searchViewDataWithMediaFileEventDateWithStartDate(QDate(2026, 12, 28), 2)},
        {210, M::BlankMode, q.searchViewDataWithAllPositiveReceivables()},
        {220, M::BlankMode, q.searchViewDataWithAllNegativeReceivables()},
        {230, M::BlankMode, q.searchViewDataWithAllUnbookedQuotes()},
        {240, M::BlankMode, q.searchViewDataWithAllFlaggedPersons()},
        {250, M::BlankMode, q.searchViewDataWithBirthdayWithinThreeWeeks()},
        {260, M::DateWeekRangeMode, q.searchViewDataWithBirthdayWithStartDate(QDate(2026, 12, 28), 2)},
        {300, M::BlankMode, q.searchViewDataWithAppointmentWithDaySpan(1, today)},
        {310, M::BlankMode, q.searchViewDataWithAppointmentWithDaySpan(1, QDate(2026, 5, 15))},
        {320, M::BlankMode, q.searchViewDataWithAppointmentWithDaySpan(7, today)},
        {330, M::DateMode, q.searchViewDataWithAppointmentWithDaySpan(1, QDate(1980, 2, 29))},
        {340, M::DateWeekRangeMode, q.searchViewDataWithAppointmentWithDaySpan(14, QDate(2026, 12, 28))},
        {350, M::TextMode, q.searchViewDataWithAppointmentWithContainsText(text)},
        {400, M::BlankMode, q.searchViewDataWithDateCreated(today, 0)},
        {410, M::BlankMode, q.searchViewDataWithDateCreated(QDate(2026, 5, 13), 0)},
        {420, M::BlankMode, q.searchViewDataWithDateCreated(QDate(2026, 5, 7), 7)},
        {430, M::BlankMode, q.searchViewDataWithLostChart()},
        {500, M::NumberMode, q.searchViewDataWithPersonID(42)},
        {1000, M::BlankMode, q.searchViewDataWithAllPatients()},
        {1010, M::BlankMode, q.searchViewDataWithAllPatientsWithEmailAddresses()},
        {1020, M::BlankMode, q.searchViewDataWithAllPatientsAcceptingMailingList()},
        {3000, M::BlankMode, q.searchViewDataWithAllStaff()},
        {10000, M::CustomQueryMode, nullptr}, // the custom query editor's
    };
    // Collected in table order for the comparison with the pop-up further down.
    QList<qint64> codes;
    for (const auto &c : cases) {
        codes << c.code;
        EXPECT_EQ(Categories::modeForCategory(c.code), c.mode) << c.code;
        // The texts are compared, not the pointers, because each call builds a query object of its
        // own.
        EXPECT_EQ(described(Categories::queryForCategory(q, c.code, args, now)), described(c.expected))
            << c.code;
        // Without its argument a category runs nothing.
        if (c.mode != M::BlankMode) {
            // Categories in blank mode are left out because they need nothing but the current
            // time. The empty braces pass arguments in which nothing is set.
            EXPECT_EQ(Categories::queryForCategory(q, c.code, {}, now), nullptr) << c.code;
        }
    }

    // The table covers exactly the categories the pop-up offers.
    List *list = makeList();
    QList<qint64> offered;
    for (int index = 0; index < list->searchCategoryButton()->count(); ++index) {
        // Separators take up an index in the pop-up as well, so they are skipped here, as are
        // entries without a tag.
        if (const auto tag = list->searchCategoryButton()->tagAt(index);
            tag && !list->searchCategoryButton()->isSeparatorAt(index))
            offered << *tag;
    }
    const auto joined = [](const QList<qint64> &list) {
        QStringList texts;
        for (qint64 code : list)
            texts << QString::number(code);
        return texts.join(u' ');
    };
    // The order counts as well as the codes. A category added to the pop-up needs a row at the
    // same place in the table above, or this fails. Joined into one text, the two lists can be
    // compared at a glance in the failure message.
    EXPECT_EQ(joined(offered).toStdString(), joined(codes).toStdString());

    // Blank and white-space text, numbers no int4 holds: no query.
    for (const std::optional<QString> &blank : {std::optional<QString>(), std::optional<QString>(" \t\n ")}) {
        Categories::Arguments none;
        none.string = blank;
        EXPECT_EQ(Categories::queryForCategory(q, 32, none, now), nullptr);
    }
    // 2^40 is 1,099,511,627,776, far above the int4 limit of 2,147,483,647, and the negative
    // number lies as far below the lower one.
    Categories::Arguments huge;
    huge.variableNumber = qint64(1) << 40;
    huge.number = -(qint64(1) << 40);
    huge.startDate = today;
    // 2^30 weeks would fit an int4 by themselves, but 340 searches by days, and 1,073,741,824 * 7
    // = 7,516,192,768 does not. The range has to be checked on the product. The start date is
    // valid, so the span alone is the reason for getting no query.
    huge.weekSpan = qint64(1) << 30;
    for (qint64 code : {500, 150, 340})
        EXPECT_EQ(Categories::queryForCategory(q, code, huge, now), nullptr) << code;
}

TEST_F(PersonSearchListTest, relativeDaysAreCalendarDaysAcrossADaylightSavingChange)
{
    // Paris moved its clocks from 2:00 to 3:00 on 29 March 2026: shortly
    // after midnight on the 30th, 86,400 seconds back is still the 28th.
    const QTimeZone paris("Europe/Paris");
    // The zone comes from the system's time zone data. Without it the moments below would mean
    // nothing, so the test stops here.
    ASSERT_TRUE(paris.isValid());
    const qint64 patient = insertPerson("'Daylight', 'Dan', NULL, NULL, NULL");
    ASSERT_TRUE(
        database().exec(QStringLiteral("INSERT INTO appointment (patient_id, date, status_date_modified) "
                                       "VALUES (%1, '2026-03-29', now())")
                            .arg(patient)));

    // In the second case seven times 86,400 seconds back from 00:30 on 30 March is 23:30 on the
    // 22nd, but the day wanted is the 23rd. In the third, 86,400 seconds on from 23:30 on the 28th
    // is 00:30 on the 30th, which would skip the 29th. The two October cases cover the other
    // change, when the day has 25 hours.
    const struct
    {
        QDateTime now;
        qint64 code;
        QDate day;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 30), QTime(0, 30), paris), 410, QDate(2026, 3, 29)},
        {QDateTime(QDate(2026, 3, 30), QTime(0, 30), paris), 420, QDate(2026, 3, 23)},
        {QDateTime(QDate(2026, 3, 28), QTime(23, 30), paris), 310, QDate(2026, 3, 29)},
        {QDateTime(QDate(2026, 10, 25), QTime(23, 30), paris), 310, QDate(2026, 10, 26)},
        {QDateTime(QDate(2026, 10, 26), QTime(0, 15), paris), 410, QDate(2026, 10, 25)},
    };
    for (const auto &c : cases) {
        const std::shared_ptr<QDQuery> query = Categories::queryForCategory(queries(), c.code, {}, c.now);
        ASSERT_TRUE(query) << c.code;
        QList<QDate> dates;
        for (const QDSession_ParamObjectValue &param : query->paramObjectValues()) {
            // Spans and other parameters are passed over by their type. The comparison then
            // demands exactly one date in the query, so a second date would fail as much as a
            // wrong one.
            if (param.objectValue().metaType().id() == QMetaType::QDate)
                dates << param.objectValue().toDate();
        }
        EXPECT_EQ(dates, QList<QDate> {c.day})
            << c.code << " at " << c.now.toString(Qt::ISODate).toStdString();
    }

    // On the server: the list at 23:30 on the 28th finds tomorrow's
    // appointment on the 29th.
    List *list = makeList();
    // The clock has to be in place before the category is chosen, because choosing it already runs
    // the search.
    list->setClock([paris] { return QDateTime(QDate(2026, 3, 28), QTime(23, 30), paris); });
    list->setSearchCategorySelection(310);
    EXPECT_TRUE(waitForRows(list, {patient}));
}

TEST_F(PersonSearchListTest, aLiveListFollowsAnotherWorkstationKeepingRowsAndSelection)
{
    // Changes made through this second connection reach the list only by way of the server, as
    // those of another desk would.
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    const qint64 smith = insertPerson("'Smith', 'Ann', '1970-01-02', NULL, 'C1'");
    const qint64 smythe = insertPerson("'Smythe', 'Bob', NULL, NULL, NULL");
    // Jones does not match "sm" but counts as a patient. The count line at the end reads "3 of 3":
    // the rows Smith, Smythe and Smart, against the persons without a staff row, Smith, Jones and
    // Smart.
    insertPerson("'Jones', 'Cy', NULL, NULL, NULL");
    // Smith has a chart and a red flag, Smythe is a staff member.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE person SET flag_type = 3 WHERE row_id = %1;"
                       "INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units, "
                       "transaction_type) VALUES (%1, 80.00, 0, 0, 1, 1);"
                       "INSERT INTO staff (row_id, user_name, label) VALUES (%2, 'bob', 'B')")
            .arg(smith)
            .arg(smythe)));

    List *list = makeList();
    // Watching starts before the first selection, so the counts below include it: one for choosing
    // Smith, and a second when two rows are selected and no single person is left.
    QSignalSpy persons(list, &List::selectedPersonChanged);
    // A new list already searches by last name or maiden name, category 32, so the argument is
    // enough to start it.
    list->setArgumentString(QStringLiteral("sm"));
    ASSERT_TRUE(waitForRows(list, {smith, smythe}));
    list->selectItemsWithRowIDs({smith}, false);
    ASSERT_TRUE(list->selectedPerson());
    EXPECT_EQ(list->selectedPerson()->rowID, smith);
    // Remembers which object stood for each person before the change, so that the test can tell
    // rows updated in place from rows built anew with the same id.
    std::map<qint64, KRDataObject *> objects;
    for (const auto &row : list->items())
        objects[*row->rowID()] = row.get();
    // Set up after the first result has arrived, so a reset during the first load is not counted.
    QSignalSpy resets(list->dataSource(), &QAbstractItemModel::modelReset);

    ASSERT_TRUE(
        other.exec(QStringLiteral("UPDATE person SET name_first = 'Anna' WHERE row_id = %1").arg(smith)));
    // Committed after the new first name, as a change of its own. Once Smart is in the list, the
    // update of Smith's row may still be on its way, which is why the name is waited for
    // separately below.
    const qint64 smart =
        other.scalar("INSERT INTO person (name_last) VALUES ('Smart') RETURNING row_id").toLongLong();
    ASSERT_TRUE(waitForRows(list, QList<qint64> {smith, smythe, smart}));
    CORVAN_TRY_VERIFY(static_cast<List::Row &>(*objects[smith]).person()->nameFirst
                      == QStringLiteral("Anna"));

    // A model reset would make the view drop its selection and scroll position, so following a
    // change must not cause one.
    EXPECT_EQ(resets.count(), 0);
    // Smart has no entry in the map, being new. The lookup by count passes over that row without
    // adding an empty entry for it.
    for (const auto &row : list->items()) {
        if (objects.count(*row->rowID())) {
            EXPECT_EQ(row.get(), objects[*row->rowID()]) << *row->rowID();
        }
    }
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {smith});
    // The same person stays selected: no new announcement for a new first name.
    EXPECT_EQ(persons.count(), 1);
    // Two rows selected: no single person.
    list->selectItemsWithRowIDs({smith, smythe}, false);
    EXPECT_FALSE(list->selectedPerson());
    EXPECT_EQ(persons.count(), 2);
    // The count of all patients follows on its own query.
    CORVAN_TRY_COMPARE(list->fetchMessage(), QStringLiteral("3 of 3"));
    Screenshots::save(list->view(), QStringLiteral("person-search-list-selected"));
}

TEST_F(PersonSearchListTest, aSearchWithoutItsArgumentStopsTheOldQuery)
{
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    const qint64 smith = insertPerson("'Smith', 'Ann', NULL, NULL, NULL");
    List *list = makeList();
    list->setArgumentString(QStringLiteral("Sm"));
    ASSERT_TRUE(waitForRows(list, {smith}));

    // White space alone is treated as a missing argument. The rows and the query are gone as soon
    // as the call returns, so the next two checks do not wait.
    list->setArgumentString(QStringLiteral(" \n\t"));
    EXPECT_TRUE(list->items().isEmpty());
    EXPECT_FALSE(list->viewQuery());
    Screenshots::save(list->view(), QStringLiteral("person-search-list-empty"));
    // The old search hears the change no more: a sentinel list of the same
    // table sees the commit, ours stays empty.
    List *sentinel = create<List>();
    // The sentinel runs the same search on the same table. That nothing arrives in the first list
    // can't be waited for; that the sentinel has received the change can.
    sentinel->setArgumentString(QStringLiteral("Sm"));
    ASSERT_TRUE(waitForRows(sentinel, {smith}));
    const qint64 smart =
        other.scalar("INSERT INTO person (name_last) VALUES ('Smart') RETURNING row_id").toLongLong();
    ASSERT_TRUE(waitForRows(sentinel, QList<qint64> {smith, smart}));
    // Nothing says which of two lists hears of a commit first, so the emptied list gets another
    // 200 ms in which a late answer would show up.
    QTest::qWait(200);
    EXPECT_TRUE(list->items().isEmpty());
    // Made without a window, so the test deletes it itself, before the first list goes on to other
    // categories.
    delete sentinel;

    // The choice categories empty the list until something is picked, and
    // a number finds at most that person.
    list->setSearchCategorySelection(180);
    EXPECT_FALSE(list->viewQuery());
    // The white-space text from before is still set, but 500 reads the number argument, which has
    // no value until the next step gives it one.
    list->setSearchCategorySelection(500);
    EXPECT_FALSE(list->viewQuery());
    list->setArgumentVariableNumber(smart);
    EXPECT_TRUE(waitForRows(list, {smart}));
}

TEST_F(PersonSearchListTest, aNewPatientIsSearchedAndSelectedWhenHisRowArrives)
{
    insertPerson("'Novak', 'Ada', NULL, NULL, NULL");
    const qint64 created = insertPerson("'Novak', 'Ben', NULL, NULL, NULL");
    List *list = makeList();
    // Starting from all patients makes the switch to category 32 visible, which
    // didCreateNewPatient makes by itself together with filling in the last name.
    list->setSearchCategorySelection(1000);
    didCreatePatient(list, created, QStringLiteral("Novak"));
    EXPECT_EQ(list->searchCategorySelection(), 32);
    EXPECT_EQ(list->arguments().string, QStringLiteral("Novak"));
    // The selection is waited for because the search has only just started: the id is kept until a
    // result holds that row.
    CORVAN_TRY_COMPARE(list->selectedRowIDs(), QList<qint64> {created});
    ASSERT_TRUE(list->selectedPerson());
    EXPECT_EQ(list->selectedPerson()->rowID, created);

    // A new person the results do not hold: nothing is selected, and the
    // pending selection does not catch a later result.
    list->selectItemsWithRowIDs({}, false);
    // No person has this id, but "Nov" begins both names, so the search does return its two rows
    // and the wanted one is not among them.
    didCreatePatient(list, created + 1000, QStringLiteral("Nov"));
    CORVAN_TRY_COMPARE(list->items().size(), qsizetype(2));
    EXPECT_TRUE(list->selectedRowIDs().isEmpty());
}

// A common last name: the list arranges its thousands of rows a slice at a
// time, and the new patient is selected once his row is among them.
TEST_F(PersonSearchListTest, aNewPatientAmongThousandsOfNamesakesIsSelected)
{
    QString error;
    // One statement writes the 3,000 namesakes, P1 to P3000, which is far quicker than inserting
    // them one at a time.
    ASSERT_TRUE(database().exec("INSERT INTO person (name_last, name_first) "
                                "SELECT 'Nguyen', 'P' || g FROM generate_series(1, 3000) g",
                                &error))
        << error.toStdString();
    // Zoe comes after the P names by first name and by row id alike, so in ascending order her row
    // is the last to be arranged.
    const qint64 created = insertPerson("'Nguyen', 'Zoe', NULL, NULL, NULL");
    List *list = makeList();
    list->setSearchCategorySelection(1000);
    didCreatePatient(list, created, QStringLiteral("Nguyen"));
    CORVAN_TRY_COMPARE(list->items().size(), qsizetype(3001));
    // The row count reaches 3,000 + 1 before the arranging has to be finished, and the selection
    // waits for her row to be placed. Read before this point, it could still be empty.
    CORVAN_TRY_COMPARE(list->isArranging(), false);
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {created});
    ASSERT_TRUE(list->selectedPerson());
    EXPECT_EQ(list->selectedPerson()->rowID, created);
}

TEST_F(PersonSearchListTest, theCustomCategoryRunsTheEditorsQueryWhenItsSheetEnds)
{
    const qint64 smith = insertPerson("'Smith', 'Ann', NULL, NULL, NULL");
    const qint64 jones = insertPerson("'Jones', 'Cy', NULL, NULL, NULL");
    List *list = makeList();
    list->setArgumentString(QStringLiteral("jo"));
    ASSERT_TRUE(waitForRows(list, {jones}));

    // The list opens this same shared panel, so a predicate set on it here is what the list finds
    // when the sheet ends. Being shared, the panel keeps its predicate until someone sets another.
    auto *panel = KRWindowController::sharedInstance<PersonPredicateEditorPanelController>();
    panel->setPredicate(
        Predicate::comparison(QStringLiteral("nameLast"), Predicate::BeginsWith, QStringLiteral("smi")));
    // Choosing the category opens the sheet and runs nothing yet; the query is taken from the
    // editor when the sheet closes.
    list->setSearchCategorySelection(10000);
    ASSERT_TRUE(panel->isSheet());
    // The rows stay while the editor is open.
    EXPECT_EQ(rowIDsOf(list->items()), QList<qint64> {jones});
    panel->closeWithCode(1);
    EXPECT_TRUE(waitForRows(list, {smith}));

    // Every run of the search shows the editor again; an editor without a
    // query empties the list.
    list->performSearch();
    ASSERT_TRUE(panel->isSheet());
    // An empty predicate yields no query. The sheet closes with 0 this time instead of 1, and the
    // list still takes over the editor's state, so Smith disappears.
    panel->setPredicate(Predicate());
    panel->closeWithCode(0);
    EXPECT_TRUE(list->items().isEmpty());
    EXPECT_FALSE(list->viewQuery());
}

TEST_F(PersonSearchListTest, theDoctorFilterKeepsHisPatientsAndThoseWithoutADoctor)
{
    // A doctor is a person and a staff row with the same row id, and a patient's doctor_id holds
    // that id. The last name Doc keeps both doctors out of the search for "pat".
    const qint64 doctor = insertPerson("'Doc', 'Dora', NULL, NULL, NULL");
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_doctor) "
                                               "VALUES (%1, 'dora', 'Dr Dora', true)")
                                    .arg(doctor)));
    const qint64 his = insertPerson(QStringLiteral("'Patient', 'His', NULL, %1, NULL").arg(doctor));
    const qint64 none = insertPerson("'Patient', 'None', NULL, NULL, NULL");
    const qint64 second = insertPerson("'Doc', 'Otto', NULL, NULL, NULL");
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO staff (row_id, user_name, label, is_doctor) VALUES (%1, 'otto', 'Dr Otto', true)")
            .arg(second)));
    const qint64 other = insertPerson(QStringLiteral("'Patient', 'Other', NULL, %1, NULL").arg(second));
    List *list = makeList();
    list->setArgumentString(QStringLiteral("pat"));
    ASSERT_TRUE(waitForRows(list, {his, none, other}));
    EXPECT_EQ(list->staffButtonTitle(), QStringLiteral("All Doctors"));

    CorvanStaff staff;
    staff.rowID = qint32(doctor);
    staff.label = QStringLiteral("Dr Dora");
    list->setCurrentStaff(staff);
    // Checked without waiting: the doctor filter works on rows already loaded and runs no new
    // search. items() still holds the three rows of the query, and controllerArrangedObjects()
    // those that pass the filters.
    EXPECT_EQ(rowIDsOf(list->controllerArrangedObjects()), (QList<qint64> {his, none}));
    EXPECT_EQ(list->staffButtonTitle(), QStringLiteral("Dr Dora"));
    // The count line counts the query's rows before the filters, against
    // every person without a staff row.
    CORVAN_TRY_COMPARE(list->fetchMessage(), QStringLiteral("3 of 3"));
    // (the two doctors are staff members, not patients)
    staff.label.reset();
    list->setCurrentStaff(staff);
    EXPECT_EQ(list->staffButtonTitle(), QStringLiteral("name not set"));
    // No staff member means no doctor filter, so the patient of the other doctor is back as well.
    list->setCurrentStaff(std::nullopt);
    EXPECT_EQ(list->controllerArrangedObjects().size(), 3);

    // The filter text matches names and the information lines, in any case;
    // "*" and "?" stay wildcards; with a doctor chosen both filters hold.
    const struct
    {
        const char *text;
        bool doctor;
        QList<qint64> shown;
    } filters[] = {
        {"OTHER", false, {other}},    {"patient, h", false, {his}},
        {"p*t, ?one", false, {none}}, {QT_STRINGIFY(KR), false, {his, none, other}}, // the record number line
        {"", true, {his, none}},      {"other", true, {}},
    };
    for (const auto &f : filters) {
        // The staff value lost its label above. The filter still works, since it goes by the row
        // id.
        list->setCurrentStaff(f.doctor ? std::optional<CorvanStaff>(staff) : std::nullopt);
        // setText emits textChanged but not textEdited, so the filter must listen for the former,
        // and it must act at once, since the rows are compared straight after.
        list->filterField()->setText(QString::fromUtf8(f.text));
        EXPECT_EQ(rowIDsOf(list->controllerArrangedObjects()), f.shown) << f.text;
    }
    list->setCurrentStaff(std::nullopt);
    list->filterField()->setText(QStringLiteral("other"));
    Screenshots::save(list->view(), QStringLiteral("person-search-list-filtered"));
}

TEST_F(PersonSearchListTest, theDoctorButtonOffersActiveDoctorsOnlyAndSetsTheFilter)
{
    List *list = makeList();
    CorvanStaff dora;
    dora.rowID = 7;
    dora.label = QStringLiteral("Dr Dora");
    // Starts at -1, not nullopt, so that finding nullopt after the click proves the picker was
    // called with no doctor preselected.
    std::optional<qint64> preselected = -1;
    StaffPicking::Options asked;
    // Both start as false, so the true values checked later can only come from the list's request.
    asked.canSelectNilValue = asked.canCancelValue = false;
    {
        // While it is in scope the scripted picker answers in place of the real one, and it
        // answers within the click, so the checks can follow directly. What it records lives
        // outside the block and can still be read after it.
        ScriptedStaffPicker picker([&](QWidget *, std::optional<qint64> selected,
                                       StaffPicking::Options options, StaffPicking::Chosen chosen) {
            preselected = selected;
            asked = options;
            chosen(dora);
        });
        list->staffButton()->click();
        // A retired doctor is no filter anyone looks for.
        EXPECT_TRUE(asked.onlyActiveStaff);
        EXPECT_TRUE(asked.onlyDoctors);
        EXPECT_TRUE(asked.canSelectNilValue);
        EXPECT_TRUE(asked.canCancelValue);
        EXPECT_EQ(preselected, std::nullopt);
        EXPECT_EQ(list->staffButton()->text(), QStringLiteral("Dr Dora"));
        // The second click shows that the doctor just chosen, 7, is handed back to the picker as
        // its preselection.
        list->staffButton()->click();
    }
    EXPECT_EQ(preselected, std::optional<qint64>(7));
}

TEST_F(PersonSearchListTest, theBirthdayPictureFollowsTheOfficesBirthdayRange)
{
    TestHost host;
    // The days are added before the years are taken off, so month and day are those of the date 15
    // days from now. The row compares with the real current day, hence no fixed date.
    const QDate birth = QDate::currentDate().addDays(15).addYears(-40);
    const qint64 near =
        insertPerson(QStringLiteral("'Bday', 'Bea', '%1', NULL, NULL").arg(birth.toString(Qt::ISODate)));
    List *list = makeList();
    list->setArgumentString(QStringLiteral("bday"));
    ASSERT_TRUE(waitForRows(list, {near}));
    // Fetches the row afresh at each use, so a check still reads the current object if the list
    // has put another one in its place.
    const auto row = [list] {
        return std::static_pointer_cast<PersonSearchTableViewController_DataObject>(list->items().first());
    };
    EXPECT_FALSE(row()->hasNearbyBirthday()) << "15 days away with the range of 10";

    // Created after the rows have loaded, so what it records comes from the new range and not from
    // the first fill.
    QSignalSpy repaints(list->dataSource(), &QAbstractItemModel::dataChanged);
    host.birthdayDays = 20;
    // The list asks the host for its range again on this call, so the host's value has to be
    // changed first.
    list->updateBirthdayDayRange();
    EXPECT_TRUE(row()->hasNearbyBirthday());
    // An empty picture goes in and the birthday picture comes out: a birthday in range supplies a
    // picture for a person who has none.
    EXPECT_EQ(row()->contactImage(QImage()), KRDataToImage::defaultThumbnailForBirthday());
    EXPECT_FALSE(repaints.isEmpty()) << "the rows show the new picture at once";

    host.birthdayDays = 10;
    list->updateBirthdayDayRange();
    EXPECT_FALSE(row()->hasNearbyBirthday());
}

// A row shows its name and all three lines under it: date of birth, age and
// chart number; the last was cut off when the row was drawn too short.
TEST_F(PersonSearchListTest, aRowShowsItsDateOfBirthAgeAndChartLines)
{
    const qint64 person = insertPerson(QStringLiteral("'Rowline', 'Rita', '1980-05-06', NULL, 'P77'"));
    List *list = makeList();
    list->setArgumentString(QStringLiteral("rowline"));
    ASSERT_TRUE(waitForRows(list, {person}));
    KRTableView *table = list->tableView();
    QStyleOptionViewItem option;
    option.initFrom(table);
    // A selected row would fill its background, and then any pixel would count as ink in the
    // search below.
    option.state &= ~QStyle::State_Selected;
    option.font = table->font();
    // The height is the table's own for this row, since that is what the test is about: the
    // delegate can draw all its lines only if the table gives it the room.
    option.rect = QRect(0, 0, 320, table->rowHeight(0));
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The delegate paints straight into the image, so neither scrolling nor the window's size
        // affects the pixels.
        table->itemDelegate()->paint(&painter, option, list->dataSource()->index(0, 0));
    }
    // The band of the third line under the name, right of the picture.
    QFont name = table->font();
    name.setBold(true);
    QFont info = table->font();
    // These fonts and the 6 pixels below repeat the layout the row is expected to have, and must
    // change together with it. For a font sized in pixels pointSizeF() is -1, and the lower bound
    // then gives 7 points.
    info.setPointSizeF(std::max(7.0, info.pointSizeF() - 2));
    const int lineHeight = QFontMetrics(info).height();
    // Two information lines are skipped to reach the chart number. With a name 16 pixels high and
    // lines of 13, the third begins at 6 + 16 + 26 = 48, so the row must be at least 61 high.
    const int top = 6 + QFontMetrics(name).height() + 2 * lineHeight;
    // Fatal, because the scan below would otherwise ask for pixels beneath the bottom edge of the
    // image.
    ASSERT_LE(top + lineHeight, image.height()) << "the row is too short for its chart line";
    bool inked = false;
    // One pixel that is not white is enough, so the test does not depend on how the font draws its
    // letters. The columns 60 to 279 leave out the picture on the left and the edge on the right.
    for (int y = top; y < top + lineHeight && !inked; ++y)
        for (int x = 60; x < 280 && !inked; ++x)
            inked = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked) << "no chart line drawn";
}

TEST_F(PersonSearchListTest, theSavedSearchIsAppliedOnceForItsOwnDatabase)
{
    TestHost host;
    const qint64 smith = insertPerson("'Smith', 'Ann', NULL, NULL, NULL");
    const qint64 smythe = insertPerson("'Smythe', 'Bob', NULL, NULL, NULL");
    // The last of the three names the database. The list stores it with the search, and it decides
    // later whether the saved search may be applied.
    source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("search-test"),
                                                       QStringLiteral("install"), QStringLiteral("db-uuid"));
    List *list = makeList();
    list->setArgumentString(QStringLiteral("sm"));
    ASSERT_TRUE(waitForRows(list, {smith, smythe}));
    // Smythe and not Smith, so that the restored selection can be told from the last current
    // person, which is set to Smith below.
    list->selectItemsWithRowIDs({smythe}, false);
    const QVariantMap saved = list->searchSettings();
    EXPECT_EQ(saved.value("searchCategorySelection").toLongLong(), 32);
    EXPECT_EQ(saved.value("databaseUUIDString").toString(), QStringLiteral("db-uuid"));
    EXPECT_EQ(saved.value("argumentString").toString(), QStringLiteral("sm"));
    // No test step set the week span, so 3 is the value a new list starts with.
    EXPECT_EQ(saved.value("argumentWeekSpan").toLongLong(), 3);
    EXPECT_EQ(saved.value("selectedRowIDs").toList(), QVariantList {smythe});
    // An argument that has no value is left out of the map and not stored as zero, so restoring it
    // cannot turn it into a real number.
    EXPECT_FALSE(saved.contains("argumentNumber"));

    // All patients: nothing saved, so a start never begins with every chart.
    list->setSearchCategorySelection(1000);
    EXPECT_TRUE(list->searchSettings().isEmpty());

    // Each row pairs a saved search with what the host knows at that moment. The category is
    // compared only where the search is applied, so the 0 in the refused rows has no meaning.
    const struct
    {
        const char *name;
        QVariantMap settings;
        std::optional<QString> database;
        bool demo;
        bool applied;
        qint64 category;
    } cases[] = {
        {"same database", saved, QStringLiteral("db-uuid"), false, true, 32},
        {"another database", saved, QStringLiteral("other"), false, false, 0},
        {"another database, sample mode", saved, QStringLiteral("other"), true, true, 32},
        {"no database known", saved, std::nullopt, false, false, 0},
        {"custom restored as 32",
         [&] {
             // The changes go into a copy, since the other cases still use the settings as saved.
             QVariantMap custom = saved;
             custom["searchCategorySelection"] = 10000;
             return custom;
         }(),
         QStringLiteral("db-uuid"), false, true, 32},
        {"unknown category restored as 32",
         [&] {
             QVariantMap custom = saved;
             custom["searchCategorySelection"] = 77;
             // "smy" instead of "sm" leaves Smythe alone in the result, so here the argument must
             // have survived although the category was replaced.
             custom["argumentString"] = QStringLiteral("smy");
             return custom;
         }(),
         QStringLiteral("db-uuid"), false, true, 32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.database = c.database;
        host.demo = c.demo;
        host.lastPerson = smith;
        // Set back for each case, so the count below belongs to this list alone.
        host.mainViewSelections = 0;
        List *restored = create<List>();
        restored->setPersonSearchTableViewControllerSearchSettings(c.settings);
        // The settings are first handed over and then applied by this call, which reports whether
        // it used them. The main view is told of a person only when it did.
        EXPECT_EQ(restored->didLoadPersonSearchTableViewControllerSearchSettings(), c.applied);
        EXPECT_EQ(host.mainViewSelections, c.applied ? 1 : 0);
        if (c.applied) {
            EXPECT_EQ(restored->searchCategorySelection(), c.category);
            // The list's rows are there at once, the saved selection on them.
            EXPECT_FALSE(restored->items().isEmpty());
            // Read without waiting, like the rows before it: applying a saved search has to finish
            // loading before the call returns.
            EXPECT_EQ(restored->selectedRowIDs(), QList<qint64> {smythe});
            ASSERT_TRUE(host.mainViewPerson);
            // The main view receives the host's last person, Smith, and not Smythe, whose row is
            // selected in the list.
            EXPECT_EQ(host.mainViewPerson->rowID, smith);
            // Applied once: a later value is only kept.
            QVariantMap later = c.settings;
            later["argumentString"] = QStringLiteral("zz");
            restored->setPersonSearchTableViewControllerSearchSettings(later);
            EXPECT_NE(restored->arguments().string, QStringLiteral("zz"));
        }
        // Deleted before the next round changes the host's answers, so no earlier list is around
        // to react to them.
        delete restored;
    }
}

TEST_F(PersonSearchListTest, exportNeedsThePermissionToOpenCharts)
{
    TestHost host;
    const qint64 smith = insertPerson("'Smith', 'Ann', NULL, NULL, NULL");
    List *list = makeList();
    list->setArgumentString(QStringLiteral("Smith"));
    ASSERT_TRUE(waitForRows(list, {smith}));
    {
        ChartAccess denied(false);
        ScriptedAlertPresenter alerts;
        // The answer is queued before the export starts, because the alert needs one while
        // exportCSVFile is still running.
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        list->exportCSVFile();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Invalid Permissions"));
        EXPECT_TRUE(host.exported.isEmpty());
    }
    ChartAccess allowed(true);
    // No row has been selected, and Smith is exported all the same: the export takes the persons
    // listed, not the selection.
    list->exportCSVFile();
    ASSERT_EQ(host.exported.size(), 1);
    EXPECT_EQ(host.exported.first().rowID, smith);
}

} // namespace

namespace {

// The list typed into as at the front desk: names without their accents,
// sharp s or apostrophe, numbers without their punctuation.
TEST_F(PersonSearchListTest, namesAndNumbersAreFoundAsTheyAreTypedPlain)
{
    const qint64 grossmann = insertPerson("'Großmann', 'Eva', NULL, NULL, NULL");
    const qint64 weiss = insertPerson("'Weiß', 'Ulf', NULL, NULL, NULL");
    const qint64 obrien = insertPerson("'O''Brien', 'Liam', NULL, NULL, NULL");
    const qint64 darcy = insertPerson("'D’Arcy', 'Ann', NULL, NULL, NULL");
    const qint64 soren = insertPerson("'Kierkegaard', 'Søren', NULL, NULL, NULL");
    // The first two numbers carry different punctuation and one a country code; the third is a
    // note with no digits at all, which has to be found as text.
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO person_phone (person_id, number, type) VALUES "
                                               "(%1, '(613) 555-0123', 4), (%2, '+1 613.555.0199', 1), "
                                               "(%3, 'ask the front desk', 9)")
                                    .arg(grossmann)
                                    .arg(weiss)
                                    .arg(obrien)));
    List *list = makeList();
    // Without punctuation the numbers are 6135550123 and 16135550199. Both contain 613555, so "613
    // 555" and "(613)" find two persons, while "5550124" misses the first by its last digit. For
    // names, "GROSSM" finds Großmann only if ß is taken as ss and case is ignored, and "darcy" has
    // to get past a typographic apostrophe.
    const struct
    {
        qint64 category;
        const char *text;
        QList<qint64> found;
    } cases[] = {
        {32, "gross", {grossmann}},
        {32, "GROSSM", {grossmann}},
        {32, "weiss", {weiss}},
        {32, "Weiß", {weiss}},
        {32, "obrien", {obrien}},
        {32, "o'brien", {obrien}},
        {32, "O’Brien", {obrien}},
        {32, "darcy", {darcy}},
        {33, "soren", {soren}},
        {70, "6135550123", {grossmann}},
        {70, "555-0123", {grossmann}},
        {70, "613 555", {grossmann, weiss}},
        {70, "(613)", {grossmann, weiss}},
        {70, "0199", {weiss}},
        {70, "front", {obrien}},
        {70, "5550124", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The category is set first, so for a moment it runs with the text of the previous case;
        // the wait lasts until the rows of the new text are there.
        list->setSearchCategorySelection(c.category);
        list->setArgumentString(QString::fromUtf8(c.text));
        QList<qint64> expected = c.found;
        // Sorted to match rowIDsOf, so the table may name its persons in any order.
        std::sort(expected.begin(), expected.end());
        waitForRows(list, expected);
    }
}

TEST_F(PersonSearchListTest, anEmptyAnswerSaysSoAndDaysAreSearchedWithoutATime)
{
    const qint64 smith = insertPerson("'Smith', 'Ann', '1970-01-02', NULL, NULL");
    List *list = makeList();
    list->setSearchCategorySelection(32);
    // Waiting for an argument: nothing to say yet.
    EXPECT_EQ(list->tableView()->placeholderText(), QString());
    list->setArgumentString(QStringLiteral("Nobody"));
    CORVAN_TRY_COMPARE(list->tableView()->placeholderText(), QStringLiteral("No Patients Found"));
    Screenshots::saveLightAndDark(m_window.get(), QStringLiteral("person-search-list-empty"));
    list->setArgumentString(QStringLiteral("Smi"));
    ASSERT_TRUE(waitForRows(list, {smith}));

    // The date of birth and the first day of a range: a date, no time.
    list->setSearchCategorySelection(50);
    // Setting the date on the picker is all this takes; the test does not press a button to run
    // the search.
    list->datePicker()->setDate(QDate(1970, 1, 2));
    for (KRDatePicker *picker : {list->datePicker(), list->startDatePicker()}) {
        // In a Qt format h stands for hours and s for seconds, while the month is a capital M, so
        // a plain date format has neither letter.
        EXPECT_FALSE(picker->displayFormat().contains(u'h')) << picker->displayFormat().toStdString();
        EXPECT_FALSE(picker->displayFormat().contains(u's')) << picker->displayFormat().toStdString();
        EXPECT_TRUE(picker->displayFormat().contains(QLatin1String("yyyy")));
    }
    EXPECT_TRUE(list->datePicker()->text().contains(QLatin1String("1970")))
        << list->datePicker()->text().toStdString();
    // The picture once the date view has come in.
    CORVAN_TRY_COMPARE(list->shownArgumentView()->pos(), QPoint(0, 0));
    Screenshots::saveLightAndDark(m_window.get(), QStringLiteral("person-search-list-date-of-birth"));
}

// Another workstation renames the patient shown so that the search no
// longer finds him: his chart closes, and the list says why until the
// search or the selection changes.
TEST_F(PersonSearchListTest, aPatientRenamedOutOfTheSearchIsNamedAsHeLeaves)
{
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected());
    const qint64 smith = insertPerson("'Smith', 'Ann', NULL, NULL, NULL");
    const qint64 smythe = insertPerson("'Smythe', 'Bob', NULL, NULL, NULL");
    List *list = makeList();
    list->setArgumentString(QStringLiteral("sm"));
    ASSERT_TRUE(waitForRows(list, {smith, smythe}));
    list->selectItemsWithRowIDs({smith}, false);
    ASSERT_TRUE(list->selectedPerson());
    // Empty while Smith is still found, so the notice checked later must come from his leaving.
    EXPECT_TRUE(list->leftSearchNotice().isEmpty());

    ASSERT_TRUE(
        other.exec(QStringLiteral("UPDATE person SET name_last = 'Jones' WHERE row_id = %1").arg(smith)));
    ASSERT_TRUE(waitForRows(list, {smythe}));
    // His row takes the selection with it: as soon as the row is gone there is no selected person,
    // though nobody clicked anything.
    EXPECT_FALSE(list->selectedPerson());
    CORVAN_TRY_COMPARE(list->fetchMessageLabel()->text(),
                       QStringLiteral("Smith, Ann no longer matches this search."));
    Screenshots::saveLightAndDark(m_window.get(), QStringLiteral("person-search-list-patient-left"));

    // Choosing another patient, or another search, says nothing of him.
    list->selectItemsWithRowIDs({smythe}, false);
    EXPECT_TRUE(list->leftSearchNotice().isEmpty());
    // With the notice gone the label returns to the usual count line, which it gives up only while
    // there is something to say.
    EXPECT_EQ(list->fetchMessageLabel()->text(), list->fetchMessage());
    // No last name here begins with "x", so this ends in an empty list, and a list emptied by a
    // new search must not raise the notice.
    list->setArgumentString(QStringLiteral("x"));
    ASSERT_TRUE(waitForRows(list, {}));
    EXPECT_TRUE(list->leftSearchNotice().isEmpty());
}

} // namespace

namespace {

// Reached by the keyboard, the list shows a focus mark, and with nothing
// selected the arrows select its first or last row, also when it has one.
TEST_F(PersonSearchListTest, theArrowsStartFromTheEndsAndTheFocusShows)
{
    const qint64 first = insertPerson("'Arrowby', 'Ann', NULL, NULL, NULL");
    const qint64 second = insertPerson("'Arrowby', 'Ben', NULL, NULL, NULL");
    const qint64 third = insertPerson("'Arrowby', 'Cid', NULL, NULL, NULL");
    // "Arrowby" does not begin this name and "Arrowsmith" does not begin the others, so one set of
    // persons gives both the list of three and the list of one.
    const qint64 only = insertPerson("'Arrowsmith', 'Dee', NULL, NULL, NULL");
    List *list = makeList();
    list->setSearchCategorySelection(32);
    KRTableView *table = list->tableView();
    // The ring is looked up at each call, so it does not matter when the table creates it; no ring
    // counts as not shown.
    const auto focusFrameShown = [table] {
        const auto *ring = table->findChild<TableFocusRing *>();
        return ring && ring->isVisible();
    };
    // Down with nothing selected goes to the first row and Up to the last. With a single row both
    // ends are the same, and the key must still select it.
    const struct
    {
        const char *search;
        QList<qint64> rows;
        Qt::Key key;
        qint64 selected;
    } cases[] = {
        {"Arrowby", {first, second, third}, Qt::Key_Down, first},
        {"Arrowby", {first, second, third}, Qt::Key_Up, third},
        {"Arrowsmith", {only}, Qt::Key_Down, only},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search);
        list->setArgumentString(QString::fromLatin1(c.search));
        ASSERT_TRUE(waitForRows(list, c.rows));
        // The selection of the previous round is removed, since an arrow key would otherwise move
        // on from that row.
        table->clearSelection();
        CORVAN_TRY_VERIFY(list->selectedRowIDs().isEmpty());
        // The reason given is the one Qt uses for the Tab key, because the mark is for someone who
        // reaches the list by the keyboard.
        table->setFocus(Qt::TabFocusReason);
        CORVAN_TRY_VERIFY(table->hasFocus());
        EXPECT_TRUE(focusFrameShown());
        QTest::keyClick(table, c.key);
        EXPECT_EQ(list->selectedRowIDs(), QList<qint64> {c.selected});
    }
    // Moving to the search field is the counter-check: the mark has to go when the table loses the
    // focus.
    list->argumentField()->setFocus();
    CORVAN_TRY_VERIFY(!table->hasFocus());
    EXPECT_FALSE(focusFrameShown());
}

// Choosing another category keeps the search text, chosen whole: what is
// typed next replaces it.
TEST_F(PersonSearchListTest, typingAfterAnotherCategoryReplacesTheOldSearchText)
{
    List *list = makeList();
    list->setSearchCategorySelection(32);
    // The field takes typed keys like a user's only in a window that is shown and active, so both
    // are seen to first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QLineEdit *field = list->argumentField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Baker"));
    ASSERT_EQ(list->arguments().string, QStringLiteral("Baker"));
    // Sends the signal of a pick in the pop-up, the way a user changes the category, instead of
    // calling the setter as the other tests do.
    emit list->searchCategoryButton()->itemPicked(20);
    EXPECT_EQ(list->searchCategorySelection(), 20);
    EXPECT_EQ(list->arguments().string, QStringLiteral("Baker"));
    // If the old text were merely kept and not selected, these keys would be added to it, giving
    // "Baker8195550122".
    QTest::keyClicks(field, QStringLiteral("8195550122"));
    EXPECT_EQ(list->arguments().string, QStringLiteral("8195550122"));
}

// A new argument view comes in from the top and pushes the old one out;
// a category that asks the same kind of question keeps its view in place.
TEST_F(PersonSearchListTest, aNewArgumentViewComesInFromTheTop)
{
    List *list = makeList();
    list->setSearchCategorySelection(32);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // Kept to show at the end that coming back to a text category brings back this same widget and
    // not a new one.
    QWidget *textView = list->shownArgumentView();
    // Choosing the first category may itself slide a view in, so the test waits for it to rest
    // before it looks at any other move.
    CORVAN_TRY_COMPARE(textView->pos(), QPoint(0, 0));
    // The steps build on each other. 32 to 20 stays with text and 260 to 202 with a week range, so
    // nothing moves; 20 to 260, 202 to 1000 and 1000 to 32 each change the kind of question.
    const struct
    {
        qint64 category;
        bool pushed;
    } cases[] = {{20, false}, {260, true}, {202, false}, {1000, true}, {32, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category);
        list->setSearchCategorySelection(c.category);
        QWidget *shown = list->shownArgumentView();
        // Read before the event loop runs again: a view that is pushed in starts above the visible
        // space, at a negative y, and ends at 0. One that stays must not have moved at all.
        if (c.pushed)
            EXPECT_LT(shown->y(), 0);
        else
            EXPECT_EQ(shown->y(), 0);
        CORVAN_TRY_COMPARE(shown->pos(), QPoint(0, 0));
        // The picture of the view that went is gone with the push.
        CORVAN_TRY_VERIFY(
            list->searchViewSpace()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).isEmpty());
    }
    EXPECT_EQ(list->shownArgumentView(), textView);
    // The range view names its unit in the language shown.
    list->setSearchCategorySelection(260);
    // The suffix brings its own leading space, which keeps the unit apart from the number.
    EXPECT_EQ(list->weekSpanField()->suffix(), QStringLiteral(" weeks"));
}

// The space bar opens the preview panel on the selected person's card and
// closes it again.
TEST_F(PersonSearchListTest, theSpaceBarPreviewsTheSelectedPersonsCard)
{
    const qint64 smith = insertPerson("'Quicklook', 'Ann', '1970-01-02', NULL, NULL");
    List *list = makeList();
    list->setSearchCategorySelection(32);
    list->setArgumentString(QStringLiteral("Quick"));
    ASSERT_TRUE(waitForRows(list, {smith}));
    m_window->activateWindow();
    // The space key must go to the table, which needs the active window and the focus before the
    // key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    KRTableView *table = list->tableView();
    table->setFocus(Qt::OtherFocusReason);
    list->selectItemsWithRowIDs({smith}, false);
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    // The panel is shared and the space bar toggles it, so if it were open already the first key
    // would close it.
    ASSERT_FALSE(panel->isVisible());

    QTest::keyClick(table, Qt::Key_Space);
    CORVAN_TRY_VERIFY(panel->isVisible());
    const QUrl card = panel->currentPreviewURL();
    EXPECT_TRUE(card.toLocalFile().endsWith(QLatin1String(".vcf"))) << card.toString().toStdString();
    // The card has to be a real file that is readable while the panel shows it, and its content
    // must name the person selected.
    QFile file(card.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Quicklook"));

    // Sent to the table again, not to the panel: the list closes the preview itself.
    QTest::keyClick(table, Qt::Key_Space);
    CORVAN_TRY_VERIFY(!panel->isVisible());
}

} // namespace
