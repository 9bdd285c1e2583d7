// The contact editor on the server: one transaction for the contact row and
// its four lists, written only where the person changed something and only
// while the rows hold what was read; a failing step undoes it all and keeps
// what was typed; another workstation's change to a column left alone
// survives. Its pages, the note, the custom-name panel and the duplicates
// confirmation.

#include "ContactScreenTest.h"
#include "DarkPalette.h"
#include "PopUpMenus.h"
#include "Screenshots.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactAddressEditorViewController.h"
#include "contacts/ContactDetailAccess.h"
#include "contacts/ContactDetailEditorViewController.h"
#include "contacts/ContactDuplicatesConfirmationPanelController.h"
#include "contacts/ContactDuplicatesTableViewController.h"
#include "contacts/ContactDuplicatesTableViewController_DataObject.h"
#include "contacts/ContactEditorViewController.h"
#include "contacts/ContactEmailEditorViewController.h"
#include "contacts/ContactPanelController.h"
#include "contacts/ContactPhoneEditorViewController.h"
#include "contacts/ContactWebsiteEditorViewController.h"
#include "database/QDTransactionScope.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanEmail.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanSupplier.h"
#include "ui/KRWindowController.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives a ContactEditorViewController in a shown window: a test prepares rows through another
// workstation, opens a contact, types or picks values, saves, and reads the result back from the
// database. Edits stay in the editor until saveAllChangesToDatabase, and rows changed elsewhere
// reach it later through the event loop, so open() and the waiting checks decide what the editor
// knows at the moment of a save. Typing has to follow open(), because showing another contact
// replaces the edits. A second, empty fixture at the end covers the modal panel that offers likely
// duplicates of a typed contact.
class ContactEditor : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        personID = store(QStringLiteral("person"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        // The record carries nothing but its row ID. When a test finds "Ann" in the form, the name
        // has therefore come from the database and not from this object.
        person.rowID = personID;
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        editor.reset(create<ContactEditorViewController>());
        layout->addWidget(editor->view());
        window->resize(640, 760);
        // Visibility, focus and layout are checked later, and a child widget reports itself
        // visible only while its window is shown.
        window->show();
    }
    void TearDown() override
    {
        // The editor goes first. The window deletes its child widgets, the editor's view among
        // them, and in the other order that view would vanish under a living editor.
        editor.reset();
        window.reset();
        // What the suite's next test empties must not be held by these rows.
        EXPECT_TRUE(database().exec(QStringLiteral(
            "DELETE FROM person_email; DELETE FROM person_website; DELETE FROM person_address; "
            "DELETE FROM person_phone; UPDATE person SET doctor_id = NULL, referrer_id = NULL")));
        ContactScreenTest::TearDown();
    }

    // Shows the contact once its row and its four lists have arrived.
    void open(const CorvanContact &contact)
    {
        // Kind and row ID are both compared, because each kind has its own table and the same
        // number can occur in two of them. A list without stored rows still shows one to type
        // into, so waiting for a row count above zero also ends for a contact without details.
        editor->setCurrentContact(&contact);
        CORVAN_TRY_VERIFY(editor->editedContact()
                          && contactKindOf(editor->editedContact()) == contactKindOf(&contact)
                          && contactRowIDOf(editor->editedContact()) == contactRowIDOf(&contact)
                          && editor->phoneEditorViewController()->rowCount() > 0
                          && editor->emailEditorViewController()->rowCount() > 0
                          && editor->websiteEditorViewController()->rowCount() > 0
                          && editor->addressEditorViewController()->rowCount() > 0);
    }

    // Types into a field as a person does (the field takes each key).
    static void type(QLineEdit *field, const QString &text)
    {
        // A missing field fails here and not with a null access. The assertion returns from this
        // helper only; the calling test goes on, with the failure recorded.
        ASSERT_TRUE(field);
        // With everything selected, the first key replaces the old text; without this the new text
        // would be added to it.
        field->selectAll();
        QTest::keyClicks(field, text);
        // Sent by hand, because the focus does not leave the field and no Return is pressed, which
        // is when a QLineEdit would send it by itself.
        emit field->editingFinished();
    }
    // Returns null for a row that does not exist, so that type() can report it. The name is the
    // one the row knows its field by, such as "number", "email" or "URL".
    static QLineEdit *rowField(ContactDetailEditorViewController *list, int row, const char *name)
    {
        return list->itemAt(row) ? list->itemAt(row)->field(QString::fromLatin1(name)) : nullptr;
    }

    // Asks the database itself, so it tells what was written whatever the form shows. A NULL has
    // to be made visible in the SQL, as some callers do with coalesce.
    QString stored(const QString &sql) { return database().scalar(sql.arg(personID)); }

    qint32 personID = 0;
    CorvanPerson person;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ContactEditorViewController> editor;
};

TEST_F(ContactEditor, writesWhatWasChangedInOneTransactionAndKeepsAnotherWorkstationsChange)
{
    otherWorkstationDoes(
        QStringLiteral("UPDATE person SET note = 'Old note', name_company = 'Lee' WHERE row_id = %1;"
                       "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '100');"
                       "INSERT INTO person_email (person_id, type, email) VALUES (%1, 2, 'ann@example.org')")
            .arg(personID));
    open(person);
    EXPECT_EQ(editor->bigNameField()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(editor->noteTextField()->toPlainText(), QStringLiteral("Old note"));
    // From here the editor holds two unsaved edits, one in the contact row and one in a list. The
    // change made elsewhere must leave both alone.
    type(editor->bigNameField(), QStringLiteral("Anna"));
    type(rowField(editor->phoneEditorViewController(), 0, "number"), QStringLiteral("101"));

    // Another workstation changes two columns the person left alone, one of
    // them shown in the form: once heard, the form shows it beside the edit.
    otherWorkstationDoes(
        QStringLiteral(
            "UPDATE person SET name_company = 'Lee Dental', medicare_number = 'M-1' WHERE row_id = %1")
            .arg(personID));
    EXPECT_EVENTUALLY_EQ(editor->fetchedContact()->nameCompany,
                         std::optional<QString>(QStringLiteral("Lee Dental")));
    // The company field was not edited and follows the stored value, while the name typed before
    // stays. The form merges column by column.
    EXPECT_EQ(editor->nameField(QStringLiteral("nameCompany"))->text(), QStringLiteral("Lee Dental"));
    EXPECT_EQ(editor->bigNameField()->text(), QStringLiteral("Anna"));

    EXPECT_TRUE(editor->saveAllChangesToDatabase());
    // The Medicare number was also changed elsewhere and must survive the save. Writing the whole
    // row from an older copy would undo it; writing the changed column alone leaves "M-1" in
    // place.
    EXPECT_EQ(stored(QStringLiteral("SELECT concat_ws('/', name_first, name_company, medicare_number, note) "
                                    "FROM person WHERE row_id = %1")),
              QStringLiteral("Anna/Lee Dental/M-1/Old note"));
    // A single "101" shows that the stored phone was updated. An added row would give "100,101".
    EXPECT_EQ(stored(QStringLiteral("SELECT string_agg(number, ',') FROM person_phone WHERE person_id = %1")),
              QStringLiteral("101"));
    // The form shows what is stored.
    EXPECT_EQ(editor->fetchedContact()->nameFirst, std::optional<QString>(QStringLiteral("Anna")));
    // After a save the edited record equals the fetched one, so the next save finds nothing to
    // write in the row. The cast is needed because fetchedContact() is typed as the common base of
    // all kinds.
    EXPECT_TRUE(editor->editedPerson()
                && *editor->editedPerson() == *dynamic_cast<const CorvanPerson *>(editor->fetchedContact()));

    // Nothing changed in the row: the row is not written, the lists are.
    const QString modified =
        stored(QStringLiteral("SELECT date_modified::text FROM person WHERE row_id = %1"));
    type(rowField(editor->emailEditorViewController(), 0, "email"), QStringLiteral("anna@example.org"));
    EXPECT_TRUE(editor->saveAllChangesToDatabase());
    // The modification date is the witness: an unchanged value means that the person's row was not
    // touched while its e-mail was saved.
    EXPECT_EQ(stored(QStringLiteral("SELECT date_modified::text FROM person WHERE row_id = %1")), modified);
    EXPECT_EQ(stored(QStringLiteral("SELECT email FROM person_email WHERE person_id = %1")),
              QStringLiteral("anna@example.org"));
}

TEST_F(ContactEditor, aFailingStepUndoesEverythingAndKeepsWhatWasTyped)
{
    otherWorkstationDoes(
        QStringLiteral("INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '100');"
                       "INSERT INTO person_email (person_id, type, email) VALUES (%1, 2, 'e0@example.org')")
            .arg(personID));
    open(person);
    ContactEmailEditorViewController *emails = editor->emailEditorViewController();

    // Each step fails in its own way; the next save, once the cause is
    // gone, stores what was typed.
    struct Case
    {
        // One way for a save to fail: fail() brings the cause about after the typing, and mend()
        // removes it or waits until the editor has heard of it. Neither touches what was typed.
        const char *name;
        std::function<void()> fail;
        std::function<void()> mend;
    };
    const Case cases[] = {
        {"the contact row changed elsewhere, not yet heard",
         [&] {
             // The save follows at once, before the editor has handled the news. The row then no
             // longer holds what was read, and the save must refuse instead of overwriting it.
             otherWorkstationDoes(
                 QStringLiteral("UPDATE person SET name_last = 'Leigh' WHERE row_id = %1").arg(personID));
         },
         [&] {
             EXPECT_EVENTUALLY_EQ(editor->fetchedContact()->nameLast,
                                  std::optional<QString>(QStringLiteral("Leigh")));
         }},
        {"the e-mail row changed elsewhere, not yet heard",
         [&] {
             // The same conflict in a list row: the contact row and the phone could be saved, but
             // the e-mail's type went from 2 to 1, so the whole save has to fail.
             otherWorkstationDoes(
                 QStringLiteral("UPDATE person_email SET type = 1 WHERE person_id = %1").arg(personID));
         },
         [&] { EXPECT_EVENTUALLY_EQ(emails->items().at(0)->current->type, std::optional<qint32>(1)); }},
        {"an e-mail row fails its rules",
         [&] {
             // Type 0 is a choice the rules reject. The alert comes up during the save, so its
             // answer has to be queued beforehand.
             emails->typeSelectionChangedInRow(0, 0);
             alerts->answerNext(AlertPresenter::FirstButtonReturn);
         },
         [&] { emails->typeSelectionChangedInRow(0, 2); }},
    };
    int step = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++step;
        // Picks just the three columns typed into below. The other workstation changes name_last
        // and type, which are left out, so the comparison after the failed save shows this
        // editor's writes alone.
        const QString before =
            stored(QStringLiteral("SELECT concat_ws('/', p.name_first, ph.number, e.email) "
                                  "FROM person p JOIN person_phone ph ON ph.person_id = p.row_id "
                                  "JOIN person_email e ON e.person_id = p.row_id "
                                  "WHERE p.row_id = %1"));
        const QString name = QStringLiteral("Anna%1").arg(step);
        const QString number = QStringLiteral("10%1").arg(step);
        const QString email = QStringLiteral("e%1@example.org").arg(step);
        type(editor->bigNameField(), name);
        type(rowField(editor->phoneEditorViewController(), 0, "number"), number);
        type(rowField(emails, 0, "email"), email);

        c.fail();
        EXPECT_FALSE(editor->saveAllChangesToDatabase());
        // A failed save must also end its transaction; one left open would take in whatever the
        // connection does next.
        EXPECT_FALSE(source().queriesInstance()->transactionInProgress());
        EXPECT_EQ(stored(QStringLiteral("SELECT concat_ws('/', p.name_first, ph.number, e.email) "
                                        "FROM person p JOIN person_phone ph ON ph.person_id = p.row_id "
                                        "JOIN person_email e ON e.person_id = p.row_id WHERE p.row_id = %1")),
                  before);
        // The database went back, but the form did not: the person can save again without typing
        // anything a second time.
        EXPECT_EQ(editor->bigNameField()->text(), name);
        EXPECT_EQ(rowField(editor->phoneEditorViewController(), 0, "number")->text(), number);
        EXPECT_EQ(rowField(emails, 0, "email")->text(), email);

        c.mend();
        // Nothing is retyped before this save, so it also proves that the failed attempt did not
        // mark the edits as stored.
        EXPECT_TRUE(editor->saveAllChangesToDatabase());
        EXPECT_EQ(stored(QStringLiteral("SELECT concat_ws('/', p.name_first, ph.number, e.email) "
                                        "FROM person p JOIN person_phone ph ON ph.person_id = p.row_id "
                                        "JOIN person_email e ON e.person_id = p.row_id WHERE p.row_id = %1")),
                  QStringList({name, number, email}).join(u'/'));
    }
    // The other workstation's changes stand beside the ones made here.
    EXPECT_EQ(stored(QStringLiteral("SELECT name_last FROM person WHERE row_id = %1")),
              QStringLiteral("Leigh"));
    // Only the rejected type raises an alert. The two conflicts are reported by the return value
    // alone.
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_TRUE(alerts->alerts().first().informativeText.contains(QStringLiteral("Email Type"))
                || alerts->alerts().first().messageText.contains(QStringLiteral("Email Type")));
}

TEST_F(ContactEditor, insideACallersTransactionTheCallerDecides)
{
    open(person);
    type(editor->bigNameField(), QStringLiteral("Anna"));
    type(rowField(editor->websiteEditorViewController(), 0, "URL"), QStringLiteral("ann.example.org"));
    {
        // The caller opens the transaction first, so the save finds one running and has to join
        // it.
        QDTransactionScope outer(*source().queriesInstance());
        ASSERT_TRUE(outer.ownsTransaction());
        EXPECT_TRUE(editor->saveAllChangesToDatabase());
        // Still open after a successful save: the editor must neither commit nor roll back a
        // transaction that it did not start.
        EXPECT_TRUE(source().queriesInstance()->transactionInProgress());
        outer.rollback();
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT name_first FROM person WHERE row_id = %1")),
              QStringLiteral("Ann"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_website")), 0);
    // After the caller's rollback the typed name is still there, though the save had reported
    // success. The next block depends on this, since it saves again without typing.
    EXPECT_EQ(editor->bigNameField()->text(), QStringLiteral("Anna"));

    // Committed by the caller, whose discardEditing then shows what is stored.
    {
        QDTransactionScope outer(*source().queriesInstance());
        // Has to write the name and the website once more, because the first attempt was undone.
        // An editor that took its own success as final would write nothing here.
        EXPECT_TRUE(editor->saveAllChangesToDatabase());
        ASSERT_TRUE(outer.commit());
    }
    // Reads the committed state back into the form. The edits are now the stored values, so the
    // name stays "Anna".
    editor->discardEditing();
    EXPECT_EQ(stored(QStringLiteral("SELECT name_first FROM person WHERE row_id = %1")),
              QStringLiteral("Anna"));
    EXPECT_EQ(editor->fetchedContact()->nameFirst, std::optional<QString>(QStringLiteral("Anna")));
    EXPECT_EQ(editor->bigNameField()->text(), QStringLiteral("Anna"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_website")), 1);
    // A save with nothing left to change: the website must not be inserted again, so the count
    // below stays at one.
    EXPECT_TRUE(editor->saveAllChangesToDatabase());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_website")), 1);
}

TEST_F(ContactEditor, eachKindHasItsPageAndAnotherContactReplacesTheEdits)
{
    struct Case
    {
        const char *table;
        const char *recordClass;
        const char *page;
        const char *heading;
        const char *field; // a column of the kind's own, or none
    };
    const Case cases[] = {
        {"location", "CorvanLocation", "locationAuxiliaryInfoLabel", "Location Auxiliary Info", "npi"},
        {"insurance_company", "CorvanInsuranceCompany", "insuranceCompanyAuxiliaryInfoLabel",
         "Insurance Company Auxiliary Info", "npi"},
        {"supplier", "CorvanSupplier", "supplierAuxiliaryInfoLabel", "Supplier Auxiliary Info", nullptr},
        {"referrer", "CorvanReferrer", "referrerAuxiliaryInfoLabel", "Referrer Auxiliary Info", "specialty"},
        {"person", "CorvanPerson", "personOtherView", "Person Auxiliary Info", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const qint32 rowID =
            database()
                .scalar(QStringLiteral("INSERT INTO %1 (name_company) VALUES ('Acme') RETURNING row_id")
                            .arg(QLatin1String(c.table)))
                .toInt();
        // The record as a host hands it in: its kind and row ID.
        const std::unique_ptr<CorvanContact> contact =
            KRContactManager::sharedInstance().corvanContactFromRowInfo(
                {{QStringLiteral("corvanContact"),
                  QVariantMap {{QStringLiteral("class"), QString::fromLatin1(c.recordClass)},
                               {QStringLiteral("rowID"), rowID}}}});
        // Without a record there is nothing to open, and the dereference below would be invalid.
        ASSERT_TRUE(contact);
        // An edit of the previous contact goes with it.
        type(editor->nameField(QStringLiteral("nameCompany")), QStringLiteral("Unsaved"));
        open(*contact);
        // The stored company appears, not the "Unsaved" typed just before, so the earlier edit did
        // not carry over to the new contact.
        EXPECT_EQ(editor->nameField(QStringLiteral("nameCompany"))->text(), QStringLiteral("Acme"));

        editor->setViewMode(1);
        EXPECT_EQ(editor->viewMode(), 1);
        // The page is found by its object name, which differs for each kind; this shows that
        // switching contacts also exchanged the page.
        EXPECT_EQ(editor->otherView()->objectName(), QLatin1String(c.page));
        EXPECT_TRUE(editor->otherView()->isVisible());
        EXPECT_FALSE(editor->contactView()->isVisible());
        const QList<QLabel *> labels = editor->otherView()->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](QLabel *label) { return label->text() == QLatin1String(c.heading); }));
        // Kinds without a column of their own in the table above only have their page and heading
        // checked.
        if (c.field) {
            type(editor->kindField(QLatin1String(c.field)), QStringLiteral("X-1"));
            EXPECT_TRUE(editor->saveAllChangesToDatabase());
            EXPECT_EQ(database().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE row_id = %3")
                                            .arg(QLatin1String(c.field), QLatin1String(c.table))
                                            .arg(rowID)),
                      QStringLiteral("X-1"));
        }
        // Any other number shows the form; none changes nothing.
        editor->setViewMode(std::nullopt);
        // The call before passed no mode, so the page chosen earlier stays.
        EXPECT_EQ(editor->viewMode(), 1);
        for (int mode : {2, -1}) {
            // Back to page 1 each time, so that the 0 checked below is the work of the value under
            // test and not left over from the round before.
            editor->setViewMode(1);
            editor->setViewMode(mode);
            EXPECT_EQ(editor->viewMode(), 0) << mode;
            EXPECT_TRUE(editor->contactView()->isVisible());
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person WHERE name_company = 'Unsaved'")), 0);
    // The host's way into the form: the large name field takes the keys.
    editor->setViewMode(1);
    // Called while the other page is showing, so it has to switch back to the form first; a hidden
    // field could not take the focus.
    EXPECT_TRUE(editor->makeBigNameFieldFirstResponder());
    EXPECT_EQ(editor->viewMode(), 0);
    EXPECT_EQ(window->focusWidget(), editor->bigNameField());
}

TEST_F(ContactEditor, thePersonPageWritesItsChoicesAtTheSave)
{
    const qint32 doctor =
        database()
            .scalar(QStringLiteral("INSERT INTO person (name_last) VALUES ('Zed') RETURNING row_id"))
            .toInt();
    // The staff row takes the row ID of the person inserted above. That shared number is the tag
    // looked for in the doctor pop-up and the value expected in doctor_id.
    otherWorkstationDoes(
        QStringLiteral(
            "INSERT INTO staff (row_id, label, is_active, is_doctor) VALUES (%1, 'Dr Zed', true, true)")
            .arg(doctor));
    const qint32 referrer =
        database()
            .scalar(QStringLiteral(
                "INSERT INTO referrer (name_first, name_last) VALUES ('Rae', 'Cole') RETURNING row_id"))
            .toInt();
    auto *referrerList = KRWindowController::sharedInstance<ContactPanelController>();
    follow(referrerList);
    // Starts the shared list on another type, so that the 5 expected further down can only come
    // from the choice in the pop-up.
    referrerList->setContactType(2);
    open(person);
    editor->setViewMode(1);
    KRPopUpButton *doctors = editor->personDoctorButton();
    KRPopUpButton *referrers = editor->personReferrerButton();
    // Both pop-ups fill from queries; picking before the items exist would find no entry with that
    // tag.
    CORVAN_TRY_VERIFY(doctors->indexOfItemWithTag(doctor) >= 0
                      && referrers->indexOfItemWithTag(referrer) >= 0);

    PopUpMenus::pick(*doctors, doctor);
    PopUpMenus::pick(*referrers, referrer);
    PopUpMenus::pick(*editor->genderButton(), editor->genderButton()->tagAt(1).value_or(1));
    // The button takes a date with a time, the column keeps the day: 20 June 1980 at 12:00 is
    // stored as 1980-06-20.
    editor->dateOfBirthPickerButton()->setDateValue(QDateTime(QDate(1980, 6, 20), QTime(12, 0)));
    editor->personSignatureOnFileButton()->setDateValue(QDateTime(QDate(2024, 1, 5), QTime(12, 0)));
    // Nothing is written before the save.
    EXPECT_EQ(stored(QStringLiteral("SELECT concat_ws('/', doctor_id, referrer_id, gender, date_of_birth, "
                                    "signature_on_file) FROM person WHERE row_id = %1")),
              QString());
    // Choosing an actual referrer must not bring up the list window; that belongs to the empty
    // entry tested below.
    EXPECT_FALSE(referrerList->window()->isVisible());
    EXPECT_TRUE(editor->saveAllChangesToDatabase());
    // concat_ws skips NULLs, so a column that was not written would shorten the string and fail
    // the comparison. The order is doctor, referrer, gender and the two dates.
    EXPECT_EQ(stored(QStringLiteral("SELECT concat_ws('/', doctor_id, referrer_id, gender, date_of_birth, "
                                    "signature_on_file) FROM person WHERE row_id = %1")),
              QStringLiteral("%1/%2/%3/1980-06-20/2024-01-05")
                  .arg(doctor)
                  .arg(referrer)
                  .arg(editor->genderButton()->tagAt(1).value_or(1)));
    EXPECT_EQ(referrers->selectedTag(), referrer);

    // "Select Referrer" clears the referrer and opens the referrer list.
    PopUpMenus::pick(*referrers, KRPopUpButton::NullItemTag);
    // The edited record changes at once, with the null tag turned into an empty optional. The
    // column follows only at the save below.
    EXPECT_EQ(editor->editedPerson()->referrerID, std::nullopt);
    EXPECT_EQ(referrerList->contactType(), 5u);
    EXPECT_TRUE(referrerList->window()->isVisible());
    referrerList->window()->hide();
    EXPECT_TRUE(editor->saveAllChangesToDatabase());
    // The coalesce turns NULL into "-", so a cleared referrer cannot be mistaken for a query that
    // found no row.
    EXPECT_EQ(stored(QStringLiteral("SELECT coalesce(referrer_id::text, '-') FROM person WHERE row_id = %1")),
              QStringLiteral("-"));

    // A change elsewhere selects the stored choice in the pop-up.
    otherWorkstationDoes(
        QStringLiteral("UPDATE person SET referrer_id = %1 WHERE row_id = %2").arg(referrer).arg(personID));
    // Nobody touches the pop-up here: with no unsaved edit of the referrer, the stored value
    // selects its entry once the change is heard.
    CORVAN_TRY_COMPARE(referrers->selectedTag(), qint64(referrer));
}

TEST_F(ContactEditor, theNoteTakesReturnAsANewLineAndIgnoresTab)
{
    open(person);
    QPlainTextEdit *note = editor->noteTextField();
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("First"));
    // Measured with one line of text, for comparison after the second line: the footer has to grow
    // with the note.
    const int height = editor->footerView()->height();
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, QStringLiteral("Second"));
    EXPECT_GT(editor->footerView()->height(), height);
    // The text compared next holds no tab character, so the key was not taken as input.
    QTest::keyClick(note, Qt::Key_Tab);
    EXPECT_EQ(note->toPlainText(), QStringLiteral("First\nSecond"));
    // The footer stays below the last list.
    const QWidget *addresses = editor->addressEditorViewController()->view();
    // The growing footer must not slide under the address list; it starts at that list's lower
    // edge or below it.
    EXPECT_GE(editor->footerView()->y(), addresses->y() + addresses->height());
    EXPECT_TRUE(editor->saveAllChangesToDatabase());
    EXPECT_EQ(stored(QStringLiteral("SELECT note FROM person WHERE row_id = %1")),
              QStringLiteral("First\nSecond"));
}

TEST_F(ContactEditor, pictures)
{
    otherWorkstationDoes(
        QStringLiteral(
            "UPDATE person SET note = 'Prefers mornings.\nAllergic to latex.', name_company = 'Lee "
            "Dental' WHERE row_id = %1;"
            "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '555 0100'), (%1, 4, "
            "'555 0101');"
            "INSERT INTO person_email (person_id, type, type_custom_name, email) VALUES (%1, 4, 'Clinic', "
            "'ann@example.org');"
            "INSERT INTO person_address (person_id, type, street, city, postal_code) VALUES (%1, 2, "
            "'Main St', 'Leeds', 'LS1 4AB')")
            .arg(personID));
    for (bool dark : {false, true}) {
        // Kept for the end of the round, where it is set again so that the dark colours do not
        // reach the next test.
        const QPalette light = QApplication::palette();
        if (dark)
            QApplication::setPalette(darkPalette());
        open(person);
        editor->setViewMode(0);
        QTest::qWait(50);
        // The parts do not overlap, top to bottom.
        const QWidget *parts[] = {editor->headerView(),
                                  editor->phoneEditorViewController()->view(),
                                  editor->emailEditorViewController()->view(),
                                  editor->websiteEditorViewController()->view(),
                                  editor->addressEditorViewController()->view(),
                                  editor->footerView()};
        // Starts at 1 because each part is compared with the one before it: its top may not lie
        // above the other's bottom edge.
        for (std::size_t index = 1; index < std::size(parts); ++index)
            EXPECT_GE(parts[index]->y(), parts[index - 1]->y() + parts[index - 1]->height()) << index;
        Screenshots::save(window.get(), dark ? QStringLiteral("contact-editor-dark")
                                             : QStringLiteral("contact-editor-light"));
        editor->setViewMode(1);
        Screenshots::save(window.get(), dark ? QStringLiteral("contact-editor-person-page-dark")
                                             : QStringLiteral("contact-editor-person-page-light"));
        editor->setCurrentContact(nullptr);
        // Taking the contact away also needs the event loop, so the empty state is waited for
        // before it is checked and pictured.
        CORVAN_TRY_VERIFY(!editor->editedContact());
        editor->setViewMode(0);
        const QLabel *empty = editor->view()->findChild<QLabel *>(QStringLiteral("noContactSelected"));
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->text(), QStringLiteral("No Contact Selected"));
        // With no contact there is no row for an edit to go to, so the field takes no input.
        EXPECT_FALSE(editor->bigNameField()->isEnabled());
        Screenshots::save(window.get(), dark ? QStringLiteral("contact-editor-empty-dark")
                                             : QStringLiteral("contact-editor-empty-light"));
        QApplication::setPalette(light);
    }
}

TEST_F(ContactEditor, customNamesAreTrimmedAndANameIsRequired)
{
    CustomNamePanelController *panel = CustomNamePanelController::sharedInstance();
    // The panel is shared and keeps its text between uses; the reset puts it back to its default
    // name whatever ran before.
    panel->resetPanel();
    EXPECT_EQ(panel->customName(), QStringLiteral("Custom Name"));
    EXPECT_EQ(panel->window()->windowTitle(), QStringLiteral("Custom Name"));
    struct Case
    {
        QString typed;
        QString name;
    };
    // Tabs count as blanks and are cut at both ends: "\tClinic  " becomes "Clinic" and can be
    // accepted, while " \t " and the empty string both end as no name and cannot.
    for (const Case &c :
         {Case {QStringLiteral(" \t "), QString()},
          Case {QStringLiteral("\tClinic  "), QStringLiteral("Clinic")}, Case {QString(), QString()}}) {
        panel->setNameString(c.typed);
        EXPECT_EQ(panel->customName(), c.name) << c.typed.toStdString();
        EXPECT_EQ(panel->canAccept(), !c.name.isEmpty()) << c.typed.toStdString();
    }

    // In the e-mail list: one item per name, tagged 1000 and up, apart from
    // the codes and the "Custom" entry; a row with a name stores "other".
    otherWorkstationDoes(
        QStringLiteral("INSERT INTO person_email (person_id, type, type_custom_name, email) VALUES "
                       "(%1, 20, 'Clinic', 'a@example.org'), (%1, 4, 'Clinic', 'b@example.org'), "
                       "(%1, 3, NULL, 'c@example.org')")
            .arg(personID));
    open(person);
    ContactEmailEditorViewController *emails = editor->emailEditorViewController();
    ASSERT_EQ(emails->rowCount(), 3);
    QList<qint64> tags; // -1 for a separator
    for (const ContactDetailTypeMenuItem &item : emails->masterMenu())
        tags.append(item.isSeparator ? -1 : item.tag);
    // The first four codes come first, followed by a separator. The order is part of what is
    // checked, not only the presence of the entries.
    EXPECT_EQ(tags.mid(0, 5), (QList<qint64> {1, 2, 3, 4, -1}));
    EXPECT_TRUE(tags.contains(20));
    // Two rows carry the name "Clinic" but the menu has it once. Its tag is 1000 plus the size of
    // the whole menu, separators included.
    ASSERT_EQ(tags.count(1000 + emails->masterMenu().size()), 1);
    const qint64 clinic = 1000 + emails->masterMenu().size();
    // Rows with types 20 and 4 select the same entry, because the name decides and not the code.
    // The third row has no name and keeps its code 3.
    EXPECT_EQ(emails->items().at(0)->typeValue, clinic);
    EXPECT_EQ(emails->items().at(1)->typeValue, clinic);
    EXPECT_EQ(emails->items().at(2)->typeValue, 3);
    EXPECT_EQ(emails->itemAt(1)->popUpButton()->currentText(), QStringLiteral("Clinic"));
    EXPECT_TRUE(editor->saveAllChangesToDatabase());
    // Nothing was typed, yet the first row goes from type 20 to 4, the code stored for a named
    // row. The "-" stands for NULL: the third row must not gain a name.
    EXPECT_EQ(stored(QStringLiteral(
                  "SELECT string_agg(type || ':' || coalesce(type_custom_name, '-'), ',' ORDER BY "
                  "row_id) FROM person_email WHERE person_id = %1")),
              QStringLiteral("4:Clinic,4:Clinic,3:-"));
}

// Adds nothing to its base, so these tests run without the editor and the window that the fixture
// above sets up.
class ContactDuplicatesConfirmation : public ContactScreenTest
{
};

TEST_F(ContactDuplicatesConfirmation, aDoubleClickKeepsThatRowAndNoContactShowsNothing)
{
    store(QStringLiteral("person"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Close to the typed "ann lee" without being equal, and of another kind than the person. Bob
    // Stone resembles neither, so two of the three stored contacts are expected in the list.
    const qint32 annie = store(QStringLiteral("referrer"), QStringLiteral("Annie"), QStringLiteral("Leeson"));
    store(QStringLiteral("referrer"), QStringLiteral("Bob"), QStringLiteral("Stone"));
    auto *panel = KRWindowController::sharedInstance<ContactDuplicatesConfirmationPanelController>();
    follow(panel);
    // A value that the calls below do not give back: still -1 after the first one, it shows that
    // the call without a contact left the caller's variable alone.
    int code = -1;
    EXPECT_FALSE(panel->showModalPanelWithCorvanContact(nullptr, &code));
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(panel->window()->isVisible());

    CorvanPerson typed;
    typed.nameFirst = QStringLiteral("ann");
    typed.nameLast = QStringLiteral("lee");
    whenModal([&] {
        ContactDuplicatesTableViewController *list = panel->duplicatesTableViewController();
        // The matches come from a query, so the list is empty at first. A failed assertion in here
        // leaves only this callback, not the test.
        ASSERT_TRUE(CorvanTest::waitFor([&] { return list->items().size() == 2; }));
        // The referrer's row, as the person sees it, double-clicked.
        int row = -1;
        // Looks in the arranged objects and not in items(), because the click below needs the
        // row's place as the table displays it.
        for (int index = 0; index < list->controllerArrangedObjects().size(); ++index) {
            const auto object = std::static_pointer_cast<ContactDuplicatesTableViewController_DataObject>(
                list->controllerArrangedObjects().at(index));
            if (contactKindOf(object->contact().get()) == ContactKind::Referrer)
                row = index;
        }
        ASSERT_GE(row, 0);
        KRTableView *table = list->tableView();
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        // A double click by hand begins with a single one, which selects the row. The position is
        // in the coordinates of the viewport, the widget that receives a table's mouse events.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    });
    // Blocks until the panel closes, which is why the steps to run inside it had to be registered
    // before this call.
    ASSERT_TRUE(panel->showModalPanelWithCorvanContact(&typed, &code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(panel->selectedContact());
    EXPECT_EQ(contactRowIDOf(panel->selectedContact().get()), annie);
    // "Annie" is the stored name. The caller gets the existing contact and not the one typed as
    // "ann".
    EXPECT_EQ(panel->selectedContact()->nameFirst, std::optional<QString>(QStringLiteral("Annie")));
    // The kept row is a referrer, so the accessor for persons has nothing to return.
    EXPECT_FALSE(panel->selectedPerson());

    // Cancelled with nothing selected: the caller gets no contact.
    whenModal([&] {
        // The selection is cleared first, so that cancelling cannot hand back a row that happened
        // to be selected.
        panel->duplicatesTableViewController()->tableView()->clearSelection();
        panel->cancelButton()->click();
    });
    // Also true with code 0, just as after the double click. Only selectedContact() tells the two
    // outcomes apart, so a caller has to check it before using the result.
    ASSERT_TRUE(panel->showModalPanelWithCorvanContact(&typed, &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(panel->selectedContact());
}

} // namespace
