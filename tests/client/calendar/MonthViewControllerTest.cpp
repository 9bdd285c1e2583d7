// The month's controller and printout against the test server, with a
// second connection standing in for another workstation: one event row per
// day and location (location order, no location last, cancelled and
// rescheduled left out), the staff filter, labels in the new language
// without a query, notes and appointments stored elsewhere, a selected
// date's schedule stored once, the note written by a guarded update and
// kept when it cannot be, printing to PDF, the month's appointment list, and
// the office calendar's month mode with its clicks.

#include "EngineHold.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "access/CorvanQueries.h"

#include "access/CorvanQueries.h"
#include "calendar/GridViewController.h"
#include "calendar/LocationListView.h"
#include "calendar/MonthView.h"
#include "calendar/MonthViewController.h"
#include "calendar/MonthViewPrinter.h"
#include "calendar/OfficeCalendarViewController.h"
#include "chart/PrintPanelPresenter.h"
#include "contacts/TextEditorPopoverController.h"
#include "scheduling/AppointmentListSummaryPanelController.h"
#include "scheduling/AppointmentListSummaryTableViewController.h"
#include "scheduling/InMemorySchedulingPreferences.h"
#include "scheduling/SchedulingPreferences.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/Globals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// What a finished command line tool left behind. The exit code starts at -1, so a result that was
// never filled in does not pass a check for 0.
struct ToolRun
{
    int exitCode = -1;
    QString output;
};

// Runs the tool to its end, blocking for at most 60 seconds. A crash is reported as -1 instead of
// whatever code the process left. Standard output comes first and standard error after it in one
// text, so a failed check can print both.
ToolRun runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// The text with the narrow and no-break spaces of time formats as plain
// blanks.
QString plainSpaces(QString text)
{
    // The text is taken by value, so the replacing works on a copy and the caller's label stays as
    // it was. For example "9:00", U+202F, "AM" becomes "9:00 AM", which a plain string literal can
    // match.
    return text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
}

// Answers the print panel with a PDF printer writing to the path.
class PDFPrintPanel : public PrintPanelPresenter
{
public:
    // Constructing the panel makes it the shared presenter and destroying it clears that again, so
    // it has to stay in scope for as long as a test prints.
    explicit PDFPrintPanel(QString path)
        : m_path(std::move(path))
    {
        setShared(this);
    }
    ~PDFPrintPanel() override { setShared(nullptr); }
    // Returning true stands for the user pressing Print. Only the output format and the file name
    // are set here; the rest of the printer's setup stays as the caller made it, which is what the
    // page size check later relies on.
    bool runModal(QPrinter &printer, QWidget *) override
    {
        ++runs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        return true;
    }
    // Counts how often the panel was run, so that a test can tell a refused print command (0) from
    // one that got as far as the panel (1).
    int runs = 0;

private:
    QString m_path;
};

// Gives each test two locations, three columns, two staff members and clean preferences. A test
// makes either the month's controller alone, through makeMonth, or a whole office calendar in
// `office`; both are destroyed in TearDown.
class MonthViewControllerTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&source());
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        ASSERT_TRUE(settingsFolder.isValid());
        // Must come before the controllers are made: a QSettings object that already exists keeps
        // its old path. User settings written during the test then go to the temporary folder and
        // leave with it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        // North (red) before South (blue) by row ID; column C has no
        // location.
        north =
            number(QStringLiteral("INSERT INTO location (name_company, color_red, color_green, color_blue) "
                                  "VALUES ('North', 0.8, 0.1, 0.1) RETURNING row_id"));
        south =
            number(QStringLiteral("INSERT INTO location (name_company, color_red, color_green, color_blue) "
                                  "VALUES ('South', 0.1, 0.3, 0.8) RETURNING row_id"));
        columnA = number(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES ('A', %1) "
                                        "RETURNING row_id")
                             .arg(north));
        columnB = number(QStringLiteral("INSERT INTO schedule_column (label, location_id) VALUES ('B', %1) "
                                        "RETURNING row_id")
                             .arg(south));
        columnC = number(QStringLiteral("INSERT INTO schedule_column (label) VALUES ('C') RETURNING row_id"));
        // Clears what is stored per date, so a test can count the rows of a date from zero and
        // sees only the notes it inserted itself.
        ASSERT_TRUE(database().exec(
            QStringLiteral("DELETE FROM schedule_column_date; DELETE FROM schedule_date_info")));
        kim = staff("Jo", "Kim", "Dr Kim");
        lee = staff("Al", "Lee", "Dr Lee");
        // The cast gives null if the shared preferences are of another kind, and the check below
        // then stops the test before the pointer is used.
        preferences = dynamic_cast<InMemorySchedulingPreferences *>(&SchedulingPreferences::shared());
        ASSERT_NE(preferences, nullptr);
        // The preferences object is shared and outlives a single test, so the user's staff member
        // and the calendar mode are put back to a known start here.
        preferences->setCurrentUserStaff(std::nullopt);
        preferences->setCalendarModePreference(0);
    }
    // The controllers go first, while the login manager they were made under is still set. The
    // preferences pointer is null when SetUp stopped early, hence the check before it is used.
    void TearDown() override
    {
        office.reset();
        month.reset();
        if (preferences)
            preferences->setCurrentUserStaff(std::nullopt);
        Globals::sharedInstance().setLoginManager(nullptr);
        ScreenTest::TearDown();
    }

    // Runs a statement and reads its single result as a number, mostly the row ID from RETURNING.
    // Text that is not a number gives 0.
    int number(const QString &sql) { return database().scalar(sql).toInt(); }
    // Adds a person and then a staff row under the same row ID, so the person has to be inserted
    // first to get that ID. The user name is the last name in lower case: "Kim" gives "kim". The
    // insert is checked with EXPECT because the ASSERT macros cannot be used in a function that
    // returns a value.
    CorvanStaff staff(const char *first, const char *last, const char *label)
    {
        CorvanStaff member;
        member.rowID = number(
            QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('%1', '%2') RETURNING row_id")
                .arg(QLatin1String(first), QLatin1String(last)));
        member.label = QLatin1String(label);
        EXPECT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO staff (row_id, user_name, label, is_active) VALUES (%1, '%2', '%3', true)")
                .arg(*member.rowID)
                .arg(QString::fromLatin1(last).toLower(), QLatin1String(label))));
        return member;
    }
    // Start and duration are in minutes, the start counted from midnight: 540 and 30 are 9:00 to
    // 9:30. The appointment has no location of its own; it gets one through its column, so column
    // A means North, B means South and C none.
    void appointment(const QDate &date, int start, int duration, int column, const CorvanStaff &member,
                     int status = 1)
    {
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO appointment (date, start_time, duration, schedule_column_id, staff_id, "
                "status, trash) VALUES ('%1', %2, %3, %4, %5, %6, false)")
                .arg(date.toString(Qt::ISODate))
                .arg(start)
                .arg(duration)
                .arg(column)
                .arg(*member.rowID)
                .arg(status)));
    }
    // Replaces the month of an earlier call, which makes references to that one invalid. The
    // returned reference holds until the next call or TearDown. The staff filter and the date are
    // both set before waiting, so the caller starts from a month whose queries have delivered.
    MonthViewController &makeMonth(const QDate &date, const std::optional<CorvanStaff> &filter)
    {
        month.reset(create<MonthViewController>());
        month->view()->resize(900, 620);
        month->view()->show();
        month->auxiliaryView()->resize(230, 620);
        month->auxiliaryView()->show();
        month->setCurrentStaff(filter);
        month->setCurrentDate(date);
        settle();
        return *month;
    }
    // One idle moment is not enough, since a change notice may still be on its way and start
    // another query. The 100 ms in between let the event loop take such notices, and the second
    // wait covers the queries they start.
    void settle()
    {
        CORVAN_TRY_VERIFY(!month->anyQueryPending());
        QTest::qWait(100);
        CORVAN_TRY_VERIFY(!month->anyQueryPending());
    }
    // "label|r,g,b" of each event row of the date, "-" for no colour.
    QStringList rows(const QDate &date) const
    {
        // Keeps the order in which the renderer holds the rows, so comparing the whole list also
        // checks the order of the locations.
        QStringList shown;
        for (const MonthObject &event : month->monthView()->renderer().eventsForDate(date))
            shown.append(plainSpaces(event.label) + QLatin1Char('|')
                         + (event.color ? QStringLiteral("%1,%2,%3")
                                              .arg(event.color->red())
                                              .arg(event.color->green())
                                              .arg(event.color->blue())
                                        : QStringLiteral("-")));
        return shown;
    }
    QString scalar(const QString &sql) { return database().scalar(sql); }
    // The colours as the locations store them.
    static QString rgb(float red, float green, float blue)
    {
        // Goes through QColor so the expected text gets the same rounding as the colour shown.
        // This matters for 0.1, which is 25.5 on a scale of 255 and not a whole step.
        const QColor color = QColor::fromRgbF(red, green, blue);
        return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
    }
    const QString red = rgb(0.8f, 0.1f, 0.1f), blue = rgb(0.1f, 0.3f, 0.8f);

    QTemporaryDir settingsFolder;
    // Points at the shared preferences and does not own them.
    InMemorySchedulingPreferences *preferences = nullptr;
    int north = 0, south = 0, columnA = 0, columnB = 0, columnC = 0;
    CorvanStaff kim, lee;
    // Reset in TearDown and not left to the fixture's destructor, which runs only after TearDown
    // has taken the login manager away.
    std::unique_ptr<MonthViewController> month;
    std::unique_ptr<OfficeCalendarViewController> office;
    // April 2041 starts on a Monday: the grid runs from Sunday 31 March to
    // Saturday 4 May.
    const QDate tuesday = QDate(2041, 4, 2);
};

} // namespace

TEST_F(MonthViewControllerTest, eachDayHasOneRowPerLocationForTheFilteredStaffInTheCurrentLanguage)
{
    // Kim's 9:00 to 9:30 and Lee's 10:00 to 11:00 share column A and so become one North row, from
    // the earliest start to the latest end with the count: "9:00 AM - 11:00 AM (2)".
    appointment(tuesday, 540, 30, columnA, kim);
    appointment(tuesday, 600, 60, columnA, lee);
    appointment(tuesday, 840, 30, columnB, kim);
    appointment(tuesday, 960, 30, columnC, kim);
    // Both left-out appointments lie outside the hours of the others, so counting one would show
    // in the label: this one would move North's start to 8:00 AM, the next would move South's end
    // to 6:30 PM.
    appointment(tuesday, 480, 30, columnA, kim, 7); // cancelled
    appointment(tuesday, 1080, 30, columnB, kim, 6); // rescheduled
    appointment(QDate(2041, 5, 3), 600, 45, columnB, lee); // shown in the grid's last row

    MonthViewController &controller = makeMonth(tuesday, std::nullopt);
    EXPECT_EQ(controller.monthView()->displayedDates().constFirst(), QDate(2041, 3, 31));
    EXPECT_EQ(controller.currentStaffString(), QStringLiteral("Select Staff"));
    EXPECT_EQ(controller.currentMonthYearString(), QStringLiteral("April 2041"));
    CORVAN_TRY_COMPARE(rows(tuesday),
                       (QStringList {"9:00 AM - 11:00 AM (2)|" + red, "2:00 PM - 2:30 PM (1)|" + blue,
                                     "4:00 PM - 4:30 PM (1)|-"}));
    EXPECT_EQ(rows(QDate(2041, 5, 3)), QStringList {"10:00 AM - 10:45 AM (1)|" + blue});
    Screenshots::saveLightAndDark(controller.view(), QStringLiteral("month-view"));

    // Without Lee, North shrinks from 9:00 - 11:00 (2) to 9:00 - 9:30 (1), and 3 May, where only
    // Lee has an appointment, loses its row.
    controller.setCurrentStaff(kim);
    CORVAN_TRY_COMPARE(rows(tuesday),
                       (QStringList {"9:00 AM - 9:30 AM (1)|" + red, "2:00 PM - 2:30 PM (1)|" + blue,
                                     "4:00 PM - 4:30 PM (1)|-"}));
    EXPECT_TRUE(rows(QDate(2041, 5, 3)).isEmpty());
    EXPECT_EQ(controller.currentStaffString(), QStringLiteral("Dr Kim"));

    // Another language: the rows are labelled again at once, from the rows
    // the query already delivered.
    const quint64 builds = controller.eventBuildCount();
    // The shared language is switched before the controller is told. The checks that follow do not
    // wait, because the new labels have to be there when the call returns.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("fr"));
    controller.setCurrentLanguageCode(QStringLiteral("fr"));
    EXPECT_GT(controller.eventBuildCount(), builds);
    EXPECT_FALSE(controller.anyQueryPending());
    EXPECT_EQ(rows(tuesday).constFirst(), "09:00 - 09:30 (1)|" + red);
    EXPECT_EQ(controller.currentMonthYearString().toLower(), QStringLiteral("avril 2041"));
    // The language is shared by the whole process, so it is set back for whatever runs next.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
}

TEST_F(MonthViewControllerTest, anotherWorkstationsNoteAndAppointmentAppear)
{
    MonthViewController &controller = makeMonth(tuesday, std::nullopt);
    const QDate day(2041, 4, 10);
    EXPECT_TRUE(rows(day).isEmpty());
    OtherWorkstation workstation(database());
    // Written over its own connection, so the controller can learn of it only through the
    // database. The appointment names no staff member, which the unfiltered month still shows: 570
    // plus 30 minutes in column B gives South's 9:30 to 10:00. The note comes with a whole date
    // row, hours included.
    ASSERT_TRUE(workstation.exec(
        QStringLiteral(
            "INSERT INTO appointment (date, start_time, duration, schedule_column_id, status, trash) "
            "VALUES ('2041-04-10', 570, 30, %1, 2, false);"
            "INSERT INTO schedule_date_info (date, open_time, close_time, is_closed, notes) "
            "VALUES ('2041-04-10', 480, 1020, false, 'Inventory day')")
            .arg(columnB)))
        << workstation.errorMessage().toStdString();
    CORVAN_TRY_COMPARE(rows(day), QStringList {"9:30 AM - 10:00 AM (1)|" + blue});
    CORVAN_TRY_COMPARE(controller.monthView()->notesForDate(day),
                       std::optional(QStringLiteral("Inventory day")));
    // Removed there, gone here.
    ASSERT_TRUE(workstation.exec(QStringLiteral("UPDATE schedule_date_info SET notes = NULL WHERE date = "
                                                "'2041-04-10'")));
    // A note set to NULL has to arrive as no value at all, not as an empty text.
    CORVAN_TRY_COMPARE(controller.monthView()->notesForDate(day), std::nullopt);
}

TEST_F(MonthViewControllerTest, aSelectedDateIsStoredOnceAndItsNoteIsKeptWhenItCannotBeWritten)
{
    // Made before the controller so that every alert of the test is recorded and none waits for a
    // user.
    ScriptedAlertPresenter alerts;
    MonthViewController &controller = makeMonth(tuesday, kim);
    const QDate day(2041, 4, 16);
    const QString stored =
        QStringLiteral("SELECT count(*) FROM schedule_date_info WHERE date = '2041-04-16'");
    EXPECT_EQ(scalar(stored), QStringLiteral("0"));
    controller.setCurrentDate(day);
    EXPECT_EQ(controller.monthView()->selectedDate(), day);
    CORVAN_TRY_COMPARE(controller.selectedDateNoteString(),
                       std::optional(QStringLiteral("No Notes Entered")));
    // Waiting until all is quiet before counting gives a second insert the time to show up; the
    // count must still be 1.
    settle();
    EXPECT_EQ(scalar(stored), QStringLiteral("1"));
    EXPECT_TRUE(controller.selectedDateNoteIsDimmed());
    EXPECT_TRUE(controller.notesButton()->isEnabled());

    // Written through the editor, trimmed; blanks store no note.
    const auto edit = [&](const QString &text) {
        controller.showNotesEditorPopover(controller.notesButton());
        TextEditorPopoverController *editor = controller.textEditorPopoverController();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return;
        // Return code 1 stores the editor's text; 0, used at the end of this test, closes it and
        // leaves the stored note alone.
        editor->setStringValue(text);
        editor->closeWithReturnCode(1);
    };
    edit(QStringLiteral("  Staff meeting \t"));
    CORVAN_TRY_COMPARE(controller.noteLabel()->text(), QStringLiteral("Staff meeting"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT notes FROM schedule_date_info WHERE date = '2041-04-16'")),
              QStringLiteral("Staff meeting"));
    CORVAN_TRY_COMPARE(controller.monthView()->notesForDate(day),
                       std::optional(QStringLiteral("Staff meeting")));
    EXPECT_FALSE(controller.selectedDateNoteIsDimmed());
    Screenshots::saveLightAndDark(controller.auxiliaryView(), QStringLiteral("month-side-area"));
    edit(QStringLiteral("   "));
    CORVAN_TRY_COMPARE(controller.noteLabel()->text(), QStringLiteral("No Notes Entered"));
    // Three blanks are trimmed to nothing and must be stored as NULL, not as an empty text. The
    // database returns a true boolean as "t".
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT notes IS NULL FROM schedule_date_info WHERE date = '2041-04-16'")),
        QStringLiteral("t"));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // Another workstation writes first: the guarded update finds the row
    // changed, the alert says so, and the editor opens again with the text.
    OtherWorkstation workstation(database());
    // The editor has to be open before the other workstation writes, so that its text is based on
    // the note as it was then, which is none.
    controller.showNotesEditorPopover(controller.notesButton());
    TextEditorPopoverController *editor = controller.textEditorPopoverController();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(workstation.exec(
        QStringLiteral("UPDATE schedule_date_info SET notes = 'Theirs' WHERE date = '2041-04-16'")));
    // Queued before the editor closes, because the alert comes up within closeWithReturnCode and
    // needs its answer ready.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    editor->setStringValue(QStringLiteral("Mine"));
    editor->closeWithReturnCode(1);
    // Ends the test on any other count, since the next line reads the first alert and the list
    // must not be empty there.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().constFirst().messageText, QStringLiteral("Execution Error"));
    CORVAN_TRY_VERIFY(editor->popover() && editor->popover()->isVisible());
    EXPECT_EQ(editor->stringValue(), QStringLiteral("Mine"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT notes FROM schedule_date_info WHERE date = '2041-04-16'")),
              QStringLiteral("Theirs"));
    // Giving up the edit lets the side area show what is stored, which is the other workstation's
    // note.
    editor->closeWithReturnCode(0);
    CORVAN_TRY_COMPARE(controller.noteLabel()->text(), QStringLiteral("Theirs"));
}

// The controller's own note stays in the side area until a run of the
// selected date's query sent after the write delivers: neither the rows
// delivered before the write nor a requery's run computed before it put
// back the note it replaced, and the next note, guarded by the one shown, is
// stored rather than refused.
TEST_F(MonthViewControllerTest, itsOwnNoteIsKeptUntilARunSentAfterTheWriteDelivers)
{
    ScriptedAlertPresenter alerts;
    MonthViewController &controller = makeMonth(tuesday, kim);
    const QDate day(2041, 4, 16);
    controller.setCurrentDate(day);
    CORVAN_TRY_COMPARE(controller.selectedDateNoteString(),
                       std::optional(QStringLiteral("No Notes Entered")));
    settle();
    OtherWorkstation workstation(database());
    const QString storedNote =
        QStringLiteral("SELECT notes FROM schedule_date_info WHERE date = '2041-04-16'");
    // The cases run in order on the same stored row, the second starting from the note the first
    // one left. All four notes differ, so each first write of a note is a real change.
    struct Case
    {
        const char *name;
        // Queues a run of the selected date's query before the write.
        bool requery;
        QString note, nextNote;
    };
    const Case cases[] = {
        {"rows delivered before the write", false, QStringLiteral("Staff meeting"),
         QStringLiteral("Staff meeting at 10")},
        {"a requery computed before the write", true, QStringLiteral("Staff meeting at 11"),
         QStringLiteral("Staff meeting at 12")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // The run is queued before the hold and the write, so what it computes can still carry the
        // old note.
        if (each.requery)
            controller.refreshInterface();
        EngineHold engine(workstation, database(), *source().queriesInstance());
        ASSERT_TRUE(engine.hold());
        EXPECT_TRUE(controller.writeNotes(each.note));
        // Deliveries already waiting in the event queue are handled now, while the engine is held.
        // This gives older rows their chance to replace the note, and the check after it does not
        // wait: the label must still show the new text.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(controller.noteLabel()->text(), each.note);
        // The note shown again: nothing to write, and the date keeps its
        // whole row (its hours with it).
        EXPECT_TRUE(controller.writeNotes(each.note));
        // Ends the test if the date has no row, since the next line looks inside the optional.
        ASSERT_TRUE(controller.selectedDateInfo().has_value());
        EXPECT_TRUE(controller.selectedDateInfo()->openTime.has_value());
        // This write is guarded by the note shown. Had the label or the controller fallen back to
        // the older note, the guard would not match the stored row, and the write would be refused
        // with an alert.
        EXPECT_TRUE(controller.writeNotes(each.nextNote));
        EXPECT_EQ(scalar(storedNote), each.nextNote);
        EXPECT_TRUE(alerts.alerts().isEmpty());
        EXPECT_TRUE(engine.release());
        // The runs sent after the writes bring the note to the day cell and
        // keep it in the side area.
        CORVAN_TRY_COMPARE(controller.monthView()->notesForDate(day), std::optional(each.nextNote));
        // Waits for the controller's queries and the hold's own one, so no late run can change the
        // label after the last check or reach into the next case.
        CORVAN_TRY_VERIFY(!controller.anyQueryPending() && !engine.query()->pending());
        EXPECT_EQ(controller.noteLabel()->text(), each.nextNote);
    }
}

TEST_F(MonthViewControllerTest, theMonthPrintsOneStaffMembersAppointmentsOnOneLandscapePage)
{
    appointment(tuesday, 540, 30, columnA, kim);
    appointment(tuesday, 840, 30, columnB, kim);
    appointment(QDate(2041, 4, 25), 600, 30, columnC, kim);
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, "
                                               "is_closed, notes) VALUES ('2041-04-09', 480, 1020, false, "
                                               "'Closed at noon')")));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("month.pdf"));
    PDFPrintPanel panel(path);

    // Without a staff member the command is disabled and says why.
    MonthViewController &controller = makeMonth(tuesday, std::nullopt);
    EXPECT_FALSE(controller.printButton()->isEnabled());
    EXPECT_EQ(controller.printButton()->toolTip(), QStringLiteral("No Staff Selected"));
    // The command is also called directly, past the disabled button: it has to refuse by itself
    // and never get to the panel.
    EXPECT_FALSE(controller.printDocument());
    EXPECT_EQ(panel.runs, 0);

    // The user and the printed staff member differ on purpose, so "Dr Kim" as the subject and "by
    // Dr Lee" in the footer line cannot be mistaken for each other.
    preferences->setCurrentUserStaff(lee);
    controller.setCurrentStaff(kim);
    // Printing waits until Tuesday's two rows, North and South, and the note of 9 April are on the
    // screen, because the PDF's text is searched for them.
    CORVAN_TRY_COMPARE(rows(tuesday).size(), 2);
    CORVAN_TRY_VERIFY(controller.monthView()->notesForDate(QDate(2041, 4, 9)).has_value());
    EXPECT_TRUE(controller.printButton()->isEnabled());
    ASSERT_TRUE(controller.printDocument());
    EXPECT_EQ(panel.runs, 1);

    EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}).exitCode, 0);
    const QString info = runTool(QStringLiteral("pdfinfo"), {path}).output;
    // The line end in the pattern matters: without it "Pages: 12" would match as well.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << qPrintable(info);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    ASSERT_TRUE(size.hasMatch()) << qPrintable(info);
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "not landscape";
    // The line breaks and runs of blanks that pdftotext puts between pieces of text are folded
    // into single blanks, so a label can be found wherever the page broke it.
    const QString text =
        plainSpaces(runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).output).simplified();
    for (const QString &expected :
         {QStringLiteral("April 2041"), QStringLiteral("Dr Kim"), QStringLiteral("Closed at noon"),
          QStringLiteral("North"), QStringLiteral("South"), QStringLiteral("31"), QStringLiteral("30"),
          QStringLiteral("Printed "), QStringLiteral(" by Dr Lee")})
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << " not in: " << qPrintable(text);
    // The same rows as the screen.
    for (const QDate &date : {tuesday, QDate(2041, 4, 25)})
        for (const MonthObject &event : controller.monthView()->renderer().eventsForDate(date))
            EXPECT_TRUE(text.contains(plainSpaces(event.label))) << qPrintable(event.label);

    // The page as it prints, pictured; the margins are the paper's
    // imageable area.
    MonthViewPrinter printer;
    // A printer used directly, without the panel, takes the month from the view on the screen and
    // the staff member by row ID.
    printer.setMonthView(controller.monthView());
    printer.setStaffID(*kim.rowID);
    EXPECT_EQ(printer.staffString(), QStringLiteral("Dr Kim"));
    EXPECT_EQ(printer.monthStyle().backgroundStyle, 1u);
    EXPECT_FALSE(printer.monthStyle().showsMonth);
    // The date selected on the screen is not carried over to the printed month.
    EXPECT_EQ(printer.monthRenderer().selectedDate(), std::nullopt);
    // 792 by 612 points is a letter page on its side, 11 by 8.5 inches at 72 points each. The
    // resolution set below is the same in dots per metre: 72 / 0.0254 is about 2835.
    QImage page(792, 612, QImage::Format_ARGB32);
    page.fill(Qt::white);
    // At 72 dots per inch, as the printer draws it.
    page.setDotsPerMeterX(2835);
    page.setDotsPerMeterY(2835);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&page);
        printer.paintPage(painter, QRectF(18, 18, 756, 576));
    }
    Screenshots::saveImage(page, QStringLiteral("month-printout"));
    // Each margin is what the imageable area leaves free on its side: 18 at the left and top, 792
    // - 18 - 756 = 18 at the right and 612 - 18 - 576 = 18 at the bottom.
    EXPECT_EQ(MonthViewPrinter::imageableMargins(QSizeF(792, 612), QRectF(18, 18, 756, 576)),
              QMarginsF(18, 18, 18, 18));
    // An ID that belongs to no staff member gives an empty name and not the one set before.
    printer.setStaffID(999999);
    EXPECT_EQ(printer.staffString(), QString());
}

TEST_F(MonthViewControllerTest, theAppointmentListShowsTheDaysOfTheMonthWithoutItsNeighbours)
{
    // The grid shows 31 March and 1 to 4 May beside April; only April's
    // appointments are listed, whoever the month is filtered to.
    appointment(QDate(2041, 3, 31), 540, 30, columnA, kim);
    // The first and the last day of April are the edges of the range. The one on the 30th is Lee's
    // while the month is filtered to Kim, so it is listed only if the list ignores the filter.
    appointment(QDate(2041, 4, 1), 540, 30, columnA, kim);
    appointment(QDate(2041, 4, 30), 600, 30, columnB, lee);
    appointment(QDate(2041, 5, 2), 540, 30, columnA, kim);
    MonthViewController &controller = makeMonth(tuesday, kim);
    auto *panel = KRWindowController::sharedInstance<AppointmentListSummaryPanelController>();
    AppointmentListSummaryTableViewController *list = panel->appointmentListSummaryTableViewController();
    // The panel is a shared instance that outlives the test. The guard also runs when an ASSERT
    // leaves early, so no open sheet and no dates are left for the next test.
    const auto closePanel = qScopeGuard([&] {
        if (panel->window()->isVisible())
            panel->closeWithCode(0);
        list->setDatesToFetch({});
    });

    EXPECT_EQ(controller.appointmentListButton()->text(), QStringLiteral("Appointment Day Sheet"));
    QTest::mouseClick(controller.appointmentListButton(), Qt::LeftButton);
    CORVAN_TRY_VERIFY(panel->window()->isVisible());
    EXPECT_TRUE(panel->isSheet());
    EXPECT_EQ(panel->window()->parentWidget(), controller.view()->window());
    QList<QDate> april;
    for (int day = 1; day <= 30; ++day)
        april.append(QDate(2041, 4, day));
    // All thirty days are asked for, including those without appointments.
    EXPECT_EQ(panel->datesToFetch(), april);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(int(list->items().size()), 2, 15000);
    QList<QDate> listed;
    for (const std::shared_ptr<KRDataObject> &object : list->items())
        listed.append(
            std::static_pointer_cast<AppointmentListSummaryTableViewController::Row>(object)->groupDate());
    // Sorted because this test checks which days are listed, not the order of the rows.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, QList<QDate>({QDate(2041, 4, 1), QDate(2041, 4, 30)}));
    panel->closeWithCode(0);

    // A month further on lists that month's days.
    controller.setCurrentDate(QDate(2041, 6, 15));
    // June has 30 days as April does, so the count alone would not show a list left on April; the
    // first and last day do.
    EXPECT_EQ(controller.daysOfTheMonth().size(), 30);
    EXPECT_EQ(controller.daysOfTheMonth().first(), QDate(2041, 6, 1));
    EXPECT_EQ(controller.daysOfTheMonth().last(), QDate(2041, 6, 30));
}

TEST_F(MonthViewControllerTest, theOfficeCalendarsAppointmentListListsWhatItsModeShows)
{
    office.reset(create<OfficeCalendarViewController>());
    office->view()->resize(1200, 760);
    office->view()->show();
    office->setCurrentDate(tuesday);
    auto *panel = KRWindowController::sharedInstance<AppointmentListSummaryPanelController>();
    const auto closePanel = qScopeGuard([&] {
        if (panel->window()->isVisible())
            panel->closeWithCode(0);
        panel->appointmentListSummaryTableViewController()->setDatesToFetch({});
    });
    // The week runs from Sunday to Saturday and here crosses into April. It must keep 31 March,
    // which the month's list leaves out.
    QList<QDate> week, april;
    for (QDate day(2041, 3, 31); day <= QDate(2041, 4, 6); day = day.addDays(1))
        week.append(day);
    for (int day = 1; day <= 30; ++day)
        april.append(QDate(2041, 4, day));
    const struct
    {
        quint64 mode;
        QList<QDate> dates;
    } cases[] = {{OfficeCalendarViewController::DayMode, {tuesday}},
                 {OfficeCalendarViewController::WeekMode, week},
                 {OfficeCalendarViewController::MonthMode, april}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.mode);
        office->setCalendarMode(each.mode);
        // The button of the side area shown sends the calendar's command.
        QAbstractButton *button =
            each.mode == OfficeCalendarViewController::MonthMode
                ? static_cast<QAbstractButton *>(office->monthViewController()->appointmentListButton())
                : office->gridViewController()->appointmentListButton();
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        CORVAN_TRY_VERIFY(panel->window()->isVisible());
        EXPECT_EQ(panel->window()->parentWidget(), office->view()->window());
        EXPECT_EQ(panel->datesToFetch(), each.dates);
        panel->closeWithCode(0);
        // The panel has to be gone before the next mode is tried, or its visibility would say
        // nothing about the next click.
        CORVAN_TRY_VERIFY(!panel->window()->isVisible());
    }
    // Another mode lists nothing.
    office->setCalendarMode(0);
    office->showAppointmentList();
    // Gives a panel that was wrongly asked for the chance to open before the check.
    QApplication::processEvents();
    EXPECT_FALSE(panel->window()->isVisible());
}

TEST_F(MonthViewControllerTest, theOfficeCalendarsMonthFollowsClicksAndADoubleClickOpensTheDay)
{
    appointment(tuesday, 540, 30, columnA, kim);
    preferences->setCurrentUserStaff(kim);
    office.reset(create<OfficeCalendarViewController>());
    office->view()->resize(1200, 760);
    office->view()->show();
    office->setCurrentDate(tuesday);
    QAbstractButton *monthButton = office->modeButton(OfficeCalendarViewController::MonthMode);
    ASSERT_TRUE(monthButton->isEnabled());
    monthButton->click();
    // Choosing the mode by its button also stores it as the user's preference: 3 is the month, as
    // 1 is the single day at the end of this test.
    EXPECT_EQ(preferences->calendarModePreference(), 3u);
    MonthViewController *controller = office->monthViewController();
    EXPECT_EQ(office->currentMainView(), controller->view());
    EXPECT_EQ(office->currentAuxiliaryView(), controller->auxiliaryView());
    MonthView *view = controller->monthView();
    EXPECT_EQ(view->selectedDate(), tuesday);
    CORVAN_TRY_COMPARE(view->renderer().eventsForDate(tuesday).size(), 1);
    CORVAN_TRY_VERIFY(controller->locationListView()->allCorvanLocations().has_value());
    EXPECT_EQ(controller->locationListView()->allCorvanLocations()->size(), 2);
    Screenshots::saveLightAndDark(office->view(), QStringLiteral("office-calendar-month"));

    // Finds the middle of a date's cell from its place in the grid. The date must be one the grid
    // shows, since indexOf gives -1 for any other.
    const auto centre = [view](const QDate &date) {
        return view->renderer()
            .cellRect(view->displayedDates().indexOf(date), view->monthLayout())
            .center()
            .toPoint();
    };
    // A grey day of the next month: selected and looked at, the month stays.
    const QDate may(2041, 5, 2);
    QTest::mouseClick(view, Qt::LeftButton, {}, centre(may));
    EXPECT_EQ(office->currentDate(), may);
    EXPECT_EQ(view->selectedDate(), may);
    // The view keeps two dates: the current one decides which month is shown, the selected one is
    // the day marked. The click moves only the second.
    EXPECT_EQ(view->currentDate(), tuesday);
    EXPECT_EQ(controller->currentMonthYearString(), QStringLiteral("April 2041"));
    // Ahead a month: June, with the date selected.
    office->stepAhead();
    EXPECT_EQ(office->currentDate(), QDate(2041, 6, 2));
    EXPECT_EQ(view->currentDate(), QDate(2041, 6, 2));
    EXPECT_EQ(view->selectedDate(), QDate(2041, 6, 2));
    // Twice back, from 2 June over 2 May to 2 April, so that April is shown again and Tuesday has
    // a cell to click on.
    office->stepBack();
    office->stepBack();

    // A double click opens the single day on that date.
    // Sent as the window system delivers it: press, release, double
    // click, release.
    ulong time = 10000000;
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const QPointF point(centre(tuesday));
        // The last but one argument is the buttons still held down after the event, which for a
        // release is none.
        QMouseEvent event(type, point, view->mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // Each event is 50 ms after the one before, close enough together to count as one double
        // click.
        event.setTimestamp(time += 50);
        QApplication::sendEvent(view, &event);
    }
    EXPECT_EQ(office->calendarMode(), 1u);
    EXPECT_EQ(office->currentDate(), tuesday);
    EXPECT_EQ(office->currentMainView(), office->gridViewController()->view());
}

// The arrows from the 29th land on days the grid of the month before or
// after also shows (Sunday, November 29 opens December's grid, Tuesday,
// December 29 closes January's): the month shown, its title, its side area
// and the days its list and printout take are the chosen date's, every time.
TEST_F(MonthViewControllerTest, theArrowsShowTheMonthOfTheChosenDateFromTheTwentyNinth)
{
    office.reset(create<OfficeCalendarViewController>());
    office->view()->resize(1200, 760);
    office->view()->show();
    office->setCalendarMode(OfficeCalendarViewController::MonthMode);
    office->setCurrentDate(QDate(2026, 12, 29));
    MonthViewController *controller = office->monthViewController();
    MonthView *view = controller->monthView();
    struct Step
    {
        void (OfficeCalendarViewController::*arrow)();
        QDate date;
        QString title;
    };
    // Each step starts where the one before ended, so the months are entered from both sides:
    // November from December and from October, December from November and from January.
    const Step steps[] = {
        {&OfficeCalendarViewController::stepBack, QDate(2026, 11, 29), QStringLiteral("November 2026")},
        {&OfficeCalendarViewController::stepAhead, QDate(2026, 12, 29), QStringLiteral("December 2026")},
        {&OfficeCalendarViewController::stepAhead, QDate(2027, 1, 29), QStringLiteral("January 2027")},
        {&OfficeCalendarViewController::stepBack, QDate(2026, 12, 29), QStringLiteral("December 2026")},
        {&OfficeCalendarViewController::stepBack, QDate(2026, 11, 29), QStringLiteral("November 2026")},
        {&OfficeCalendarViewController::stepBack, QDate(2026, 10, 29), QStringLiteral("October 2026")},
        {&OfficeCalendarViewController::stepAhead, QDate(2026, 11, 29), QStringLiteral("November 2026")},
    };
    for (const Step &step : steps) {
        (office.get()->*step.arrow)();
        const QString at = step.date.toString(Qt::ISODate);
        EXPECT_EQ(office->currentDate(), step.date) << at.toStdString();
        EXPECT_EQ(view->selectedDate(), step.date) << at.toStdString();
        // Ends the test if the view has no date, since the next line looks inside the optional.
        ASSERT_TRUE(view->currentDate().has_value()) << at.toStdString();
        EXPECT_EQ(view->currentDate()->month(), step.date.month()) << at.toStdString();
        // Compared as standard strings, which the test framework prints readably when they differ.
        EXPECT_EQ(controller->monthLabel()->text().toStdString(), step.title.toStdString())
            << at.toStdString();
        const QList<QDate> days = controller->daysOfTheMonth();
        ASSERT_FALSE(days.isEmpty()) << at.toStdString();
        EXPECT_EQ(days.constFirst(), QDate(step.date.year(), step.date.month(), 1)) << at.toStdString();
    }
    // Opened again on the 29th after a month elsewhere: that month.
    office->setCalendarMode(OfficeCalendarViewController::DayMode);
    // The dates change while the month is out of sight. January 2027's grid begins on 27 December
    // and so also shows the 29th; a month that stayed put because the date is in its grid would be
    // titled January.
    office->setCurrentDate(QDate(2027, 1, 29));
    office->setCurrentDate(QDate(2026, 12, 29));
    office->setCalendarMode(OfficeCalendarViewController::MonthMode);
    EXPECT_EQ(controller->monthLabel()->text().toStdString(), "December 2026");
    EXPECT_EQ(view->currentDate()->month(), 12);
}

// A date set on the grid itself, as booking a free slot or showing an
// appointment from a list does: the calendar's date button, its month and
// its arrows go on from that date, not from the one before.
TEST_F(MonthViewControllerTest, aDateSetOnTheGridBecomesTheCalendarsDate)
{
    office.reset(create<OfficeCalendarViewController>());
    office->view()->resize(1200, 760);
    office->view()->show();
    office->setCalendarMode(OfficeCalendarViewController::DayMode);
    office->setCurrentDate(tuesday);
    const QDate wednesday = tuesday.addDays(1);
    // The date goes to the grid's controller and not to the calendar, so the checks below hold
    // only if the grid passes it up.
    office->gridViewController()->setCurrentDate(wednesday, true);
    EXPECT_EQ(office->currentDate(), wednesday);
    EXPECT_EQ(office->dateButton()->dateValue().date(), wednesday);
    EXPECT_EQ(office->monthViewController()->selectedDate(), std::optional(wednesday));
    // In day mode a step is one day. From Wednesday, 3 April it leads to the 4th; from the date
    // before, the 2nd, it would end on the 3rd, so the result shows which date the arrow started
    // from.
    office->stepAhead();
    EXPECT_EQ(office->currentDate(), wednesday.addDays(1));
    EXPECT_EQ(office->gridViewController()->currentDate(), std::optional(wednesday.addDays(1)));
}
