#pragma once

#include "support/TimerClock.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class CorvanQueries;
class KRUserDefaultsManager;
class QWidget;

// The two checks the program arms after every valid connection: the
// strong-password check warns, once per connection, a user whose login
// password is weak while the office enforces strong passwords, and opens the
// password sheet; the reminders check asks the database how many reminders
// are due for the logged-in staff member and either shows the reminders
// sheet or arms itself again after a delay that depends on what it found
// (15 minutes without an answer, 30 without a due reminder, an hour while
// the reminders screen is shown). Each slot holds at most one pending timer:
// starting one replaces the one before.
//
// The office's password policy comes from the preferences store; what else
// the checks read and open belongs to other parts of the shell, reached
// through the Context. Everything runs on the main thread.
class StrongPasswordAndRemindersTimers : public QObject
{
    Q_OBJECT

public:
    // The reminders sheet's choices of when to remind again.
    enum class RemindAgain {
        TomorrowMorning, // 08:00 of the next calendar day
        InOneHour,
    };

    class Context
    {
    public:
        virtual ~Context();

        // The sample-data mode asks nothing of the password.
        virtual bool isDemo() const = 0;
        // Whether the password of the current login is strong.
        virtual bool passwordIsStrong() const = 0;
        // The window a new sheet opens on; null without one.
        virtual QWidget *currentActiveSheet() const = 0;
        // Opens the password sheet for the logged-in staff member on the
        // window (null: without a window).
        virtual void showPasswordChangeSheet(QWidget *window) = 0;

        // Whether the reminders screen is the one on screen; also true when
        // there is no main window with its toolbar at all.
        virtual bool reminderViewIsShown() const = 0;
        // The staff row of the logged-in user; none without one.
        virtual std::optional<qint32> currentUserStaffRowID() const = 0;
        // The published data layer; null while none is.
        virtual CorvanQueries *queriesInstance() const = 0;
        // The main window; null without one.
        virtual QWidget *mainWindow() const = 0;
        // Resets the reminders sheet (its choice back to an hour), runs it
        // on the window and calls done once with its return code (1: show
        // the reminders) and the choice it ended with.
        virtual void
        runRemindersNotificationSheet(QWidget *window,
                                      std::function<void(int returnCode, RemindAgain choice)> done) = 0;
        // Brings the reminders screen forward.
        virtual void showReminderView() = 0;
    };

    // The intervals of the reminders check, in seconds.
    static constexpr double strongPasswordFirstCheckInterval = 60;
    static constexpr double remindersFirstCheckInterval = 120;
    static constexpr double remindersViewShownInterval = 3600;
    static constexpr double remindersNoAnswerInterval = 900;
    static constexpr double remindersNoneDueInterval = 1800;

    // The context and the preferences store (the program's shared one) are
    // not owned and must outlive the timers; the clock is the system's
    // unless a test gives its own.
    StrongPasswordAndRemindersTimers(Context &context, KRUserDefaultsManager &preferences,
                                     TimerClock &clock = TimerClock::system(), QObject *parent = nullptr);
    ~StrongPasswordAndRemindersTimers() override;

    // The seconds from now until the choice's time: an hour, or 08:00 of
    // the next calendar day by the local calendar (8.5 hours at 23:30,
    // 31.5 hours at 00:30).
    static double selectedTimeInterval(RemindAgain choice, const QDateTime &now);

    // What a valid connection does: the password check in 60 s, the
    // reminders check in 120 s, replacing whatever was pending.
    void startAfterValidConnection();

    void startCheckForStrongPasswordTimerForInterval(double seconds);
    void stopCheckForStrongPasswordTimer();
    void checkForStrongPasswordTimerFired();
    void checkForStrongPasswordRequirement();

    void startCheckForRemindersTimerForInterval(double seconds);
    void stopCheckForRemindersTimer();
    void checkForRemindersTimerFired();
    void showRemindersNotificationSheet();

    // The pending timers; null when none is.
    const TimerClock::Timer *checkForStrongPasswordTimer() const { return m_strongPasswordTimer.get(); }
    const TimerClock::Timer *checkForRemindersTimer() const { return m_remindersTimer.get(); }

private:
    // The number of due reminders, none when it cannot be read.
    std::optional<qint64> expiredReminderCount() const;

    Context &m_context;
    KRUserDefaultsManager &m_preferences;
    TimerClock &m_clock;
    std::unique_ptr<TimerClock::Timer> m_strongPasswordTimer;
    std::unique_ptr<TimerClock::Timer> m_remindersTimer;
};
