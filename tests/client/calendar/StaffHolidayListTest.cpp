// The calendar's staff availability list against the test server: who is
// listed (never the office's own record; inactive members only when asked
// for or booked on the calendar), search, sort and header, a day off stored
// from another workstation shown and one stored there first taken as done,
// the question before a booked member is made unavailable, and the list as
// the grid's staff filter in its side panel.

#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "calendar/GridViewController.h"
#include "calendar/StaffHolidayTableViewController.h"
#include "scheduling/SchedulingPreferences.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stores three staff rows beside the office's own, puts a list or a whole grid on top and compares
// the visible names in order. Changes reach the list by three routes: its own model, the fixture's
// connection and a second workstation. The list refills some time after a change, so expectations
// on its rows wait, while those on stored rows mostly read the database at once. The staff hash
// links names to the row IDs the server gave out, and Day is the date the cases start from.
const QDate Day(2024, 3, 6);

class StaffHolidayListTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        ASSERT_TRUE(settingsFolder.isValid());
        // Where native settings are files, user settings opened from here on live in the temporary
        // folder, so this must come before a screen is created.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        // The office's own record is a staff row too, active and named.
        ASSERT_TRUE(database().exec(
            QStringLiteral("UPDATE staff SET label = 'Office', is_active = true WHERE row_id = 1")));
        // The insertion order matters: the server's rising row IDs follow it, giving Zola, Brun,
        // Moss, while the order by name is Brun, Moss, Zola. The sort check tells the two apart by
        // this.
        for (const auto &[label, active] :
             {std::pair {"Dr Émile Zola", true}, std::pair {"Dr Ada Brun", true},
              std::pair {"Dr Cyd Moss", false}}) {
            // The person comes first because the staff row takes over its generated row ID.
            const int id =
                number(QStringLiteral("INSERT INTO person (name_last) VALUES ('%1') RETURNING row_id")
                           .arg(QString::fromUtf8(label)));
            // The first marker stands twice and both places get the ID: for 7 the values begin 7,
            // 'u7', which also keeps the user names distinct.
            ASSERT_TRUE(
                database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active) "
                                               "VALUES (%1, 'u%1', '%2', %3)")
                                    .arg(id)
                                    .arg(QString::fromUtf8(label))
                                    .arg(active ? "true" : "false")));
            staff[QString::fromUtf8(label)] = id;
        }
    }
    // Runs even when SetUp() stopped at a failed assertion; resetting an empty pointer then does
    // nothing. The screens go first because the fixture's members would otherwise outlive the base
    // class's teardown.
    void TearDown() override
    {
        grid.reset();
        list.reset();
        ScreenTest::TearDown();
    }

    int number(const QString &sql) { return database().scalar(sql).toInt(); }
    // Carries nothing but the row ID, which is enough for the list to recognise the member. A
    // misspelt name yields row ID 0, not a record without one.
    CorvanStaff member(const char *label) const
    {
        CorvanStaff record;
        record.rowID = staff.value(QString::fromUtf8(label));
        return record;
    }
    // Drops the list made before, so an earlier reference must not be used after a second call.
    // Rows arrive later; callers wait for them.
    StaffHolidayTableViewController &makeList(const std::optional<QDate> &date)
    {
        list.reset(create<StaffHolidayTableViewController>());
        list->view()->resize(240, 400);
        list->view()->show();
        list->setCurrentDate(date);
        return *list;
    }
    // The listed names in list order, each "-" when the member is off.
    static QStringList listed(const StaffHolidayTableViewController &staffList)
    {
        QStringList names;
        for (const std::shared_ptr<KRDataObject> &item : staffList.visibleItems()) {
            const auto &row = static_cast<const StaffHolidayTableViewController_DataObject &>(*item);
            names << row.nameString() + (row.isAvailable() ? QString() : QStringLiteral(" -"));
        }
        return names;
    }
    // Tells whether the rows on show are final: the query exists, has results, has nothing
    // pending, and the arranging is over. Needed where the expected names equal the old ones,
    // since a comparison would then pass on stale rows. The query is tested for null before it is
    // used.
    static bool settled(const StaffHolidayTableViewController &staffList)
    {
        return staffList.viewQuery() && staffList.viewQuery()->results() && !staffList.viewQuery()->pending()
               && !staffList.isArranging();
    }

    QTemporaryDir settingsFolder;
    QHash<QString, int> staff;
    std::unique_ptr<StaffHolidayTableViewController> list;
    std::unique_ptr<GridViewController> grid;
};

TEST_F(StaffHolidayListTest, theOfficeIsNeverListedAndInactiveMembersOnlyWhenAskedFor)
{
    StaffHolidayTableViewController &staffList = makeList(Day);
    CORVAN_TRY_VERIFY(settled(staffList));
    struct Case
    {
        const char *what;
        bool showDisabled;
        QList<CorvanStaff> evenIfDisabled;
        QStringList names;
    };
    CorvanStaff office;
    office.rowID = 1;
    // The cases share one list, so each sets both switches anew. In the second, three records are
    // asked for and one name is added, Moss. The last leaves inactive members on, which the search
    // and the sort below need to find him.
    const QList<Case> cases = {
        {"active only", false, {}, {"Dr Ada Brun", "Dr Émile Zola"}},
        {"a booked inactive member, the office and one without row ID",
         false,
         {member("Dr Cyd Moss"), office, CorvanStaff()},
         {"Dr Ada Brun", "Dr Cyd Moss", "Dr Émile Zola"}},
        {"everyone", true, {}, {"Dr Ada Brun", "Dr Cyd Moss", "Dr Émile Zola"}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        staffList.setShowDisabled(each.showDisabled);
        staffList.setCorvanStaffToShowEvenIfDisabled(each.evenIfDisabled);
        CORVAN_TRY_COMPARE(listed(staffList), each.names);
    }
    EXPECT_EQ(staffList.headerLabel()->text(), QStringLiteral("Available"));

    // Found by the middle of a name in any case; sorted by row ID on demand.
    staffList.searchField()->setText(QStringLiteral("MOS"));
    CORVAN_TRY_COMPARE(listed(staffList), QStringList {"Dr Cyd Moss"});
    staffList.searchField()->setText(QStringLiteral("qqq"));
    CORVAN_TRY_COMPARE(listed(staffList), QStringList());
    EXPECT_EQ(staffList.columnHeaderString(), QStringLiteral("Staff Unknown"));
    staffList.searchField()->clear();
    staffList.sortButton()->selectItemWithSortingKey(QStringLiteral("rowID"));
    CORVAN_TRY_COMPARE(listed(staffList), (QStringList {"Dr Émile Zola", "Dr Ada Brun", "Dr Cyd Moss"}));
    Screenshots::saveLightAndDark(staffList.view(), QStringLiteral("staff-availability-list"));

    staffList.setCurrentDate(std::nullopt);
    CORVAN_TRY_COMPARE(listed(staffList), QStringList());
    EXPECT_EQ(staffList.headerLabel()->text(), QStringLiteral("Date Unknown"));
}

TEST_F(StaffHolidayListTest, daysOffFromAnotherWorkstationShowAndOneStoredThereFirstCountsAsDone)
{
    StaffHolidayTableViewController &staffList = makeList(Day);
    // Waiting for the first load makes sure that the change below arrives as an update to a filled
    // list.
    CORVAN_TRY_COMPARE(listed(staffList), (QStringList {"Dr Ada Brun", "Dr Émile Zola"}));
    OtherWorkstation workstation(database());
    ASSERT_TRUE(
        workstation.exec(QStringLiteral("INSERT INTO staff_holiday (staff_id, date) VALUES (%1, '%2')")
                             .arg(staff.value(QStringLiteral("Dr Ada Brun")))
                             .arg(Day.toString(Qt::ISODate))));
    CORVAN_TRY_COMPARE(listed(staffList), (QStringList {"Dr Ada Brun -", "Dr Émile Zola"}));
    // Brun is off, which leaves one of two; the assertion must stop here on an empty list, as
    // constFirst() needs an element.
    ASSERT_EQ(staffList.availableCorvanStaff().size(), 1);
    EXPECT_EQ(staffList.availableCorvanStaff().constFirst().rowID,
              staff.value(QStringLiteral("Dr Émile Zola")));

    // Zola's row still says available when the other workstation gives him
    // the day off; unticking him then is no failure, and one row stays.
    ScriptedAlertPresenter alerts;
    const int zola = staff.value(QStringLiteral("Dr Émile Zola"));
    const QString holidays =
        QStringLiteral("SELECT count(*) FROM staff_holiday WHERE staff_id = %1 AND date = '%2'")
            .arg(zola)
            .arg(Day.toString(Qt::ISODate));
    // No wait may stand between this insert and the untick: once the list has taken in the news,
    // Zola's row is off already and the clash does not happen.
    ASSERT_TRUE(
        workstation.exec(QStringLiteral("INSERT INTO staff_holiday (staff_id, date) VALUES (%1, '%2')")
                             .arg(zola)
                             .arg(Day.toString(Qt::ISODate))));
    KRDataSourceArrayController *model = staffList.dataSource();
    // Row 1 is Zola, since Brun sorts first, and column 0 holds the tick.
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    // The row counted is the other workstation's; a second one would give 2.
    EXPECT_EQ(database().scalar(holidays), QStringLiteral("1"));
    CORVAN_TRY_COMPARE(listed(staffList), (QStringList {"Dr Ada Brun -", "Dr Émile Zola -"}));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // Ticked again on a day he is booked; made unavailable only when the
    // question is answered with OK.
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    CORVAN_TRY_COMPARE(database().scalar(holidays), QStringLiteral("0"));
    ASSERT_TRUE(
        database().exec(QStringLiteral("INSERT INTO appointment (staff_id, date, start_time, duration) "
                                       "VALUES (%1, '%2', 600, 30)")
                            .arg(zola)
                            .arg(Day.toString(Qt::ISODate))));
    // Zola has to read as available again first, or the untick would change nothing.
    CORVAN_TRY_COMPARE(listed(staffList), (QStringList {"Dr Ada Brun -", "Dr Émile Zola"}));
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    // True means the edit was handled, not that it was stored: after Cancel no holiday exists and
    // the box reads ticked again.
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(database().scalar(holidays), QStringLiteral("0"));
    EXPECT_EQ(model->data(model->index(1, 0), Qt::CheckStateRole), Qt::Checked);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // OK
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(database().scalar(holidays), QStringLiteral("1"));
    // Two questions, one per untick on the booked day; the earlier untick and the tick asked
    // nothing.
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().at(0).messageText, QStringLiteral("Staff Has Appointments"));
}

TEST_F(StaffHolidayListTest, inTheSidePanelTheChosenMemberFiltersTheGridAcrossDates)
{
    // Moss is inactive but booked on the day: the calendar lists him.
    ASSERT_TRUE(
        database().exec(QStringLiteral("INSERT INTO appointment (staff_id, date, start_time, duration) "
                                       "VALUES (%1, '%2', 600, 30)")
                            .arg(staff.value(QStringLiteral("Dr Cyd Moss")))
                            .arg(Day.toString(Qt::ISODate))));
    grid.reset(create<GridViewController>());
    grid->view()->resize(900, 600);
    grid->auxiliaryView()->resize(230, 600);
    grid->auxiliaryView()->show();
    grid->setSelectedCalendarAuxiliaryMode(1);
    grid->setCurrentDate(Day);
    StaffHolidayTableViewController *staffList = grid->staffHolidayTableViewController();
    ASSERT_NE(staffList, nullptr);
    EXPECT_TRUE(grid->staffHolidaySpace()->isAncestorOf(staffList->view()));
    EXPECT_TRUE(staffList->view()->isVisible());
    CORVAN_TRY_COMPARE(listed(*staffList), (QStringList {"Dr Ada Brun", "Dr Cyd Moss", "Dr Émile Zola"}));
    Screenshots::saveLightAndDark(grid->auxiliaryView(), QStringLiteral("calendar-side-panel-staff"));

    const qint64 moss = staff.value(QStringLiteral("Dr Cyd Moss"));
    staffList->selectItemsWithRowIDs({moss}, false);
    // The choice reaches the grid without a wait, unlike the rows, which need a query.
    ASSERT_TRUE(grid->filteredStaff());
    EXPECT_EQ(grid->filteredStaff()->rowID, moss);
    // On a date he is not booked Moss leaves the list, and the filter with
    // him; an active member chosen stays chosen from date to date.
    grid->setCurrentDate(Day.addDays(1));
    // The filter is checked after the rows, because it is dropped when the list has lost Moss.
    CORVAN_TRY_COMPARE(listed(*staffList), (QStringList {"Dr Ada Brun", "Dr Émile Zola"}));
    EXPECT_FALSE(grid->filteredStaff());
    const qint64 brun = staff.value(QStringLiteral("Dr Ada Brun"));
    staffList->selectItemsWithRowIDs({brun}, false);
    grid->setCurrentDate(Day.addDays(2));
    // The names are the same on both days, so comparing them would not show that the new date has
    // loaded.
    CORVAN_TRY_VERIFY(settled(*staffList));
    EXPECT_EQ(staffList->selectedRowIDs(), QList<qint64> {brun});
    ASSERT_TRUE(grid->filteredStaff());
    EXPECT_EQ(grid->filteredStaff()->rowID, brun);

    // The recall mode takes the place; the list goes out of sight.
    grid->setSelectedCalendarAuxiliaryMode(2);
    EXPECT_FALSE(staffList->view()->isVisible());
    grid->setSelectedCalendarAuxiliaryMode(1);
    EXPECT_TRUE(staffList->view()->isVisible());
}

} // namespace
