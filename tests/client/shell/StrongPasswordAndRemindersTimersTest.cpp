// The checks armed after a valid connection, on a clock the test moves by
// hand: which interval each finding arms (the reminders counted on the test
// server), the sheet's answers at any time of day, one pending check of each
// kind, and the password warning only where the office's policy (read by the
// preferences store from the server) asks for it.

#include "shell/StrongPasswordAndRemindersTimers.h"

#include "ManualClock.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "shell/KRUserDefaultsManager.h"
#include "text/LocalizedStrings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using RemindAgain = StrongPasswordAndRemindersTimers::RemindAgain;

// What the rest of the shell would answer, set by each test.
class TestContext : public StrongPasswordAndRemindersTimers::Context
{
public:
    bool isDemo() const override { return demo; }
    bool passwordIsStrong() const override { return strong; }
    QWidget *currentActiveSheet() const override { return activeSheet; }
    void showPasswordChangeSheet(QWidget *window) override { passwordSheets.append(window); }
    bool reminderViewIsShown() const override { return reminderViewShown; }
    std::optional<qint32> currentUserStaffRowID() const override { return staffID; }
    CorvanQueries *queriesInstance() const override { return queries; }
    QWidget *mainWindow() const override { return window; }
    // The block handed over is kept instead of run, so the sheet counts as open until the test
    // calls sheetDone. A test can look at the timers in between and then answer with the return
    // code and choice it wants.
    void runRemindersNotificationSheet(QWidget *sheetWindow,
                                       std::function<void(int, RemindAgain)> done) override
    {
        remindersSheets.append(sheetWindow);
        sheetDone = std::move(done);
    }
    void showReminderView() override { ++reminderViewsShown; }

    // The defaults stand for a real user with a weak password, no staff record, no data layer and
    // no windows. Each test sets just the answers its case depends on.
    bool demo = false;
    bool strong = false;
    QWidget *activeSheet = nullptr;
    QList<QWidget *> passwordSheets;
    bool reminderViewShown = false;
    std::optional<qint32> staffID;
    CorvanQueries *queries = nullptr;
    QWidget *window = nullptr;
    QList<QWidget *> remindersSheets;
    std::function<void(int, RemindAgain)> sheetDone;
    int reminderViewsShown = 0;
};

// QDateTime takes these as local time. The hours expected further down, such as 31.5 from 00:30 to
// 08:00 the next day, hold as long as no change to or from daylight saving time falls on these two
// days.
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2026, 6, 16), QTime(hour, minute));
}

class StrongPasswordAndRemindersTimersTest : public ScreenTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one of the base class, so the base's has to be called by
        // name, and before the first use of database().
        CorvanTest::DatabaseTest::SetUpTestSuite();
        // Staff 2 and 3; a private reminder of staff 3 that is due, and a
        // reminder for everyone that each case makes due or not.
        ASSERT_TRUE(database().exec(
            "INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
            " (2, 'Hugo', 'Duval'), (3, 'Anne', 'Bélanger');"
            "INSERT INTO staff (row_id, user_name, label) VALUES (2, 'hugo', 'HD'), (3, 'anne', 'AB');"
            "INSERT INTO reminder (row_id, note, is_private, remind_staff_id, remind_on) OVERRIDING SYSTEM "
            "VALUE"
            " VALUES (1, 'private', TRUE, 3, now() - interval '1 hour'),"
            "        (2, 'everyone', FALSE, NULL, now() + interval '1 day');"));
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        // The connection comes first, since the queries instance is taken from the published
        // source and the preferences store reads the policy from the server.
        ASSERT_TRUE(source().connectAndPublish());
        m_context.queries = source().queriesInstance();
        m_preferences.reset(create<KRUserDefaultsManager>());
    }
    void TearDown() override
    {
        // The fixture's members would otherwise live until after TearDown, so the store is let go
        // here, before the base class takes down what it was created on.
        m_preferences.reset();
        ScreenTest::TearDown();
    }

    // The office's password policy, as an administrator would set it; the
    // store follows.
    void setEnforceStrongPasswords(bool enforce)
    {
        // Deleting first leaves exactly one row for the name, whatever an earlier call or test
        // wrote. The value is stored as 1 or 0.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "DELETE FROM integer_default WHERE name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE';"
                "INSERT INTO integer_default (name, default_value) "
                "VALUES ('KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE', %1)")
                .arg(enforce ? 1 : 0)));
        // The store learns of the change some time after the statement has run. A check fired
        // before that would still go by the old policy, so the helper returns when the store
        // agrees, or fails after 10 seconds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_preferences->enforceStrongPasswordPreference() == enforce; }, 10000));
    }

    std::unique_ptr<KRUserDefaultsManager> m_preferences;
    ManualClock m_clock {at(10, 0)};
    TestContext m_context;
    QWidget m_window;
};

TEST_F(StrongPasswordAndRemindersTimersTest, EachFindingOfTheRemindersCheckArmsItsInterval)
{
    struct Case
    {
        const char *name;
        bool reminderViewShown;
        bool withDataLayer;
        std::optional<qint32> staffID;
        bool publicReminderDue;
        bool withMainWindow;
        // In seconds, counted from the moment the check ran.
        std::optional<double> nextCheck; // none: the sheet is shown instead
    };
    // Three outcomes lead to a new check: 3600 while the reminders are on screen, 900 when the
    // check could not be carried out (no data layer, or no window for the sheet), and 1800 when
    // nothing is due for this person. Staff 3 owns the due private reminder, so the same data
    // gives a sheet for 3 and 1800 for 2. Without a staff record, a due reminder for everyone
    // still counts.
    const Case cases[] = {
        // Shown or not, the screen is not asked about: no query runs.
        {"reminders on screen", true, true, 3, false, true, 3600},
        {"reminders on screen, no data layer", true, false, 3, false, true, 3600},
        {"no data layer", false, false, 3, false, true, 900},
        {"own private reminder due", false, true, 3, false, true, std::nullopt},
        {"another's private reminder", false, true, 2, false, true, 1800},
        {"no staff record, only private due", false, true, std::nullopt, false, true, 1800},
        {"no staff record, public due", false, true, std::nullopt, true, true, std::nullopt},
        {"due, but no main window", false, true, 3, false, false, 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each puts reminder 2 into the state it needs. Due times
        // are relative to the server's now(), not to the manual clock, which moves independently
        // of them.
        ASSERT_TRUE(database().exec(
            c.publicReminderDue
                ? "UPDATE reminder SET remind_on = now() - interval '1 minute' WHERE row_id = 2"
                : "UPDATE reminder SET remind_on = now() + interval '1 day' WHERE row_id = 2"));
        // A context of its own keeps the sheets recorded by one case out of the next. It is
        // declared before the timers, so it is destroyed after them.
        TestContext context;
        context.reminderViewShown = c.reminderViewShown;
        context.queries = c.withDataLayer ? source().queriesInstance() : nullptr;
        context.staffID = c.staffID;
        context.window = c.withMainWindow ? &m_window : nullptr;
        context.strong = true; // the password check stays quiet here
        StrongPasswordAndRemindersTimers timers(context, *m_preferences, m_clock);

        timers.startAfterValidConnection();
        ASSERT_TRUE(timers.checkForRemindersTimer());
        EXPECT_EQ(timers.checkForRemindersTimer()->interval(), 120);
        // Stopping one second short and then taking the last one shows that the check runs at 120
        // s and not earlier. The password check, due at 60 s, also passes during this step.
        m_clock.advance(119);
        EXPECT_TRUE(context.remindersSheets.isEmpty());
        m_clock.advance(1);

        if (c.nextCheck) {
            ASSERT_TRUE(timers.checkForRemindersTimer());
            EXPECT_EQ(timers.checkForRemindersTimer()->interval(), *c.nextCheck);
            // The clock still stands at the moment the check ran, so now() plus the interval is
            // the exact fire date: a check run at 10:02:00 with nothing due fires next at
            // 10:32:00.
            EXPECT_EQ(timers.checkForRemindersTimer()->fireDate(),
                      m_clock.now().addSecs(qint64(*c.nextCheck)));
            EXPECT_TRUE(context.remindersSheets.isEmpty());
        } else {
            // No check is pending while the sheet is shown.
            EXPECT_FALSE(timers.checkForRemindersTimer());
            // From here the next check depends on the sheet's answer, which this test does not
            // give; the test below does.
            ASSERT_EQ(context.remindersSheets.size(), 1);
            EXPECT_EQ(context.remindersSheets.first(), &m_window);
        }
    }
}

TEST_F(StrongPasswordAndRemindersTimersTest, TheSheetsAnswerArmsTheNextCheckAtAnyTimeOfDay)
{
    struct Case
    {
        QDateTime answeredAt;
        RemindAgain choice;
        int returnCode;
        double nextCheck;
    };
    // Tomorrow morning means 08:00 on the next calendar day, even if 08:00 today is still ahead.
    // From 23:30 that is 0.5 + 8 = 8.5 hours; from 00:30 it is 7.5 + 24 = 31.5 hours; from 07:59
    // it is one minute more than a day. One hour is 3600 s, also across midnight.
    const Case cases[] = {
        {at(23, 30), RemindAgain::TomorrowMorning, 0, 8.5 * 3600},
        {at(0, 30), RemindAgain::TomorrowMorning, 0, 31.5 * 3600}, // 08:00 of the next calendar day
        {at(8, 0), RemindAgain::TomorrowMorning, 0, 24 * 3600},
        {at(7, 59), RemindAgain::TomorrowMorning, 1, 24 * 3600 + 60},
        {at(14, 0), RemindAgain::InOneHour, 0, 3600},
        {at(23, 30), RemindAgain::InOneHour, 1, 3600},
    };
    // With the reminder for everyone moved to tomorrow, the sheet opens on account of staff 3's
    // private reminder, whatever state an earlier test left behind.
    ASSERT_TRUE(database().exec("UPDATE reminder SET remind_on = now() + interval '1 day' WHERE row_id = 2"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answeredAt.toString(Qt::ISODate).toStdString() + " code "
                     + std::to_string(c.returnCode));
        // The clock starts two minutes early so that the check, armed for 120 s, opens the sheet
        // exactly at answeredAt: 23:28 plus 120 s is 23:30.
        ManualClock clock(c.answeredAt.addSecs(-120));
        TestContext context;
        context.queries = source().queriesInstance();
        context.staffID = 3;
        context.window = &m_window;
        StrongPasswordAndRemindersTimers timers(context, *m_preferences, clock);
        // Arming the reminders check directly leaves the password check out, so the context's weak
        // password plays no part here.
        timers.startCheckForRemindersTimerForInterval(120);
        clock.advance(120);
        ASSERT_TRUE(context.sheetDone);
        // The clock has not moved since the sheet opened, so the interval is counted from
        // answeredAt.
        context.sheetDone(c.returnCode, c.choice);

        ASSERT_TRUE(timers.checkForRemindersTimer());
        EXPECT_DOUBLE_EQ(timers.checkForRemindersTimer()->interval(), c.nextCheck);
        // Return code 1 opens the reminders as well; the next check is armed with either code.
        EXPECT_EQ(context.reminderViewsShown, c.returnCode == 1 ? 1 : 0);
    }
}

TEST_F(StrongPasswordAndRemindersTimersTest, ALaterStartReplacesThePendingCheck)
{
    setEnforceStrongPasswords(true);
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    m_context.activeSheet = &m_window;
    // With the reminders on screen, the reminders check would just arm itself again, so no sheet
    // gets in the way of the password check.
    m_context.reminderViewShown = true;
    StrongPasswordAndRemindersTimers timers(m_context, *m_preferences, m_clock);

    // Two valid connections 30 s apart: one password check, 60 s after the
    // second.
    timers.startAfterValidConnection();
    // The first start would fire the password check at 60 s and the reminders check at 120 s. The
    // second, at 30 s, moves them to 90 s and 150 s, so two timers are pending and not four.
    m_clock.advance(30);
    timers.startAfterValidConnection();
    EXPECT_EQ(m_clock.pendingCount(), 2);
    // This reaches 89 s, past the 60 s of the first start. An alert here would mean that the
    // replaced timer was still alive.
    m_clock.advance(59);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    m_clock.advance(1);
    EXPECT_FALSE(timers.checkForStrongPasswordTimer());
    // The timer is gone as soon as it has fired, but the alert and the sheet after it may need the
    // event loop, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_context.passwordSheets.isEmpty(); }, 10000));

    // A shorter start wins over a longer one, and the other way round.
    timers.startCheckForRemindersTimerForInterval(5000);
    timers.startCheckForRemindersTimerForInterval(10);
    EXPECT_EQ(timers.checkForRemindersTimer()->interval(), 10);
    // The count of one also covers the reminders check left over from the second connection: all
    // three starts took the place of what was pending.
    timers.startCheckForRemindersTimerForInterval(7200);
    EXPECT_EQ(m_clock.pendingCount(), 1);
    timers.stopCheckForRemindersTimer();
    EXPECT_EQ(m_clock.pendingCount(), 0);

    // Nothing repeats the password check in the same connection.
    m_clock.advance(24 * 3600);
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(m_context.passwordSheets.size(), 1);
}

TEST_F(StrongPasswordAndRemindersTimersTest, TheWeakPasswordWarningComesOnlyWhereTheOfficeAsksForIt)
{
    struct Case
    {
        bool demo;
        bool enforce;
        bool strong;
        // Used in the warned cases alone; the others leave it at 0 and expect no alert.
        int answer; // the button the person presses
        bool warned;
    };
    // The warning needs all three: a policy that asks for it, a weak password and real data. The
    // last three cases each take away one of them. The sheet follows the alert with either button.
    const Case cases[] = {
        {false, true, false, AlertPresenter::FirstButtonReturn, true},
        {false, true, false, AlertPresenter::FirstButtonReturn + 1, true}, // whatever the button
        {false, true, true, 0, false},
        {false, false, false, 0, false},
        {true, true, false, 0, false}, // sample data
    };
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "demo " << c.demo << " enforce " << c.enforce << " strong " << c.strong);
        // The policy must have reached the store before the clock moves, as the check reads it
        // when the timer fires.
        setEnforceStrongPasswords(c.enforce);
        ScriptedAlertPresenter alerts;
        if (c.warned)
            alerts.answerNext(c.answer);
        TestContext context;
        context.demo = c.demo;
        context.strong = c.strong;
        // The context's main window stays null, so a sheet on m_window can have come from the
        // active sheet alone.
        context.activeSheet = &m_window;
        context.reminderViewShown = true;
        StrongPasswordAndRemindersTimers timers(context, *m_preferences, m_clock);
        timers.startAfterValidConnection();
        EXPECT_EQ(timers.checkForStrongPasswordTimer()->interval(), 60);
        m_clock.advance(60);

        if (!c.warned) {
            // An alert may be put off to the event loop, so pending events run first; otherwise
            // the empty lists would prove little.
            QCoreApplication::processEvents();
            EXPECT_TRUE(alerts.alerts().isEmpty());
            EXPECT_TRUE(context.passwordSheets.isEmpty());
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !context.passwordSheets.isEmpty(); }, 10000));
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, strings->weakPasswordTitle());
        EXPECT_EQ(alerts.alerts().first().informativeText, strings->strongPasswordEnforcedAlert());
        // Comparing the whole list checks the window and also that the sheet was asked for exactly
        // once.
        EXPECT_EQ(context.passwordSheets, QList<QWidget *> {&m_window});
    }
}

} // namespace

namespace {

TEST(SystemTimerClock, ATimerFiresOnceOnTheEventLoopUnlessDestroyedFirst)
{
    TimerClock &clock = TimerClock::system();
    int fired = 0;
    int cancelledFired = 0;
    // Taken before the timers start, so the fire date cannot lie earlier than this plus the 50 ms
    // interval.
    const QDateTime before = clock.now();
    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<TimerClock::Timer> timer = clock.startTimer(0.05, [&] { ++fired; });
    std::unique_ptr<TimerClock::Timer> cancelled = clock.startTimer(0.05, [&] { ++cancelledFired; });
    EXPECT_EQ(timer->interval(), 0.05);
    EXPECT_GE(timer->fireDate(), before.addMSecs(50));
    // Destroying the handle is how a timer is cancelled. Both timers have the same interval, so
    // the wait for the first gives this one every chance to fire if it were still running.
    cancelled.reset();
    EXPECT_EQ(fired, 0); // never from inside startTimer
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 5000));
    // Measured on the monotonic clock: the wall clock may be stepped while
    // the test runs, and a coarse timer may fire up to 5% early.
    EXPECT_GE(waited.elapsed(), 47);
    // Three more intervals pass, in which a repeating timer would have raised the count above 1.
    QTest::qWait(150);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelledFired, 0);

    // A negative interval fires as soon as the event loop runs; a timer
    // destroyed inside its own block is safe.
    std::unique_ptr<TimerClock::Timer> selfDestroying;
    selfDestroying = clock.startTimer(-5, [&] {
        selfDestroying.reset();
        // The captured reference is used after the timer has been destroyed, so the clock has to
        // keep the block alive until it returns. The count goes from 1 to 2.
        ++fired;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 2; }, 5000));
    EXPECT_FALSE(selfDestroying);
}

} // namespace
