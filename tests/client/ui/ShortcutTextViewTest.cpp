// The text view's shortcut menus over the shortcuts on the server: their
// grouping and order, the placeholder, insertion as one undo step, the
// selection menu that saves a selection as a shortcut, and Tab.

#include "shortcuts/ShortcutTextView.h"
#include "OtherWorkstation.h"
#include "PseudoLanguage.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "shortcuts/ShortcutPanelController.h"
#include "text/LocalizedStrings.h"
#include "ui/ResizingPopover.h"
#include "ui/SimpleNamePanelController.h"
#include "ui/Window.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Deliveries of live queries arrive through the event loop.
using CorvanTest::waitFor;

// A menu as titles; a submenu as "title: entry, entry"; a separator as "-".
QStringList outline(const QMenu *menu)
{
    // Appends one line for each action in menu order and calls itself for submenus. A submenu B
    // holding one and two becomes the single line "B: one, two", so grouping and order can be
    // compared as one list.
    QStringList lines;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            lines.append(QStringLiteral("-"));
        else if (const QMenu *submenu = action->menu())
            lines.append(action->text() + QStringLiteral(": ") + outline(submenu).join(QStringLiteral(", ")));
        else
            lines.append(action->text());
    }
    return lines;
}

// Searches depth first in menu order and returns the first match; a submenu's own title is
// compared before its entries. The result is null when nothing matches, so callers that trigger it
// at once need to know that the title is in the menu.
QAction *entryTitled(const QMenu *menu, const QString &title)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == title)
            return action;
        if (action->menu())
            if (QAction *inner = entryTitled(action->menu(), title))
                return inner;
    }
    return nullptr;
}

class ShortcutTextViewTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The suite's database outlives each test: every test starts without
        // shortcuts and groups, also when the whole suite runs in one process.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM shortcut")));
        // Shortcuts refer to groups through group_id, so they are deleted first and no row names a
        // group that is being removed.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM shortcut_group")));
        // The expected titles are English literals, and the language is held by a shared object,
        // so it is set again before each test.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
    }
    void TearDown() override
    {
        // Deleting the window also deletes the view and both fields, which are its children. The
        // pointer is still null in a test that showed nothing, and deleting null does nothing.
        delete window;
        workstation.reset();
        ScreenTest::TearDown();
    }

    // Kept apart from SetUp() so that a test chooses whether the view is created before or after
    // the connection, or does without one. A failed assertion leaves only this helper, not the
    // test that called it.
    void connect()
    {
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    }

    // A text view in a window, with a field after it for the focus.
    ShortcutTextView *showTextView()
    {
        window = new QWidget;
        auto *layout = new QVBoxLayout(window);
        // The creation order matters: Qt's default tab order follows it, so Tab from the view
        // leads to the field after it and Shift+Tab to the one before it.
        before = new QLineEdit(window);
        view = create<ShortcutTextView>(window);
        after = new QLineEdit(window);
        layout->addWidget(before);
        layout->addWidget(view);
        layout->addWidget(after);
        window->resize(420, 260);
        window->show();
        // An EXPECT, because the fatal ASSERT macros can only be used in functions that return
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        view->setFocus();
        return view;
    }

    // Writes through the other workstation's connection, so the view can learn of the rows only
    // from the server. The error is reported here; the returned flag lets the caller stop with
    // ASSERT_TRUE.
    bool exec(const QString &sql)
    {
        QString error;
        const bool done = workstation->exec(sql, &error);
        EXPECT_TRUE(done) << error.toStdString();
        return done;
    }

    // The menu without selection, once its query has delivered rows.
    QStringList completeMenu()
    {
        // The caller owns the returned menu. Asking for a new one on each call lets a waitFor()
        // condition notice rows that arrived since the last try.
        std::unique_ptr<QMenu> menu(view->completeShortcutMenu());
        return outline(menu.get());
    }

    std::unique_ptr<OtherWorkstation> workstation;
    // Null until showTextView() has run. It is the parent of the view and the two fields below,
    // which are therefore never deleted on their own.
    QWidget *window = nullptr;
    QLineEdit *before = nullptr;
    QLineEdit *after = nullptr;
    ShortcutTextView *view = nullptr;
};

} // namespace

TEST_F(ShortcutTextViewTest, TheMenuGroupsAndOrdersTheListableShortcuts)
{
    connect();
    // The LEFT JOIN keeps the rows whose group label is NULL and stores them without a group. The
    // raw literal passes the backslashes on unchanged, and the E strings have the server turn them
    // into line breaks and a tab.
    ASSERT_TRUE(exec(R"(
        INSERT INTO shortcut_group (label) VALUES ('B'), ('A'), ('Only blanks'), ('Empty');
        INSERT INTO shortcut (label, text_template, group_id)
        SELECT s.label, s.text_template, g.row_id
        FROM (VALUES ('two', 'Second', 'B'), ('one', 'First', 'B'), ('x', 'Ex', 'A'),
                     ('apple', 'fruit', NULL), ('Banana', 'yellow', NULL), ('Breaks', E'\n\n', NULL),
                     ('blank', E' \t ', NULL), ('no text', NULL, NULL), ('blank in group', '  ', 'Only blanks'))
             AS s (label, text_template, group_label)
        LEFT JOIN shortcut_group g ON g.label = s.group_label;)"));
    showTextView();
    // Submenus come first, then ungrouped entries, both by label and not in insertion order.
    // Capitals sort before small letters, so "apple" follows "Breaks". Missing templates and those
    // of spaces or tabs are left out, but two line breaks count as text. A group without a
    // listable shortcut gets no submenu.
    const QStringList expected = {"A: x", "B: one, two",        "Banana", "Breaks", "apple",
                                  "-",    "Show Shortcut Panel"};
    ASSERT_TRUE(waitFor([&] { return (completeMenu()) == (expected); }))
        << "still " << ::testing::PrintToString(completeMenu());

    // Groups named by shortcuts only, once each; the folder on each entry.
    QStringList groups;
    // "Only blanks" appears here because a shortcut names it, although that shortcut is not
    // listable. "Empty" is named by none and stays out.
    for (const CorvanShortcutGroup &group : view->shortcutGroups())
        groups.append(*group.label);
    EXPECT_EQ(groups, (QStringList {"A", "B", "Only blanks"}));
    std::unique_ptr<QMenu> grouped(view->groupedShortcutMenu());
    // Two and not three: the submenus are built from listable shortcuts, so "Only blanks" from the
    // list above drops out.
    ASSERT_EQ(grouped->actions().size(), 2);
    for (const QAction *entry : grouped->actions())
        EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();

    // The line breaks are kept and inserted as they are.
    std::unique_ptr<QMenu> menu(view->completeShortcutMenu());
    // trigger() works on a menu that was never shown. The view is still empty, so its text
    // afterwards is exactly what the shortcut inserted.
    entryTitled(menu.get(), "Breaks")->trigger();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("\n\n"));

    // popup() returns at once, whereas exec() would block until the menu closes and the screenshot
    // could not be taken.
    menu->popup(window->mapToGlobal(QPoint(40, 60)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    Screenshots::save(menu.get(), "ShortcutTextView-menu");
}

TEST_F(ShortcutTextViewTest, LabelsWithAnAmpersandShowItAndMarkNoAccessKey)
{
    connect();
    // The subselect needs no condition, since SetUp() emptied the table and this group is the only
    // row.
    ASSERT_TRUE(exec(R"(
        INSERT INTO shortcut_group (label) VALUES ('Scaling&Polish');
        INSERT INTO shortcut (label, text_template, group_id)
        VALUES ('Fluoride&Sealant', 'Done.', (SELECT row_id FROM shortcut_group)),
               ('Dr. Smith & Jones', 'Referred.', NULL);)"));
    showTextView();
    // Passing nullopt asks for the shortcuts without a group, here just the one for Dr. Smith &
    // Jones.
    ASSERT_TRUE(waitFor([&] { return view->shortcutsWithGroup(std::nullopt).size() == 1; }));
    std::unique_ptr<QMenu> menu(view->completeShortcutMenu());
    const QList<QAction *> entries = menu->actions();
    // Guards the two indexes used below: the group's submenu at 0 and the ungrouped shortcut at 1.
    ASSERT_GE(entries.size(), 2);
    ASSERT_NE(entries[0]->menu(), nullptr);
    // What a person reads, and no letter taken as the entry's access key.
    QAction *inGroup = entries[0]->menu()->actions().value(0);
    // value(0) yields null for an empty submenu instead of reading past its end, so a missing
    // entry stops the test here.
    ASSERT_NE(inGroup, nullptr);
    for (const auto &[entry, label] :
         {std::pair {entries[0], "Scaling&Polish"}, std::pair {inGroup, "Fluoride&Sealant"},
          std::pair {entries[1], "Dr. Smith & Jones"}}) {
        // Qt derives iconText() from text() by resolving the ampersands. An unescaped
        // "Scaling&Polish" would come back as "ScalingPolish"; only a doubled ampersand comes back
        // as one.
        EXPECT_EQ(entry->iconText(), QString::fromUtf8(label));
        // With a single ampersand the letter after it would become the key, Alt+P for
        // "Scaling&Polish".
        EXPECT_TRUE(QKeySequence::mnemonic(entry->text()).isEmpty()) << label;
    }
    // Chosen, it inserts its text.
    inGroup->trigger();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Done."));
}

TEST_F(ShortcutTextViewTest, WithoutListableShortcutsThePlaceholderIsOffered)
{
    const QStringList placeholder = {"No Available Shortcuts", "-", "Show Shortcut Panel"};
    // No data layer at all.
    showTextView();
    // Nothing has been connected yet, so the view has no query and must still be able to build its
    // menu.
    EXPECT_EQ(view->shortcutQuery(), nullptr);
    EXPECT_EQ(completeMenu(), placeholder);
    std::unique_ptr<QMenu> menu(view->completeShortcutMenu());
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    // Its last entry shows the shared shortcut panel.
    menu->actions().last()->trigger();
    Window *panel = KRWindowController::sharedInstance<ShortcutPanelController>()->window();
    EXPECT_TRUE(panel->isVisible());
    // The panel is a shared instance and does not go away with this test's window, so it is hidden
    // again.
    panel->hide();

    // Connected, with only blank templates: the query delivers, the menu
    // stays the placeholder.
    ASSERT_TRUE(exec("INSERT INTO shortcut (label, text_template) VALUES ('blank', E'\\t  ');"));
    // The view already exists at this point, so it has to pick up the new data source by itself.
    connect();
    ASSERT_NE(view->shortcutQuery(), nullptr);
    // The placeholder also shows before any delivery. Waiting until results() holds a value, even
    // one with nothing listable, makes the next check speak about delivered rows.
    ASSERT_TRUE(waitFor([&] { return bool(view->shortcutQuery()->results().has_value()); }));
    EXPECT_EQ(completeMenu(), placeholder);
}

TEST_F(ShortcutTextViewTest, AnInsertedShortcutIsOneUndoStepAndAnotherWorkstationsShortcutIsOffered)
{
    connect();
    showTextView();
    // The first delivery is awaited so that the row inserted next must arrive as a later change
    // and cannot be part of the initial result.
    ASSERT_TRUE(waitFor([&] { return bool(view->shortcutQuery()->results().has_value()); }));
    // Another workstation saves a shortcut while the view is open.
    ASSERT_TRUE(exec("INSERT INTO shortcut (label, text_template) VALUES ('Dosage', E' Take twice "
                     "daily.\\nWith food  ');"));
    ASSERT_TRUE(waitFor([&] { return bool(completeMenu().contains("Dosage")); }));

    QTest::keyClicks(view, "Note:");
    std::unique_ptr<QMenu> menu(view->completeShortcutMenu());
    entryTitled(menu.get(), "Dosage")->trigger();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Note: Take twice daily.\nWith food  "));
    // The cursor ends behind the inserted text: 5 typed characters plus 30 from the template,
    // blanks and line break included, give position 35.
    EXPECT_EQ(view->textCursor().position(), view->toPlainText().size());

    // A single undo has to take back all 30 inserted characters across the line break, yet leave
    // the typing before them alone.
    view->undo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Note:"));
    view->redo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Note: Take twice daily.\nWith food  "));

    // Senders that carry no shortcut insert nothing.
    QAction plain(QStringLiteral("Dosage"));
    // This action has the same title as the stored shortcut, so the check would fail if the text
    // were looked up by title.
    view->useShortcut(&plain);
    view->useShortcut(nullptr);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Note: Take twice daily.\nWith food  "));
}

TEST_F(ShortcutTextViewTest, ASelectionOffersToSaveItAsAShortcutInTheCurrentLanguage)
{
    connect();
    showTextView();
    ASSERT_TRUE(exec("INSERT INTO shortcut (label, text_template) VALUES ('Dosage', 'x');"));
    view->setPlainText(QStringLiteral("Allergic to:  penicillin \nsince 2019"));
    QTextCursor cursor = view->textCursor();
    // Position 13 is the second of the two blanks after the colon and 36 is the end of the text.
    // The selection thus starts with a blank and spans the line break, 23 characters in all.
    cursor.setPosition(13);
    cursor.setPosition(36, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);

    std::unique_ptr<QMenu> menu(view->menuForEvent());
    const QStringList titles = outline(menu.get());
    EXPECT_EQ(titles.last(), QStringLiteral("Save Shortcut"));
    EXPECT_EQ(titles[titles.size() - 2], QStringLiteral("-"));
    EXPECT_FALSE(titles.contains("Dosage"));
    EXPECT_FALSE(titles.contains("Show Shortcut Panel"));
    // The standard entries are there and live (Copy acts on the selection).
    QAction *copy = nullptr;
    // Copy is found by the object name Qt gives it, because its visible title may carry an access
    // key and a key sequence.
    for (QAction *action : menu->actions())
        if (action->objectName() == QLatin1String("edit-copy"))
            copy = action;
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());

    // A language change retitles the kept entry.
    {
        // The block limits the pseudo language to this check; the panel's name is expected in
        // English again further down.
        CorvanTest::PseudoLanguage pseudo(LocalizedStrings::sharedInstance());
        pseudo.activate();
        std::unique_ptr<QMenu> again(view->defaultMenu());
        EXPECT_EQ(again->actions().last()->text(), CorvanTest::PseudoLanguage::marked("Save Shortcut"));
    }

    // Saving: the label is asked for, the text is kept exactly, no group.
    ScriptedAlertPresenter alerts;
    // The call returns while the panel is still open. The outcome depends on which of the panel's
    // buttons is clicked afterwards.
    view->saveAsShortcut();
    SimpleNamePanelController *panel = KRWindowController::sharedInstance<SimpleNamePanelController>();
    ASSERT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(panel->nameString(), QStringLiteral("New Shortcut"));
    panel->setNameString(QStringLiteral("Penicillin"));
    QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
    // The bar marks the end of the stored text, so an added trailing blank would show. The line
    // break must be stored as a newline, although QTextCursor::selectedText() gives U+2029 for it.
    EXPECT_EQ(
        workstation->scalar(
            "SELECT text_template || '|' FROM shortcut WHERE label = 'Penicillin' AND group_id IS NULL"),
        QStringLiteral(" penicillin \nsince 2019|"));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Allergic to:  penicillin \nsince 2019"));

    // Cancelled: nothing stored.
    view->saveAsShortcut();
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    // The two rows are "Dosage" and "Penicillin"; a save despite Cancel would make it three.
    EXPECT_EQ(workstation->scalar("SELECT count(*) FROM shortcut"), QStringLiteral("2"));

    // Without a connection the save is refused with an alert.
    source().loseConnection();
    // The answer is queued before the save begins, so it is ready whenever the alert is raised.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    view->saveAsShortcut();
    QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
    // The same presenter was empty after the successful save, so this one alert belongs to the
    // refused save.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(
        alerts.alerts()[0].informativeText,
        QStringLiteral("The command could not be completed and changes were not saved to the database."));
}

TEST_F(ShortcutTextViewTest, InAPopoverTheSelectionIsSavedOverTheWindowBeneathAndTheTypedTextStays)
{
    connect();
    showTextView();
    // A note's popover over the window, its text view holding typed text.
    ResizingPopover popover;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    ShortcutTextView *note = create<ShortcutTextView>(content);
    layout->addWidget(note);
    content->resize(260, 160);
    popover.setContentWidget(content);
    popover.showRelativeToRect(before->rect(), before);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    note->setPlainText(QStringLiteral("Floss daily."));
    note->selectAll();

    note->saveAsShortcut();
    SimpleNamePanelController *panel = KRWindowController::sharedInstance<SimpleNamePanelController>();
    ASSERT_TRUE(panel->window()->isVisible());
    // The name is asked on the window beneath, with the popover out of the
    // way rather than closed.
    EXPECT_EQ(panel->window()->parentWidget(), window);
    // Suspended means hidden for the time being: the note's view has to live on, because the text
    // to save comes from it.
    EXPECT_TRUE(popover.isSuspended());
    panel->setNameString(QStringLiteral("Floss"));
    QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
    EXPECT_EQ(workstation->scalar("SELECT text_template FROM shortcut WHERE label = 'Floss'"),
              QStringLiteral("Floss daily."));
    // Accepting the name brings the popover back without any further call from the test.
    EXPECT_TRUE(popover.isVisible());
    EXPECT_EQ(note->toPlainText(), QStringLiteral("Floss daily."));
    // The popover is a local object, so it is gone before TearDown() deletes the window it is
    // anchored to.
    popover.closePopover();
}

TEST_F(ShortcutTextViewTest, TabTypesOrMovesTheFocus)
{
    // No connection is made, since the handling of Tab does not depend on shortcuts.
    showTextView();
    EXPECT_TRUE(view->canTypeTabs());
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("\t"));
    EXPECT_TRUE(view->hasFocus());

    view->setCanTypeTabs(false);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    view->setFocus();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the key is sent in that
    // form.
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    // Still the one tab from the first key press: the two that moved the focus typed nothing.
    EXPECT_EQ(view->toPlainText(), QStringLiteral("\t"));
}

TEST_F(ShortcutTextViewTest, ARightClickOpensTheMenuForTheSelection)
{
    showTextView();
    view->setPlainText(QStringLiteral("Plan"));
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(0);
        // Position 4 is the end of "Plan". With 0 the cursor stands on its anchor, which is an
        // empty selection.
        cursor.setPosition(selected ? 4 : 0, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
        // In a scroll area such as a text edit, the viewport is the widget that receives the
        // mouse's events, so the event is sent there.
        QApplication::sendEvent(view->viewport(), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions().last()->text(),
                  selected ? QStringLiteral("Save Shortcut") : QStringLiteral("Show Shortcut Panel"));
        // Closed before the next round, which again takes whatever popup is active as its menu.
        menu->close();
        QApplication::processEvents();
    }
}
