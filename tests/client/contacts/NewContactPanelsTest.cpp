// The new person and new contact panels: when they may accept, what they
// store, the duplicate confirmation asked before any transaction, keeping a
// listed person, and a failed phone that undoes the whole panel and keeps
// what was typed.

#include "ContactScreenTest.h"
#include "Screenshots.h"
#include "ScriptedStaffPicker.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactDetailAccess.h"
#include "contacts/ContactDuplicatesConfirmationPanelController.h"
#include "contacts/ContactDuplicatesTableViewController.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactPickerButton.h"
#include "contacts/ContactPickerPopoverController.h"
#include "contacts/ContactPickerViewController.h"
#include "contacts/NewContactPanelController.h"
#include "contacts/NewPersonPanelController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"
#include "ui/ConnectionAware.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;

// Types into a field as a person would.
void type(QLineEdit *field, const QString &text)
{
    // setText() raises textChanged but not textEdited, which Qt keeps for edits by the user. The
    // second line raises it by hand, so handlers connected to textEdited run too.
    field->setText(text);
    emit field->textEdited(text);
}

// What a panel's completion block heard.
struct Outcome
{
    // Stays unset until the completion block has run, so an empty code also tells a test that the
    // panel is still open.
    std::optional<int> code;
    std::optional<qint64> rowID;
};

// Answers the duplicates confirmation panel once it runs: selects the listed
// contact of that kind and row ID (none: no row), then closes with the code.
// Whether a transaction was open meanwhile is kept in *transactionOpen.
void answerConfirmation(ContactDuplicatesConfirmationPanelController *confirmation, CorvanQueries *queries,
                        int code, ContactKind kind, std::optional<qint64> rowID, bool *transactionOpen)
{
    // Call this before createPerson() or createContact(), which run the confirmation modally and
    // don't return until it closes. The zero timer then fires inside that modal run. The arguments
    // are captured by value because this function has long returned by then, but the bool behind
    // transactionOpen has to outlive the run.
    QTimer::singleShot(0, confirmation, [=] {
        ContactDuplicatesTableViewController *list = confirmation->duplicatesTableViewController();
        // The checks in here are EXPECT, not ASSERT: a failed ASSERT would return from the lambda
        // before closeWithCode() and leave the caller waiting in the modal panel.
        EXPECT_TRUE(confirmation->isModalPanel());
        *transactionOpen = queries->transactionInProgress();
        // The list may still be empty when the panel comes up, so the rows are awaited before one
        // is looked for.
        EXPECT_TRUE(waitFor([&] { return !list->items().isEmpty(); }));
        if (rowID) {
            for (const auto &object : list->items()) {
                // Rows are matched by number alone. The kind check after the loop is what would
                // tell a person from a referrer with the same row ID.
                if (object->rowID() == rowID) {
                    list->selectItemsWithRowIDs({*rowID}, false);
                    break;
                }
            }
            EXPECT_EQ(contactKindOf(confirmation->selectedContact().get()), kind);
        }
        Screenshots::save(confirmation->window(), "contact_duplicates_confirmation");
        // Code 0 keeps the selected contact instead of creating one; code 1 creates the new
        // contact anyway.
        confirmation->closeWithCode(code);
    });
}

// Opens the person sheet before each test body, so a test starts with an empty, visible panel and
// reads the result from outcome once the sheet has closed.
class NewPersonPanel : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        // The shared instance is the one the panel will run itself, which lets a test prepare the
        // answer before the confirmation is on screen.
        confirmation = KRWindowController::sharedInstance<ContactDuplicatesConfirmationPanelController>();
        follow(confirmation);
        panel.reset(create<NewPersonPanelController>());
        panel->resetPanel();
        // The block runs when the sheet closes, by accepting or by closeWithCode(). The row ID
        // stays unset if the panel ends without a person.
        panel->runSheetForWindow(host.get(), [this](int code) {
            outcome.code = code;
            if (const auto person = panel->newPerson())
                outcome.rowID = person->rowID;
        });
        ASSERT_TRUE(panel->window()->isVisible());
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown() even after a fatal failure in SetUp() or in the test, so the
        // panel may be null or its sheet still open. Closing it runs the completion block, which
        // writes to outcome, a fixture member that is still alive here.
        if (panel && panel->window()->isVisible())
            panel->closeWithCode(0);
        // The panel goes before the base class takes down the surroundings it was created in.
        panel.reset();
        ContactScreenTest::TearDown();
    }

    QString phonesOf(qint64 personID)
    {
        // Gives type:number pairs in row ID order, such as "4:555 0101,1:555 0303", so one
        // comparison checks the numbers, their types and the order they were written in. Without
        // phones string_agg yields NULL, not an empty string.
        return database().scalar(
            QStringLiteral("SELECT string_agg(type || ':' || number, ',' ORDER BY row_id) "
                           "FROM person_phone WHERE person_id = %1")
                .arg(personID));
    }

    ContactDuplicatesConfirmationPanelController *confirmation = nullptr;
    std::unique_ptr<NewPersonPanelController> panel;
    Outcome outcome;
};

TEST_F(NewPersonPanel, acceptsOnlyWithBothNames)
{
    struct Case
    {
        QString first, last;
        bool canAccept, firstMissing, lastMissing;
    };
    // Spaces and tabs count as a missing name. The rows run on one panel, so the last one also
    // checks that the colours set by the earlier rows are taken off again.
    const Case cases[] = {
        {"", "", false, true, true},
        {" \t", "  ", false, true, true},
        {"Ann", " ", false, false, true},
        {"Ann", "Lee", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.first + '|' + c.last));
        type(panel->nameFirstField(), c.first);
        type(panel->nameLastField(), c.last);
        EXPECT_EQ(panel->canAccept(), c.canAccept);
        EXPECT_EQ(panel->acceptButton()->isEnabled(), c.canAccept);
        // A default QColor is invalid, so isValid() here means that the label has been given a
        // warning colour.
        EXPECT_EQ(panel->nameFirstLabelColor().isValid(), c.firstMissing);
        EXPECT_EQ(panel->nameLastLabelColor().isValid(), c.lastMissing);
    }
    // Takes the last name out again so that the pictures show a panel with one name missing.
    type(panel->nameLastField(), QString());
    EXPECT_EQ(panel->personReferrerPickerButton()->text(), "Select Referrer");
    Screenshots::save(panel->window(), "new_person_panel");
    panel->window()->setPalette(darkPalette());
    Screenshots::save(panel->window(), "new_person_panel_dark");
}

TEST_F(NewPersonPanel, storesThePersonAndItsPhonesInOrder)
{
    // Two referrers and one person are stored, so the picker's count of two below also shows that
    // it leaves persons out.
    const qint32 referrer = store("referrer", "Rita", "Ref");
    store("referrer", "Rob", "Other");
    const qint32 doctor = store("person", "Dora", "Doc");
    // The staff row reuses the person's row ID, so the same number serves as the staff picker's
    // answer and as the expected doctor_id.
    otherWorkstationDoes(
        QStringLiteral(
            "INSERT INTO staff (row_id, label, is_active, is_doctor) VALUES (%1, 'Dr Dora', true, true)")
            .arg(doctor));

    // The doctor from the program's staff picker: active doctors only, with
    // "none" and a cancel.
    std::optional<StaffPicking::Options> asked;
    // Stands in for the staff picker: it records what the button asked for and answers at once,
    // within the click, so asked can be tested right after it.
    ScriptedStaffPicker staffPicker([&](QWidget *, std::optional<qint64> selected,
                                        StaffPicking::Options options, StaffPicking::Chosen chosen) {
        EXPECT_FALSE(selected);
        asked = options;
        // Just the row ID is handed back. The text "Dr Dora" awaited below therefore has to come
        // from the staff row in the database, which is why it is waited for.
        CorvanStaff staff;
        staff.rowID = doctor;
        chosen(staff);
    });
    type(panel->nameFirstField(), "Paula");
    type(panel->nameLastField(), "Newman");
    panel->setDateOfBirth(QDate(1980, 2, 29));
    ASSERT_TRUE(panel->personDoctorPickerButton()->isEnabled());
    panel->personDoctorPickerButton()->click();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->onlyDoctors);
    EXPECT_TRUE(asked->onlyActiveStaff);
    EXPECT_TRUE(asked->canSelectNilValue);
    EXPECT_TRUE(asked->canCancelValue);
    EXPECT_TRUE(waitFor([&] { return panel->personDoctorPickerButton()->text() == "Dr Dora"; }));
    // The referrer from the list of referrers.
    ContactPickerButton *referrerButton = panel->personReferrerPickerButton();
    referrerButton->click();
    ContactPickerViewController *picker =
        referrerButton->contactPickerPopoverController()->contactPickerViewController();
    // Selecting by row ID needs the row to be listed, so the test stops here if the referrers
    // don't arrive.
    ASSERT_TRUE(waitFor([&] { return picker->contactListTableViewController()->items().size() == 2; }));
    picker->contactListTableViewController()->selectContactWithRowID(referrer);
    picker->accept(picker->contactListTableViewController()->view());
    EXPECT_TRUE(waitFor([&] { return referrerButton->text() == "Ref, Rita"; }));
    panel->setAcceptsMailingList(true);
    // Spaces around a number are trimmed before it is stored, and a number made of spaces counts
    // as none.
    panel->setMobilePhoneString(" 555 0101 ");
    panel->setHomePhoneString("   ");
    panel->setWorkPhoneString("555 0303");

    EXPECT_TRUE(panel->createPerson());
    EXPECT_EQ(outcome.code, 1);
    ASSERT_TRUE(outcome.rowID);
    // In SQL a NULL operand makes the whole || chain NULL, so one column left unset fails the
    // entire comparison. The trailing 0 is the type a person record gets.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT name_first || ' ' || name_last || ' ' || date_of_birth || ' ' "
                                 "|| referrer_id || ' ' || accepts_mailing_list || ' ' || type "
                                 "FROM person WHERE row_id = %1")
                      .arg(*outcome.rowID)),
              QStringLiteral("Paula Newman 1980-02-29 %1 true 0").arg(referrer));
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT doctor_id FROM person WHERE row_id = %1").arg(*outcome.rowID)),
              QString::number(doctor));
    // Mobile then work; the blank home number is no row.
    EXPECT_EQ(phonesOf(*outcome.rowID), "4:555 0101,1:555 0303");
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

TEST_F(NewPersonPanel, asksBeforeItsTransactionAndAddsThePhonesToAKeptPerson)
{
    // Typing "ann" and "SMÍ" has to list Anne Smith: the search ignores case and accents and takes
    // the typed text as the beginning of a name.
    const qint32 anne = store("person", "Anne", "Smith");
    type(panel->nameFirstField(), "ann");
    type(panel->nameLastField(), "SMÍ");
    panel->setMobilePhoneString("555 0199");

    // Starts as true so that the check below also fails if the confirmation never ran and left the
    // flag untouched.
    bool transactionOpen = true;
    answerConfirmation(confirmation, panel->queriesInstance(), 0, ContactKind::Person, anne,
                       &transactionOpen);
    EXPECT_TRUE(panel->createPerson());
    EXPECT_FALSE(transactionOpen) << "the confirmation was shown inside a transaction";
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.rowID, anne);
    // Leaving out row 1, Anne is still the one person there: keeping her inserted nobody, and the
    // typed number went to her record.
    EXPECT_EQ(count("SELECT count(*) FROM person WHERE row_id != 1"), 1);
    EXPECT_EQ(phonesOf(anne), "4:555 0199");
}

TEST_F(NewPersonPanel, keepingAnotherKindOrAFailedPhoneStoresNothingAndKeepsTheEntries)
{
    // "Jo" and "Smith" begin this referrer's names, so the person panel's confirmation lists a
    // contact of another kind too.
    const qint32 referrer = store("referrer", "Joanna", "Smithers");
    type(panel->nameFirstField(), "Jo");
    type(panel->nameLastField(), "Smith");
    panel->setMobilePhoneString("555 0101");

    // Keeping a referrer is keeping no person.
    bool transactionOpen = true;
    answerConfirmation(confirmation, panel->queriesInstance(), 0, ContactKind::Referrer, referrer,
                       &transactionOpen);
    // The alert's answer is queued beforehand, like the confirmation's, because createPerson()
    // shows the alert before it returns.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->createPerson());
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts()[0].messageText, "Execution Error");

    // Creating anyway, with a work number the server refuses: the person and
    // the mobile number already written are undone.
    otherWorkstationDoes(
        "ALTER TABLE person_phone ADD CONSTRAINT refuse_test_number CHECK (number <> 'refused')");
    panel->setWorkPhoneString("refused");
    answerConfirmation(confirmation, panel->queriesInstance(), 1, ContactKind::Referrer, std::nullopt,
                       &transactionOpen);
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->createPerson());
    // Dropped before the retry below. The checks above it are EXPECT, so a failure there doesn't
    // skip this line.
    otherWorkstationDoes("ALTER TABLE person_phone DROP CONSTRAINT refuse_test_number");
    // One alert from keeping the referrer and one from the refused number.
    EXPECT_EQ(alerts->alerts().size(), 2);
    EXPECT_EQ(count("SELECT count(*) FROM person WHERE row_id != 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM person_phone"), 0);
    EXPECT_FALSE(panel->queriesInstance()->transactionInProgress());

    // Still open, with everything as typed; a corrected number then goes
    // through.
    EXPECT_FALSE(outcome.code);
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(panel->nameFirstField()->text(), "Jo");
    EXPECT_EQ(panel->mobilePhoneString(), "555 0101");
    EXPECT_EQ(panel->workPhoneString(), "refused");
    panel->setWorkPhoneString("555 0303");
    // A queued answer serves one run of the confirmation, so the retry needs its own.
    answerConfirmation(confirmation, panel->queriesInstance(), 1, ContactKind::Referrer, std::nullopt,
                       &transactionOpen);
    EXPECT_TRUE(panel->createPerson());
    ASSERT_TRUE(outcome.rowID);
    EXPECT_EQ(phonesOf(*outcome.rowID), "4:555 0101,1:555 0303");
}

// Unlike the person fixture, this one leaves the sheet closed, because a test first has to choose
// the kind of contact with setContactType().
class NewContactPanel : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        confirmation = KRWindowController::sharedInstance<ContactDuplicatesConfirmationPanelController>();
        follow(confirmation);
        panel.reset(create<NewContactPanelController>());
    }
    void TearDown() override
    {
        if (panel && panel->window()->isVisible())
            panel->closeWithCode(0);
        panel.reset();
        ContactScreenTest::TearDown();
    }

    ContactDuplicatesConfirmationPanelController *confirmation = nullptr;
    std::unique_ptr<NewContactPanelController> panel;
};

TEST_F(NewContactPanel, startsEachKindAsItsRecordAndAcceptsByTheCompanySwitch)
{
    struct Kind
    {
        quint64 type;
        QString title;
        std::optional<qint32> initialType;
    };
    // Kinds 1 to 5 have a record and a title. The numbers just outside, 0 and 6, must leave the
    // panel without a contact. Patients and referrers start as persons (type 0), the others as
    // companies (type 1).
    const Kind kinds[] = {
        {1, "New Patient", 0},        {2, "New Location", 1}, {3, "New Insurance Company", 1},
        {4, "New Supplier", 1},       {5, "New Referrer", 0}, {0, QString(), std::nullopt},
        {6, QString(), std::nullopt},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.type);
        panel->setContactType(k.type);
        // Without a contact contactKindOf() gives 0, so kind 6 is expected to come back as 0 as
        // well.
        EXPECT_EQ(quint64(contactKindOf(panel->contact())), k.initialType ? k.type : 0);
        EXPECT_EQ(panel->panelTitle(), k.title);
        EXPECT_EQ(panel->contact() ? panel->contact()->type : std::nullopt, k.initialType);
        EXPECT_FALSE(panel->canAccept());
    }

    struct Case
    {
        std::optional<qint32> type;
        std::optional<QString> first, last, company;
        bool canAccept, labelsColoured;
    };
    // Type 1 is a company and needs the company name; type 0 needs first and last name, and "Acme"
    // doesn't help it. With no type even three filled names are refused. Acceptance asks whether
    // the names are present, while the colour asks whether they are blank, so the row of spaces is
    // accepted with coloured labels.
    const Case cases[] = {
        {1, std::nullopt, std::nullopt, "Acme", true, false},
        {0, std::nullopt, std::nullopt, "Acme", false, true},
        {0, "Ann", "Lee", std::nullopt, true, false},
        {0, " ", " ", std::nullopt, true, true}, // present, though blank
        {std::nullopt, "Ann", "Lee", "Acme", false, true},
    };
    // A location starts as type 1; setType() then overrides that for each row.
    panel->setContactType(quint64(ContactKind::Location));
    for (const Case &c : cases) {
        panel->setType(c.type);
        panel->setNameFirst(c.first);
        panel->setNameLast(c.last);
        panel->setNameCompany(c.company);
        EXPECT_EQ(panel->canAccept(), c.canAccept);
        EXPECT_EQ(panel->nameFirstLabelColor().isValid(), c.labelsColoured);
    }
}

TEST_F(NewContactPanel, storesOneRowOrKeepsTheChosenDuplicate)
{
    const qint32 stored = store("person", "Ann", "Lee");
    Outcome outcome;
    // Gives each run a cleared outcome and panel. The kind is set before the sheet opens, since it
    // decides which record the panel edits.
    const auto run = [&](quint64 kind) {
        outcome = Outcome();
        panel->resetPanel();
        panel->setContactType(kind);
        panel->runSheetForWindow(host.get(), [&](int code) {
            outcome.code = code;
            outcome.rowID = panel->newContactRowID();
        });
    };

    run(quint64(ContactKind::Supplier));
    type(panel->nameCompanyField(), "Dental Depot");
    Screenshots::save(panel->window(), "new_contact_panel");
    panel->window()->setPalette(darkPalette());
    Screenshots::save(panel->window(), "new_contact_panel_dark");
    // The panel is used again for the referrer below, so the dark colours are taken off.
    panel->window()->setPalette(QPalette());
    // No confirmation answer is queued here: nothing stored resembles "Dental Depot", so the panel
    // is expected to store it without asking.
    EXPECT_TRUE(panel->createContact());
    EXPECT_EQ(outcome.code, 1);
    ASSERT_TRUE(outcome.rowID);
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT name_company || ' ' || type FROM supplier WHERE row_id = %1")
                              .arg(*outcome.rowID)),
        "Dental Depot 1");

    // A referrer named like a stored person: the person is kept, no row.
    run(quint64(ContactKind::Referrer));
    type(panel->nameFirstField(), "Ann");
    type(panel->nameLastField(), "Lee");
    bool transactionOpen = true;
    answerConfirmation(confirmation, panel->queriesInstance(), 0, ContactKind::Person, stored,
                       &transactionOpen);
    EXPECT_TRUE(panel->createContact());
    // This panel accepts a kept contact of another kind and reports its row ID, whereas the person
    // panel refuses a kept referrer.
    EXPECT_EQ(outcome.rowID, stored);
    EXPECT_EQ(count("SELECT count(*) FROM referrer"), 0);
}

} // namespace

namespace {

// A panel opened for typing has the caret in its first field every time it
// comes up, wherever the last run left it; what is typed lands there.
TEST_F(NewContactPanel, opensWithTheCaretInItsFirstField)
{
    // The first run leaves the caret in the last name field, so the second one shows that opening
    // moves it back. The exact texts also show that setContactType() emptied the fields; otherwise
    // the second run would read "CoteCote".
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        panel->setContactType(quint64(ContactKind::Referrer));
        panel->runSheetForWindow(host.get(), [](int) {});
        // Asks the window for its focus widget rather than the application, which has one only
        // while a window is active.
        ASSERT_TRUE(waitFor([&] { return panel->window()->focusWidget() == panel->nameFirstField(); }));
        QTest::keyClicks(panel->window()->focusWidget(), QStringLiteral("Cote"));
        panel->nameLastField()->setFocus();
        QTest::keyClicks(panel->nameLastField(), QStringLiteral("Tremblay"));
        EXPECT_EQ(panel->nameFirstField()->text(), QStringLiteral("Cote"));
        EXPECT_EQ(panel->nameLastField()->text(), QStringLiteral("Tremblay"));
        if (run == 0)
            Screenshots::saveLightAndDark(panel->window(), "new_referrer_panel_typed");
        panel->closeWithCode(0);
    }
    // A company starts with its company name.
    panel->setContactType(quint64(ContactKind::Supplier));
    panel->runSheetForWindow(host.get(), [](int) {});
    ASSERT_TRUE(waitFor([&] { return panel->window()->focusWidget() == panel->nameCompanyField(); }));
    panel->closeWithCode(0);
}

// The date of birth is typed, or picked from the calendar; either shows in
// the other, and the typed one is stored.
TEST_F(NewPersonPanel, theDateOfBirthIsTypedOrPicked)
{
    EXPECT_TRUE(waitFor([&] { return panel->window()->focusWidget() == panel->nameFirstField(); }));
    // Tab goes down the form: the names, the typed date, then its calendar
    // button.
    QList<QWidget *> reached;
    // Qt's focus chain also holds widgets that Tab skips, such as labels and hidden fields, so
    // those are filtered out by focus policy and visibility.
    for (QWidget *widget = panel->nameFirstField(); reached.size() < 4; widget = widget->nextInFocusChain())
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(panel->window()))
            reached << widget;
    EXPECT_EQ(reached, (QList<QWidget *> {panel->nameFirstField(), panel->nameLastField(),
                                          panel->dateOfBirthField(), panel->datePickerButton()}));
    QLineEdit *field = panel->dateOfBirthField();
    ASSERT_TRUE(field);
    EXPECT_EQ(panel->dateOfBirth(), std::nullopt);
    const struct
    {
        const char *typed;
        std::optional<QDate> date;
    } cases[] = {
        {"2/29/1980", QDate(1980, 2, 29)},
        {"1975-07-01", QDate(1975, 7, 1)},
        // Two-digit years fall in the window from 80 years back to 19 ahead.
        {"3/5/05", QDate(2005, 3, 5)},
        {"3/5/70", QDate(1970, 3, 5)},
        {"2/30/1980", std::nullopt},
        {"hello", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // clear() doesn't raise textEdited; the key clicks do, once per character, as real typing
        // would. The date is checked after the last key.
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(panel->dateOfBirth(), c.date);
        // Text that is no date, such as 2/30/1980, must also empty the calendar button, so a
        // missing date is compared with a null QDate.
        EXPECT_EQ(panel->datePickerButton()->dateValue().date(), c.date.value_or(QDate()));
    }

    // A date picked from the calendar shows in the field; none empties it.
    panel->datePickerButton()->setDateValue(QDateTime(QDate(1975, 7, 1), QTime(12, 0)));
    EXPECT_EQ(field->text(), QStringLiteral("7/1/1975"));
    panel->datePickerButton()->setDateValue(QDateTime());
    EXPECT_EQ(panel->dateOfBirth(), std::nullopt);
    EXPECT_EQ(field->text(), QString());

    QTest::keyClicks(field, QStringLiteral("2/29/1980"));
    type(panel->nameFirstField(), QStringLiteral("Ann"));
    type(panel->nameLastField(), QStringLiteral("Typed"));
    Screenshots::saveLightAndDark(panel->window(), "new_patient_panel_typed_date");
    // Goes through the button instead of calling createPerson(), which also checks that the button
    // is enabled and connected. The save is finished when click() returns.
    panel->acceptButton()->click();
    ASSERT_TRUE(outcome.rowID);
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT date_of_birth::text FROM person WHERE row_id = %1").arg(*outcome.rowID)),
        QStringLiteral("1980-02-29"));
}

} // namespace
