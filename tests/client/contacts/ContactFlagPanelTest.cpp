// The contact flag panel on the server: the flag and note edited and saved,
// White clearing the note, a save without changes writing nothing, the note
// field's keys, and another workstation's edits while the panel is open:
// what was changed here stays, everything else follows the stored row.

#include "ContactDetailsFixture.h"
#include "PseudoLanguage.h"
#include "Screenshots.h"

#include "contacts/ContactFlagPanelController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "ui/Window.h"
#include "uicontrols/KRPopUpButton.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for the tests below. It adds a host widget, one panel and the last code the panel
// returned to what ContactDetailsTest supplies. Tests read results straight from the table through
// stored() and rowVersion(), so a value held only in the panel cannot pass for a saved one.
class ContactFlagPanel : public ContactDetailsTest
{
protected:
    void SetUp() override
    {
        ContactDetailsTest::SetUp();
        parent = std::make_unique<QWidget>();
        parent->resize(500, 400);
        parent->show();
        panel.reset(create<ContactFlagPanelController>());
    }
    // Runs SetUp in reverse. The panel goes first because it was opened as a sheet on parent and
    // created through the base fixture, so both must outlive it.
    void TearDown() override
    {
        panel.reset();
        parent.reset();
        ContactDetailsTest::TearDown();
    }

    // Opens the panel for the person, as its owners do, once the row is read.
    void open()
    {
        panel->setCurrentContact(&person);
        panel->runSheetForWindow(parent.get(), [this](int code) { returnCode = code; });
        // The row arrives after the sheet is shown, so this waits until there is a contact to
        // edit. Without the wait, the tests would set flags and type notes before the panel had
        // its row.
        CORVAN_TRY_VERIFY(panel->editedContact() != nullptr);
    }

    // Reads one value of the person's row as text, with '-' standing for NULL. The argument is
    // pasted in as SQL, so an expression works as well as a column name. The cast then binds to
    // its last operand only, and a NULL in any joined part turns the whole result into '-'.
    QString stored(const QString &column)
    {
        return database().scalar(
            QStringLiteral("SELECT coalesce(%1::text, '-') FROM person WHERE row_id = %2")
                .arg(column)
                .arg(personID));
    }
    // xmin is PostgreSQL's id of the transaction that wrote this version of the row. Any UPDATE
    // changes it, even one that stores the same values, so it reveals writes that comparing
    // columns would miss.
    QString rowVersion()
    {
        return database().scalar(QStringLiteral("SELECT xmin FROM person WHERE row_id = %1").arg(personID));
    }

    std::unique_ptr<QWidget> parent;
    std::unique_ptr<ContactFlagPanelController> panel;
    // -1 means the panel has not finished yet. Accepting sets 1 and cancelling sets 0.
    int returnCode = -1;
};

TEST_F(ContactFlagPanel, aFlagAndNoteAreSavedAndWhiteClearsTheNote)
{
    open();
    // The contact's own header heads the panel.
    ASSERT_TRUE(panel->headerPane());
    EXPECT_TRUE(panel->headerPane()->view()->isVisibleTo(panel->window()));
    // The header loads its person separately from the panel, so it needs a wait of its own.
    CORVAN_TRY_VERIFY(panel->headerPane()->fetchedPerson()
                      && panel->headerPane()->fetchedPerson()->rowID == std::optional<qint32>(personID));
    // A flag type that was never set reads as White.
    EXPECT_EQ(panel->editedFlagType(), 0);
    EXPECT_EQ(panel->flagButton()->selectedTag(), 0);

    panel->setEditedFlagType(3);
    QTest::keyClicks(panel->textField(), QStringLiteral("Owes"));
    QTest::keyClick(panel->textField(), Qt::Key_Return);
    QTest::keyClick(panel->textField(), Qt::Key_Tab);
    QTest::keyClicks(panel->textField(), QStringLiteral("x-ray"));
    // Return starts a new line; Tab stays in the field and does nothing.
    EXPECT_EQ(panel->editedContact()->flagNote, std::optional<QString>(QStringLiteral("Owes\nx-ray")));

    // Another colour keeps the note; White empties it at once.
    panel->setEditedFlagType(2);
    EXPECT_EQ(panel->textField()->toPlainText(), QStringLiteral("Owes\nx-ray"));
    panel->setEditedFlagType(0);
    EXPECT_EQ(panel->textField()->toPlainText(), QString());
    // Clearing has to leave the note unset, not an empty string, so that the column would become
    // NULL.
    EXPECT_EQ(panel->editedContact()->flagNote, std::nullopt);

    panel->setEditedFlagType(4);
    QTest::keyClicks(panel->textField(), QStringLiteral("Call back"));
    panel->acceptButton()->click();
    // There is no wait after the click: the save and the callback have to be complete by the time
    // click() returns.
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(stored(QStringLiteral("flag_type")), QStringLiteral("4"));
    EXPECT_EQ(stored(QStringLiteral("flag_note")), QStringLiteral("Call back"));
}

TEST_F(ContactFlagPanel, acceptingWithoutChangesWritesNothing)
{
    // Taken before the panel opens, so a write caused by merely opening it would fail the test
    // too.
    const QString before = rowVersion();
    open();
    panel->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(rowVersion(), before);
}

TEST_F(ContactFlagPanel, whatWasChangedHereStaysAndEverythingElseFollowsTheRow)
{
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET flag_type = 1, flag_note = 'Yellow note' WHERE row_id = %1")
            .arg(personID)));
    open();
    ASSERT_EQ(panel->editedFlagType(), 1);
    // Only the note is edited here.
    panel->textField()->selectAll();
    // The old text is selected, so the first key replaces 'Yellow note' instead of adding to it.
    QTest::keyClicks(panel->textField(), QStringLiteral("Our note"));

    // Another workstation renames the person and sets another flag.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET name_last = 'Lee-Smith', flag_type = 3 WHERE row_id = %1")
            .arg(personID)));
    EXPECT_EVENTUALLY_EQ(panel->fetchedContact()->nameLast,
                         std::optional<QString>(QStringLiteral("Lee-Smith")));
    // The flag not touched here follows; the note typed here stays.
    EXPECT_EQ(panel->editedFlagType(), 3);
    EXPECT_EQ(panel->flagButton()->selectedTag(), 3);
    EXPECT_EQ(panel->textField()->toPlainText(), QStringLiteral("Our note"));

    // The flag went from 1 to 3 elsewhere while the panel was open. Saving must write the note
    // without putting the 1 first read here back over the 3.
    panel->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(stored(QStringLiteral("name_last")), QStringLiteral("Lee-Smith"));
    EXPECT_EQ(stored(QStringLiteral("flag_type")), QStringLiteral("3"));
    EXPECT_EQ(stored(QStringLiteral("flag_note")), QStringLiteral("Our note"));
}

TEST_F(ContactFlagPanel, aRefusedSaveSaysSoKeepsTheEditsAndSucceedsOnceTheRowIsHeard)
{
    open();
    panel->setEditedFlagType(3);
    QTest::keyClicks(panel->textField(), QStringLiteral("Allergic"));
    // Changed elsewhere, and not yet heard of here: the guard refuses.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET name_first = 'Anne' WHERE row_id = %1").arg(personID)));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // No events may be processed between the UPDATE and this click. A wait here could let the
    // panel hear of the new name, and the save would then no longer be refused.
    panel->acceptButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    // A refused save does not end the panel: the callback has not run, and the flag in the table
    // is still NULL, read as '-'.
    EXPECT_EQ(returnCode, -1);
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(stored(QStringLiteral("flag_type")), QStringLiteral("-"));

    // Waiting lets the change arrive. The panel then holds the current row with the edits kept on
    // top, so the same click succeeds.
    EXPECT_EVENTUALLY_EQ(panel->fetchedContact()->nameFirst, std::optional<QString>(QStringLiteral("Anne")));
    EXPECT_EQ(panel->editedFlagType(), 3);
    EXPECT_EQ(panel->textField()->toPlainText(), QStringLiteral("Allergic"));
    panel->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(stored(QStringLiteral("name_first || '/' || flag_type || '/' || flag_note")),
              QStringLiteral("Anne/3/Allergic"));
}

TEST_F(ContactFlagPanel, aDeletedContactLeavesNothingToAccept)
{
    open();
    ASSERT_TRUE(workstation->exec(QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(personID)));
    EXPECT_EVENTUALLY(panel->editedContact() == nullptr);
    // With no contact left, accepting neither saves nor closes, so the code stays -1. Cancel is
    // the way out, and it also lets go of the contact.
    panel->acceptButton()->click();
    EXPECT_EQ(returnCode, -1);
    panel->cancelButton()->click();
    EXPECT_EQ(returnCode, 0);
    EXPECT_EQ(panel->currentContact(), nullptr);
}

TEST_F(ContactFlagPanel, everyTextComesFromTheCatalogueAndFollowsTheLanguage)
{
    open();
    // Switched on only after the panel is open, so texts already on screen have to change, not
    // just those set at creation.
    CorvanTest::PseudoLanguage language(LocalizedStrings::sharedInstance());
    language.activate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(panel->window()->windowTitle()))
        << panel->window()->windowTitle().toStdString();
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(panel->acceptButton()->text()));
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(panel->cancelButton()->text()));
    // Label and tooltip are checked as one joined string, and a failure prints the item's index.
    for (int index = 0; index < panel->flagButton()->count(); ++index)
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(
            panel->flagButton()->itemText(index) + QLatin1String(" ")
            + panel->flagButton()->itemData(index, Qt::ToolTipRole).toString()))
            << index;
    // The edits survive the new language.
    EXPECT_EQ(panel->editedContact()->nameFirst, std::optional<QString>(QStringLiteral("Ann")));
}

TEST_F(ContactFlagPanel, pictures)
{
    // The tags and the line break are there so the pictures show how the panel draws a note
    // containing markup.
    ASSERT_TRUE(workstation->exec(QStringLiteral("UPDATE person SET flag_type = 3, flag_note = 'Check "
                                                 "<b>insurance</b>\nbefore the visit' WHERE row_id = %1")
                                      .arg(personID)));
    for (bool dark : {false, true}) {
        // Created before the panel opens and destroyed at the end of the pass, so the dark palette
        // covers the whole second picture.
        std::unique_ptr<DarkPalette> palette = dark ? std::make_unique<DarkPalette>() : nullptr;
        open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
        Screenshots::save(panel->window(), dark ? QStringLiteral("contact-flag-panel-dark")
                                                : QStringLiteral("contact-flag-panel-light"));
        // Ends this run so that the next pass can open the same panel again.
        panel->cancelButton()->click();
    }
}

} // namespace
