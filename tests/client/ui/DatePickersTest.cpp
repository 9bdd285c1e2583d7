// The date pickers as real widgets: the popover's choices and return codes,
// its height fitted to the rows on show, the date button's title and its
// attached date field, the panel, a date field following the interface
// language, and a chosen date that reaches the server and comes back
// unchanged in zones east and west of UTC (child processes with TZ set).

#include "ScreenTest.h"
#include "Screenshots.h"
#include "TestCatalogue.h"
#include "access/CorvanBatchResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/DatePickerPanelController.h"
#include "uicontrols/DatePickerViewController.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/KRDatePicker.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QDateTime piDay(QDate(2026, 3, 14), QTime(10, 30));

// A window with a button to anchor popovers to, and a way to click beside
// them.
class DatePickerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(0, 0, 640, 480);
        anchor = new QPushButton(QStringLiteral("Date"), &window);
        anchor->setGeometry(20, 20, 160, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void clickOutside() { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(620, 460)); }

    // Shows the popover; the codes it reports are appended to codes.
    void show(DatePopoverController &popover, QWidget *on = nullptr)
    {
        popover.popInAttachedToCenterOfView(on ? on : anchor, [this](int code) { codes.append(code); });
        ASSERT_NE(popover.popover(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.popover()));
    }

    QWidget window;
    QPushButton *anchor = nullptr;
    QList<int> codes;
};

void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

TEST_F(DatePickerFixture, ThePopoverAnswersWithHowItClosed)
{
    DatePopoverController popover;
    popover.setDateValue(piDay);
    popover.setCanSelectTimeValue(true);
    DatePickerViewController *picker = popover.datePickerViewController();
    ASSERT_NE(picker, nullptr);

    struct Case
    {
        const char *how;
        std::function<void()> choose;
        int code;
        QDateTime selected;
    };
    const QDateTime laterDay(QDate(2026, 3, 20), QTime(10, 30));
    const Case cases[] = {
        {"OK", [&] { click(picker->acceptButton()); }, 1, piDay},
        {"a day picked, then OK",
         [&] {
             picker->calendar()->setSelectedDate(laterDay.date());
             click(picker->acceptButton());
         },
         1, laterDay},
        {"a time typed, then a click outside",
         [&] {
             picker->timeEdit()->setTime(QTime(16, 45));
             clickOutside();
         },
         1, QDateTime(piDay.date(), QTime(16, 45))},
        {"No Date", [&] { click(picker->noDateButton()); }, 1, QDateTime()},
        {"Cancel", [&] { click(picker->cancelButton()); }, 0, piDay},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        codes.clear();
        // The owner sets the date each time; "No Date" starts cleared.
        popover.setDateValue(QDateTime());
        popover.setDateValue(piDay);
        show(popover);
        EXPECT_EQ(picker->selectNoDateState(), 0);
        EXPECT_EQ(popover.selectedDate(), piDay);
        if (c.code == 1 && c.selected == piDay)
            Screenshots::save(popover.popover(), "date-popover-every-row");
        c.choose();
        EXPECT_EQ(codes, QList<int> {c.code});
        if (c.code == 1) {
            EXPECT_EQ(popover.selectedDate(), c.selected);
            EXPECT_EQ(popover.selectedDate().isValid(), c.selected.isValid());
        }
    }

    // Without "No Date" there is always a date.
    popover.setCanSelectNilValue(false);
    show(popover);
    EXPECT_FALSE(picker->noDateButton()->isVisible());
    EXPECT_TRUE(popover.selectedDate().isValid());
    Screenshots::save(popover.popover(), "date-popover");
    clickOutside();
    EXPECT_TRUE(popover.selectedDate().isValid());
}

// Times are picked to the minute, also where the language's short time
// format writes seconds (the C locale of a workstation without a language).
TEST_F(DatePickerFixture, TheTimeFieldShowsNoSeconds)
{
    DatePopoverController popover;
    popover.setCanSelectTimeValue(true);
    DatePickerViewController *picker = popover.datePickerViewController();
    ASSERT_NE(picker, nullptr);
    for (const char *language : {"C", "en", "de"}) {
        SCOPED_TRACE(language);
        picker->setCurrentLanguageCode(QString::fromLatin1(language));
        EXPECT_FALSE(picker->timeEdit()->displayFormat().contains(QLatin1Char('s')))
            << picker->timeEdit()->displayFormat().toStdString();
        EXPECT_TRUE(picker->timeEdit()->displayFormat().contains(QLatin1String("mm")));
    }
    picker->setCurrentLanguageCode(QStringLiteral("en"));
}

TEST_F(DatePickerFixture, ThePopoverIsAsHighAsTheRowsOnShow)
{
    DatePopoverController popover;
    popover.setCanSelectTimeValue(true);
    DatePickerViewController *picker = popover.datePickerViewController();
    QWidget *view = picker->view();
    const int all = view->height();
    const int time = picker->timeValueView()->sizeHint().height();
    const int noDate = picker->nilValueView()->sizeHint().height();
    ASSERT_GT(time, 0);
    ASSERT_GT(noDate, 0);
    EXPECT_EQ(view->minimumHeight(), all);
    EXPECT_EQ(view->maximumHeight(), all);

    popover.setCanSelectTimeValue(false);
    popover.setCanSelectNilValue(false);
    EXPECT_EQ(view->height(), all - time - noDate);
    EXPECT_EQ(popover.minHeight(), all - time - noDate);
    EXPECT_TRUE(picker->timeValueView()->isHidden());
    EXPECT_TRUE(picker->nilValueView()->isHidden());
    EXPECT_FALSE(picker->cancelView()->isHidden());

    show(popover);
    EXPECT_EQ(popover.popover()->contentWidget(), view);
    EXPECT_EQ(view->height(), all - time - noDate);
    Screenshots::save(popover.popover(), "date-popover-date-only");
    click(picker->cancelButton());
}

TEST_F(DatePickerFixture, TheButtonShowsItsDateAndChangesItThroughThePopover)
{
    TestCatalogue strings("\"selectDateTitle\" = \"Choisir la date\";\n");

    auto *button = new DatePickerButton(&window);
    button->setGeometry(200, 20, 220, 30);
    button->show();
    button->setSharedLocalizedStrings(&strings.strings());
    EXPECT_EQ(button->text(), QStringLiteral("Select Date"));
    strings->setCurrentLanguageCode(QStringLiteral("fr"));
    EXPECT_EQ(button->text(), QStringLiteral("Choisir la date"));
    strings->setCurrentLanguageCode(QStringLiteral("en"));

    // The title: the date, with the time only when it can be chosen.
    button->setDateValue(piDay);
    EXPECT_TRUE(button->text().contains(QStringLiteral("2026"))) << button->text().toStdString();
    EXPECT_TRUE(button->text().contains(QStringLiteral("10:30"))) << button->text().toStdString();
    button->setCanSelectTimeValue(false);
    EXPECT_TRUE(button->text().contains(QStringLiteral("2026")));
    EXPECT_FALSE(button->text().contains(QStringLiteral("10:30")));
    button->setImagePosition(DatePickerButton::ImageOnly);
    EXPECT_EQ(button->text(), QString());
    button->setImagePosition(DatePickerButton::ImageLeft);
    const QString title = button->text();
    Screenshots::save(&window, "date-button");

    // Cancel changes nothing.
    click(button);
    DatePopoverController *popover = button->datePopoverController();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->popover()));
    DatePickerViewController *picker = popover->datePickerViewController();
    EXPECT_EQ(popover->callingView(), button);
    EXPECT_FALSE(picker->timeValueView()->isVisible());
    EXPECT_TRUE(picker->nilValueView()->isVisible());
    picker->calendar()->setSelectedDate(QDate(2026, 4, 1));
    click(picker->cancelButton());
    EXPECT_EQ(button->dateValue(), piDay);
    EXPECT_EQ(button->text(), title);

    // A click outside applies the date shown.
    click(button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->popover()));
    EXPECT_EQ(picker->dateValue(), piDay) << "each showing starts from the button's date";
    picker->calendar()->setSelectedDate(QDate(2026, 4, 1));
    clickOutside();
    EXPECT_EQ(button->dateValue(), QDateTime(QDate(2026, 4, 1), piDay.time()));

    // "No Date" leaves the button without one.
    click(button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->popover()));
    click(picker->noDateButton());
    EXPECT_FALSE(button->dateValue().isValid());
    EXPECT_EQ(button->text(), QStringLiteral("Select Date"));

    // With a date field beside it, the button mirrors the field, opens on it
    // and never offers "No Date".
    auto *field = new KRDatePicker(&window);
    field->setGeometry(200, 60, 220, 30);
    field->show();
    field->setDateTime(piDay);
    button->setDatePicker(field);
    EXPECT_EQ(button->dateValue(), piDay);
    field->setDateTime(QDateTime(QDate(2026, 5, 2), QTime(8, 0)));
    EXPECT_EQ(button->dateValue(), QDateTime(QDate(2026, 5, 2), QTime(8, 0)));
    click(button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->popover()));
    EXPECT_EQ(popover->callingView(), field);
    EXPECT_FALSE(picker->nilValueView()->isVisible());
    picker->calendar()->setSelectedDate(QDate(2026, 6, 3));
    click(picker->acceptButton());
    EXPECT_EQ(field->dateTime(), QDateTime(QDate(2026, 6, 3), QTime(8, 0)));
    EXPECT_EQ(button->dateValue(), QDateTime(QDate(2026, 6, 3), QTime(8, 0)));

    // Without the field again, "No Date" is back.
    button->setDatePicker(nullptr);
    click(button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->popover()));
    EXPECT_TRUE(picker->nilValueView()->isVisible());
    click(picker->cancelButton());
}

TEST_F(DatePickerFixture, ThePanelOffersTheCalendarAlone)
{
    auto *panel = KRWindowController::sharedInstance<DatePickerPanelController>();
    DatePickerViewController *picker = panel->datePickerViewController();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->timeValueView()->isHidden());
    EXPECT_TRUE(picker->nilValueView()->isHidden());
    EXPECT_TRUE(picker->cancelView()->isHidden());
    EXPECT_TRUE(picker->acceptButton()->isHidden());

    panel->setSelectedDate(piDay);
    EXPECT_EQ(panel->selectedDate(), piDay);
    panel->setSelectedDate(QDateTime());
    EXPECT_EQ(panel->selectedDate().date(), QDate::currentDate());

    QList<int> panelCodes;
    panel->runSheetForWindow(&window, [&](int code) { panelCodes.append(code); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    Screenshots::save(panel->window(), "date-panel");
    picker->calendar()->setSelectedDate(QDate(2026, 7, 4));
    click(panel->acceptButton());
    EXPECT_EQ(panelCodes, QList<int> {1});
    EXPECT_EQ(panel->selectedDate().date(), QDate(2026, 7, 4));
}

TEST(KRDatePicker, MonthNamesFollowTheLanguageAndTheWeekTheWorkstation)
{
    KRDatePicker field;
    field.setCurrentLanguageCode(QStringLiteral("fr"));
    EXPECT_EQ(field.locale().language(), QLocale::French);
    EXPECT_EQ(field.calendarWidget()->locale().language(), QLocale::French);
    const QLocale system = QLocale::system();
    EXPECT_EQ(field.calendarWidget()->firstDayOfWeek(),
              system.language() == QLocale::C ? Qt::Monday : system.firstDayOfWeek());
    field.setCurrentLanguageCode(QString());
    EXPECT_EQ(field.calendarWidget()->locale(), QLocale::system());
    // It follows the shared catalogue from the start.
    EXPECT_EQ(KRDatePicker().currentLanguageCode(),
              LocalizedStrings::sharedInstance()->currentLanguageCode());
}

namespace {

// Runs the tests of this program that the filter names in a child process
// with TZ set to the zone and the variable set to the value, and expects
// exactly one of them to pass.
void expectOnePassingTestInZone(const char *zone, const char *variable, const QString &value,
                                const QString &filter)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
    environment.insert(QString::fromLatin1(variable), value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForFinished(60000)) << zone;
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << zone;
    EXPECT_EQ(child.exitCode(), 0) << zone << "\n" << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << zone << "\n" << output.constData();
}

} // namespace

// Run in a child process whose system locale is C (below), and directly when
// the tests' own locale is C.
TEST(KRDatePickerWithoutLocale, TheWeekStartsAsInTheInterfaceLanguage)
{
    if (QLocale::system().language() != QLocale::C)
        GTEST_SKIP() << "the system has a locale";
    KRDatePicker field;
    field.setCurrentLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(field.calendarWidget()->firstDayOfWeek(), Qt::Sunday);
    field.setCurrentLanguageCode(QStringLiteral("fr"));
    EXPECT_EQ(field.calendarWidget()->firstDayOfWeek(), Qt::Monday);
}

TEST(KRDatePickerLocales, NoLocaleAtAll)
{
    expectOnePassingTestInZone("UTC", "LC_ALL", QStringLiteral("C"),
                               QStringLiteral("KRDatePickerWithoutLocale.*"));
}

// ---- Round trip through the server in other time zones --------------------
//
// DatePickerInZone runs only in a child process whose TZ the parent set;
// DatePickerTimeZones starts one per zone.

namespace {

class DatePickerInZone : public ScreenTest
{
};

} // namespace

TEST_F(DatePickerInZone, AChosenDateComesBackFromTheServerUnchanged)
{
    if (qEnvironmentVariableIsEmpty("CORVAN_DATE_PICKER_ZONE"))
        GTEST_SKIP() << "runs in a child process of DatePickerTimeZones";
    ASSERT_NE(QDateTime(QDate(2027, 1, 1), QTime(0, 30)).offsetFromUtc(), 0) << "TZ not in force";
    QString error;
    ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    CorvanQueries *queries = source().queriesInstance();

    QWidget window;
    window.resize(320, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DatePopoverController popover;
    popover.setCanSelectTimeValue(true);
    DatePickerViewController *picker = popover.datePickerViewController();
    // Just after and just before midnight, where a shift to or from UTC
    // would change the day.
    for (const QTime time : {QTime(0, 30), QTime(23, 45)}) {
        SCOPED_TRACE(time.toString().toStdString());
        int code = -1;
        popover.setDateValue(QDateTime(QDate(2026, 12, 31), QTime(12, 0)));
        popover.popInAttachedToCenterOfView(&window, [&](int returned) { code = returned; });
        picker->calendar()->setSelectedDate(QDate(2027, 1, 1));
        picker->timeEdit()->setTime(time);
        click(picker->acceptButton());
        ASSERT_EQ(code, 1);
        const QDateTime chosen = popover.selectedDate();
        ASSERT_EQ(chosen, QDateTime(QDate(2027, 1, 1), time));

        CorvanPerson person;
        person.nameLast = QStringLiteral("Zone");
        person.dateOfBirth = chosen.date();
        CorvanBatch batch;
        batch.dateSent = Timestamp::fromDateTime(chosen);
        const std::optional<CorvanPerson> storedPerson = queries->insertRowForPerson(person);
        const std::optional<CorvanBatch> storedBatch = queries->insertRowForBatch(batch);
        ASSERT_TRUE(storedPerson && storedPerson->rowID);
        ASSERT_TRUE(storedBatch && storedBatch->rowID);

        // The server holds the day and the wall-clock time as chosen...
        EXPECT_EQ(database().scalar(QStringLiteral("SELECT date_of_birth::text FROM person WHERE row_id = %1")
                                        .arg(*storedPerson->rowID)),
                  QStringLiteral("2027-01-01"));
        EXPECT_EQ(database().scalar(QStringLiteral("SELECT date_sent::text FROM batch WHERE row_id = %1")
                                        .arg(*storedBatch->rowID)),
                  QStringLiteral("2027-01-01 ") + time.toString(QStringLiteral("HH:mm:ss")));
        // ... and gives them back so.
        QDError readError;
        const auto people = queries->personWithRowID(storedPerson->rowID, false)
                                ->executeWithAvailableSessionUsingError(&readError);
        ASSERT_TRUE(people && people->size() == 1) << readError.toString().toStdString();
        EXPECT_EQ(static_cast<const CorvanPersonResult &>(*people->first()).person()->dateOfBirth,
                  QDate(2027, 1, 1));
        const auto batches = queries->batchWithRowID(storedBatch->rowID, false)
                                 ->executeWithAvailableSessionUsingError(&readError);
        ASSERT_TRUE(batches && batches->size() == 1);
        const std::optional<Timestamp> sent =
            static_cast<const CorvanBatchResult &>(*batches->first()).batch()->dateSent;
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->toLocalDateTime(), chosen);

        // Shown again, the picker opens on the same day and time.
        popover.setDateValue(sent->toLocalDateTime());
        EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2027, 1, 1));
        EXPECT_EQ(picker->timeEdit()->time(), time);
    }
}

TEST(DatePickerTimeZones, EastAndWestOfUtc)
{
    if (!qEnvironmentVariableIsEmpty("CORVAN_DATE_PICKER_ZONE"))
        GTEST_SKIP() << "already in a child process";
    for (const char *zone : {"Pacific/Auckland", "America/Los_Angeles"})
        expectOnePassingTestInZone(zone, "CORVAN_DATE_PICKER_ZONE", QString::fromLatin1(zone),
                                   QStringLiteral("DatePickerInZone.*"));
}

// ---- The hour the clocks skip -----------------------------------------------
//
// DatePickerInGap runs only in a child process whose TZ the parent set;
// DatePickerDaylightSaving starts one per zone, with the day the clocks go
// forward at 02:00.

TEST_F(DatePickerFixture, DatePickerInGapATimeTheClocksSkipMovesForwardOnTheChosenDay)
{
    const QByteArray day = qgetenv("CORVAN_DATE_PICKER_GAP_DAY");
    if (day.isEmpty())
        GTEST_SKIP() << "runs in a child process of DatePickerDaylightSaving";
    const QDate shortDay = QDate::fromString(QString::fromLatin1(day), Qt::ISODate);
    ASSERT_FALSE(QDateTime(shortDay, QTime(2, 30)).isValid()) << "TZ not in force";

    DatePopoverController popover;
    popover.setCanSelectTimeValue(true);
    DatePickerViewController *picker = popover.datePickerViewController();
    // The time picked on the day, and the day picked for a time already set.
    for (const bool timeFirst : {false, true}) {
        SCOPED_TRACE(timeFirst ? "day chosen for 02:30" : "02:30 chosen on the day");
        codes.clear();
        popover.setDateValue(timeFirst ? QDateTime(shortDay.addDays(-1), QTime(2, 30))
                                       : QDateTime(shortDay, QTime(10, 0)));
        show(popover);
        if (timeFirst) {
            picker->calendar()->setSelectedDate(shortDay);
        } else {
            picker->timeEdit()->setTime(QTime(2, 30));
        }
        EXPECT_EQ(picker->calendar()->selectedDate(), shortDay);
        EXPECT_EQ(picker->timeEdit()->time(), QTime(3, 30));
        click(picker->acceptButton());
        ASSERT_EQ(codes, QList<int> {1});
        EXPECT_EQ(popover.selectedDate(), QDateTime(shortDay, QTime(3, 30)));
        EXPECT_TRUE(popover.selectedDate().isValid());
    }
    // A date-time handed over in the gap is that day too, not now.
    popover.setDateValue(QDateTime(shortDay, QTime(2, 15)));
    EXPECT_EQ(picker->dateValue(), QDateTime(shortDay, QTime(3, 15)));
}

TEST(DatePickerDaylightSaving, TorontoAndBerlin)
{
    if (!qEnvironmentVariableIsEmpty("CORVAN_DATE_PICKER_GAP_DAY"))
        GTEST_SKIP() << "already in a child process";
    const struct
    {
        const char *zone;
        const char *shortDay;
    } zones[] = {{"America/Toronto", "2024-03-10"}, {"Europe/Berlin", "2024-03-31"}};
    for (const auto &zone : zones)
        expectOnePassingTestInZone(zone.zone, "CORVAN_DATE_PICKER_GAP_DAY",
                                   QString::fromLatin1(zone.shortDay),
                                   QStringLiteral("DatePickerFixture.DatePickerInGap*"));
}
