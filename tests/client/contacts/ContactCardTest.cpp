// The contact card, its sheet, and the contact browser and panel, as real
// widgets against the test server, with another workstation changing the
// contacts they show.

#include "ContactScreenTest.h"
#include "PseudoLanguage.h"
#include "QtTestWaits.h"
#include "Screenshots.h"

#include "contacts/ABPersonView.h"
#include "contacts/ContactBrowserViewController.h"
#include "contacts/ContactCardFocus.h"
#include "contacts/ContactDataObject.h"
#include "contacts/ContactEditorViewController.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactPanelController.h"
#include "contacts/ContactPhoneEditorViewController.h"
#include "contacts/KRPersonViewController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "interchange/ABPerson.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRContactManager.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Base of the tests in this program. A test stores a contact straight in the database, shows it in
// real widgets, changes it as the user or as another workstation, and then reads the database
// back. The widget state and the stored rows are checked apart from each other, because a form can
// look right while the save wrote too much or too little.
class ContactCardTest : public ContactScreenTest
{
protected:
    // The base class sets up first. The language is then set to English because the tests compare
    // label texts such as "Select Date" and "Suppliers". The strings object is shared by the whole
    // process and one test switches its language, so each test sets it again.
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    }

    // The caller owns the card, so it goes away with the test's local variable. A fixed size of
    // 560 by 640 keeps layout and screenshots the same from run to run.
    std::unique_ptr<KRPersonViewController> makeCard()
    {
        std::unique_ptr<KRPersonViewController> card(create<KRPersonViewController>());
        follow(card.get());
        card->view()->resize(560, 640);
        return card;
    }
    // Makes a contact that carries a kind and a row ID but no names: contactOfKind(5, 12) stands
    // for referrer 12 and nothing more. A card can be pointed at it and has to fetch the rest from
    // the database itself.
    static std::unique_ptr<CorvanContact> contactOfKind(quint32 kind, qint32 rowID)
    {
        std::unique_ptr<CorvanContact> contact = KRContactManager::newContactOfType(kind);
        // Each kind has its own record type, so the lambda takes auto and sets the row ID on
        // whichever type the contact turns out to be. The second lambda, which gets no record,
        // does nothing.
        ContactKinds::withContact(
            contact.get(), [&](auto &record) { record.rowID = rowID; }, [] {});
        return contact;
    }
    // Points the card at a stored contact and blocks until its data is there, so that a test can
    // read fetchedContact() and currentPerson() straight afterwards. The contact made here is
    // destroyed on return; from then on the tests use the card's own fetched one.
    static void show(KRPersonViewController &card, quint32 kind, qint32 rowID)
    {
        const std::unique_ptr<CorvanContact> contact = contactOfKind(kind, rowID);
        // The wait below compares the kind as well as the row ID, because each kind has its own
        // table and a person and a location may carry the same number. It also waits for
        // currentPerson(), which the tests dereference without a check of their own.
        card.setCurrentContact(contact.get());
        // The previous contact stays until this one's row has arrived.
        CORVAN_TRY_VERIFY(card.fetchedContact() && ContactKinds::kindNumberOf(card.fetchedContact()) == kind
                          && KRContactManager::rowIDForCorvanContact(card.fetchedContact()) == rowID
                          && card.currentPerson());
    }
    // The detail rows of a contact as "table:row_id:value" lines, in row ID
    // order: a rewritten row shows as another row ID.
    QStringList detailRows(const QString &kind, qint32 rowID)
    {
        QStringList rows;
        const QString owner = kind + QStringLiteral("_id");
        // The second half of each pair is an SQL expression, not always a plain column: an address
        // is shown as street and city joined by a slash. With kind "location" and table "phone"
        // the query reads location_phone where location_id is the given row ID.
        for (const auto &[table, value] :
             {std::pair {QStringLiteral("phone"), QStringLiteral("number")},
              std::pair {QStringLiteral("address"), QStringLiteral("street || '/' || coalesce(city, '')")},
              std::pair {QStringLiteral("email"), QStringLiteral("email")},
              std::pair {QStringLiteral("website"), QStringLiteral("url")},
              std::pair {QStringLiteral("messaging"), QStringLiteral("username")}}) {
            // Type and custom label are part of each line too: phone row 7 with type 9 and the
            // label Cottage reads "phone:7:555 0103:9:Cottage". The coalesce calls matter, since
            // joining a NULL with || gives NULL and string_agg skips NULLs, so a row without a
            // custom label would drop out of the list unseen.
            const QString list = database().scalar(
                QStringLiteral("SELECT string_agg('%1:' || row_id || ':' || %2 || ':' || "
                               "coalesce(type, 0) || ':' || coalesce(type_custom_name, ''), "
                               "',' ORDER BY row_id) FROM %3_%1 WHERE %4 = %5")
                    .arg(table, value, kind, owner)
                    .arg(rowID));
            // A contact without rows in a table gives no text, and splitting an empty text would
            // add one blank entry. The split also relies on test values that contain no comma.
            if (!list.isEmpty())
                rows << list.split(',');
        }
        return rows;
    }
    // A person with every kind of detail, one of them with a custom label.
    qint32 storeFullPerson()
    {
        const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        // The details are written behind the client's back, as plain SQL, so nothing the client
        // does on saving has touched them yet. The note holds a line break and angle brackets, and
        // one phone has type 9 with a label of its own; a form that altered either on the way
        // through would fail the before and after comparisons. Other tests look fields up by these
        // exact values.
        otherWorkstationDoes(
            QStringLiteral(
                "UPDATE person SET name_middle = 'Q', name_title = 'Dr', name_nickname = 'Annie', "
                "name_maiden = 'Moss', date_of_birth = '1970-03-04', note = 'Line one\nline <b>two</b>' "
                "WHERE row_id = %1;"
                "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '555 0101', 4), (%1, '555 "
                "0102', 1);"
                "INSERT INTO person_phone (person_id, number, type, type_custom_name) VALUES (%1, '555 "
                "0103', 9, "
                "'Cottage');"
                "INSERT INTO person_address (person_id, street, city, state, postal_code, country, type) "
                "VALUES (%1, '1 Main St', 'Springfield', 'IL', '62701', 'USA', 2);"
                "INSERT INTO person_email (person_id, email, type) VALUES (%1, 'ann@example.org', 2);"
                "INSERT INTO person_website (person_id, url, type) VALUES (%1, 'https://ann.example.org', 1);"
                "INSERT INTO person_messaging (person_id, username, service, type) VALUES (%1, 'annlee', 1, "
                "1);")
                .arg(rowID));
        return rowID;
    }
    QString personColumn(const QString &column, qint32 rowID)
    {
        // The cast to text lets one helper read a date, a boolean or a name. A boolean comes back
        // as "true" this way, not as the "t" of an uncast query. NULL and an empty string both
        // read as empty, so a test that has to tell them apart asks the database directly.
        return database().scalar(QStringLiteral("SELECT coalesce(%1::text, '') FROM person WHERE row_id = %2")
                                     .arg(column)
                                     .arg(rowID));
    }
};

// Searches the whole widget tree, hidden fields included, and returns the first one whose entire
// text matches: "Ann" does not find "Annie". The result is null when nothing matches. Once a field
// has been typed into, it has to be looked up by its new text.
QLineEdit *fieldShowing(QWidget *view, const QString &text)
{
    for (QLineEdit *field : view->findChildren<QLineEdit *>())
        if (field->text() == text)
            return field;
    return nullptr;
}

// A field of the card's editing page.
QLineEdit *editorField(const KRPersonViewController &card, const QString &text)
{
    // Looks in the editor's view alone, so a field of the read-only card with the same text is not
    // picked up. Detail rows reach the form some time after editing starts, which is why callers
    // usually wait for a value to be found before typing into its field.
    return fieldShowing(card.contactEditorViewController()->view(), text);
}

// Types into a field as a person does: the field reports the edit.
void typeInto(QLineEdit *field, const QString &text)
{
    // A failed ASSERT here leaves this helper but not the calling test, which goes on with its
    // next line. The check is what keeps a field that was not found from being dereferenced below.
    ASSERT_TRUE(field);
    field->setText(text);
    // QLineEdit sends textEdited for a user's typing but not for setText(), so both signals are
    // sent by hand, in the order typing and leaving the field would give. Without them, an editor
    // that listens for edits would take the new text for something it had filled in itself.
    emit field->textEdited(text);
    emit field->editingFinished();
}

// Runs the same round for each of the five kinds: snapshot the stored rows, show the contact,
// compare the card with a freshly built one, then enter and leave editing without typing. The
// snapshots taken before and after must be equal.
TEST_F(ContactCardTest, showsAndSavesEachKindWithoutLosingOrRewritingAnything)
{
    const struct
    {
        quint32 kind;
        const char *table;
    } cases[] = {{1, "person"}, {2, "location"}, {3, "insurance_company"}, {4, "supplier"}, {5, "referrer"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        // The person gets the full set of details. The other kinds have no first or last name,
        // just a company name made from the kind number, such as "Acme 4" for the supplier.
        const qint32 rowID = c.kind == 1
                                 ? storeFullPerson()
                                 : store(table, QString(), QString(), QStringLiteral("Acme %1").arg(c.kind));
        // One phone with a custom label and one website are enough for the other kinds. This is
        // where the count of one phone further down comes from, against three for the person.
        if (c.kind != 1)
            otherWorkstationDoes(
                QStringLiteral("INSERT INTO %1_phone (%1_id, number, type, type_custom_name) VALUES "
                               "(%2, '555 0200', 9, 'Night line');"
                               "INSERT INTO %1_website (%1_id, url, type) VALUES (%2, 'acme.example', 3)")
                    .arg(table)
                    .arg(rowID));
        const QStringList rowsBefore = detailRows(table, rowID);
        // Casting the whole row to text puts all its columns into one string, so a change in a
        // column this test does not name still shows in the comparison at the end.
        const QString rowBefore = database().scalar(
            QStringLiteral("SELECT row(t.*)::text FROM %1 t WHERE row_id = %2").arg(table).arg(rowID));

        const auto card = makeCard();
        show(*card, c.kind, rowID);
        const std::optional<ABPerson> shown = card->currentPerson();
        ASSERT_TRUE(shown);
        // The card shows what the stored contact's card holds, unchanged.
        // (A card made again gets an identifier and a revision time of its
        // own.)
        ABPerson expected = *KRContactManager::sharedInstance().completeABPersonFromCorvanContact(
            card->fetchedContact(), true, true);
        expected.uid = shown->uid;
        expected.creationDate = shown->creationDate;
        EXPECT_TRUE(*shown == expected) << shown->vCardRepresentation().toStdString() << "\n"
                                        << expected.vCardRepresentation().toStdString();
        // The phones are optional on the card's person. An empty list stands in when there are
        // none, so a missing list is reported as a count of 0 rather than dereferenced.
        EXPECT_EQ(shown->phones.value_or(ABMultiValue<QString>()).size(), c.kind == 1 ? 3 : 1);
        EXPECT_EQ(card->contactType(), c.kind);
        EXPECT_EQ(card->auxiliaryKindView() != nullptr, true);

        // Turning editing off is what saves. Nothing was typed in between, so this pair of calls
        // must neither write a row nor raise an alert.
        card->setEditing(true);
        card->setEditing(false);
        EXPECT_FALSE(card->editing());
        EXPECT_TRUE(alerts->alerts().isEmpty());
        // Nothing was rewritten: the same rows with the same row IDs, the
        // contact's row as it was.
        EXPECT_EQ(detailRows(table, rowID), rowsBefore);
        EXPECT_EQ(
            database().scalar(
                QStringLiteral("SELECT row(t.*)::text FROM %1 t WHERE row_id = %2").arg(table).arg(rowID)),
            rowBefore);
        if (c.kind == 1)
            Screenshots::save(card->view(), "contact_card_person");
    }
}

// The user and another workstation change the same person at the same time, in different columns
// and rows. The save may write just the differences the user made: writing the form back whole
// would undo the changed note, and replacing the phones as a set would lose the added one.
TEST_F(ContactCardTest, savesOnlyWhatTheUserChangedBesideAnotherWorkstationsChanges)
{
    const qint32 rowID = storeFullPerson();
    const auto card = makeCard();
    show(*card, 1, rowID);
    card->setEditing(true);
    ContactEditorViewController *editor = card->contactEditorViewController();
    // Editing shows the contact editor in place of the card.
    EXPECT_EQ(card->selectedPage(), editor->view());
    CORVAN_TRY_VERIFY(editorField(*card, QStringLiteral("555 0102")));

    // The user renames the person, changes one phone and gives a
    // mailing-list consent...
    typeInto(editorField(*card, QStringLiteral("Lee")), QStringLiteral("Lee-Moss"));
    typeInto(editorField(*card, QStringLiteral("555 0102")), QStringLiteral("555 0199"));
    EXPECT_EQ(editor->editedContact()->nameLast, QStringLiteral("Lee-Moss"));
    // The consent box belongs to the page behind segment 1, so the test goes there and comes back
    // to segment 0. The names typed before have to survive the change of page.
    card->setSelectedSegmentTag(1);
    editor->acceptsMailingListCheckBox()->click();
    card->setSelectedSegmentTag(0);

    // ... while another workstation changes the note and adds a phone.
    otherWorkstationDoes(
        QStringLiteral("UPDATE person SET note = 'Changed elsewhere' WHERE row_id = %1;"
                       "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '555 0777', 2)")
            .arg(rowID));
    // The card and the editor each hold a fetched contact of their own, so both are waited for.
    // Otherwise the check on the typed name could pass just because the new row had not reached
    // the editor yet.
    CORVAN_TRY_COMPARE(card->fetchedContact()->note, QStringLiteral("Changed elsewhere"));
    CORVAN_TRY_COMPARE(editor->fetchedContact()->note, QStringLiteral("Changed elsewhere"));
    // The delivery did not replace what the user typed.
    EXPECT_EQ(editor->editedContact()->nameLast, QStringLiteral("Lee-Moss"));
    // Taken after the other workstation added its phone, so 555 0777 is in both snapshots and the
    // comparison below counts the user's change alone.
    const QStringList before = detailRows(QStringLiteral("person"), rowID);

    card->setEditing(false);
    ASSERT_FALSE(card->editing());
    EXPECT_TRUE(alerts->alerts().isEmpty());
    EXPECT_EQ(personColumn(QStringLiteral("name_last"), rowID), QStringLiteral("Lee-Moss"));
    EXPECT_EQ(personColumn(QStringLiteral("accepts_mailing_list"), rowID), QStringLiteral("true"));
    EXPECT_EQ(personColumn(QStringLiteral("note"), rowID), QStringLiteral("Changed elsewhere"));
    EXPECT_EQ(personColumn(QStringLiteral("name_middle"), rowID), QStringLiteral("Q"));
    const QStringList after = detailRows(QStringLiteral("person"), rowID);
    // The changed phone is the only row that changed; the other
    // workstation's phone stays.
    QStringList gone, came;
    // Whole lines are compared, so one changed number shows as one line gone and one line come:
    // "phone:8:555 0102:1:" gives way to "phone:8:555 0199:1:". A save that rewrote untouched rows
    // under new row IDs would add further lines to both lists.
    for (const QString &row : before)
        if (!after.contains(row))
            gone << row;
    for (const QString &row : after)
        if (!before.contains(row))
            came << row;
    ASSERT_EQ(gone.size(), 1);
    EXPECT_TRUE(gone.first().contains(QStringLiteral("555 0102")));
    ASSERT_EQ(came.size(), 1);
    EXPECT_TRUE(came.first().contains(QStringLiteral("555 0199")));
    EXPECT_TRUE(after.join(',').contains(QStringLiteral("555 0777")));
    // Done editing, the card shows what is stored.
    EXPECT_NE(card->selectedPage(), editor->view());
    CORVAN_TRY_VERIFY(card->currentPerson()->lastName == QStringLiteral("Lee-Moss"));
}

TEST_F(ContactCardTest, aFailedSaveRollsBackEverythingAndKeepsWhatWasTyped)
{
    const qint32 rowID = storeFullPerson();
    // The database refuses one particular number, while the rows already stored still pass. The
    // name typed below is valid and belongs to the same save, so finding the old name afterwards
    // shows that the whole save was rolled back and not just the phone.
    otherWorkstationDoes(QStringLiteral("ALTER TABLE person_phone ADD CONSTRAINT card_test_refused CHECK "
                                        "(number IS DISTINCT FROM '000 REFUSED')"));
    const auto card = makeCard();
    show(*card, 1, rowID);
    const QStringList rowsBefore = detailRows(QStringLiteral("person"), rowID);
    card->setEditing(true);
    CORVAN_TRY_VERIFY(editorField(*card, QStringLiteral("555 0101")));
    typeInto(editorField(*card, QStringLiteral("Ann")), QStringLiteral("Anna"));
    typeInto(editorField(*card, QStringLiteral("555 0101")), QStringLiteral("000 REFUSED"));

    // The answer has to be queued before editing is turned off, because the alert comes up inside
    // that call.
    alerts->answerNext(1000);
    card->setEditing(false);
    // The constraint is dropped before anything is checked, so an ASSERT that ends the test early
    // cannot leave it on the table.
    otherWorkstationDoes(QStringLiteral("ALTER TABLE person_phone DROP CONSTRAINT card_test_refused"));
    EXPECT_TRUE(card->editing());
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_TRUE(alerts->alerts().first().informativeText.contains(QStringLiteral("Ann Lee")));
    // Nothing was written, the typed values are still there.
    EXPECT_EQ(personColumn(QStringLiteral("name_first"), rowID), QStringLiteral("Ann"));
    EXPECT_EQ(detailRows(QStringLiteral("person"), rowID), rowsBefore);
    EXPECT_EQ(card->contactEditorViewController()->editedContact()->nameFirst, QStringLiteral("Anna"));
    // The refused number has to remain in its field. The correction below also finds the field by
    // that text, then saves the name and the phone together.
    EXPECT_TRUE(editorField(*card, QStringLiteral("000 REFUSED")));

    // Corrected, the same edit goes through.
    typeInto(editorField(*card, QStringLiteral("000 REFUSED")), QStringLiteral("555 0111"));
    card->setEditing(false);
    EXPECT_FALSE(card->editing());
    EXPECT_EQ(personColumn(QStringLiteral("name_first"), rowID), QStringLiteral("Anna"));
}

// One card is taken through the kinds with the second segment selected from the start, so the page
// has to follow each contact as it arrives. The second half then checks that a click made while
// editing stays in memory until editing ends.
TEST_F(ContactCardTest, otherInfoFollowsTheKindAndWritesOnlyWhenEditingEnds)
{
    const struct
    {
        quint32 kind;
        const char *table;
        const char *heading;
    } cases[] = {{1, "person", "Person Auxiliary Info"},
                 {2, "location", "Location Auxiliary Info"},
                 {3, "insurance_company", "Insurance Company Auxiliary Info"},
                 {4, "supplier", "Supplier Auxiliary Info"},
                 {5, "referrer", "Referrer Auxiliary Info"}};
    const auto card = makeCard();
    card->setSelectedSegmentTag(1);
    // Nothing fetched yet: "Contact Info" whatever is selected.
    EXPECT_EQ(card->selectedPage(), card->personView()->parentWidget()->parentWidget());
    EXPECT_TRUE(card->auxiliaryInfoLabel().isEmpty());
    // Remembers the person's widget from the first round, so that the later rounds can check that
    // they show a different one.
    QWidget *personKindView = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const qint32 rowID =
            store(QString::fromLatin1(c.table), QStringLiteral("Kim"), QStringLiteral("Kind"));
        show(*card, c.kind, rowID);
        EXPECT_EQ(card->auxiliaryInfoLabel(), QString::fromLatin1(c.heading));
        EXPECT_NE(card->selectedPage(), card->personView()->parentWidget()->parentWidget());
        ASSERT_TRUE(card->auxiliaryKindView());
        if (c.kind == 1)
            personKindView = card->auxiliaryKindView();
        else
            EXPECT_NE(card->auxiliaryKindView(), personKindView);
    }

    // A person: the mailing-list consent lands in the working copy only.
    const qint32 rowID = store(QStringLiteral("person"), QStringLiteral("Ola"), QStringLiteral("Other"));
    show(*card, 1, rowID);
    EXPECT_EQ(card->personSignatureOnFileDateString(), QStringLiteral("Select Date"));
    EXPECT_TRUE(card->selectedPage()->isAncestorOf(card->acceptsMailingListCheckbox()));
    card->setEditing(true);
    // While editing, "Other Info" is the editor's page of the person.
    ContactEditorViewController *editor = card->contactEditorViewController();
    CORVAN_TRY_VERIFY(card->selectedPage() == editor->view());
    ASSERT_TRUE(editor->acceptsMailingListCheckBox()->isVisibleTo(card->view()));
    editor->acceptsMailingListCheckBox()->click();
    EXPECT_EQ(editor->editedPerson()->acceptsMailingList, true);
    // An empty result means the column is still NULL, as a stored consent would read "true" or
    // "false". The click has changed the editor's working copy but nothing in the database.
    EXPECT_EQ(personColumn(QStringLiteral("accepts_mailing_list"), rowID), QString());
    Screenshots::save(card->view(), "contact_card_other_info");
    // "Contact Info" is the editor's form.
    card->setSelectedSegmentTag(0);
    EXPECT_EQ(card->selectedPage(), editor->view());
    // While editing, both segments show the same editor widget, so comparing pages cannot tell
    // them apart. The view mode does: 0 is the contact form and 1 the page of the kind.
    EXPECT_EQ(editor->viewMode(), 0);
    card->setEditing(false);
    EXPECT_EQ(personColumn(QStringLiteral("accepts_mailing_list"), rowID), QStringLiteral("true"));
}

// The "Other Info" of a location, insurance company, supplier or referrer
// is the editor's page of the kind, with every column of it: what is typed
// there while editing is stored when editing ends, and shown read-only
// afterwards.
TEST_F(ContactCardTest, otherInfoOfTheOtherKindsEditsEveryColumnOfTheKind)
{
    // The names are the editor's own keys for the fields of a kind, passed to kindField(). The
    // supplier lists none, so its round checks the page and skips the loops over fields.
    const struct
    {
        quint32 kind;
        const char *table;
        QStringList fields;
    } cases[] = {{2, "location", {"npi"}},
                 {3, "insurance_company", {"npi"}},
                 {4, "supplier", {}},
                 {5, "referrer", {"npi", "upin", "specialty", "specialtyCode"}}};
    const auto card = makeCard();
    card->view()->show();
    ContactEditorViewController *editor = card->contactEditorViewController();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const qint32 rowID =
            store(QString::fromLatin1(c.table), QString(), QString(), QStringLiteral("Kind Co"));
        show(*card, c.kind, rowID);
        card->setSelectedSegmentTag(1);
        card->setEditing(true);
        // Once the row has arrived and editing is on, the page may still take a moment to switch.
        // The page is tested for null before it is asked whether it is visible, and the field
        // lookups below depend on all four conditions.
        CORVAN_TRY_VERIFY(card->selectedPage() == editor->view() && editor->viewMode() == 1
                          && editor->kindPage() && editor->kindPage()->isVisibleTo(card->view()));
        EXPECT_EQ(card->auxiliaryKindView(), editor->kindPage());
        for (const QString &name : c.fields) {
            QLineEdit *field = editor->kindField(name);
            ASSERT_TRUE(field) << qPrintable(name);
            EXPECT_TRUE(field->isVisibleTo(card->view())) << qPrintable(name);
            EXPECT_FALSE(field->isReadOnly()) << qPrintable(name);
        }
        if (c.kind == 5) {
            typeInto(editor->kindField(QStringLiteral("upin")), QStringLiteral("U12345"));
            // The field key "specialtyCode" belongs to the column specialty_code, which the query
            // at the end of the round reads. The value is typed here, before the switch to the
            // other segment and back, so it also has to outlive that switch.
            typeInto(editor->kindField(QStringLiteral("specialtyCode")), QStringLiteral("207Q00000X"));
            Screenshots::save(card->view(), "contact_card_referrer_other_info");
        }
        // "Contact Info" is the editor's form again.
        card->setSelectedSegmentTag(0);
        EXPECT_EQ(editor->viewMode(), 0);
        // The second segment is selected again before editing ends, so that the read-only page
        // checked next is the page of the kind and not the contact form.
        card->setSelectedSegmentTag(1);
        card->setEditing(false);
        // Outside editing the page stays, read-only, with what was stored.
        EXPECT_EQ(card->selectedPage(), editor->view());
        for (const QString &name : c.fields)
            EXPECT_TRUE(editor->kindField(name)->isReadOnly()) << qPrintable(name);
        if (c.kind == 5) {
            EXPECT_EQ(editor->kindField(QStringLiteral("upin"))->text(), QStringLiteral("U12345"));
            // Joining the two columns with || gives NULL if either one is NULL, so a single
            // comparison shows that both were stored.
            EXPECT_EQ(database().scalar(QStringLiteral("SELECT upin || '|' || specialty_code FROM referrer "
                                                       "WHERE row_id = %1")
                                            .arg(rowID)),
                      QStringLiteral("U12345|207Q00000X"));
        }
    }
}

TEST_F(ContactCardTest, theSheetSavesOnEveryCloseAndStaysOpenWhenTheSaveFails)
{
    const qint32 rowID = store(QStringLiteral("referrer"), QStringLiteral("Rex"), QStringLiteral("Ref"));
    // The panel is one shared object that outlives the test. It is reset before use so that a
    // contact or an editing state left by an earlier test does not carry over.
    auto *panel = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    follow(panel);
    panel->resetPanel();
    const std::unique_ptr<CorvanContact> contact = contactOfKind(5, rowID);
    panel->setCurrentContact(contact.get());
    panel->setEditing(true);
    // The sheet is closed with 0 or 1 in these tests, so -1 means that the completion callback has
    // not run yet.
    int closedWith = -1;
    // The call returns while the sheet is still open, and the test goes on to work in it. The
    // callback holds a reference to closedWith, so that variable has to live until the sheet has
    // closed.
    panel->runSheetForWindow(host.get(), [&](int code) { closedWith = code; });
    KRPersonViewController *card = panel->personViewController();
    CORVAN_TRY_VERIFY(editorField(*card, QStringLiteral("Ref")));
    typeInto(editorField(*card, QStringLiteral("Ref")), QStringLiteral("Referrer"));

    // Another workstation deletes the referrer: the save fails, the sheet
    // stays with the typed name.
    otherWorkstationDoes(QStringLiteral("DELETE FROM referrer WHERE row_id = %1").arg(rowID));
    alerts->answerNext(1000);
    // Closing saves first. The row to be updated is gone, so the save fails, the queued answer
    // dismisses the alert, and the close is called off without the callback being run.
    panel->window()->done(0);
    EXPECT_EQ(closedWith, -1);
    EXPECT_TRUE(panel->editing());
    EXPECT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(card->contactEditorViewController()->editedContact()->nameLast, QStringLiteral("Referrer"));
    // With the edits dropped there is nothing left to save, so the same done(0) that was held back
    // a moment ago now closes the sheet and reports 0.
    panel->personViewController()->discardEditing();
    panel->window()->done(0);
    EXPECT_EQ(closedWith, 0);

    // Cancel still saves the edits.
    const qint32 second = store(QStringLiteral("referrer"), QStringLiteral("Rita"), QStringLiteral("Ref"));
    const std::unique_ptr<CorvanContact> secondContact = contactOfKind(5, second);
    panel->setCurrentContact(secondContact.get());
    panel->setEditing(true);
    closedWith = -1;
    panel->runSheetForWindow(host.get(), [&](int code) { closedWith = code; });
    CORVAN_TRY_VERIFY(editorField(*card, QStringLiteral("Rita")));
    typeInto(editorField(*card, QStringLiteral("Rita")), QStringLiteral("Rita Jo"));
    Screenshots::save(panel->window(), "contact_card_sheet");
    panel->window()->done(0);
    EXPECT_EQ(closedWith, 0);
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT name_first FROM referrer WHERE row_id = %1").arg(second)),
        QStringLiteral("Rita Jo"));
}

TEST_F(ContactCardTest, panelListsAKindAndItsCardFollowsAnotherWorkstation)
{
    const qint32 lab = store(QStringLiteral("supplier"), QString(), QString(), QStringLiteral("Dental Lab"));
    store(QStringLiteral("referrer"), QStringLiteral("Rob"), QStringLiteral("Ross"));
    auto *panel = KRWindowController::sharedInstance<ContactPanelController>();
    follow(panel);
    // The kind is set once before the window is shown and again while it is open, since title and
    // list have to follow in both cases.
    panel->setContactType(2);
    panel->showWindow();
    EXPECT_EQ(panel->panelTitle(), QStringLiteral("Locations"));
    panel->setContactType(5);
    EXPECT_EQ(panel->panelTitle(), QStringLiteral("Referrers"));
    EXPECT_EQ(panel->contactBrowserViewController()->contactListTableViewController()->contactType(), 5u);
    EXPECT_EQ(panel->window()->windowTitle(), QStringLiteral("Referrers"));

    // The kind pop-up shows the kind, offers no patients and has left its
    // "Select Contact Type" behind; choosing in it switches list and title.
    KRPopUpButton *kinds = panel->contactTypePopUpButton();
    EXPECT_EQ(kinds->selectedTag(), 5);
    EXPECT_LT(kinds->indexOfItemWithTag(1), 0);
    EXPECT_LT(kinds->findText(QStringLiteral("Select Contact Type")), 0);
    kinds->setCurrentIndex(kinds->indexOfItemWithTag(3));
    // Setting the index from code does not send activated(), which a combo box keeps for a choice
    // made by the user. Sending it by hand makes the panel react as it would to a click.
    emit kinds->activated(kinds->currentIndex());
    EXPECT_EQ(panel->contactType(), 3u);
    EXPECT_EQ(panel->contactBrowserViewController()->contactListTableViewController()->contactType(), 3u);
    EXPECT_EQ(panel->window()->windowTitle(), QStringLiteral("Insurance Companies"));

    panel->setContactType(4);
    EXPECT_EQ(kinds->selectedTag(), 4);
    ContactBrowserViewController *browser = panel->contactBrowserViewController();
    KRPersonViewController *card = browser->personViewController();
    // Nothing chosen yet: the card says so instead of showing an empty form.
    const auto showsNoContact = [card] {
        // The labels are looked up anew on each call, because the test asks before and after a
        // contact is chosen. The answer is true when the message is visible and the empty form is
        // not, so a message laid over a visible form would not pass.
        const QList<QLabel *> labels = card->view()->findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(),
                           [card](QLabel *label) {
                               return label->text() == QStringLiteral("No Contact Selected")
                                      && label->isVisibleTo(card->view());
                           })
               && !card->personView()->isVisibleTo(card->view());
    };
    EXPECT_TRUE(showsNoContact());
    browser->contactListTableViewController()->selectContactWithRowID(lab);
    CORVAN_TRY_VERIFY(panel->currentContact());
    EXPECT_FALSE(showsNoContact());
    CORVAN_TRY_VERIFY(card->fetchedContact()
                      && card->fetchedContact()->nameCompany == QStringLiteral("Dental Lab"));

    otherWorkstationDoes(
        QStringLiteral("UPDATE supplier SET name_company = 'Dental Lab North' WHERE row_id = %1").arg(lab));
    // Waits for the text in the card's own field rather than for the fetched contact, so the
    // change must have gone all the way from the other workstation to the screen.
    CORVAN_TRY_VERIFY(fieldShowing(card->personView(), QStringLiteral("Dental Lab North")));
    Screenshots::save(panel->window(), "contact_panel");
    panel->window()->setPalette(darkPalette());
    Screenshots::save(panel->window(), "contact_panel_dark");
    // The shared window outlives this test, so the default palette is put back after the dark
    // screenshot.
    panel->window()->setPalette(QPalette());

    // Editing through the browser: turning editState off saves the card.
    browser->setEditState(true);
    EXPECT_TRUE(card->editing());
    CORVAN_TRY_VERIFY(editorField(*card, QStringLiteral("Dental Lab North")));
    typeInto(editorField(*card, QStringLiteral("Dental Lab North")), QStringLiteral("Lab North"));
    // Ending the edit state saves before the call returns, which is why the database is read
    // directly afterwards with no wait.
    browser->setEditState(false);
    EXPECT_FALSE(card->editing());
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT name_company FROM supplier WHERE row_id = %1").arg(lab)),
        QStringLiteral("Lab North"));

    // Another language re-titles the panel and re-labels the card.
    {
        CorvanTest::PseudoLanguage language(LocalizedStrings::sharedInstance());
        language.activate();
        // Lets events posted by the language change be delivered before the title and the label
        // are read.
        QCoreApplication::processEvents();
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(panel->window()->windowTitle()));
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(card->auxiliaryInfoLabel()));
    }
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(panel->window()->windowTitle(), QStringLiteral("Suppliers"));
    // The window belongs to the shared panel and would otherwise stay on screen into the next
    // test.
    panel->window()->hide();
}

} // namespace

namespace {

// The widgets Tab reaches from the widget, in order, up to the end widget.
QList<QWidget *> tabChain(QWidget *from, QWidget *until)
{
    QList<QWidget *> chain;
    // The focus chain is a ring through the widgets of a window, including those that Tab passes
    // over. The walk ends at the end widget or, if that is not met, once it is back at the start.
    // The start widget itself is not part of the result.
    for (QWidget *widget = from->nextInFocusChain(); widget && widget != from;
         widget = widget->nextInFocusChain()) {
        // Tab stops at a widget that accepts Tab focus, is visible and is enabled; the others are
        // stepped over here in the same way.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(from->window())
            && widget->isEnabled())
            chain << widget;
        // Tested after the append, so the end widget is the last entry when Tab can reach it. If
        // Tab cannot, the list ends with some other widget, which is how the caller notices.
        if (widget == until)
            break;
    }
    return chain;
}

// The card opened for editing: the caret in its first field, Tab through
// every field top to bottom as the form shows them, Tab in the note typing
// nothing, and a note of blanks stored as none.
TEST_F(ContactCardTest, theEditedCardTakesTypingFromItsFirstFieldAndTabsThroughEveryRow)
{
    const qint32 rowID = storeFullPerson();
    auto *panel = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    follow(panel);
    panel->resetPanel();
    const std::unique_ptr<CorvanContact> contact = contactOfKind(1, rowID);
    panel->setCurrentContact(contact.get());
    panel->setEditing(true);
    int closedWith = -1;
    panel->runSheetForWindow(host.get(), [&](int code) { closedWith = code; });
    KRPersonViewController *card = panel->personViewController();
    ContactEditorViewController *editor = card->contactEditorViewController();
    // The rows arrive after the form was built.
    CORVAN_TRY_VERIFY(editorField(*card, QStringLiteral("https://ann.example.org")));
    CORVAN_TRY_VERIFY(panel->window()->focusWidget() == card->firstEditingField());
    // One flag: the card's, above the form; the form's own stays hidden.
    EXPECT_FALSE(editor->flagImageLabel()->isVisible());

    // Top to bottom: names, phones, e-mail, website, addresses, then the note.
    QPlainTextEdit *note = editor->noteTextField();
    ASSERT_TRUE(note);
    const QList<QWidget *> chain = tabChain(card->firstEditingField(), note);
    // Taking the last entry of an empty list is undefined, so the test stops here if the chain
    // came back empty.
    ASSERT_FALSE(chain.isEmpty());
    EXPECT_EQ(chain.last(), note);
    QStringList reached;
    // Keeps the texts of the filled line edits in Tab order. Empty fields, buttons and pop-ups are
    // also on the way but have no text to tell them by.
    for (QWidget *widget : chain)
        if (auto *field = qobject_cast<QLineEdit *>(widget); field && !field->text().isEmpty())
            reached << field->text();
    for (const char *value : {"555 0101", "555 0102", "555 0103", "1 Main St", "Springfield",
                              "ann@example.org", "https://ann.example.org"})
        EXPECT_TRUE(reached.contains(QString::fromLatin1(value))) << value;
    // indexOf() gives -1 for a text that is not there, and -1 would pass as smaller than any
    // position. The loop above has already reported missing values, so these three lines can be
    // about order alone.
    EXPECT_LT(reached.indexOf("555 0101"), reached.indexOf("ann@example.org"));
    EXPECT_LT(reached.indexOf("ann@example.org"), reached.indexOf("https://ann.example.org"));
    EXPECT_LT(reached.indexOf("https://ann.example.org"), reached.indexOf("1 Main St"));

    // Tab in the note types nothing.
    note->setPlainText(QStringLiteral("Line"));
    // The caret goes to the end, so a tab character typed by mistake would follow "Line" and make
    // the comparison fail.
    note->moveCursor(QTextCursor::End);
    QTest::keyClick(note, Qt::Key_Tab);
    EXPECT_EQ(note->toPlainText(), QStringLiteral("Line"));

    // A note of blanks is no note.
    note->setPlainText(QStringLiteral("\t\t\t\t\t"));
    panel->window()->done(1);
    EXPECT_EQ(closedWith, 1);
    // This reads as empty for NULL and for an empty note alike. The query after it settles which
    // one was stored; its boolean is not cast to text and so comes back as "t".
    EXPECT_EQ(personColumn(QStringLiteral("note"), rowID), QString());
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT note IS NULL FROM person WHERE row_id = %1").arg(rowID)),
        QStringLiteral("t"));
}

// Tools → Locations and the other kinds: an entry is edited in place through
// the panel's Edit switch, and removed with the list's minus button.
TEST_F(ContactCardTest, thePanelEditsAndDeletesExistingEntries)
{
    // Two entries are stored because one is edited and kept while the other is deleted.
    const qint32 lab =
        store(QStringLiteral("location"), QString(), QString(), QStringLiteral("North Office"));
    const qint32 other =
        store(QStringLiteral("location"), QString(), QString(), QStringLiteral("South Office"));
    auto *panel = KRWindowController::sharedInstance<ContactPanelController>();
    follow(panel);
    panel->setContactType(2);
    panel->showWindow();
    ContactBrowserViewController *browser = panel->contactBrowserViewController();
    ContactListTableViewController *list = browser->contactListTableViewController();
    QPushButton *edit = panel->editButton();
    QToolButton *remove = list->removeButton();
    ASSERT_TRUE(edit && remove);
    EXPECT_TRUE(remove->isVisibleTo(panel->window()));
    // With no row chosen there is nothing to edit or remove, so both buttons start disabled. The
    // wait after the selection checks that choosing a row enables them.
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());

    list->selectContactWithRowID(lab);
    CORVAN_TRY_VERIFY(edit->isEnabled() && remove->isEnabled());
    KRPersonViewController *card = browser->personViewController();
    CORVAN_TRY_VERIFY(fieldShowing(card->personView(), QStringLiteral("North Office")));
    // The button is a switch: this click starts editing and the next one ends it, which saves. Its
    // checked state has to stay in step with the card.
    edit->click();
    EXPECT_TRUE(card->editing());
    EXPECT_TRUE(edit->isChecked());
    // Waits for the phone rows as well as the name, so that the widths measured below include the
    // fields of those rows.
    CORVAN_TRY_VERIFY(editorField(*card, QStringLiteral("North Office"))
                      && card->contactEditorViewController()->phoneEditorViewController()->rowCount() > 0);
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("contact_panel_editing"));
    // At the panel's opening size every field of the form shows its prompt
    // whole.
    for (QLineEdit *field : card->contactEditorViewController()->view()->findChildren<QLineEdit *>()) {
        if (field->isVisibleTo(panel->window())) {
            // The prompt is measured in the field's own font and 12 pixels are added: a prompt 80
            // pixels wide needs a field of at least 92.
            EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->placeholderText()) + 12)
                << qPrintable(field->objectName());
        }
    }
    typeInto(editorField(*card, QStringLiteral("North Office")), QStringLiteral("North Clinic"));
    edit->click();
    EXPECT_FALSE(card->editing());
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT name_company FROM location WHERE row_id = %1").arg(lab)),
        QStringLiteral("North Clinic"));

    // Closing while editing saves too.
    CORVAN_TRY_VERIFY(card->fetchedContact()->nameCompany == QStringLiteral("North Clinic"));
    edit->click();
    CORVAN_TRY_VERIFY(editorField(*card, QStringLiteral("North Clinic")));
    typeInto(editorField(*card, QStringLiteral("North Clinic")), QStringLiteral("North Centre"));
    // Closing the window while editing takes the same path as switching Edit off: the card is
    // saved and the switch is no longer checked, so the panel does not reopen in editing.
    panel->window()->done(0);
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT name_company FROM location WHERE row_id = %1").arg(lab)),
        QStringLiteral("North Centre"));
    EXPECT_FALSE(edit->isChecked());

    // Deleting asks first: No keeps it, Yes removes it.
    panel->showWindow();
    list->selectContactWithRowID(other);
    CORVAN_TRY_VERIFY(remove->isEnabled());
    // The answer is queued before the click because the question is asked inside it. Here 1000
    // leaves the row in place and 1001, queued next, deletes it; both results are read from the
    // database straight after the click.
    alerts->answerNext(1000);
    remove->click();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM location WHERE row_id = %1").arg(other)), 1);
    alerts->answerNext(1001);
    remove->click();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM location WHERE row_id = %1").arg(other)), 0);

    // An empty list says so.
    otherWorkstationDoes(QStringLiteral("DELETE FROM location"));
    // The last rows are deleted by another workstation, so the list has to empty itself on hearing
    // of it. The placeholder text is checked once no items are left.
    CORVAN_TRY_COMPARE(list->items().size(), qsizetype(0));
    EXPECT_EQ(list->tableView()->placeholderText(), QStringLiteral("No Contacts Found"));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("contact_panel_empty"));
    panel->window()->hide();
}

// A card opened on a value a check found missing takes it in its editing
// form: the caret in a new row of the type asked for (beside the rows of
// other types) or in the birthday, and the close stores what was entered.
TEST_F(ContactCardTest, aCardOpenedOnAMissingValueTakesItInItsFormAndStoresIt)
{
    const qint32 rowID = storeFullPerson();
    // Both sheets below are opened on this contact, so it is kept alive for the whole test.
    const std::unique_ptr<CorvanContact> contact = contactOfKind(1, rowID);
    auto *panel = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    follow(panel);
    ContactEditorViewController *editor = nullptr;

    // Asks for an address with the work label. The stored person has one address, of type 2, so it
    // does not match and the form has to offer a new row. The final query shows the work label
    // stored as type 1.
    ContactCardFocus workAddress;
    workAddress.target = ContactCardFocus::Address;
    workAddress.label = kABWorkLabel;
    int closedWith = -1;
    // This opens the sheet on the same shared panel that was fetched above, so the test can watch
    // the panel's window and its focus.
    KRPersonViewPanelController::runEditingSheet(
        host.get(), contact.get(), [&](int code) { closedWith = code; }, workAddress);
    editor = panel->personViewController()->contactEditorViewController();
    // The home address is there; the work one is a new row, its street
    // first (the caret may wait in the first field until the addresses
    // have come).
    const auto caret = [&] { return qobject_cast<QLineEdit *>(panel->window()->focusWidget()); };
    // The stored street has to be in the form first, because the caret moves once the addresses
    // have come. caret() is null while the focus is on something other than a line edit, so it is
    // tested before it is used.
    CORVAN_TRY_VERIFY(editorField(*panel->personViewController(), QStringLiteral("1 Main St")) && caret()
                      && editor->view()->isAncestorOf(caret())
                      && caret()->placeholderText() == QStringLiteral("Street"));
    QLineEdit *street = caret();
    // Real key events are sent to the focused field, so unlike typeInto() no signal has to be sent
    // by hand. The street alone is enough for the new row to be stored.
    QTest::keyClicks(street, QStringLiteral("9 Work Rd"));
    // Saved, the card shows the new row at once, though the contact's own
    // row did not change.
    panel->setEditing(false);
    // Checked without waiting, because the card has to be up to date when the save returns. The
    // addresses are optional, so their presence is asserted before they are counted: the one
    // stored before and the new one.
    ASSERT_TRUE(panel->personViewController()->currentPerson()->addresses.has_value());
    EXPECT_EQ(panel->personViewController()->currentPerson()->addresses->size(), 2);
    panel->window()->done(1);
    EXPECT_EQ(closedWith, 1);
    // Ordered by row ID, the older address comes first. Its type 2 shows that adding a work
    // address left the existing row as it was.
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT string_agg(street || ':' || type, ',' ORDER BY row_id) "
                                         "FROM person_address WHERE person_id = %1")
                              .arg(rowID)),
        QStringLiteral("1 Main St:2,9 Work Rd:1"));

    ContactCardFocus birthday;
    birthday.target = ContactCardFocus::Birthday;
    KRPersonViewPanelController::runEditingSheet(
        host.get(), contact.get(), [](int) {}, birthday);
    CORVAN_TRY_VERIFY(panel->window()->focusWidget() == editor->headerDateOfBirthButton());
    // The person already has 1970-03-04, so this replaces a date. Just the day reaches the column;
    // the time of 12:00 given here is not part of what is stored.
    editor->headerDateOfBirthButton()->setDateValue(QDateTime(QDate(1971, 5, 6), QTime(12, 0)));
    panel->window()->done(0);
    EXPECT_EQ(personColumn(QStringLiteral("date_of_birth"), rowID), QStringLiteral("1971-05-06"));
}

} // namespace
