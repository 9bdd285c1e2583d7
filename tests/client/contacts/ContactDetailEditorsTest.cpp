// The contact detail editors on the server: rows kept in memory until a save
// stores them (an empty row never), edits kept until the save that writes
// them has committed, another workstation's change to a field not edited
// here kept, the type menu with custom names, deletes, and the editors'
// saves inside a caller's transaction.

#include "ContactDetailsFixture.h"
#include "PseudoLanguage.h"
#include "Screenshots.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactAddressEditorViewController.h"
#include "contacts/ContactDetailEditorViewController.h"
#include "contacts/ContactEmailEditorViewController.h"
#include "contacts/ContactPhoneEditorViewController.h"
#include "contacts/ContactWebsiteEditorViewController.h"
#include "database/QDTransactionScope.h"
#include "records/CorvanAddress.h"
#include "records/CorvanPhone.h"
#include "records/CorvanWebsite.h"
#include "ui/Window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Runs the phone, address, website and e-mail editors against the rows of one stored person. A
// test shows an editor, waits until its rows have arrived, types into fields and saves, then
// compares three things: the field texts, the row items in memory and the tables on the server. In
// a row item, current is the row as last delivered and is empty for an unstored row, while edited
// carries the values a save would write. Writes through workstation reach the editor only when
// events are processed, so a test chooses whether a save happens before or after the editor has
// heard of them.
class ContactDetailEditors : public ContactDetailsTest
{
protected:
    // The editors are locals of the test bodies and are gone by now, but the window is a member
    // and still exists. It is dropped before the base class takes down what it set up.
    void TearDown() override
    {
        window.reset();
        ContactDetailsTest::TearDown();
    }

    // The editor in a window of its own, showing the test's person once its
    // query has delivered.
    template<class Editor> Editor *show(Editor *editor)
    {
        // A second call replaces the window, and Qt deletes child widgets with their parent, so a
        // view still inside the old window goes with it.
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // Adding the view to the layout makes it a child of the window.
        layout->addWidget(editor->view());
        window->resize(560, 300);
        window->show();
        // Returns without waiting for the rows, so callers poll rowCount() before they touch one.
        // The person is passed by address and belongs to the fixture.
        editor->setCurrentContact(&person);
        return editor;
    }

    // Types into a field of a row as a person does, and leaves the field.
    static void type(ContactDetailEditorViewController *editor, int row, const QString &field,
                     const QString &text)
    {
        QLineEdit *edit = editor->itemAt(row)->field(field);
        // With everything selected, the keys replace the old text instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text.isEmpty() ? QString() : text);
        // No keys are sent for an empty text, so the selection is removed with Backspace.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        // The keys sent neither press Return nor move the focus, so the signal that ends an edit
        // is emitted by hand.
        emit edit->editingFinished();
    }

    // Reads the first value straight from the server, independent of what the editor holds in
    // memory. The statement marks the person's ID with %1, which may occur more than once.
    QString stored(const QString &sql) { return database().scalar(sql.arg(personID)); }

    std::unique_ptr<QWidget> window;
};

// Takes ownership of the editor that create() returns as a plain pointer. The result must be kept
// in a variable for as long as the editor is used.
template<class Editor> std::unique_ptr<Editor> made()
{
    return std::unique_ptr<Editor>(create<Editor>());
}

TEST_F(ContactDetailEditors, anEmptyRowIsShownButStoredOnlyWithValidData)
{
    struct Family
    {
        // Creates the editor, leaves it in one of the pointers declared below and returns it as
        // the common base class, so that one loop body serves all four.
        std::function<ContactDetailEditorViewController *()> make;
        const char *table;
        const char *field;
        const char *value;
        // The type a new row is stored with when none was chosen: 1 for websites and 2 for the
        // other three.
        int newType;
    };
    // Declared outside the loop so that the editors outlive the pass that created them.
    std::unique_ptr<ContactPhoneEditorViewController> phones;
    std::unique_ptr<ContactAddressEditorViewController> addresses;
    std::unique_ptr<ContactWebsiteEditorViewController> websites;
    std::unique_ptr<ContactEmailEditorViewController> emails;
    const Family families[] = {
        {[&] {
             phones = made<ContactPhoneEditorViewController>();
             return phones.get();
         },
         "person_phone", "number", "555 0100", 2},
        {[&] {
             addresses = made<ContactAddressEditorViewController>();
             return addresses.get();
         },
         "person_address", "city", "Leeds", 2},
        {[&] {
             websites = made<ContactWebsiteEditorViewController>();
             return websites.get();
         },
         "person_website", "URL", "ann.example.org", 1},
        {[&] {
             emails = made<ContactEmailEditorViewController>();
             return emails.get();
         },
         "person_email", "email", "ann@example.org", 2},
    };
    for (const Family &family : families) {
        SCOPED_TRACE(family.table);
        ContactDetailEditorViewController *editor = show(family.make());
        // A person without stored rows still gets one row to type into; it exists in memory only.
        CORVAN_TRY_COMPARE(editor->rowCount(), 1);
        const QString rows = QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(family.table));
        // Viewing writes nothing, and neither does saving the empty row.
        EXPECT_EQ(count(rows), 0);
        // Having nothing to store counts as success, so a caller does not take an untouched editor
        // for a failed save.
        EXPECT_TRUE(editor->saveChangesToDatabase());
        EXPECT_EQ(count(rows), 0);
        // The last row offers the add button, and here the only row is the last.
        EXPECT_FALSE(editor->itemAt(0)->addButton()->isHidden());

        type(editor, 0, QLatin1String(family.field), QLatin1String(family.value));
        EXPECT_TRUE(editor->saveChangesToDatabase());
        EXPECT_EQ(count(rows), 1);
        EXPECT_EQ(
            database().scalar(QStringLiteral("SELECT type FROM %1").arg(QLatin1String(family.table))).toInt(),
            family.newType);
        // The stored row is the row shown: delivered, it is not stored twice.
        QTest::qWait(200);
        EXPECT_EQ(editor->rowCount(), 1);
        // Saving again has nothing to write. If the row were still taken for a new one, this call
        // would insert it a second time.
        EXPECT_TRUE(editor->saveChangesToDatabase());
        EXPECT_EQ(count(rows), 1);
    }
}

TEST_F(ContactDetailEditors, aRolledBackSaveKeepsWhatWasTypedAndTheNextSaveWritesIt)
{
    // The types 1 and 2 differ so that later statements can address each row and so that the final
    // list has a fixed order.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral(
            "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '100'), (%1, 2, '200')")
            .arg(personID)));
    auto editor = made<ContactPhoneEditorViewController>();
    show(editor.get());
    CORVAN_TRY_COMPARE(editor->rowCount(), 2);
    type(editor.get(), 0, QStringLiteral("number"), QStringLiteral("101"));
    type(editor.get(), 1, QStringLiteral("number"), QStringLiteral("201"));

    // Another workstation changes the second row before this one has heard
    // of it: the guarded update finds it changed, and the first row's update
    // goes back with it.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person_phone SET number = '299' WHERE person_id = %1 AND type = 2")
            .arg(personID)));
    // No event is processed between the other workstation's update and this call, so the editor
    // still believes the second number is 200.
    EXPECT_FALSE(editor->saveChangesToDatabase());
    // The first row met no conflict of its own, yet its 101 is not stored: all rows of one save
    // stand or fall together.
    EXPECT_EQ(stored(QStringLiteral("SELECT number FROM person_phone WHERE person_id = %1 AND type = 1")),
              QStringLiteral("100"));
    // The failed save must leave both edits in the fields, since they are now the only copy of
    // what was typed.
    EXPECT_EQ(editor->itemAt(0)->field(QStringLiteral("number"))->text(), QStringLiteral("101"));
    EXPECT_EQ(editor->itemAt(1)->field(QStringLiteral("number"))->text(), QStringLiteral("201"));

    // Once the change is heard, the typed values stand on the new row and
    // the save goes through.
    EXPECT_EVENTUALLY_EQ(editor->items().at(1)->current->number,
                         std::optional<QString>(QStringLiteral("299")));
    // Both sides changed the same field, and the local edit wins on screen: current holds 299
    // while the field shows 201. The next save starts from 299 and so no longer finds the row
    // changed.
    EXPECT_EQ(editor->itemAt(1)->field(QStringLiteral("number"))->text(), QStringLiteral("201"));
    EXPECT_TRUE(editor->saveChangesToDatabase());
    EXPECT_EQ(stored(QStringLiteral("SELECT string_agg(number, ',' ORDER BY type) FROM person_phone "
                                    "WHERE person_id = %1")),
              QStringLiteral("101,201"));
}

TEST_F(ContactDetailEditors, anotherWorkstationsChangeToAnUntouchedFieldSurvivesTheSave)
{
    ASSERT_TRUE(workstation->exec(
        QStringLiteral(
            "INSERT INTO person_address (person_id, type, street, city) VALUES (%1, 1, 'Main St', 'Leeds');"
            "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '100')")
            .arg(personID)));
    // Two editors are tested at once with opposite edits: the address has its street typed here
    // and its city changed elsewhere, the phone its number typed here and its type changed
    // elsewhere.
    auto addresses = made<ContactAddressEditorViewController>();
    auto phones = made<ContactPhoneEditorViewController>();
    show(addresses.get());
    CORVAN_TRY_COMPARE(addresses->rowCount(), 1);
    // The phone editor is never put in a window; setting the contact is enough for it to load and
    // follow its rows.
    phones->setCurrentContact(&person);
    CORVAN_TRY_COMPARE(phones->rowCount(), 1);
    type(addresses.get(), 0, QStringLiteral("street1"), QStringLiteral("High St"));
    type(phones.get(), 0, QStringLiteral("number"), QStringLiteral("101"));

    ASSERT_TRUE(
        workstation->exec(QStringLiteral("UPDATE person_address SET city = 'York' WHERE person_id = %1;"
                                         "UPDATE person_phone SET type = 4 WHERE person_id = %1")
                              .arg(personID)));
    // The incoming change has to be heard before the save. Saved earlier, the update would find
    // the row changed and fail, as in the rolled-back case above.
    EXPECT_EVENTUALLY_EQ(addresses->items().at(0)->current->city,
                         std::optional<QString>(QStringLiteral("York")));
    EXPECT_EVENTUALLY_EQ(phones->items().at(0)->current->type, std::optional<qint32>(4));
    // The merge works field by field: the untouched city takes the delivered value while the typed
    // street stays.
    EXPECT_EQ(addresses->itemAt(0)->field(QStringLiteral("city"))->text(), QStringLiteral("York"));
    EXPECT_EQ(addresses->itemAt(0)->field(QStringLiteral("street1"))->text(), QStringLiteral("High St"));

    EXPECT_TRUE(addresses->saveChangesToDatabase());
    EXPECT_TRUE(phones->saveChangesToDatabase());
    // Both halves come from different workstations, so this text appears only if the save left the
    // city alone.
    EXPECT_EQ(stored(QStringLiteral("SELECT street || '/' || city FROM person_address WHERE person_id = %1")),
              QStringLiteral("High St/York"));
    EXPECT_EQ(stored(QStringLiteral("SELECT type || '/' || number FROM person_phone WHERE person_id = %1")),
              QStringLiteral("4/101"));
}

TEST_F(ContactDetailEditors, streetLines)
{
    struct Case
    {
        // All street lines live in one text, separated by newlines. No value means that there is
        // no street, and the line number below counts from 0.
        std::optional<QString> street;
        int line;
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QStringLiteral("A\nB"), 0, QString(), QStringLiteral("B")},
        {QStringLiteral("A\nB"), 1, QString(), QStringLiteral("A")},
        {std::nullopt, 1, QStringLiteral("C"), QStringLiteral("C")},
        {QStringLiteral("A\nB\nC"), 1, QStringLiteral("  X \n"), QStringLiteral("A\nX\nC")},
        {QStringLiteral("A"), 0, QStringLiteral("   "), std::nullopt},
        {QStringLiteral("A\nB"), 0, QStringLiteral(" Z"), QStringLiteral("Z\nB")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(streetWithLine(c.street, c.line, c.text), c.expected)
            << c.street.value_or(QStringLiteral("(none)")).toStdString() << " line " << c.line;
    EXPECT_EQ(streetLine(QStringLiteral("A\nB"), 1), std::optional<QString>(QStringLiteral("B")));
    // A line that does not exist is reported as no value, which keeps it apart from an empty one.
    EXPECT_EQ(streetLine(QStringLiteral("A"), 1), std::nullopt);

    // In the editor: clearing the first line moves the second up.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("INSERT INTO person_address (person_id, type, street) VALUES (%1, 1, 'A\nB')")
            .arg(personID)));
    auto editor = made<ContactAddressEditorViewController>();
    show(editor.get());
    CORVAN_TRY_COMPARE(editor->rowCount(), 1);
    type(editor.get(), 0, QStringLiteral("street1"), QString());
    EXPECT_EQ(editor->itemAt(0)->field(QStringLiteral("street1"))->text(), QStringLiteral("B"));
    EXPECT_EQ(editor->itemAt(0)->field(QStringLiteral("street2"))->text(), QString());
    EXPECT_TRUE(editor->saveChangesToDatabase());
    EXPECT_EQ(stored(QStringLiteral("SELECT street FROM person_address WHERE person_id = %1")),
              QStringLiteral("B"));
}

TEST_F(ContactDetailEditors, customTypeNamesInTheMenu)
{
    // Three cases by row: a name under type 20, the same name under type 3, and a type 3 name that
    // equals a vocabulary title.
    ASSERT_TRUE(
        workstation->exec(QStringLiteral("INSERT INTO person_address (person_id, type, type_custom_name, "
                                         "city) VALUES (%1, 20, 'Cottage', 'Oban'), "
                                         "  (%1, 3, 'Cottage', 'Iona'), (%1, 3, 'home', 'York')")
                              .arg(personID)));
    auto editor = made<ContactAddressEditorViewController>();
    show(editor.get());
    CORVAN_TRY_COMPARE(editor->rowCount(), 3);
    const auto &rows = editor->items();
    // One item for the name, tagged 1000 plus the menu's size with it.
    const ContactDetailTypeMenu &menu = editor->masterMenu();
    // Counted because two rows carry the name, and a menu built row by row could list it twice.
    const auto cottages = std::count_if(
        menu.begin(), menu.end(), [](const auto &item) { return item.title == QStringLiteral("Cottage"); });
    EXPECT_EQ(cottages, 1);
    EXPECT_EQ(menu.last().title, QStringLiteral("Cottage"));
    // The size is taken after the name was added: in a menu of 8 items including Cottage, its tag
    // would be 1008.
    EXPECT_EQ(menu.last().tag, 1000 + menu.size());
    // typeValue is the tag selected in the menu and not the stored type. Rows 0 and 1 were stored
    // with types 20 and 3 but share one selection.
    EXPECT_EQ(rows.at(0)->typeValue, menu.last().tag);
    EXPECT_EQ(rows.at(1)->typeValue, menu.last().tag);
    EXPECT_EQ(editor->itemAt(0)->popUpButton()->currentText(), QStringLiteral("Cottage"));
    // Stored as 20, the name is kept under the "other" code: the row counts
    // as changed and its save writes 3.
    EXPECT_EQ(rows.at(0)->edited->type, std::optional<qint32>(3));
    // Loading alone makes this row count as edited, so a save rewrites it even though nobody
    // typed.
    EXPECT_TRUE(editor->hasBeenEdited(*rows.at(0)));
    // A name that a vocabulary item carries selects that item.
    EXPECT_EQ(rows.at(2)->typeValue, 2);
    // Row 2 selects vocabulary item 2, but merely showing it does not discard the stored name.
    EXPECT_EQ(rows.at(2)->edited->typeCustomName, std::optional<QString>(QStringLiteral("home")));

    // "Custom", cancelled: nothing changes.
    CustomNamePanelController *panel = CustomNamePanelController::sharedInstance();
    // Tag 20 is the "Custom" item. Choosing it sets no type yet; it opens the shared panel, and
    // the panel's outcome decides.
    editor->typeSelectionChangedInRow(1, 20);
    ASSERT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(panel->customName(), QStringLiteral("Custom Name"));
    panel->cancel();
    EXPECT_EQ(rows.at(1)->edited->typeCustomName, std::optional<QString>(QStringLiteral("Cottage")));
    // The menu has to go back to the earlier name as well, or it would go on showing "Custom" for
    // a row that did not change.
    EXPECT_EQ(editor->itemAt(1)->popUpButton()->currentText(), QStringLiteral("Cottage"));
    // Accepted: the name joins every row's menu.
    editor->typeSelectionChangedInRow(1, 20);
    panel->setNameString(QStringLiteral("  Lodge "));
    panel->accept();
    // The blanks typed around the name are trimmed before it is kept.
    EXPECT_EQ(rows.at(1)->edited->typeCustomName, std::optional<QString>(QStringLiteral("Lodge")));
    EXPECT_EQ(rows.at(1)->edited->type, std::optional<qint32>(3));
    // Looked up in row 2 although the name was given in row 1, because the rows offer the same
    // names.
    EXPECT_GE(editor->itemAt(2)->popUpButton()->findText(QStringLiteral("Lodge")), 0);
    // A vocabulary type clears the name.
    editor->typeSelectionChangedInRow(2, 1);
    EXPECT_EQ(rows.at(2)->edited->typeCustomName, std::nullopt);
    EXPECT_EQ(rows.at(2)->edited->type, std::optional<qint32>(1));
    EXPECT_TRUE(editor->saveChangesToDatabase());
    // Row 0 went from 20 to 3 by the save alone. The coalesce matters for row 2: joining text with
    // NULL gives NULL, which string_agg skips, so the row would silently vanish from the list.
    EXPECT_EQ(stored(QStringLiteral("SELECT string_agg(type || ':' || coalesce(type_custom_name, '-'), ',' "
                                    "ORDER BY row_id) FROM person_address WHERE person_id = %1")),
              QStringLiteral("3:Cottage,3:Lodge,1:-"));

    // The null item: the save fails validation, says why, writes nothing
    // and keeps the choice.
    ScriptedAlertPresenter alerts;
    // The answer is queued first, because the alert comes up inside the save call.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // Waits until the saved row has come back, so the null choice is made on top of the stored
    // state.
    CORVAN_TRY_COMPARE(editor->items().at(2)->current->type, std::optional<qint32>(1));
    editor->typeSelectionChangedInRow(2, 0);
    EXPECT_FALSE(editor->saveChangesToDatabase());
    ASSERT_EQ(alerts.alerts().size(), 1);
    // Accepts the field's name in either part of the alert, so the wording may move between title
    // and explanation.
    EXPECT_TRUE(alerts.alerts().first().messageText.contains(QStringLiteral("Address Type"))
                || alerts.alerts().first().informativeText.contains(QStringLiteral("Address Type")));
    // The invalid 0 stays in memory for the user to correct, while the check below finds type 1
    // still stored.
    EXPECT_EQ(editor->items().at(2)->edited->type, std::optional<qint32>(0));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM person_address WHERE type = 1 AND person_id = %1")),
              QStringLiteral("1"));
}

TEST_F(ContactDetailEditors, deletesActAtOnceAndAFailedOneSaysWhy)
{
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '100')")
            .arg(personID)));
    auto editor = made<ContactPhoneEditorViewController>();
    show(editor.get());
    CORVAN_TRY_COMPARE(editor->rowCount(), 1);

    // Changed elsewhere and not yet heard of: the row is not the one read.
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // Needs no condition, as this test stores a single phone.
    ASSERT_TRUE(workstation->exec(QStringLiteral("UPDATE person_phone SET number = '199'")));
    // Deletes at once, without a save. The editor still holds 100 while the server has 199, so the
    // guarded delete must refuse.
    editor->deleteRow(0);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_FALSE(alerts.alerts().first().informativeText.isEmpty());
    // After a refusal the row must stay visible, since it still exists on the server.
    EXPECT_EQ(editor->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_phone")), 1);

    // The only row, as now stored: deleted, and an empty row takes its place
    // in memory only.
    EXPECT_EVENTUALLY_EQ(editor->items().at(0)->current->number,
                         std::optional<QString>(QStringLiteral("199")));
    editor->deleteRow(0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_phone")), 0);
    EXPECT_EQ(editor->rowCount(), 1);
    // An empty current marks the replacement as never stored. The row count alone could not tell
    // it from the deleted row.
    EXPECT_FALSE(editor->items().at(0)->current);
    QTest::qWait(200);
    // By now the notice of the editor's own delete has had time to arrive. It must neither store
    // the replacement nor remove it or add another.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_phone")), 0);
    EXPECT_EQ(editor->rowCount(), 1);

    // The row controls: another empty row, and away again, in memory only.
    editor->itemAt(0)->addButton()->click();
    CORVAN_TRY_COMPARE(editor->rowCount(), 2);
    // The add button moves to the new last row, so the first one loses it.
    EXPECT_TRUE(editor->itemAt(0)->addButton()->isHidden());
    // Deleting a row that was never stored changes memory alone; the table stays empty throughout.
    editor->itemAt(1)->deleteButton()->click();
    CORVAN_TRY_COMPARE(editor->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_phone")), 0);
}

TEST_F(ContactDetailEditors, insideACallersTransactionTheCallerDecides)
{
    auto editor = made<ContactWebsiteEditorViewController>();
    show(editor.get());
    CORVAN_TRY_COMPARE(editor->rowCount(), 1);
    type(editor.get(), 0, QStringLiteral("URL"), QStringLiteral("ann.example.org"));
    {
        // Opened on the connection the editor's source hands out, so the save below joins this
        // transaction instead of starting its own.
        QDTransactionScope outer(*source().queriesInstance());
        // The rollback undoes the save only if this scope began the transaction, so the test stops
        // here if it did not.
        ASSERT_TRUE(outer.ownsTransaction());
        // Success here means that the statements ran, not that they are permanent; that is settled
        // when the caller commits or rolls back.
        EXPECT_TRUE(editor->saveChangesToDatabase());
        outer.rollback();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_website")), 0);
    // After the rollback the typed address exists nowhere but in the editor, which is why a joined
    // save must not drop its edits.
    EXPECT_EQ(editor->itemAt(0)->field(QStringLiteral("URL"))->text(), QStringLiteral("ann.example.org"));
    // The edit is still there to be saved; a caller that commits then
    // discards the edits, and the row shows what is stored, once.
    {
        QDTransactionScope outer(*source().queriesInstance());
        EXPECT_TRUE(editor->saveChangesToDatabase());
        ASSERT_TRUE(outer.commit());
    }
    // The editor is not told how the caller's transaction ended, so the caller calls this after
    // its commit. Called after a rollback, it would throw away the only copy of the edit.
    editor->discardEditing();
    EXPECT_EQ(stored(QStringLiteral("SELECT url FROM person_website WHERE person_id = %1")),
              QStringLiteral("ann.example.org"));
    ASSERT_EQ(editor->rowCount(), 1);
    // The formerly new row is now backed by a stored one, so a later save treats it as existing.
    EXPECT_TRUE(editor->items().at(0)->current);
    EXPECT_EQ(editor->itemAt(0)->field(QStringLiteral("URL"))->text(), QStringLiteral("ann.example.org"));
    QTest::qWait(200);
    // The notice of the insert may arrive after the row is already shown; it has to be matched to
    // that row and not appended as a second one.
    EXPECT_EQ(editor->rowCount(), 1);
    EXPECT_TRUE(editor->saveChangesToDatabase());
    // The save just before had nothing left to write, so the address is stored once.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_website")), 1);
}

TEST_F(ContactDetailEditors, withoutTheEditPermissionNothingIsWritten)
{
    auto editor = made<ContactPhoneEditorViewController>();
    show(editor.get());
    CORVAN_TRY_COMPARE(editor->rowCount(), 1);
    // Typed while the rights are still in place. They are withdrawn afterwards, which shows that
    // saving consults them at that moment and not when the editor opens.
    type(editor.get(), 0, QStringLiteral("number"), QStringLiteral("555"));
    // Logged in, without the patient-chart right.
    contactsHost.granted = ContactPermissions::Rights {true, false, false};
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(editor->saveChangesToDatabase());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Invalid Permissions"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person_phone")), 0);
    // A refused save keeps the text, so it can be saved once the right is granted.
    EXPECT_EQ(editor->itemAt(0)->field(QStringLiteral("number"))->text(), QStringLiteral("555"));
}

TEST_F(ContactDetailEditors, menusAndPromptsFollowTheLanguageAndKeepWhatWasTyped)
{
    ASSERT_TRUE(workstation->exec(QStringLiteral("INSERT INTO person_address (person_id, type, "
                                                 "type_custom_name, city) VALUES (%1, 3, 'Cottage', 'Oban')")
                                      .arg(personID)));
    auto editor = made<ContactAddressEditorViewController>();
    show(editor.get());
    CORVAN_TRY_COMPARE(editor->rowCount(), 1);
    // Left unsaved on purpose: rebuilding the texts for another language must not reload the row
    // and lose this edit.
    type(editor.get(), 0, QStringLiteral("state"), QStringLiteral("Argyll"));

    // Translated texts carry a recognisable mark in this language, so a title without it was not
    // translated again.
    CorvanTest::PseudoLanguage language(LocalizedStrings::sharedInstance());
    language.activate();
    // Lets events posted by the switch reach the widgets before their texts are read.
    QCoreApplication::processEvents();
    // Fetched after the switch, so the test does not hold on to an item from before it.
    ContactEditorCollectionViewItem *item = editor->itemAt(0);
    for (int index = 0; index < item->popUpButton()->count(); ++index) {
        const QString title = item->popUpButton()->itemText(index);
        // A custom name is the record's text, never translated.
        if (title != QStringLiteral("Cottage")) {
            EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(title)) << title.toStdString();
        }
    }
    EXPECT_EQ(item->popUpButton()->currentText(), QStringLiteral("Cottage"));
    // Placeholders are the editor's own prompts and must be translated, whereas the text in the
    // fields belongs to the record.
    for (QLineEdit *field : item->fields())
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(field->placeholderText()))
            << field->objectName().toStdString();
    EXPECT_EQ(item->field(QStringLiteral("state"))->text(), QStringLiteral("Argyll"));
    // Checks the value to be saved as well as the visible text, since either could be reset
    // without the other.
    EXPECT_EQ(editor->items().at(0)->edited->state, std::optional<QString>(QStringLiteral("Argyll")));
}

TEST_F(ContactDetailEditors, pictures)
{
    ASSERT_TRUE(workstation->exec(
        QStringLiteral(
            "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '555 0100'), (%1, 4, '555 "
            "0101');"
            "INSERT INTO person_address (person_id, type, street, city, state, postal_code, country) VALUES "
            "  (%1, 2, 'Main St\nUnit 4', 'Leeds', 'W Yorks', 'LS1 4AB', 'UK');"
            "INSERT INTO person_website (person_id, type, type_custom_name, url) VALUES (%1, 4, 'Blog', "
            "  'ann.example.org')")
            .arg(personID)));
    for (bool dark : {false, true}) {
        // Created before the widgets so that they are built under the dark palette, and destroyed
        // after them as the first local of the pass.
        std::unique_ptr<DarkPalette> palette = dark ? std::make_unique<DarkPalette>() : nullptr;
        auto phones = made<ContactPhoneEditorViewController>();
        auto addresses = made<ContactAddressEditorViewController>();
        auto websites = made<ContactWebsiteEditorViewController>();
        QWidget frame;
        auto *layout = new QVBoxLayout(&frame);
        for (ContactDetailEditorViewController *editor :
             std::initializer_list<ContactDetailEditorViewController *> {phones.get(), websites.get(),
                                                                         addresses.get()}) {
            layout->addWidget(editor->view());
            editor->setCurrentContact(&person);
        }
        // The heights depend on the rows, so all three editors must have theirs before anything is
        // measured.
        CORVAN_TRY_VERIFY(phones->rowCount() == 2 && addresses->rowCount() == 1 && websites->rowCount() == 1);
        // Half the phone editor's height stands for one of its two rows; a single address has more
        // lines and must come out taller.
        EXPECT_GT(addresses->bestHeight(), phones->bestHeight() / 2);
        frame.resize(620, int(phones->bestHeight() + addresses->bestHeight() + websites->bestHeight()) + 40);
        frame.show();
        // A window that is not yet exposed may not have been laid out and painted, so the picture
        // waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        Screenshots::save(&frame, dark ? QStringLiteral("contact-detail-editors-dark")
                                       : QStringLiteral("contact-detail-editors-light"));
        // The frame is declared after the editors and therefore destroyed first, and it would
        // delete the views as its children. Detaching them leaves their lifetime to the editors.
        for (ContactDetailEditorViewController *editor :
             std::initializer_list<ContactDetailEditorViewController *> {phones.get(), websites.get(),
                                                                         addresses.get()})
            editor->view()->setParent(nullptr);
    }
}

} // namespace
