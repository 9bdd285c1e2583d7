// The app-wide lists against the server: the staff, location, mailing-list,
// weekday-template and column-template lists with their lookups, the
// announcement of each list's own changes, a reconnection, and the
// application delegate read from another thread.

#include "uicontrols/Globals.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Checks the app-wide lists of Globals against a live database, with a second connection, the
// workstation, writing the rows that Globals has to notice. The main test is one long sequence:
// rows go in first, Globals is created and its lists awaited, the lookups are checked, single
// changes are made under signal spies, and the connection is renewed and then lost. Later steps
// use the rows, keys and spies of earlier ones, so their order matters. The delegate test stands
// apart and needs only an event loop and a worker thread.
class GlobalsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing below runs
        // without its connections.
        ASSERT_TRUE(workstation.isConnected()) << workstation.errorMessage().toStdString();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    }

    // The suffix makes the INSERT return the new row's key as its single value. The statement
    // passed in must therefore add one row and have no RETURNING of its own.
    qint64 insert(const QString &sql) { return workstation.scalar(sql + " RETURNING row_id").toLongLong(); }
    // A staff row shares its key with a person row, so the person is inserted first and its row_id
    // reused. The returned key finds both rows.
    qint64 insertStaff(const QString &label, const QString &userName)
    {
        const qint64 person = insert("INSERT INTO person (name_last) VALUES ('Staff')");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(workstation.exec(
            QStringLiteral("INSERT INTO staff (row_id, label, user_name) VALUES (%1, '%2', '%3')")
                .arg(person)
                .arg(label, userName)));
        return person;
    }

    // Built together with the fixture, before SetUp runs, so database() has to work by then.
    // Whether the connection succeeded is asserted in SetUp.
    OtherWorkstation workstation {database()};
};

// Reduces a column list to its schedule column keys, in list order, so that one comparison covers
// both content and order. A missing list and an empty one both give an empty result; a test that
// cares about the difference must look at the optional itself.
QList<qint64> columnIDs(const std::optional<QList<CorvanScheduleColumnTemplate>> &columns)
{
    QList<qint64> ids;
    for (const CorvanScheduleColumnTemplate &column : columns.value_or(QList<CorvanScheduleColumnTemplate>()))
        ids.append(column.scheduleColumnID.value_or(-1));
    // A column without a key appears as -1 instead of being skipped, so it still upsets the
    // comparison.
    return ids;
}

} // namespace

TEST_F(GlobalsTest, ListsAndLookupsFollowTheServer)
{
    const qint64 amy = insertStaff("Amy", "amy");
    const qint64 bob = insertStaff("Bob", "bob");
    const qint64 north = insert("INSERT INTO location (name_company) VALUES ('North')");
    // Day numbers start with Sunday as 1, so Monday is 2.
    const qint64 sunday = insert("INSERT INTO schedule_template (day_of_week) VALUES (1)");
    const qint64 monday = insert("INSERT INTO schedule_template (day_of_week) VALUES (2)");
    // The labels run against the order expected below: sorting by label would put First ahead of
    // Second and fail the check.
    const qint64 second = insert("INSERT INTO schedule_column (label) VALUES ('Second')");
    const qint64 first = insert("INSERT INTO schedule_column (label) VALUES ('First')");
    ASSERT_TRUE(workstation.exec(QStringLiteral("INSERT INTO schedule_column_template (schedule_column_id, "
                                                "schedule_template_id) VALUES (%1, %3), (%2, %3)")
                                     .arg(second)
                                     .arg(first)
                                     .arg(sunday)));
    // Two patients on the mailing list; a staff member on it does not count.
    ASSERT_TRUE(workstation.exec("INSERT INTO person (name_last, accepts_mailing_list) VALUES "
                                 "('Ode', true), ('Pim', true), ('Quin', false)"));
    // Amy now carries the same flag as Ode and Pim. Three people accept mail, but the expected
    // count is 2 because she is staff.
    ASSERT_TRUE(workstation.exec(
        QStringLiteral("UPDATE person SET accepts_mailing_list = true WHERE row_id = %1").arg(amy)));

    std::unique_ptr<Globals> globals(create<Globals>());
    // Nothing has been delivered yet.
    EXPECT_FALSE(globals->allStaffRows());
    // The count is a plain number, so 0 means both "not delivered" and "nobody". That is why the
    // wait below asks for more than 0.
    EXPECT_EQ(globals->patientsOnMailingListCount(), 0u);
    EXPECT_FALSE(globals->staffWithRowID(amy));
    // All five results are awaited together, so the test assumes nothing about which arrives
    // first.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(globals->allStaffRows() && globals->allScheduleColumnTemplateRows()
                                       && globals->patientsOnMailingListCount() > 0
                                       && globals->allLocationRows() && globals->allScheduleTemplateRows(),
                                   10000);

    EXPECT_EQ(globals->allStaffRows()->size(), 3) << "with the practice's own staff row 1";
    EXPECT_EQ(globals->patientsOnMailingListCount(), 2u);
    EXPECT_EQ(globals->labelForStaffWithRowID(amy), QStringLiteral("Amy"));
    EXPECT_EQ(globals->staffWithRowID(bob)->userName, QStringLiteral("bob"));
    EXPECT_EQ(globals->labelForStaffWithUsername("bob"), QStringLiteral("Bob"));
    EXPECT_EQ(globals->locationWithRowID(north)->nameCompany, QStringLiteral("North"));
    EXPECT_EQ(globals->scheduleTemplateForDayOfWeek(2)->rowID, monday);
    // 13 December 2026 is a Sunday.
    EXPECT_EQ(globals->scheduleTemplateForDate(QDateTime(QDate(2026, 12, 13), QTime(23, 30)))->rowID, sunday);
    // The columns in the list's order, by schedule column; none for Monday.
    EXPECT_EQ(columnIDs(globals->scheduleColumnTemplatesWithScheduleTemplateID(sunday)),
              (QList<qint64> {second, first}));
    // A template without columns gives a list that is present but empty, unlike the null argument
    // further down, which gives no list.
    EXPECT_TRUE(globals->scheduleColumnTemplatesWithScheduleTemplateID(monday).has_value());
    EXPECT_TRUE(globals->scheduleColumnTemplatesWithScheduleTemplateID(monday)->isEmpty());

    // What is not there, and null arguments.
    EXPECT_FALSE(globals->staffWithRowID(std::nullopt));
    EXPECT_FALSE(globals->staffWithRowID(999999));
    EXPECT_FALSE(globals->labelForStaffWithRowID(999999));
    EXPECT_FALSE(globals->labelForStaffWithUsername("BOB")) << "user names compare exactly";
    EXPECT_FALSE(globals->labelForStaffWithUsername(QString()));
    EXPECT_FALSE(globals->locationWithRowID(std::nullopt));
    EXPECT_FALSE(globals->scheduleTemplateForDayOfWeek(std::nullopt));
    // Only days 1 and 2 have a template, and a Tuesday is day 3.
    EXPECT_FALSE(globals->scheduleTemplateForDate(QDateTime(QDate(2026, 12, 15), QTime(9, 0))))
        << "a Tuesday";
    EXPECT_FALSE(globals->scheduleTemplateForDate(QDateTime()));
    EXPECT_FALSE(globals->scheduleColumnTemplatesWithScheduleTemplateID(std::nullopt));

    // Each list announces its own changes only.
    QSignalSpy columnsChanged(globals.get(), &Globals::allScheduleColumnTemplateRowsChanged);
    // The spies are attached after the first delivery, so the counts below start from 0 and hold
    // later changes only.
    QSignalSpy templatesChanged(globals.get(), &Globals::allScheduleTemplateRowsChanged);
    QSignalSpy staffChanged(globals.get(), &Globals::allStaffRowsChanged);
    ASSERT_TRUE(workstation.exec(QStringLiteral("INSERT INTO schedule_column_template (schedule_column_id, "
                                                "schedule_template_id) VALUES (%1, %2)")
                                     .arg(first)
                                     .arg(monday)));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(columnIDs(globals->scheduleColumnTemplatesWithScheduleTemplateID(monday)),
                                    QList<qint64> {first}, 10000);
    EXPECT_EQ(columnsChanged.count(), 1);
    ASSERT_TRUE(workstation.exec(
        QStringLiteral("UPDATE schedule_template SET is_closed = true WHERE row_id = %1").arg(monday)));
    // No lookup above shows is_closed, so the signal itself is awaited here.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(templatesChanged.count(), 1, 10000);
    // The column list refers to the changed template, yet its count stays at the 1 from the
    // insertion before.
    EXPECT_EQ(columnsChanged.count(), 1);
    EXPECT_EQ(staffChanged.count(), 0);

    // A reconnection: nothing until the new queries deliver.
    QString error;
    ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    // Checked before the event loop runs again, so the old rows must be gone by the time
    // connectAndPublish returns.
    EXPECT_FALSE(globals->allStaffRows());
    EXPECT_FALSE(globals->labelForStaffWithRowID(amy));
    EXPECT_EQ(globals->patientsOnMailingListCount(), 0u);
    // At least one, since emptying the list is itself announced and no exact number is required.
    EXPECT_GE(staffChanged.count(), 1);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(globals->labelForStaffWithRowID(amy), std::optional<QString>("Amy"),
                                    10000);

    // Connection lost: the lists stay as they were.
    source().loseConnection();
    EXPECT_EQ(globals->labelForStaffWithRowID(amy), QStringLiteral("Amy"));
}

TEST(GlobalsAppDelegate, TheSameObjectFromAnyThread)
{
    QObject delegate;
    Globals::setAppDelegate(&delegate);
    EXPECT_EQ(Globals::appDelegate(), &delegate);

    // Atomic because the worker writes both values while this thread polls.
    std::atomic<QObject *> fromWorker {nullptr};
    std::atomic<bool> done {false};
    std::thread worker([&] {
        fromWorker = Globals::appDelegate();
        // Set after the delegate is stored, so whoever sees done as true also sees the result.
        done = true;
    });
    // The worker waits for this thread to read the delegate for it.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
    // Joining before the wait would block the very thread the worker is waiting for, and neither
    // would continue.
    worker.join();
    EXPECT_EQ(fromWorker.load(), &delegate);

    // The delegate is a local object, so the application-wide pointer is cleared before it goes
    // out of scope.
    Globals::setAppDelegate(nullptr);
    EXPECT_EQ(Globals::appDelegate(), nullptr);
}
