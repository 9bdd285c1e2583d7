/*
 * Runs two independent checks on one-shot timers after a connection. The password check fires once
 * and does not arm itself again. The reminders check is a chain: each firing ends either in a new
 * timer or in the reminders sheet, whose completion starts the next timer. Sheets answer later
 * through callbacks, which hold guarded pointers because this object may be gone by then.
 */
#include "shell/StrongPasswordAndRemindersTimers.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanExpiredReminderCountResult.h"
#include "shell/KRUserDefaultsManager.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/DateAdditions.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcCheckTimers, "corvan.shell.timers")

StrongPasswordAndRemindersTimers::Context::~Context() = default;

StrongPasswordAndRemindersTimers::StrongPasswordAndRemindersTimers(Context &context,
                                                                   KRUserDefaultsManager &preferences,
                                                                   TimerClock &clock, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_preferences(preferences)
    , m_clock(clock)
{ }

StrongPasswordAndRemindersTimers::~StrongPasswordAndRemindersTimers() = default;

double StrongPasswordAndRemindersTimers::selectedTimeInterval(RemindAgain choice, const QDateTime &now)
{
    if (choice == RemindAgain::InOneHour)
        return 3600;
    // Dividing by 1000.0 keeps fractions of a second: half a second after 23:30 the wait is
    // 30599.5 seconds.
    return double(now.msecsTo(DateAdditions::corvanTomorrowMorningAtHour(8, 0, now))) / 1000.0;
}

void StrongPasswordAndRemindersTimers::startAfterValidConnection()
{
    startCheckForStrongPasswordTimerForInterval(strongPasswordFirstCheckInterval);
    startCheckForRemindersTimerForInterval(remindersFirstCheckInterval);
}

void StrongPasswordAndRemindersTimers::startCheckForStrongPasswordTimerForInterval(double seconds)
{
    stopCheckForStrongPasswordTimer();
    // The callback can use a plain this because the timer is owned by a member of this object.
    m_strongPasswordTimer = m_clock.startTimer(seconds, [this] { checkForStrongPasswordTimerFired(); });
}

void StrongPasswordAndRemindersTimers::stopCheckForStrongPasswordTimer()
{
    m_strongPasswordTimer.reset();
}

void StrongPasswordAndRemindersTimers::checkForStrongPasswordTimerFired()
{
    // A timer that has fired still occupies its slot. Clearing it first makes the accessor report
    // that none is pending.
    stopCheckForStrongPasswordTimer();
    checkForStrongPasswordRequirement();
}

void StrongPasswordAndRemindersTimers::checkForStrongPasswordRequirement()
{
    // The order matters for what is asked: the password's strength is looked up only outside the
    // demo and with the policy on.
    if (m_context.isDemo() || !m_preferences.enforceStrongPasswordPreference()
        || m_context.passwordIsStrong())
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->weakPasswordTitle();
    alert.informativeText = strings->strongPasswordEnforcedAlert();
    QPointer<QWidget> window = m_context.currentActiveSheet();
    // A null pointer alone could mean that there never was a window or that it has closed since.
    // This flag tells them apart: without a window from the start the password sheet still
    // follows, but after a closed one nothing opens.
    const bool hadWindow = !window.isNull();
    QPointer<StrongPasswordAndRemindersTimers> self(this);
    // Whatever the answer, the password sheet follows on the same window.
    AlertPresenter::shared().beginSheetModal(alert, window, [self, window, hadWindow](int) {
        if (!self || (hadWindow && !window))
            return;
        self->m_context.showPasswordChangeSheet(window);
    });
}

void StrongPasswordAndRemindersTimers::startCheckForRemindersTimerForInterval(double seconds)
{
    stopCheckForRemindersTimer();
    m_remindersTimer = m_clock.startTimer(seconds, [this] { checkForRemindersTimerFired(); });
}

void StrongPasswordAndRemindersTimers::stopCheckForRemindersTimer()
{
    m_remindersTimer.reset();
}

std::optional<qint64> StrongPasswordAndRemindersTimers::expiredReminderCount() const
{
    CorvanQueries *queries = m_context.queriesInstance();
    if (!queries)
        return std::nullopt;
    // Without a staff record the count covers every due reminder that is
    // not private.
    const qint32 staffID = m_context.currentUserStaffRowID().value_or(0);
    QDError error;
    const auto rows = queries->typedExpiredReminderCountWithStaffID(staffID).execute(&error);
    // A failed query and an answer without rows both give none, but only the failure carries an
    // error worth logging.
    if (!rows || rows->empty()) {
        if (!rows)
            qCWarning(lcCheckTimers, "The due reminders could not be counted: %s",
                      qUtf8Printable(error.description()));
        return std::nullopt;
    }
    // A row whose count is unset means 0, nothing due, which leads to a longer wait than none
    // does.
    return rows->back()->count.value_or(0);
}

void StrongPasswordAndRemindersTimers::checkForRemindersTimerFired()
{
    stopCheckForRemindersTimer();
    // While the reminders are on screen the database is not asked at all; the check just waits for
    // its next turn.
    if (m_context.reminderViewIsShown()) {
        startCheckForRemindersTimerForInterval(remindersViewShownInterval);
        return;
    }
    // For example, none waits 900 seconds and 0 waits 1800, while 3 opens the sheet and leaves no
    // timer pending until it is answered.
    const std::optional<qint64> count = expiredReminderCount();
    if (!count)
        startCheckForRemindersTimerForInterval(remindersNoAnswerInterval);
    else if (*count > 0)
        showRemindersNotificationSheet();
    else
        startCheckForRemindersTimerForInterval(remindersNoneDueInterval);
}

void StrongPasswordAndRemindersTimers::showRemindersNotificationSheet()
{
    QWidget *window = m_context.mainWindow();
    // Without a window no sheet could open and no completion would arm the next check, so the
    // chain is kept going here.
    if (!window) {
        startCheckForRemindersTimerForInterval(remindersNoAnswerInterval);
        return;
    }
    // No check is pending while the sheet is shown: it cannot open twice.
    stopCheckForRemindersTimer();
    QPointer<StrongPasswordAndRemindersTimers> self(this);
    m_context.runRemindersNotificationSheet(window, [self](int returnCode, RemindAgain choice) {
        if (!self)
            return;
        // The next check is armed whatever the return code, so dismissing the sheet does not end
        // the reminders. The clock is read when the sheet closes, so InOneHour counts 3600 seconds
        // from the answer, not from the opening.
        self->startCheckForRemindersTimerForInterval(selectedTimeInterval(choice, self->m_clock.now()));
        if (returnCode == 1)
            self->m_context.showReminderView();
    });
}
