// The calendar settings window on the server, with a second connection
// standing in for another workstation: the half-hour time pickers (rounding,
// bounds, 24:00, refused times), the weekday schedules (their first row, the
// weekday menu in the locale's order, the closed title, the clear of the
// stored future), the schedule of one date (created on first showing, notes,
// a change elsewhere kept), and the window's pages.

#include "EngineHold.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "access/CorvanQueries.h"
#include "scheduling/AppointmentTemplateTableViewController.h"
#include "scheduling/CalendarSettingsPanelController.h"
#include "scheduling/ColorSettingsViewController.h"
#include "scheduling/InMemorySchedulingPreferences.h"
#include "scheduling/ScheduleColumnMembershipTableViewController.h"
#include "scheduling/ScheduleColumnTableViewController.h"
#include "scheduling/ScheduleDateInfoViewController.h"
#include "scheduling/ScheduleTemplateViewController.h"
#include "scheduling/ScheduleTimePicking.h"
#include "scheduling/SchedulingPreferences.h"
#include "text/LocalizedStrings.h"
#include "ui/SharedInstanceRegistry.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A time as read, with the narrow or no-break space some languages put
// before "AM" as a plain space.
QString spaced(QString text)
{
    return text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
}

// The times a box offers, as shown.
QStringList offered(const QComboBox *box)
{
    QStringList times;
    for (int index = 0; index < box->count(); ++index)
        times << box->itemText(index);
    return times;
}

// Picks the item of the minutes as a person would.
void pick(QComboBox *box, int minutes)
{
    const int index = box->findData(minutes);
    ASSERT_GE(index, 0) << minutes;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// A list's rows as "label:checked" (or unchecked) in the order shown.
QStringList shownRows(KRTableViewController *list)
{
    QStringList rows;
    QAbstractItemModel *model = list->tableView()->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        rows << QStringLiteral("%1:%2").arg(index.data().toString(),
                                            index.data(Qt::CheckStateRole).toInt() == Qt::Checked
                                                ? QStringLiteral("on")
                                                : QStringLiteral("off"));
    }
    return rows;
}

void toggle(KRTableViewController *list, int row, bool on)
{
    QAbstractItemModel *model = list->tableView()->model();
    ASSERT_TRUE(model->setData(model->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

class CalendarSettings : public ScreenTest
{
protected:
    void SetUp() override
    {
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        follow(panel());
        follow(panel()->window());
        parent = std::make_unique<QWidget>();
        parent->resize(900, 760);
        parent->show();
    }
    void TearDown() override
    {
        if (panel()->window()->isVisible())
            panel()->closeWithCode(0);
        // The program keeps one settings window for its life, on the page it
        // was left on; each test starts from a new one, as a program does.
        delete takeSharedInstanceForClassName<KRWindowController>(
            CalendarSettingsPanelController::staticMetaObject.className());
        parent.reset();
        workstation.reset();
        QLocale::setDefault(savedLocale);
        ScreenTest::TearDown();
    }

    static CalendarSettingsPanelController *panel()
    {
        return KRWindowController::sharedInstance<CalendarSettingsPanelController>();
    }
    ScheduleTemplateViewController *weekdays() const { return panel()->scheduleTemplateViewController(); }
    ScheduleDateInfoViewController *oneDate() const { return panel()->scheduleDateInfoViewController(); }

    void open(const QDate &date)
    {
        panel()->setCurrentDate(date);
        panel()->runModalSheetForWindow(parent.get());
        CORVAN_TRY_VERIFY(panel()->window()->isVisible());
    }
    // Tuesdays open 09:00 to 17:00; the window open on the Tuesday, both
    // pages showing their rows.
    void openTuesdaysBothPages()
    {
        ASSERT_TRUE(
            database().exec(QStringLiteral("DELETE FROM schedule_template; INSERT INTO schedule_template "
                                           "(day_of_week, open_time, close_time, is_closed) VALUES "
                                           "(3, 540, 1020, false)")));
        open(tuesday);
        weekdays()->setCurrentDayOfWeek(3);
        CORVAN_TRY_VERIFY(oneDate()->scheduleDateInfo().has_value() && weekdays()->scheduleTemplate()
                          && weekdays()->scheduleTemplate()->dayOfWeek == 3);
    }
    QString weekdayRow(int dayOfWeek)
    {
        return database().scalar(
            QStringLiteral("SELECT concat_ws('-', open_time, close_time, is_closed::text) "
                           "FROM schedule_template WHERE day_of_week = %1")
                .arg(dayOfWeek));
    }
    QString dateRow(const QDate &date)
    {
        return database().scalar(
            QStringLiteral("SELECT concat_ws('-', open_time, close_time, is_closed::text, "
                           "coalesce(notes, 'null')) FROM schedule_date_info WHERE date = '%1'")
                .arg(date.toString(Qt::ISODate)));
    }

    // Columns A, B and C, in that order, at one location; their row IDs.
    QList<int> threeColumns()
    {
        const QString location = database().scalar(
            QStringLiteral("INSERT INTO location (name_company) VALUES ('North Clinic') RETURNING row_id"));
        QList<int> columns;
        for (const char *label : {"A", "B", "C"})
            columns << database()
                           .scalar(QStringLiteral(
                                       "INSERT INTO schedule_column (label, location_id, order_num) VALUES "
                                       "('%1', %2, %3) RETURNING row_id")
                                       .arg(QLatin1String(label), location)
                                       .arg(int(columns.size())))
                           .toInt();
        return columns;
    }

    std::unique_ptr<OtherWorkstation> workstation;
    std::unique_ptr<QWidget> parent;
    QLocale savedLocale;
    // A Tuesday far from today.
    const QDate tuesday = QDate(2042, 6, 3);
};

} // namespace

TEST(ScheduleTimePicking, roundsToTheHalfHourAndOffersTheHalfHoursWithinTheBoundsUpTo2400)
{
    using namespace ScheduleTimePicking;
    const struct
    {
        int minutes;
        int rounded;
    } cases[] = {{0, 0},
                 {8 * 60 + 14, 480},
                 {8 * 60 + 15, 510},
                 {8 * 60 + 44, 510},
                 {8 * 60 + 45, 540},
                 {8 * 60 + 40, 510},
                 {23 * 60 + 50, 1440},
                 {1440, 1440}};
    for (const auto &each : cases)
        EXPECT_EQ(roundedToNearestHalfHour(each.minutes), each.rounded) << each.minutes;
    // Times read in the short time of the interface's language; 1440 is the
    // following midnight.
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString language = strings->currentLanguageCode();
    const auto restore = qScopeGuard([&] { strings->setCurrentLanguageCode(language); });
    strings->setCurrentLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(spaced(timeText(510)), QStringLiteral("8:30 AM"));
    EXPECT_EQ(spaced(timeText(1080)), QStringLiteral("6:00 PM"));
    EXPECT_EQ(spaced(timeText(1440)), QStringLiteral("12:00 AM"));
    strings->setCurrentLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(timeText(1440), QStringLiteral("00:00"));
    EXPECT_EQ(timeText(510), QStringLiteral("08:30"));
    EXPECT_EQ(timeText(std::nullopt), QString());

    // Opening at 08:00 and closing at 18:00: the opening picker offers 00:00
    // to 17:00, the closing picker 09:00 to 24:00.
    QComboBox open, close;
    fillTimeComboBox(&open, minOpenTime(480), maxOpenTime(1080), 480);
    fillTimeComboBox(&close, minCloseTime(480), maxCloseTime(1080), 1080);
    EXPECT_EQ(offered(&open).first(), QStringLiteral("00:00"));
    EXPECT_EQ(offered(&open).last(), QStringLiteral("17:00"));
    EXPECT_EQ(open.count(), 35);
    EXPECT_EQ(open.currentData().toInt(), 480);
    EXPECT_EQ(offered(&close).first(), QStringLiteral("09:00"));
    EXPECT_EQ(offered(&close).last(), QStringLiteral("00:00"));
    EXPECT_EQ(close.itemData(close.count() - 1).toInt(), 1440);
    EXPECT_EQ(close.currentText(), QStringLiteral("18:00"));
    // A time written elsewhere off the half hours is listed where it falls.
    fillTimeComboBox(&open, 0, 600, 425);
    EXPECT_EQ(open.currentText(), QStringLiteral("07:05"));
    EXPECT_EQ(open.itemText(open.currentIndex() - 1), QStringLiteral("07:00"));
    EXPECT_EQ(open.itemText(open.currentIndex() + 1), QStringLiteral("07:30"));
}

TEST_F(CalendarSettings, aWeekdayGetsItsRowAndItsTimesAreStoredOnTheHalfHourWithinItsClose)
{
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM schedule_template")));
    open(tuesday);
    panel()->modeButton(CalendarSettingsPanelController::DefaultsMode)->click();
    EXPECT_EQ(panel()->calendarSettingsMode(), CalendarSettingsPanelController::DefaultsMode);
    weekdays()->setCurrentDayOfWeek(3);
    CORVAN_TRY_COMPARE(weekdayRow(3), QStringLiteral("420-1080-false"));
    CORVAN_TRY_VERIFY(weekdays()->scheduleTemplate().has_value());
    EXPECT_EQ(spaced(weekdays()->openTimeBox()->currentText()), QStringLiteral("7:00 AM"));
    EXPECT_EQ(spaced(weekdays()->closeTimeBox()->currentText()), QStringLiteral("6:00 PM"));
    EXPECT_EQ(weekdays()->box()->title(), QStringLiteral("Tuesday"));

    ScriptedAlertPresenter alerts;
    pick(weekdays()->openTimeBox(), 510);
    EXPECT_EQ(weekdayRow(3), QStringLiteral("510-1080-false"));
    weekdays()->setOpenTime(8 * 60 + 14);
    EXPECT_EQ(weekdayRow(3), QStringLiteral("480-1080-false"));
    pick(weekdays()->closeTimeBox(), 1020);
    // An opening at or after the close, a close at or before the opening:
    // refused, nothing stored, the boxes show the stored times.
    for (int refusedOpen : {1020, 1050}) {
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        weekdays()->setOpenTime(refusedOpen);
    }
    weekdays()->setOpenTime(990);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    weekdays()->setCloseTime(990);
    ASSERT_EQ(alerts.alerts().size(), 3);
    for (const AlertPresenter::Alert &alert : alerts.alerts())
        EXPECT_EQ(alert.messageText, QStringLiteral("Invalid Time Values"));
    EXPECT_EQ(weekdayRow(3), QStringLiteral("990-1020-false"));
    EXPECT_EQ(spaced(weekdays()->closeTimeBox()->currentText()), QStringLiteral("5:00 PM"));
    // The following midnight: stored as 1440, shown as midnight.
    pick(weekdays()->closeTimeBox(), 1440);
    EXPECT_EQ(weekdayRow(3), QStringLiteral("990-1440-false"));
    EXPECT_EQ(spaced(weekdays()->closeTimeBox()->currentText()), QStringLiteral("12:00 AM"));
    EXPECT_EQ(spaced(weekdays()->openTimeBox()->itemText(weekdays()->openTimeBox()->count() - 1)),
              QStringLiteral("11:00 PM"));

    // The other workstation closes Tuesdays; a time changed here before its
    // change arrives is stored beside it, not over it.
    ASSERT_TRUE(workstation->exec(QStringLiteral("UPDATE schedule_template SET is_closed = true "
                                                 "WHERE day_of_week = 3")));
    weekdays()->setOpenTime(600);
    EXPECT_EQ(weekdayRow(3), QStringLiteral("600-1440-true"));
    CORVAN_TRY_COMPARE(weekdays()->boxTitleString(), QStringLiteral("Tuesday: Closed"));
    EXPECT_TRUE(weekdays()->closedCheckBox()->isChecked());
    weekdays()->closedCheckBox()->click();
    EXPECT_EQ(weekdayRow(3), QStringLiteral("600-1440-false"));
    EXPECT_EQ(alerts.alerts().size(), 3);
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("calendar-settings-defaults"));
}

TEST_F(CalendarSettings, theWeekdayMenuStartsOnSundayInEveryLocaleAndCarriesSundayAsOne)
{
    open(tuesday);
    QComboBox *menu = weekdays()->dayOfWeekPopUp();
    const auto tags = [menu] {
        QList<int> numbers;
        for (int index = 0; index < menu->count(); ++index)
            numbers.append(menu->itemData(index).toInt());
        return numbers;
    };
    EXPECT_EQ(offered(menu),
              (QStringList {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));
    EXPECT_EQ(tags(), (QList<int> {1, 2, 3, 4, 5, 6, 7}));
    // A locale whose weeks begin on Monday names the days in its language
    // and keeps Sunday first; the weekday shown stays selected.
    weekdays()->setCurrentDayOfWeek(3);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    weekdays()->setCurrentLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(offered(menu), (QStringList {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                           "Freitag", "Samstag"}));
    EXPECT_EQ(tags(), (QList<int> {1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(menu->currentData().toInt(), 3);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    weekdays()->setCurrentLanguageCode(QStringLiteral("en"));
    // The office's appointment step.
    QComboBox *step = weekdays()->appointmentIntervalPopUp();
    EXPECT_EQ(offered(step), (QStringList {"5 Minutes", "10 Minutes", "15 Minutes"}));
    EXPECT_EQ(step->currentData().toInt(), SchedulingPreferences::shared().scheduleTimeInterval());
    pick(step, 15);
    EXPECT_EQ(SchedulingPreferences::shared().scheduleTimeInterval(), 15);
    SchedulingPreferences::shared().setScheduleTimeInterval(10);
    EXPECT_EQ(step->currentData().toInt(), 10);
    // Out of range: Sunday below, Saturday above.
    const struct
    {
        std::optional<qint32> asked;
        qint32 shown;
    } cases[] = {{std::nullopt, 1}, {0, 1}, {9, 7}, {4, 4}};
    for (const auto &each : cases) {
        weekdays()->setCurrentDayOfWeek(each.asked);
        EXPECT_EQ(weekdays()->currentDayOfWeek(), each.shown);
        EXPECT_EQ(menu->currentData().toInt(), each.shown);
    }
}

TEST_F(CalendarSettings, clearingAWeekdaysStoredFutureAsksFirstAndKeepsThePast)
{
    const QDate pastTuesday(2020, 6, 2);
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "DELETE FROM schedule_template; INSERT INTO schedule_template (day_of_week, open_time, "
            "close_time, is_closed) VALUES (3, 480, 1020, false); INSERT INTO schedule_date_info "
            "(date, open_time, close_time, is_closed) VALUES ('%1', 600, 700, false), "
            "('%2', 600, 700, false), ('%3', 600, 700, false)")
            .arg(pastTuesday.toString(Qt::ISODate), tuesday.toString(Qt::ISODate),
                 tuesday.addDays(1).toString(Qt::ISODate))));
    open(tuesday.addDays(1));
    panel()->setCalendarSettingsMode(CalendarSettingsPanelController::DefaultsMode);
    weekdays()->setCurrentDayOfWeek(3);
    CORVAN_TRY_VERIFY(weekdays()->scheduleTemplate().has_value());

    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    weekdays()->clearCacheButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).messageText, QStringLiteral("Reset Cache"));
    EXPECT_EQ(alerts.alerts().at(0).informativeText,
              QStringLiteral(
                  "You are about to clear saved calendar settings for Tuesday to adopt the current ones."));
    EXPECT_EQ(dateRow(tuesday), QStringLiteral("600-700-false-null"));

    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Continue
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    weekdays()->clearCacheButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 3);
    EXPECT_EQ(alerts.alerts().at(2).informativeText, QStringLiteral("Settings successfully cleared."));
    EXPECT_EQ(dateRow(tuesday), QString());
    EXPECT_EQ(dateRow(pastTuesday), QStringLiteral("600-700-false-null"));
    EXPECT_EQ(dateRow(tuesday.addDays(1)), QStringLiteral("600-700-false-null"));
}

TEST_F(CalendarSettings, aDateIsStoredOnItsFirstShowingAndEachChangeKeepsTheOtherWorkstationsFields)
{
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM schedule_template; INSERT INTO schedule_template "
                                               "(day_of_week, open_time, close_time, is_closed) VALUES "
                                               "(3, 540, 1020, false)")));
    open(tuesday);
    EXPECT_EQ(panel()->calendarSettingsMode(), CalendarSettingsPanelController::ThisDayMode);
    CORVAN_TRY_COMPARE(dateRow(tuesday), QStringLiteral("540-1020-false-null"));
    CORVAN_TRY_VERIFY(oneDate()->scheduleDateInfo().has_value());
    EXPECT_EQ(oneDate()->box()->title(), QStringLiteral("Tuesday"));
    EXPECT_EQ(oneDate()->dateButton()->text(), QStringLiteral("Tuesday, June 3, 2042"));
    EXPECT_EQ(oneDate()->commentLabel()->text(), QStringLiteral("No Notes Entered"));
    EXPECT_TRUE(oneDate()->commentStringIsDimmed());

    ScriptedAlertPresenter alerts;
    // Opening at 09:00: a close at 09:00, or at 08:40 (08:30), is refused.
    for (int refusedClose : {540, 520}) {
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        oneDate()->setCloseTime(refusedClose);
    }
    EXPECT_EQ(alerts.alerts().size(), 2);
    pick(oneDate()->closeTimeBox(), 600);
    EXPECT_EQ(dateRow(tuesday), QStringLiteral("540-600-false-null"));

    // Blanks only are no notes.
    oneDate()->setNotes(QStringLiteral("  Staff meeting \t"));
    EXPECT_EQ(dateRow(tuesday), QStringLiteral("540-600-false-Staff meeting"));
    EXPECT_FALSE(oneDate()->commentStringIsDimmed());
    oneDate()->setNotes(QStringLiteral(" \t "));
    EXPECT_EQ(dateRow(tuesday), QStringLiteral("540-600-false-null"));
    EXPECT_EQ(oneDate()->commentLabel()->text(), QStringLiteral("No Notes Entered"));

    // The other workstation writes notes; closing the date here before they
    // arrive keeps them.
    ASSERT_TRUE(workstation->exec(QStringLiteral("UPDATE schedule_date_info SET notes = 'Fire drill' "
                                                 "WHERE date = '%1'")
                                      .arg(tuesday.toString(Qt::ISODate))));
    oneDate()->closedCheckBox()->click();
    EXPECT_EQ(dateRow(tuesday), QStringLiteral("540-600-true-Fire drill"));
    CORVAN_TRY_COMPARE(oneDate()->commentLabel()->text(), QStringLiteral("Fire drill"));
    EXPECT_EQ(oneDate()->box()->title(), QStringLiteral("Tuesday: Closed"));
    // The date alone: the weekday and the next Tuesday keep theirs.
    EXPECT_EQ(weekdayRow(3), QStringLiteral("540-1020-false"));
    EXPECT_EQ(dateRow(tuesday.addDays(7)), QString());

    // The notes editor on the date's button title; its OK stores the text.
    oneDate()->notesButton()->click();
    ASSERT_NE(oneDate()->notesPopover(), nullptr);
    EXPECT_EQ(oneDate()->notesPopover()->titleString(), QStringLiteral("Tuesday, June 3, 2042"));
    EXPECT_EQ(oneDate()->notesPopover()->stringValue(), QStringLiteral("Fire drill"));
    oneDate()->notesPopover()->setStringValue(QStringLiteral("Fire drill at 10"));
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("calendar-settings-notes"));
    oneDate()->notesPopover()->closeWithReturnCode(1);
    EXPECT_EQ(dateRow(tuesday), QStringLiteral("540-600-true-Fire drill at 10"));
    EXPECT_EQ(alerts.alerts().size(), 2);
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("calendar-settings-this-day"));
}

// A delivery of the view's query computed before the view's own write and
// delivered after it: the view keeps what it wrote, so that its next change,
// guarded by the value it shows, is stored rather than refused.
TEST_F(CalendarSettings, aDeliveryComputedBeforeTheViewsOwnWriteDoesNotUndoIt)
{
    openTuesdaysBothPages();
    struct Case
    {
        const char *view;
        // Queues the view's query again, as showing its day again does.
        std::function<void()> requery;
        std::function<void()> write, nextWrite;
        std::function<QString()> shown, stored;
        QString afterWrite, afterNextWrite;
    };
    const Case cases[] = {
        {"one date", [&] { oneDate()->setCurrentDate(tuesday); },
         [&] { oneDate()->setNotes(QStringLiteral("Staff meeting")); },
         [&] { oneDate()->setNotes(QStringLiteral("Staff meeting at 10")); },
         [&] { return oneDate()->commentLabel()->text(); }, [&] { return dateRow(tuesday); },
         QStringLiteral("Staff meeting"), QStringLiteral("540-1020-false-Staff meeting at 10")},
        {"weekday", [&] { weekdays()->setCurrentDayOfWeek(3); }, [&] { weekdays()->setCloseTime(600); },
         [&] { weekdays()->setCloseTime(660); },
         [&] { return spaced(weekdays()->closeTimeBox()->currentText()); }, [&] { return weekdayRow(3); },
         QStringLiteral("10:00 AM"), QStringLiteral("540-660-false")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.view);
        ScriptedAlertPresenter alerts;
        // The run of the requery is computed before the write and handed
        // over; it reaches the view after the write.
        each.requery();
        EngineHold engine(*workstation, database(), *source().queriesInstance());
        ASSERT_TRUE(engine.hold());
        each.write();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(each.shown(), each.afterWrite);
        each.nextWrite();
        EXPECT_EQ(each.stored(), each.afterNextWrite);
        EXPECT_TRUE(alerts.alerts().isEmpty());
        EXPECT_TRUE(engine.release());
        CORVAN_TRY_VERIFY(!engine.query()->pending());
    }
}

// Re-picking what a view shows writes nothing (the row's version stays) and
// leaves the view holding the whole row, so that its next change, guarded by
// what it shows, is stored rather than refused.
TEST_F(CalendarSettings, rePickingTheShownValueWritesNothingAndTheNextChangeIsStored)
{
    openTuesdaysBothPages();
    const QString weekdayVersion =
        QStringLiteral("SELECT xmin::text FROM schedule_template WHERE day_of_week = 3");
    const QString dateVersion = QStringLiteral("SELECT xmin::text FROM schedule_date_info WHERE date = '%1'")
                                    .arg(tuesday.toString(Qt::ISODate));
    struct Case
    {
        const char *view;
        std::function<void()> rePick, change;
        QString version;
        std::function<QString()> stored;
        QString afterChange;
    };
    const Case cases[] = {
        {"weekday opening", [&] { pick(weekdays()->openTimeBox(), 540); },
         [&] { pick(weekdays()->openTimeBox(), 600); }, weekdayVersion, [&] { return weekdayRow(3); },
         QStringLiteral("600-1020-false")},
        {"weekday closed flag", [&] { weekdays()->setIsClosedValue(false); },
         [&] { pick(weekdays()->closeTimeBox(), 960); }, weekdayVersion, [&] { return weekdayRow(3); },
         QStringLiteral("600-960-false")},
        {"date opening", [&] { pick(oneDate()->openTimeBox(), 540); },
         [&] { pick(oneDate()->openTimeBox(), 570); }, dateVersion, [&] { return dateRow(tuesday); },
         QStringLiteral("570-1020-false-null")},
        {"date notes", [&] { oneDate()->setNotes(QStringLiteral("  ")); },
         [&] { pick(oneDate()->openTimeBox(), 510); }, dateVersion, [&] { return dateRow(tuesday); },
         QStringLiteral("510-1020-false-null")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.view);
        ScriptedAlertPresenter alerts;
        const QString version = database().scalar(each.version);
        each.rePick();
        EXPECT_EQ(database().scalar(each.version), version);
        each.change();
        EXPECT_EQ(each.stored(), each.afterChange);
        EXPECT_TRUE(alerts.alerts().isEmpty());
    }
}

TEST_F(CalendarSettings, theWindowOpensOnThisDayThenKeepsTheLastPageAndFitsEachPageAboutItsTopCentre)
{
    open(tuesday);
    EXPECT_EQ(panel()->calendarSettingsMode(), CalendarSettingsPanelController::ThisDayMode);
    EXPECT_TRUE(panel()->modeButton(CalendarSettingsPanelController::ThisDayMode)->isChecked());
    const QStringList labels = {"Templates", "Columns", "Colors", "Defaults", "This Day"};
    for (int mode = 0; mode < labels.size(); ++mode)
        EXPECT_EQ(panel()->modeButton(mode)->text(), labels.at(mode));
    panel()->modeButton(CalendarSettingsPanelController::DefaultsMode)->click();
    panel()->doneButton()->click();
    CORVAN_TRY_VERIFY(!panel()->window()->isVisible());

    open(tuesday.addDays(7));
    EXPECT_EQ(panel()->calendarSettingsMode(), CalendarSettingsPanelController::DefaultsMode);
    EXPECT_EQ(oneDate()->currentDate(), tuesday.addDays(7));

    // A page that needs more room: the window grows about its top edge and
    // its horizontal centre.
    QWidget wide;
    wide.setMinimumSize(760, 520);
    panel()->setAppointmentTemplateView(&wide);
    const QRect before = panel()->window()->geometry();
    panel()->modeButton(CalendarSettingsPanelController::TemplatesMode)->click();
    const QRect after = panel()->window()->geometry();
    EXPECT_EQ(panel()->mainViewSpace()->currentWidget()->size().expandedTo(QSize(760, 520)),
              panel()->mainViewSpace()->currentWidget()->size());
    EXPECT_EQ(after.top(), before.top());
    EXPECT_LE(std::abs(after.center().x() - before.center().x()), 1);
    EXPECT_GT(after.width(), before.width());
    // The same page again changes nothing; a mode beyond the five empties
    // the space and keeps the size; none is "This Day".
    panel()->setCalendarSettingsMode(CalendarSettingsPanelController::TemplatesMode);
    EXPECT_EQ(panel()->window()->geometry(), after);
    panel()->setCalendarSettingsMode(7);
    EXPECT_EQ(panel()->window()->geometry(), after);
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_FALSE(panel()->modeButton(mode)->isChecked());
    panel()->setSelectedCalendarSettingsMode(std::nullopt);
    EXPECT_EQ(panel()->calendarSettingsMode(), CalendarSettingsPanelController::ThisDayMode);

    // A page without its view says which page it is.
    panel()->setAppointmentTemplateView(nullptr);
    panel()->setScheduleColumnView(nullptr);
    panel()->setColorSettingsView(nullptr);
    for (int mode : {0, 1, 2}) {
        panel()->setCalendarSettingsMode(mode);
        const QList<QLabel *> shown = panel()->mainViewSpace()->currentWidget()->findChildren<QLabel *>();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first()->text(), labels.at(mode));
        if (mode == 0)
            Screenshots::saveLightAndDark(panel()->window(),
                                          QStringLiteral("calendar-settings-templates-host"));
    }
    // The window's own views go back on their pages.
    panel()->setAppointmentTemplateView(panel()->appointmentTemplateViewController()->view());
    panel()->setScheduleColumnView(panel()->scheduleColumnViewController()->view());
    panel()->setColorSettingsView(panel()->colorSettingsViewController()->view());
    panel()->setCalendarSettingsMode(CalendarSettingsPanelController::TemplatesMode);
    EXPECT_EQ(panel()->mainViewSpace()->currentWidget()->findChild<QWidget *>(
                  QStringLiteral("AppointmentTemplateTableViewController")),
              panel()->appointmentTemplateViewController()->view());
}

TEST_F(CalendarSettings, aPageNarrowerThanThePageButtonsLeavesTheWindowWhereItStands)
{
    open(tuesday);
    panel()->setCalendarSettingsMode(CalendarSettingsPanelController::ThisDayMode);
    // Far narrower than the row of five page buttons: the window cannot
    // take the width the page alone asks for.
    QWidget narrow;
    narrow.setFixedSize(40, 200);
    panel()->setAppointmentTemplateView(&narrow);
    for (int round = 0; round < 3; ++round) {
        const QRect before = panel()->window()->geometry();
        for (int mode :
             {CalendarSettingsPanelController::TemplatesMode, CalendarSettingsPanelController::ThisDayMode}) {
            panel()->modeButton(mode)->click();
            const QRect after = panel()->window()->geometry();
            EXPECT_EQ(after.top(), before.top()) << round << " " << mode;
            EXPECT_LE(std::abs(after.center().x() - before.center().x()), 1) << round << " " << mode;
        }
    }
    panel()->setAppointmentTemplateView(panel()->appointmentTemplateViewController()->view());
}

TEST_F(CalendarSettings, theColumnListsTickEveryColumnOfTheEmptySetAndWriteWhatIsToggled)
{
    const QList<int> columns = threeColumns();
    const QString staff = database().scalar(
        QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Jo', 'Kim') RETURNING row_id"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO staff (row_id, user_name, label) VALUES (%1, 'kim', 'Dr Kim')")
            .arg(staff)));
    // Dr Kim's own order: C, A, then B (no place of his: last).
    ASSERT_TRUE(
        database().exec(QStringLiteral("INSERT INTO schedule_column_staff (schedule_column_id, staff_id) "
                                       "VALUES (%1, %3), (%2, %3)")
                            .arg(columns[2])
                            .arg(columns[0])
                            .arg(staff)));
    auto &preferences = static_cast<InMemorySchedulingPreferences &>(SchedulingPreferences::shared());
    ASSERT_EQ(&preferences, dynamic_cast<InMemorySchedulingPreferences *>(&SchedulingPreferences::shared()));
    CorvanStaff kim;
    kim.rowID = staff.toInt();
    preferences.setCurrentUserStaff(kim);
    preferences.setUsesCustomScheduleColumnOrder(false);

    open(tuesday);
    KRTableViewController *list = oneDate()->scheduleColumnDateTableViewController();
    CORVAN_TRY_COMPARE(shownRows(list), (QStringList {"A:on", "B:on", "C:on"}));
    // Out of the empty set: the two others are named.
    toggle(list, 1, false);
    CORVAN_TRY_COMPARE(shownRows(list), (QStringList {"A:on", "B:off", "C:on"}));
    const QString set =
        QStringLiteral("SELECT string_agg(c.label, '' ORDER BY c.label) FROM schedule_column_date d "
                       "JOIN schedule_column c ON c.row_id = d.schedule_column_id WHERE d.date = '%1'")
            .arg(tuesday.toString(Qt::ISODate));
    EXPECT_EQ(database().scalar(set), QStringLiteral("AC"));
    // Back in: every column, so the empty set.
    toggle(list, 1, true);
    CORVAN_TRY_COMPARE(shownRows(list), (QStringList {"A:on", "B:on", "C:on"}));
    EXPECT_EQ(database().scalar(set), QString());

    // The location's colour well: transparent at first, written at once, and
    // shown by every column of the location.
    QAbstractItemModel *model = list->tableView()->model();
    EXPECT_TRUE(model->index(2, 2).data(Qt::ToolTipRole).isNull());
    ASSERT_TRUE(list->dataObjectRepresentingTableRowAtIndex(0));
    static_cast<ScheduleColumnDateTableViewController::Row &>(*list->dataObjectRepresentingTableRowAtIndex(0))
        .setLocationColor(QColor(0, 0, 255));
    CORVAN_TRY_COMPARE(model->index(2, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("#0000ff"));

    // The user's own order.
    preferences.setUsesCustomScheduleColumnOrder(true);
    CORVAN_TRY_COMPARE(shownRows(list), (QStringList {"C:on", "A:on", "B:on"}));
    preferences.setUsesCustomScheduleColumnOrder(false);

    // The weekday's list: the same rule on its own set.
    panel()->setCalendarSettingsMode(CalendarSettingsPanelController::DefaultsMode);
    weekdays()->setCurrentDayOfWeek(3);
    KRTableViewController *weekdayList = weekdays()->scheduleColumnTemplateTableViewController();
    CORVAN_TRY_COMPARE(shownRows(weekdayList), (QStringList {"A:on", "B:on", "C:on"}));
    toggle(weekdayList, 0, false);
    CORVAN_TRY_COMPARE(shownRows(weekdayList), (QStringList {"A:off", "B:on", "C:on"}));
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("calendar-settings-defaults-columns"));
    toggle(weekdayList, 1, false);
    CORVAN_TRY_COMPARE(shownRows(weekdayList), (QStringList {"A:off", "B:off", "C:on"}));
    toggle(weekdayList, 2, false); // the last one out: all again
    CORVAN_TRY_COMPARE(shownRows(weekdayList), (QStringList {"A:on", "B:on", "C:on"}));
    preferences.setCurrentUserStaff(std::nullopt);
    CORVAN_TRY_COMPARE(shownRows(weekdayList), QStringList());
}

// The column page follows whoever is logged in while the window is open:
// another login on this workstation shows and writes that user's own order,
// a change of her choice of order re-sorts, and after a data layer of
// another server (which leaves the list without a user) her staff row, once
// delivered, brings the list back.
TEST_F(CalendarSettings, theColumnPageFollowsTheLoggedInUserAndHerChoiceOfOrder)
{
    const QList<int> columns = threeColumns();
    const auto staffMember = [&](const char *userName, const QList<int> &order) {
        const int person = database()
                               .scalar(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES "
                                                      "('Jo', '%1') RETURNING row_id")
                                           .arg(QLatin1String(userName)))
                               .toInt();
        EXPECT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name) VALUES (%1, '%2')")
                                        .arg(person)
                                        .arg(QLatin1String(userName))));
        for (int column : order)
            EXPECT_TRUE(database().exec(QStringLiteral("INSERT INTO schedule_column_staff "
                                                       "(schedule_column_id, staff_id) VALUES (%1, %2)")
                                            .arg(column)
                                            .arg(person)));
        CorvanStaff staff;
        staff.rowID = person;
        return staff;
    };
    const CorvanStaff kim = staffMember("kim", {columns[2], columns[0], columns[1]});
    const CorvanStaff lee = staffMember("lee", {columns[1], columns[2], columns[0]});
    auto &preferences = static_cast<InMemorySchedulingPreferences &>(SchedulingPreferences::shared());
    const auto restore = qScopeGuard([&] {
        preferences.setCurrentUserStaff(std::nullopt);
        preferences.setUsesCustomScheduleColumnOrder(false);
    });
    preferences.setCurrentUserStaff(kim);
    preferences.setUsesCustomScheduleColumnOrder(true);

    open(tuesday);
    panel()->setCalendarSettingsMode(CalendarSettingsPanelController::ColumnsMode);
    ScheduleColumnTableViewController *list = panel()->scheduleColumnViewController();
    const auto shown = [list] {
        QStringList labels;
        for (const auto &row : list->controllerArrangedObjects())
            labels << ScheduleColumnTableViewController::cast(row)->labelString();
        return labels.join(QLatin1Char(' '));
    };
    CORVAN_TRY_COMPARE(shown(), QStringLiteral("C A B"));

    preferences.setCurrentUserStaff(lee);
    CORVAN_TRY_COMPARE(shown(), QStringLiteral("B C A"));
    // Her choice of the office's order, made elsewhere, re-sorts the list.
    preferences.setUsesCustomScheduleColumnOrder(false);
    CORVAN_TRY_COMPARE(shown(), QStringLiteral("A B C"));
    EXPECT_EQ(list->orderChoice()->currentIndex(), 0);
    preferences.setUsesCustomScheduleColumnOrder(true);
    CORVAN_TRY_COMPARE(shown(), QStringLiteral("B C A"));
    // A drag writes Lee's order, not Kim's: A dropped before B.
    ASSERT_TRUE(list->acceptDrop(columns[0], 0));
    const auto ownOrder = [&](const CorvanStaff &staff) {
        return database().scalar(QStringLiteral("SELECT string_agg(c.label, ' ' ORDER BY s.row_id) FROM "
                                                "schedule_column_staff s JOIN schedule_column c ON "
                                                "c.row_id = s.schedule_column_id WHERE s.staff_id = %1")
                                     .arg(*staff.rowID));
    };
    EXPECT_EQ(ownOrder(lee), QStringLiteral("A B C"));
    EXPECT_EQ(ownOrder(kim), QStringLiteral("C A B"));
    CORVAN_TRY_COMPARE(shown(), QStringLiteral("A B C"));

    // Another server: no user until her row is delivered there.
    QString error;
    CorvanQueries *elsewhere = source().connectQueries(&error);
    ASSERT_TRUE(elsewhere) << error.toStdString();
    source().publish(elsewhere, nullptr, QStringLiteral("elsewhere.example:5434"));
    EXPECT_FALSE(list->currentStaff());
    preferences.setCurrentUserStaff(kim);
    CORVAN_TRY_COMPARE(shown(), QStringLiteral("C A B"));
}
