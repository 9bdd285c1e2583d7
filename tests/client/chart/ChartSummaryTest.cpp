// The chart summary on the server: its texts for a patient with
// appointments around today, balances, habits, allergies and guarantors,
// following another workstation; and its editors, which write only on OK
// and only over the row as read when they opened.

#include "ChartScreenTest.h"
#include "ContactsTestHost.h"
#include "DarkPalette.h"
#include "Screenshots.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "chart/HabitsEditorPopoverController.h"
#include "chart/HabitsEditorViewController.h"
#include "chart/PersonInfoSummaryHost.h"
#include "chart/PersonInfoSummaryViewController.h"
#include "contacts/ContactPermissions.h"
#include "contacts/TextEditorPopoverController.h"
#include "ui/ColoredBackingView.h"
#include "ui/ResizingPopover.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;

// Records what the page asks of the program around it.
class RecordingSummaryHost : public PersonInfoSummaryHost
{
public:
    void showPatientBillingView(QObject *) override { calls << "billing"; }
    void showOfficeCalendarView(QObject *) override { calls << "calendar"; }
    void showPatientHistoryView(QObject *) override { calls << "history"; }
    void showAppointment(const CorvanAppointment &appointment) override
    {
        // An appointment without a row ID is recorded as "appointment 0", which then fails the
        // comparison with the inserted row's ID.
        calls << QStringLiteral("appointment %1").arg(appointment.rowID.value_or(0));
    }
    void selectLastPatientBillingRow() override { calls << "last billing row"; }
    void selectLastPatientEventRow() override { calls << "last event row"; }
    // Holds one word per request in the order they came, so a test can compare the whole sequence
    // at once and notice a missing, extra or swapped call.
    QStringList calls;
};

// Puts one summary page on screen for each test and wires it to a recording host and to staff
// rights. A test inserts its people through the other workstation, calls show() with a row ID, and
// then reads the page's strings or drives its editors, checking the stored columns through
// column() and value().
class ChartSummaryTest : public ChartScreenTest
{
protected:
    void SetUp() override
    {
        // No table is emptied here, so rows of earlier tests may still be there. The tests
        // therefore look only at the people they insert themselves, by row ID.
        SetUpWithEmptyTables({});
        // A failed ASSERT in the helper returns from the helper alone. Without this check the page
        // would be built with no published data layer behind it.
        if (HasFatalFailure())
            return;
        // The host is set before the page exists and withdrawn after the page is deleted, so the
        // page has it for its whole life.
        PersonInfoSummaryHost::setShared(&host);
        page = create<PersonInfoSummaryViewController>();
        page->view()->resize(560, 900);
        page->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page->view()));
    }
    void TearDown() override
    {
        // The page goes first, while the host, the other workstation and the screen test's setup
        // still stand. If SetUp stopped early the pointer is null and the delete does nothing.
        delete page.data();
        PersonInfoSummaryHost::setShared(nullptr);
        ChartScreenTest::TearDown();
    }

    // Shows the patient and waits for every query.
    void show(int rowID, bool allergiesConfirmed = false)
    {
        // Only the ID and the confirmation are filled in; the texts have to come from the page's
        // own queries. The confirmation is read from this record, as the inserted rows never set
        // it.
        CorvanPerson person;
        person.rowID = rowID;
        person.allergiesConfirmed = allergiesConfirmed;
        page->setCurrentPerson(person);
        // Both conditions are needed: the queries must have been answered and the person's row
        // must have arrived. A timeout here ends show() with a fatal failure but does not by
        // itself return from the calling test.
        ASSERT_TRUE(waitFor([&] { return page->allQueriesAnswered() && page->fetchedPerson(); }));
    }
    // Reads one column of a person as text. A null comes back as the word NULL, so a test can tell
    // a column with nothing stored from one that holds an empty string.
    QString column(int person, const char *name)
    {
        return value(QStringLiteral("SELECT coalesce(%1::text, 'NULL') FROM person WHERE row_id = %2")
                         .arg(QLatin1String(name))
                         .arg(person));
    }
    // An ISO date counted from today, so day(-1) is yesterday and day(3) is three days ahead.
    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString(Qt::ISODate); }
    // Start times are minutes after midnight: 10 * 60 is ten in the morning and 8 is eight minutes
    // past midnight. The defaults give an appointment that counts as a coming one; status 6 or 7,
    // or the trash flag, takes it out.
    int appointment(int person, int dayOffset, int startMinutes, int status = 1, bool trash = false)
    {
        return insert(
            QStringLiteral("INSERT INTO appointment (patient_id, date, start_time, duration, status, "
                           "trash) VALUES (%1, '%2', %3, 30, %4, %5)")
                .arg(person)
                .arg(day(dayOffset))
                .arg(startMinutes)
                .arg(status)
                .arg(trash ? "true" : "false"));
    }

    RecordingSummaryHost host;
    // A staff member with access to the charts edits them.
    ContactsTestHost rights {ContactPermissions::Rights {true, false, true}};
    // A guarded pointer, which turns null if the page is destroyed before TearDown reaches it.
    QPointer<PersonInfoSummaryViewController> page;
};

TEST_F(ChartSummaryTest, ShowsThePatientsFactsAndFollowsTheOffice)
{
    // The guarantor is inserted first because the patient's row refers to this ID.
    const int guarantor = insert("INSERT INTO person (name_first, name_last) VALUES ('Gail', 'Payer')");
    const int patient =
        insert(QStringLiteral("INSERT INTO person (name_last, medications, allergies, smoker, "
                              "alcohol, other_guarantor_id) VALUES ('Summarytest', "
                              "'Aspirin 100 mg', '  \t ', 1, 2, %1)")
                   .arg(guarantor));
    const int yesterday = appointment(patient, -1, 10 * 60);
    // Early today: still the one to come to, whatever the hour now. The
    // cancelled, rescheduled and trashed ones before it bring nobody in.
    appointment(patient, 0, 1, 7);
    // Minutes 1, 2 and 3 all lie before the valid appointment at minute 8. If one of these rows
    // were counted, it would be found as the next appointment in place of today's.
    appointment(patient, 0, 2, 6);
    appointment(patient, 0, 3, 1, true);
    const int today = appointment(patient, 0, 8);
    appointment(patient, 3, 9 * 60);
    // The taxes count per unit: (10 + 1 + 0) * 2 gives the 22.00 expected below, where taxing the
    // line once would give 21.00.
    insert(QStringLiteral("INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units) "
                          "VALUES (%1, 10, 1, 0, 2)")
               .arg(patient));

    show(patient, true);
    EXPECT_EQ(page->noteString(), "No Notes Entered");
    EXPECT_EQ(page->medicationsString(), "Aspirin 100 mg");
    for (const QString &text :
         {page->familyHistoryString(), page->medicalHistoryString(), page->surgicalHistoryString()})
        EXPECT_EQ(text, "Unknown");
    // Blank allergies are none; the shown record says they were confirmed.
    EXPECT_EQ(page->allergiesString(), "No Allergies");
    // The codes become words: smoker 1 is No, alcohol 2 is On Occasion, and the drug use left out
    // of the insert is Unknown.
    EXPECT_EQ(page->habitsString(), "Smoker: No\nAlcohol Use: On Occasion\nDrug Use: Unknown");
    EXPECT_EQ(page->usInsuranceSettingsString(), "Other Guarantor: Gail Payer");
    EXPECT_EQ(page->latestEventDateString(), "Create New History Entry");
    ASSERT_TRUE(page->nextAppointment());
    EXPECT_EQ(page->nextAppointment()->rowID, today);
    ASSERT_TRUE(page->previousAppointment());
    EXPECT_EQ(page->previousAppointment()->rowID, yesterday);
    // Eight minutes past midnight reads 12:08 on a twelve-hour clock and 00:08 on a
    // twenty-four-hour one, and either is accepted.
    EXPECT_TRUE(page->nextAppointmentString().contains(QStringLiteral("12:08"))
                || page->nextAppointmentString().contains(QStringLiteral("00:08")))
        << page->nextAppointmentString().toStdString();
    // The caption and the amount are checked apart, which leaves the currency's form between them
    // open.
    EXPECT_TRUE(page->receivablesBalanceString().startsWith(QStringLiteral("Receivables Balance: ")));
    EXPECT_TRUE(page->receivablesBalanceString().contains(QStringLiteral("22.00")))
        << page->receivablesBalanceString().toStdString();
    // The strings tested so far come from the controller; these two lines check that the widgets
    // show the same.
    EXPECT_EQ(page->sectionLabel(PersonInfoSummaryViewController::Habits)->text(), page->habitsString());
    EXPECT_EQ(page->receivablesBalanceButton()->text(), page->receivablesBalanceString());

    // Two of the buttons make two requests each: the calendar is opened before the appointment is
    // shown in it, and billing before its last row is selected. The history button makes one,
    // since this patient has no entry to select.
    page->nextAppointmentPressed(page->nextAppointmentButton());
    page->eventDatePressed(page->eventDateButton());
    page->receivablesBalancePressed(page->receivablesBalanceButton());
    EXPECT_EQ(host.calls, (QStringList {"calendar", QStringLiteral("appointment %1").arg(today), "history",
                                        "billing", "last billing row"}));

    // The module is switched on so that the insurance section is in the pictures and among the
    // visible sections before it is switched off further down.
    page->setInsuranceModuleEnabled(true);
    Screenshots::save(page->view(), "chart-summary");
    // The sections are backed in the palette's control background, light
    // and then dark.
    const auto backings = [this] {
        // Collecting into a set reduces equal colours to one entry, so comparing with a set of one
        // colour proves that no section differs.
        QSet<QRgb> colors;
        for (int section = 0; section < PersonInfoSummaryViewController::SectionCount; ++section)
            colors.insert(
                page->sectionView(PersonInfoSummaryViewController::Section(section))->backingColor().rgb());
        return colors;
    };
    EXPECT_EQ(backings(), QSet<QRgb> {page->view()->palette().color(QPalette::Base).rgb()});
    // The palette is changed on the page already shown, so the sections have to take the new
    // colour without being built again.
    page->view()->setPalette(darkPalette());
    EXPECT_EQ(backings(), QSet<QRgb> {darkPalette().color(QPalette::Base).rgb()});
    Screenshots::save(page->view(), "chart-summary-dark");
    page->setInsuranceModuleEnabled(false);
    // The page itself is on screen since SetUp, so a section that is not visible has been hidden
    // by the switch and not by its parent.
    EXPECT_FALSE(page->sectionView(PersonInfoSummaryViewController::USInsuranceSettings)->isVisible());

    // Another workstation's changes show without asking.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET note = 'Prefers mornings', smoker = 2, allergies = 'Latex' "
                       "WHERE row_id = %1; UPDATE appointment SET status = 7 WHERE row_id = %2; "
                       "INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units) "
                       "VALUES (%1, -2.5, 0, 0, 1)")
            .arg(patient)
            .arg(today)));
    // The changes touch three tables whose answers may arrive at different times, so one wait
    // covers them all. The balance goes from 22.00 to 22.00 - 2.50 = 19.50, and with status 7 on
    // today's appointment the one three days ahead becomes the next.
    ASSERT_TRUE(waitFor([&] {
        return page->noteString() == "Prefers mornings" && page->receivablesBalanceString().contains("19.50")
               && page->nextAppointment() && page->nextAppointment()->rowID != today;
    })) << page->receivablesBalanceString().toStdString();
    // The allergies and the smoker value were updated in the same row as the note, which has
    // already been waited for, so they need no wait of their own.
    EXPECT_EQ(page->allergiesString(), "Latex");
    EXPECT_TRUE(page->habitsString().startsWith(QStringLiteral("Smoker: Yes\n")));
    EXPECT_EQ(page->sectionLabel(PersonInfoSummaryViewController::Note)->text(), "Prefers mornings");

    // Unconfirmed and blank allergies are unknown; with nobody shown the
    // texts are empty.
    const int other = insert("INSERT INTO person (name_last) VALUES ('Summarytest')");
    // This person has no appointments, transactions or guarantor, so the page must drop the first
    // patient's values and show what stands for nothing. The previous appointment has no such text
    // and gives a null string.
    show(other, false);
    EXPECT_EQ(page->allergiesString(), "Unknown");
    EXPECT_EQ(page->nextAppointmentString(), "Book Appointment");
    EXPECT_TRUE(page->previousAppointmentString().isNull());
    EXPECT_EQ(page->usInsuranceSettingsString(), "Unknown");
    EXPECT_TRUE(page->receivablesBalanceString().contains(QStringLiteral("0.00")));
    // With no person, even the placeholders such as "No Notes Entered" must go, hence the test for
    // null strings and not for the default words.
    page->setCurrentPerson(std::nullopt);
    for (const QString &text : {page->noteString(), page->allergiesString(), page->medicationsString(),
                                page->nextAppointmentString(), page->latestEventDateString()})
        EXPECT_TRUE(text.isNull());
    EXPECT_TRUE(page->habitsString().isEmpty());
}

TEST_F(ChartSummaryTest, NoteEditorWritesOnlyOnOkAndOnlyOverWhatItRead)
{
    const int patient = insert("INSERT INTO person (name_last, note) VALUES ('Summarytest', 'First visit')");
    show(patient);
    QPushButton *noteButton = page->sectionButton(PersonInfoSummaryViewController::Note);

    // The editor and its content are fetched once and used for the rest of the test, because
    // opening the popover again reuses the same controllers.
    page->showNoteEditorPopover(noteButton);
    TextEditorPopoverController *editor = page->textEditorPopoverController();
    ASSERT_TRUE(editor && editor->popover() && editor->popover()->isShown());
    TextEditorViewController *content = editor->popoverTextEditorViewController();
    EXPECT_EQ(content->titleLabel()->text(), "Note");
    EXPECT_EQ(content->textView()->toPlainText(), "First visit");
    Screenshots::save(editor->popover(), "chart-summary-note-editor");

    // Another workstation edits the note while the popover is open: OK is
    // refused and said so, and the other workstation's note stands.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET note = 'Changed elsewhere' WHERE row_id = %1").arg(patient)));
    // The typing differs from both the text read at opening and the text now stored, so OK has
    // something to write and meets a row that has changed.
    content->textView()->setPlainText(QStringLiteral("Mine"));
    // The answer is queued before the click because the alert is raised and answered within
    // click().
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    content->acceptButton()->click();
    // A fatal check, since first() on an empty list would be invalid.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, "Execution Error");
    EXPECT_EQ(column(patient, "note"), "Changed elsewhere");
    // The page must have caught up before the editor is opened again, or the next edit would start
    // from the old note.
    ASSERT_TRUE(waitFor([&] { return page->noteString() == "Changed elsewhere"; }));

    // A click outside leaves the editor open with the typing; Escape closes
    // it without writing.
    page->showNoteEditorPopover(noteButton);
    ASSERT_TRUE(editor->popover()->isShown());
    content->textView()->setPlainText(QStringLiteral("Not meant"));
    // The position is relative to the popover, so negative coordinates lie above and to the left
    // of it.
    QTest::mouseClick(editor->popover(), Qt::LeftButton, {}, QPoint(-30, -30));
    ASSERT_TRUE(editor->popover() && editor->popover()->isShown());
    EXPECT_EQ(content->textView()->toPlainText(), "Not meant");
    QTest::keyClick(content->textView(), Qt::Key_Escape);
    // Closing may leave either no popover or a hidden one, and both count as closed.
    ASSERT_TRUE(waitFor([&] { return !editor->popover() || !editor->popover()->isShown(); }));
    EXPECT_EQ(column(patient, "note"), "Changed elsewhere");

    // OK stores the trimmed text; blanks store nothing at all; an unchanged
    // text sends nothing and raises no alert.
    const QList<QPair<QString, QString>> cases = {
        {"  Second visit \t", "Second visit"}, {" \t ", "NULL"}, {"", "NULL"}};
    // The cases build on each other: the first stores "Second visit", the second turns it into a
    // null, and the third types nothing over that null, which is the unchanged text.
    for (const auto &[typed, stored] : cases) {
        page->showNoteEditorPopover(noteButton);
        content->textView()->setPlainText(typed);
        content->acceptButton()->click();
        EXPECT_EQ(column(patient, "note"), stored) << typed.toStdString();
        // Waiting for the page keeps the next round from opening over an outdated row, which would
        // be refused. The name is captured by an initializer because a structured binding cannot
        // portably be captured by reference in a lambda.
        ASSERT_TRUE(waitFor([&, stored = stored] {
            return page->noteString() == (stored == "NULL" ? QStringLiteral("No Notes Entered") : stored);
        }));
    }
    // Still the one alert from the refused write at the start; none of the later saves has added
    // another.
    EXPECT_EQ(alerts.alerts().size(), 1);

    // The other texts use the same editor under their own titles and columns.
    page->showMedicalHistoryEditorPopover(
        page->sectionButton(PersonInfoSummaryViewController::MedicalHistory));
    EXPECT_EQ(content->titleLabel()->text(), "Medical History");
    EXPECT_TRUE(content->textView()->toPlainText().isEmpty());
    content->textView()->setPlainText(QStringLiteral("Asthma"));
    content->acceptButton()->click();
    // Read without waiting, so the write has to be finished by the time click() returns.
    EXPECT_EQ(column(patient, "history_medical"), "Asthma");
}

TEST_F(ChartSummaryTest, HabitsEditorHandsBackCodesAndGuardsItsWrite)
{
    // Only alcohol is given a code; smoker and drug use stay null, so the editor opens with both
    // set and unset habits.
    const int patient = insert("INSERT INTO person (name_last, alcohol) VALUES ('Summarytest', 3)");
    show(patient);
    QPushButton *button = page->sectionButton(PersonInfoSummaryViewController::Habits);
    page->showHabitsEditorPopover(button);
    HabitsEditorPopoverController *editor = page->habitsEditorPopoverController();
    ASSERT_TRUE(editor && editor->popover()->isShown());
    HabitsEditorViewController *content = editor->popoverHabitsEditorViewController();
    // An unset smoker value selects the unset choice and reads back as none.
    EXPECT_EQ(content->selectedValue(HabitsEditorViewController::Smoker), 0);
    // The view marks the unset choice as 0, while the controller hands the same choice back as no
    // value, so that a null and not a 0 is stored.
    EXPECT_FALSE(editor->smokerValue());
    EXPECT_EQ(editor->alcoholValue(), 3);
    // Each button's ID in its group is the code to store. The codes have gaps: 9 has a button,
    // while 5 has none and gives a null pointer.
    EXPECT_EQ(content->choices(HabitsEditorViewController::Drug)->button(9)->text(), "Other");
    EXPECT_FALSE(content->choices(HabitsEditorViewController::Drug)->button(5));
    Screenshots::save(editor->popover(), "chart-summary-habits-editor");

    // The three clicks cover a habit set for the first time, one taken back to unset and another
    // first setting, so a single OK has to write codes and a null together.
    content->choices(HabitsEditorViewController::Drug)->button(9)->click();
    content->choices(HabitsEditorViewController::Alcohol)->button(0)->click();
    content->choices(HabitsEditorViewController::Smoker)->button(2)->click();
    content->acceptButton()->click();
    // concat_ws leaves nulls out, so alcohol is given the word NULL to keep its place between the
    // slashes.
    EXPECT_EQ(value(QStringLiteral("SELECT concat_ws('/', smoker, coalesce(alcohol::text, 'NULL'), drug_use) "
                                   "FROM person WHERE row_id = %1")
                        .arg(patient)),
              "2/NULL/9");
    ASSERT_TRUE(waitFor([&] { return page->habitsString().startsWith(QStringLiteral("Smoker: Yes")); }));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A click outside leaves the choices as made. A stored code that no
    // choice shows comes back as it was when another habit is changed.
    ASSERT_TRUE(
        workstation->exec(QStringLiteral("UPDATE person SET drug_use = 6 WHERE row_id = %1").arg(patient)));
    // The editor works on the row as the page has it, so the foreign code must have arrived before
    // the popover opens.
    ASSERT_TRUE(waitFor([&] { return page->fetchedPerson() && page->fetchedPerson()->drugUse == 6; }));
    page->showHabitsEditorPopover(button);
    EXPECT_EQ(content->selectedValue(HabitsEditorViewController::Drug), 6);
    // No button is checked, yet the selected value is still 6: the view keeps the stored code
    // apart from its buttons.
    EXPECT_FALSE(content->choices(HabitsEditorViewController::Drug)->checkedButton());
    content->choices(HabitsEditorViewController::Alcohol)->button(2)->click();
    QTest::mouseClick(editor->popover(), Qt::LeftButton, {}, QPoint(-30, -30));
    ASSERT_TRUE(editor->popover() && editor->popover()->isShown());
    content->acceptButton()->click();
    // Alcohol has changed from null to 2, while smoker 2 and drug use 6 come back untouched. Had
    // the missing button been taken for unset, the last part would be absent.
    EXPECT_EQ(value(QStringLiteral("SELECT concat_ws('/', smoker, coalesce(alcohol::text, 'NULL'), drug_use) "
                                   "FROM person WHERE row_id = %1")
                        .arg(patient)),
              "2/2/6");
    // Lets the page read the saved row, so that the refusal below comes from the other
    // workstation's change and not from this one.
    ASSERT_TRUE(
        waitFor([&] { return page->habitsString().contains(QStringLiteral("Alcohol Use: On Occasion")); }));

    // Changed elsewhere while open: refused and said so.
    page->showHabitsEditorPopover(button);
    // This is committed after the popover has opened, so the editor still holds smoker 2 while the
    // row already has a null.
    ASSERT_TRUE(
        workstation->exec(QStringLiteral("UPDATE person SET smoker = NULL WHERE row_id = %1").arg(patient)));
    content->choices(HabitsEditorViewController::Smoker)->button(1)->click();
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    content->acceptButton()->click();
    EXPECT_EQ(alerts.alerts().size(), 1);
    // The null of the other workstation stands; a write that ignored the change would have left 1
    // here.
    EXPECT_EQ(column(patient, "smoker"), "NULL");
}

} // namespace

namespace {

// A text of only blanks reads as none; the note editor opens with the caret
// in its text.
TEST_F(ChartSummaryTest, BlankTextsReadAsNoneAndTheNoteEditorTakesTheTyping)
{
    // The doubled backslashes reach PostgreSQL as escapes in E'' strings, so the note holds five
    // real tabs and the medications a line break between two spaces.
    const int patient =
        insert("INSERT INTO person (name_last, note, medications) VALUES ('Summarytest', E'\\t\\t\\t\\t\\t', "
               "E' \\n ')");
    show(patient);
    EXPECT_EQ(page->noteString(), "No Notes Entered");
    EXPECT_EQ(page->sectionLabel(PersonInfoSummaryViewController::Note)->text(), "No Notes Entered");
    EXPECT_EQ(page->medicationsString(), "Unknown");

    QPushButton *noteButton = page->sectionButton(PersonInfoSummaryViewController::Note);
    page->showNoteEditorPopover(noteButton);
    TextEditorPopoverController *editor = page->textEditorPopoverController();
    ASSERT_TRUE(editor && editor->popover() && editor->popover()->isShown());
    TextEditorViewController *content = editor->popoverTextEditorViewController();
    // Focus arrives through the event loop after the popover is shown, so it is waited for and not
    // tested at once.
    ASSERT_TRUE(waitFor([&] { return content->textView()->hasFocus(); }));
    QTest::keyClicks(content->textView(), QStringLiteral("Call back"));
    // Trimmed before comparing, so the check holds whether or not the stored tabs are still around
    // the typed words.
    EXPECT_EQ(content->textView()->toPlainText().trimmed(), "Call back");
    Screenshots::saveLightAndDark(editor->popover(), "chart-summary-note-editor-typed");
    content->cancelButton()->click();
}

} // namespace
