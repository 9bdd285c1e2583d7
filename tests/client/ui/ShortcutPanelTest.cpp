// The shortcut panel end to end on the server: shortcuts created, relabelled,
// grouped in the group picker, their text edited and saved, deleted, and
// inserted into a text view; another workstation's edits shown at once; the
// group list's own adds and deletes.

#include "OtherWorkstation.h"
#include "PseudoLanguage.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "shortcuts/ShortcutBrowserViewController.h"
#include "shortcuts/ShortcutGroupPickerPopoverController.h"
#include "shortcuts/ShortcutGroupPickerViewController.h"
#include "shortcuts/ShortcutGroupTableViewController.h"
#include "shortcuts/ShortcutPanelController.h"
#include "shortcuts/ShortcutTableViewController.h"
#include "shortcuts/ShortcutTextView.h"
#include "text/LocalizedStrings.h"
#include "ui/ResizingPopover.h"
#include "ui/SimpleNamePanelController.h"
#include "ui/Window.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Deliveries of live queries arrive through the event loop.
using CorvanTest::waitFor;

// Drives the shortcut panel through its widgets and checks the outcome twice, on screen and in the
// stored rows. A test seeds rows through workstation, calls showPanel, waits until the list holds
// them, then acts by mouse, key or setter. Writes can be read back at once with sql, but the list
// learns of them through the event loop, so tests wait before using a changed row. The panel,
// browser and list pointers are taken from ownPanel and must not be used after hidePanel. Tests of
// the group list or picker alone build their own controllers.
class ShortcutPanelTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since database() and source() are used right after it. If an
        // ASSERT in here fails, GoogleTest skips the test body but still runs TearDown, which
        // therefore has to cope with a workstation or panel that was not made.
        ScreenTest::SetUp();
        // The suite's database outlives each test: every test starts without
        // shortcuts and groups, also when the whole suite runs in one process.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM shortcut")));
        // Shortcuts refer to groups by group_id, so the groups are deleted after them.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM shortcut_group")));
        // The strings are a shared instance, and one test below switches them to a pseudo
        // language. The English titles compared here depend on this reset.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        QString error;
        // Connected last, when the tables are already empty, so that queries started through the
        // source do not begin with rows of an earlier test.
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        // Most tests have hidden the panel themselves; this call is for those that stopped at a
        // failed ASSERT or leave it to TearDown. A second call finds empty pointers and does
        // nothing. Panel and workstation go before the base class takes down what they were built
        // on.
        hidePanel();
        workstation.reset();
        ScreenTest::TearDown();
    }

    // A panel of the test's own (the shared one would outlive the test's
    // data layer), shown, with a model tester on its list.
    void showPanel()
    {
        ownPanel.reset(create<ShortcutPanelController>());
        panel = ownPanel.get();
        panel->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
        browser = panel->shortcutBrowserViewController();
        list = browser->shortcutTableViewController();
        // In Fatal mode the tester aborts the run at the first model signal or index that breaks
        // the rules of item models, so each insert, move and removal in these tests is checked as
        // a side effect.
        tester = std::make_unique<QAbstractItemModelTester>(
            list->dataSource(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // The tester watches the list's model, so it goes before the panel. The plain pointers are not
    // cleared and are stale afterwards, until the next showPanel.
    void hidePanel()
    {
        tester.reset();
        ownPanel.reset();
    }

    // Reads one value as text, past the panel and its lists, so it shows what is really stored.
    // Booleans come back as "t" and counts as strings such as "1", which is why the tests compare
    // with strings.
    QString sql(const QString &statement) { return workstation->scalar(statement); }

    // Searches the rows as the list arranges them, so a row hidden by the filter or not yet
    // delivered gives null. That makes it usable as a wait condition, both for a row to appear and
    // for one to go. With equal labels the first in list order wins.
    std::shared_ptr<ShortcutTableViewController_DataObject> rowLabelled(const QString &label) const
    {
        for (const auto &row : list->controllerArrangedObjects()) {
            auto shortcutRow = ShortcutTableViewController::cast(row);
            if (shortcutRow->shortcutLabel() == label)
                return shortcutRow;
        }
        return nullptr;
    }
    // The position follows the current sorting and filter, so callers work it out anew before each
    // use instead of keeping it across a change. A row that is not listed gives -1.
    int tableRowOf(const std::shared_ptr<ShortcutTableViewController_DataObject> &row) const
    {
        return int(list->controllerArrangedObjects().indexOf(row));
    }

    std::unique_ptr<OtherWorkstation> workstation;
    // Declared before tester, so that even plain member destruction, which runs in reverse order,
    // removes the tester first.
    std::unique_ptr<ShortcutPanelController> ownPanel;
    // Borrowed from ownPanel together with the two below; null until showPanel has run.
    ShortcutPanelController *panel = nullptr;
    ShortcutBrowserViewController *browser = nullptr;
    ShortcutTableViewController *list = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

// One shortcut is taken through its whole life, and each step starts from the state the last one
// left. Its row ID, read once after creation, finds it in the database however its label changes.
TEST_F(ShortcutPanelTest, CreateEditGroupDeleteAndInsertAShortcut)
{
    ASSERT_TRUE(
        workstation->exec("INSERT INTO shortcut_group (label) VALUES ('Prescriptions'), ('Recalls');"));
    showPanel();
    EXPECT_EQ(list->tableView()->placeholderText(), QStringLiteral("No Items"));
    Screenshots::save(panel->window(), "ShortcutPanel-empty");
    // Alerts are answered by this object for the rest of the test. An answer is queued before the
    // action that asks for it.
    ScriptedAlertPresenter alerts;

    // Create: named in the name panel, selected once listed.
    list->showShortcutInsertPanel();
    // The name panel is one shared instance, used for new groups as well; the proposed name shows
    // that it was set up for a shortcut this time.
    SimpleNamePanelController *names = KRWindowController::sharedInstance<SimpleNamePanelController>();
    ASSERT_TRUE(names->window()->isVisible());
    EXPECT_EQ(names->nameString(), QStringLiteral("New Shortcut"));
    names->setNameString(QStringLiteral("Dosage"));
    QTest::mouseClick(names->acceptButton(), Qt::LeftButton);
    // The conditions do part of the checking: an ID comes back only if the new row has neither a
    // text nor a group.
    const QString id = sql(
        "SELECT row_id FROM shortcut WHERE label = 'Dosage' AND text_template IS NULL AND group_id IS NULL");
    ASSERT_FALSE(id.isEmpty());
    // The row is stored already, but it can be selected only once the list's query has delivered
    // it. Until then there may be no selection, hence the test for one before its label is read.
    ASSERT_TRUE(waitFor(
        [&] { return bool(list->selectedShortcut() && list->selectedShortcut()->label == "Dosage"); }));
    // With the new row selected, the note of what was created here is cleared, so that later
    // deliveries do not select it again.
    EXPECT_FALSE(list->locallyCreatedShortcut().has_value());
    EXPECT_EQ(browser->editedShortcut()->rowID, id.toInt());

    // Edit the text: save is offered only for a change, and stores it.
    EXPECT_TRUE(browser->textView()->isEnabled());
    // The new shortcut has no text and the view is empty, so there is no difference to save yet.
    EXPECT_FALSE(browser->saveButton()->isEnabled());
    browser->textView()->setPlainText(QStringLiteral("Take one tablet twice daily.  "));
    // The two trailing spaces stay in the view but are dropped from the text that is saved.
    EXPECT_EQ(browser->shortcutAttrString(), QStringLiteral("Take one tablet twice daily."));
    EXPECT_TRUE(browser->saveButton()->isEnabled());
    QTest::mouseClick(browser->saveButton(), Qt::LeftButton);
    EXPECT_EQ(sql("SELECT text_template FROM shortcut WHERE row_id = " + id), "Take one tablet twice daily.");
    // The save button is looked at after the stored text has come back to the list, when the view
    // and the record agree again.
    ASSERT_TRUE(waitFor(
        [&] { return bool(list->selectedShortcut()->textTemplate == "Take one tablet twice daily."); }));
    EXPECT_FALSE(browser->saveButton()->isEnabled());

    // Relabel in place; a blank label keeps the old one.
    const int row = tableRowOf(rowLabelled("Dosage"));
    const QModelIndex labelCell = list->dataSource()->index(row, ShortcutTableViewController::LabelColumn);
    EXPECT_EQ(labelCell.flags() & Qt::ItemIsEditable, Qt::ItemIsEditable);
    EXPECT_EQ(labelCell.data(Qt::EditRole).toString(), QStringLiteral("Dosage"));
    // Spaces around the label are trimmed before it is stored: "  Dosage twice daily " becomes
    // "Dosage twice daily".
    list->dataSource()->setData(labelCell, QStringLiteral("  Dosage twice daily "), Qt::EditRole);
    EXPECT_EQ(sql("SELECT label FROM shortcut WHERE row_id = " + id), "Dosage twice daily");
    ASSERT_TRUE(waitFor([&] { return bool(rowLabelled("Dosage twice daily") != nullptr); }));
    // Space, tab and space trim to nothing, so no write happens. The row is looked up by its new
    // label, after the wait, so that the setter works on the fresh record.
    rowLabelled("Dosage twice daily")->setShortcutLabel(QStringLiteral(" \t "));
    EXPECT_EQ(sql("SELECT label FROM shortcut WHERE row_id = " + id), "Dosage twice daily");

    // Group: the row's button opens the picker with no group selected; a
    // double-click on a group chooses it.
    QWidget *groupButton = list->groupButtonForRow(tableRowOf(rowLabelled("Dosage twice daily")));
    ASSERT_NE(groupButton, nullptr);
    // The button's title for a shortcut without a group.
    EXPECT_EQ(static_cast<QPushButton *>(groupButton)->text(), QStringLiteral("Select Grouping"));
    QTest::mouseClick(groupButton, Qt::LeftButton);
    // The list keeps this controller, and the test uses it again for the later openings. Its
    // popover, in contrast, is gone after each closing.
    ShortcutGroupPickerPopoverController *picker = list->groupPickerPopoverController();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker->popover()));
    ShortcutGroupTableViewController *groups =
        picker->shortcutGroupPickerViewController()->shortcutGroupTableViewController();
    // The picker's group list has a query of its own, so its rows arrive after the popover is on
    // screen. The row rectangle below needs them to be there.
    ASSERT_TRUE(waitFor([&] { return (groups->controllerArrangedObjects().size()) == (2); }))
        << "still " << ::testing::PrintToString(groups->controllerArrangedObjects().size());
    EXPECT_FALSE(picker->selectedShortcutGroup().has_value());
    EXPECT_TRUE(picker->shortcutGroupPickerViewController()->nilValueView()->isVisible());
    EXPECT_TRUE(picker->shortcutGroupPickerViewController()->cancelView()->isVisible());
    Screenshots::save(picker->popover(), "ShortcutGroupPicker");
    KRTableView *groupTable = groups->tableView();
    const QRect firstGroup = groupTable->visualRect(groups->dataSource()->index(0, 0));
    // The single click selects the row and the double-click then chooses it. Of the two groups
    // "Prescriptions" sorts first, so it is the one at row 0.
    QTest::mouseClick(groupTable->viewport(), Qt::LeftButton, {}, firstGroup.center());
    QTest::mouseDClick(groupTable->viewport(), Qt::LeftButton, {}, firstGroup.center());
    EXPECT_EQ(picker->popover(), nullptr);
    EXPECT_EQ(
        sql("SELECT g.label FROM shortcut s JOIN shortcut_group g ON g.row_id = s.group_id WHERE s.row_id = "
            + id),
        "Prescriptions");
    // The button is fetched anew in each round, so the wait does not depend on the same widget
    // surviving a delivery.
    ASSERT_TRUE(waitFor([&] {
        return (static_cast<QPushButton *>(
                    list->groupButtonForRow(tableRowOf(rowLabelled("Dosage twice daily"))))
                    ->text())
               == (QStringLiteral("Prescriptions"));
    })) << "still "
        << ::testing::PrintToString(static_cast<QPushButton *>(list->groupButtonForRow(tableRowOf(
                                                                   rowLabelled("Dosage twice daily"))))
                                        ->text());

    // Reopened, the picker shows the group; cancel changes nothing, the
    // no-group row ungroups.
    groupButton = list->groupButtonForRow(tableRowOf(rowLabelled("Dosage twice daily")));
    // The first choice has been delivered by now, so the picker opens with the shortcut's group
    // already selected, without a further wait.
    QTest::mouseClick(groupButton, Qt::LeftButton);
    ASSERT_TRUE(picker->selectedShortcutGroup().has_value());
    EXPECT_EQ(picker->selectedShortcutGroup()->label, "Prescriptions");
    QTest::mouseClick(picker->shortcutGroupPickerViewController()->cancelView(), Qt::LeftButton);
    EXPECT_EQ(sql("SELECT group_id IS NOT NULL FROM shortcut WHERE row_id = " + id), "t");
    QTest::mouseClick(groupButton, Qt::LeftButton);
    QTest::mouseClick(picker->shortcutGroupPickerViewController()->nilValueView(), Qt::LeftButton);
    EXPECT_EQ(sql("SELECT group_id IS NULL FROM shortcut WHERE row_id = " + id), "t");
    EXPECT_TRUE(alerts.alerts().isEmpty());
    // The list holds the ungrouped row before anything acts on its copy: a
    // delete of an older copy is refused.
    ASSERT_TRUE(waitFor([&] {
        return static_cast<QPushButton *>(
                   list->groupButtonForRow(tableRowOf(rowLabelled("Dosage twice daily"))))
                   ->text()
               == QStringLiteral("Select Grouping");
    }));

    // Insert into a text view, one undo step.
    QWidget holder;
    // The holder owns the text view as its parent and deletes it at the end of the test.
    ShortcutTextView *textView = create<ShortcutTextView>(&holder);
    // The text view has its own supply of shortcuts, filled through the event loop like the list;
    // without the wait the menu could still be empty.
    ASSERT_TRUE(waitFor([&] { return bool(textView->shortcutsWithGroup(std::nullopt).size() == 1); }));
    textView->setPlainText(QStringLiteral("Plan: "));
    // setPlainText leaves the cursor at the start, so without this move the shortcut's text would
    // land before "Plan: ".
    textView->moveCursor(QTextCursor::End);
    std::unique_ptr<QMenu> menu(textView->completeShortcutMenu());
    ASSERT_EQ(menu->actions().first()->text(), QStringLiteral("Dosage twice daily"));
    menu->actions().first()->trigger();
    EXPECT_EQ(textView->toPlainText(), QStringLiteral("Plan: Take one tablet twice daily."));
    // A single undo has to take out the whole inserted text. setPlainText has cleared the earlier
    // history, so the undo cannot reach further back than "Plan: ".
    textView->undo();
    EXPECT_EQ(textView->toPlainText(), QStringLiteral("Plan: "));

    Screenshots::save(panel->window(), "ShortcutPanel-filled");
    // A dark palette for the second screenshot. The disabled colours are set apart from the active
    // and inactive ones, so that a disabled button or text view can be told from an enabled one in
    // the picture.
    QPalette dark;
    for (auto [role, color] :
         {std::pair {QPalette::Window, QColor(0x32, 0x32, 0x32)},
          std::pair {QPalette::Base, QColor(0x1e, 0x1e, 0x1e)},
          std::pair {QPalette::Button, QColor(0x3c, 0x3c, 0x3c)},
          std::pair {QPalette::WindowText, QColor(Qt::white)}, std::pair {QPalette::Text, QColor(Qt::white)},
          std::pair {QPalette::ButtonText, QColor(Qt::white)}})
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            dark.setColor(group, role, color);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(QPalette::Disabled, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    // Kept so that the window gets its own colours back after the screenshot; the application's
    // palette is not touched.
    const QPalette light = panel->window()->palette();
    panel->window()->setPalette(dark);
    Screenshots::save(panel->window(), "ShortcutPanel-filled-dark");
    panel->window()->setPalette(light);

    // Delete: cancelled, then confirmed (also by the Delete key).
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    list->deleteSelectedShortcut();
    EXPECT_EQ(sql("SELECT count(*) FROM shortcut"), "1");
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    list->tableView()->setFocus();
    QTest::keyClick(list->tableView(), Qt::Key_Delete);
    // Two alerts: the cancelled delete asked as well as the confirmed one, and the Delete key
    // takes the same route as the direct call.
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[1].messageText, QStringLiteral("Delete Selection"));
    EXPECT_EQ(alerts.alerts()[1].buttonTitles, (QStringList {"Cancel", "OK"}));
    EXPECT_EQ(sql("SELECT count(*) FROM shortcut"), "0");
    // When the last row goes, the selection goes with it, and the browser has nothing left to
    // edit.
    ASSERT_TRUE(waitFor([&] { return bool(list->controllerArrangedObjects().isEmpty()); }));
    EXPECT_FALSE(browser->editedShortcut().has_value());
    EXPECT_FALSE(browser->textView()->isEnabled());
    hidePanel();
}

// A text typed here has to outlast changes that arrive for the same row, while the record behind
// it is renewed. The test then goes on to stale writes, a change of selection, blank texts and the
// filter, on the same two shortcuts.
TEST_F(ShortcutPanelTest, AnotherWorkstationsEditsShowAtOnceAndAnUnsavedEditSurvivesThem)
{
    ASSERT_TRUE(workstation->exec(
        "INSERT INTO shortcut_group (label) VALUES ('Recalls');"
        "INSERT INTO shortcut (label, text_template) VALUES ('Recall', 'See you in six months.'),"
        " ('Allergy', 'No known allergies.');"));
    showPanel();
    ASSERT_TRUE(waitFor([&] { return (list->controllerArrangedObjects().size()) == (2); }))
        << "still " << ::testing::PrintToString(list->controllerArrangedObjects().size());
    const QString id = sql("SELECT row_id FROM shortcut WHERE label = 'Recall'");
    // Selected by row ID, since the row's position depends on the sorting.
    list->selectItemsWithRowIDs({id.toLongLong()}, false);
    ASSERT_EQ(browser->editedShortcut()->label, "Recall");
    browser->textView()->setPlainText(QStringLiteral("See you in a year."));
    ASSERT_TRUE(browser->canAccept());

    // Another workstation groups and relabels the same shortcut: the row
    // shows it, the edit stays.
    ASSERT_TRUE(
        workstation->exec("UPDATE shortcut SET label = 'Recall visit', group_id = "
                          "(SELECT row_id FROM shortcut_group WHERE label = 'Recalls') WHERE row_id = "
                          + id));
    ASSERT_TRUE(waitFor([&] { return bool(rowLabelled("Recall visit") != nullptr); }));
    EXPECT_EQ(rowLabelled("Recall visit")->groupButtonTitle(), QStringLiteral("Recalls"));
    // The record beneath the edit is already the new one, with the label "Recall visit", while the
    // view keeps the typed text. A save is therefore guarded by the fresh values and goes through.
    EXPECT_EQ(browser->editedShortcut()->label, "Recall visit");
    EXPECT_EQ(browser->textView()->toPlainText(), QStringLiteral("See you in a year."));
    EXPECT_TRUE(browser->saveButton()->isEnabled());

    // A save guarded by stale values is refused without a word; saved on the
    // fresh record it stands.
    QTest::mouseClick(browser->saveButton(), Qt::LeftButton);
    EXPECT_EQ(sql("SELECT text_template FROM shortcut WHERE row_id = " + id), "See you in a year.");

    // A regrouping guarded by values another workstation has changed since
    // the picker opened is refused and said so.
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QTest::mouseClick(list->groupButtonForRow(tableRowOf(rowLabelled("Recall visit"))), Qt::LeftButton);
    ASSERT_NE(list->groupPickerPopoverController()->popover(), nullptr);
    // No wait follows this update, so the picker still acts on the record it was opened with,
    // labelled "Recall visit", while the stored row says "Recall 6m".
    ASSERT_TRUE(workstation->exec("UPDATE shortcut SET label = 'Recall 6m' WHERE row_id = " + id));
    QTest::mouseClick(
        list->groupPickerPopoverController()->shortcutGroupPickerViewController()->nilValueView(),
        Qt::LeftButton);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Execution Error"));
    // The refused regrouping has left the shortcut in its group.
    EXPECT_EQ(sql("SELECT group_id IS NOT NULL FROM shortcut WHERE row_id = " + id), "t");

    // Another shortcut selected: the edit of the first is dropped.
    browser->textView()->setPlainText(QStringLiteral("unsaved"));
    list->selectItemsWithRowIDs({sql("SELECT row_id FROM shortcut WHERE label = 'Allergy'").toLongLong()},
                                false);
    EXPECT_EQ(browser->textView()->toPlainText(), QStringLiteral("No known allergies."));
    EXPECT_FALSE(browser->saveButton()->isEnabled());

    // A text of spaces and tabs is stored as none, and the shortcut is no
    // longer offered in text views.
    browser->textView()->setPlainText(QStringLiteral(" \t "));
    // The blank text counts as none even before it is saved. As the stored text is still "No known
    // allergies.", that is a change, and the save button is enabled.
    EXPECT_FALSE(browser->editedShortcut()->textTemplate.has_value());
    ASSERT_TRUE(browser->saveButton()->isEnabled());
    QTest::mouseClick(browser->saveButton(), Qt::LeftButton);
    EXPECT_EQ(sql("SELECT text_template IS NULL FROM shortcut WHERE label = 'Allergy'"), "t");
    QWidget holder;
    ShortcutTextView *textView = create<ShortcutTextView>(&holder);
    // Two shortcuts are stored, but the one just blanked has no text to insert, which leaves one.
    ASSERT_TRUE(waitFor([&] { return textView->shortcutsWithGroup(std::nullopt).size() == 1; }));
    std::unique_ptr<QMenu> menu(textView->completeShortcutMenu());
    // The remaining shortcut belongs to a group, so the menu starts with the group's title. In the
    // test above the ungrouped shortcut stood there itself.
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Recalls"));
    EXPECT_EQ(menu->actions().size(), 3);

    // The filter hides what does not match, by label or by group.
    list->controls().searchField->setText(QStringLiteral("recalls"));
    // The row left is "Recall 6m". Its label does not contain "recalls", so it is found by its
    // group "Recalls", and regardless of case.
    EXPECT_EQ(list->controllerArrangedObjects().size(), 1);
    // A new shortcut the filter hides is not selected, now or later.
    list->showShortcutInsertPanel();
    SimpleNamePanelController *names = KRWindowController::sharedInstance<SimpleNamePanelController>();
    names->setNameString(QStringLiteral("Hidden"));
    QTest::mouseClick(names->acceptButton(), Qt::LeftButton);
    // The note of the new shortcut has to be dropped although its row is filtered out. If it were
    // kept, clearing the filter below would bring the row into the list and select it.
    ASSERT_TRUE(waitFor([&] { return bool(!list->locallyCreatedShortcut().has_value()); }));
    list->controls().searchField->clear();
    ASSERT_TRUE(waitFor([&] { return bool(rowLabelled("Hidden") != nullptr); }));
    // The filter took the selected row away: none is selected now, and
    // surely not the hidden one.
    const std::optional<CorvanShortcut> selected = list->selectedShortcut();
    EXPECT_FALSE(selected && selected->label == "Hidden");

    // Another workstation deletes a row: it goes.
    ASSERT_TRUE(workstation->exec("DELETE FROM shortcut WHERE label = 'Hidden'"));
    ASSERT_TRUE(waitFor([&] { return bool(rowLabelled("Hidden") == nullptr); }));
    hidePanel();
}

// The counterpart to the surviving edit above: with nothing typed, the view shows what the other
// workstation stores.
TEST_F(ShortcutPanelTest, AnUntouchedTextFollowsAnotherWorkstationsChangeAndIsNeverSavedOverIt)
{
    ASSERT_TRUE(
        workstation->exec("INSERT INTO shortcut (label, text_template) VALUES ('Recall', 'Six months.')"));
    showPanel();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 1; }));
    const QString id = sql("SELECT row_id FROM shortcut WHERE label = 'Recall'");
    list->selectItemsWithRowIDs({id.toLongLong()}, false);
    ASSERT_EQ(browser->textView()->toPlainText(), QStringLiteral("Six months."));
    // A precondition for the rest: the view and the record agree, so there is no edit of its own
    // to protect.
    ASSERT_FALSE(browser->saveButton()->isEnabled());

    // Nothing typed here: the other workstation's text is shown, and there is
    // nothing to save.
    ASSERT_TRUE(workstation->exec("UPDATE shortcut SET text_template = 'One year.' WHERE row_id = " + id));
    ASSERT_TRUE(waitFor([&] { return browser->textView()->toPlainText() == QStringLiteral("One year."); }))
        << browser->textView()->toPlainText().toStdString();
    EXPECT_FALSE(browser->saveButton()->isEnabled());
    // Called directly, since a click on the disabled button would do nothing. Even so it must not
    // write, or an old "Six months." could replace the newer text.
    browser->accept();
    EXPECT_EQ(sql("SELECT text_template FROM shortcut WHERE row_id = " + id), "One year.");
    hidePanel();
}

TEST_F(ShortcutPanelTest, AGroupWithAnAmpersandTitlesItsButtonAsTyped)
{
    // SetUp has emptied the tables, so the subquery without a condition finds exactly the one
    // group just inserted.
    ASSERT_TRUE(
        workstation->exec("INSERT INTO shortcut_group (label) VALUES ('Scaling&Polish');"
                          "INSERT INTO shortcut (label, text_template, group_id) VALUES ('Done', 'Done.', "
                          "(SELECT row_id FROM shortcut_group))"));
    showPanel();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 1; }));
    auto *button = qobject_cast<QPushButton *>(list->groupButtonForRow(0));
    ASSERT_NE(button, nullptr);
    // The button draws its text as a menu entry does: the shown title, and no
    // letter taken as an access key.
    const QAction shown(button->text());
    EXPECT_EQ(shown.iconText(), QStringLiteral("Scaling&Polish"));
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
    hidePanel();
}

TEST_F(ShortcutPanelTest, TheSortButtonOffersNameGroupAndRowID)
{
    // The shortcuts are inserted in the order b, É, a, which is also the order of their row IDs.
    // "b" is in Alpha, "É" in Zeta and "a" in no group.
    ASSERT_TRUE(workstation->exec("INSERT INTO shortcut_group (label) VALUES ('Zeta'), ('Alpha');"
                                  "INSERT INTO shortcut (label, text_template, group_id) VALUES"
                                  " ('b', 't', (SELECT row_id FROM shortcut_group WHERE label = 'Alpha')),"
                                  " ('É', 't', (SELECT row_id FROM shortcut_group WHERE label = 'Zeta')),"
                                  " ('a', 't', NULL);"));
    showPanel();
    ASSERT_TRUE(waitFor([&] { return (list->controllerArrangedObjects().size()) == (3); }))
        << "still " << ::testing::PrintToString(list->controllerArrangedObjects().size());
    // Gives the labels in the order the list shows them; a row without a label would appear as an
    // empty string.
    const auto labels = [this] {
        QStringList shown;
        for (const auto &row : list->controllerArrangedObjects())
            shown.append(ShortcutTableViewController::cast(row)->shortcutLabel().value_or(QString()));
        return shown;
    };
    KRSortTypeAndOrderPopUpButton *button = list->controls().sortButton;
    EXPECT_FALSE(button->showGroupItem());
    // By name, accents aside; by group (none first); by row ID.
    button->selectItemWithSortingKey(QStringLiteral("unaccentedShortcutLabel"));
    // É is compared as a plain e and so comes after b.
    EXPECT_EQ(labels(), (QStringList {"a", "b", "É"}));
    button->selectItemWithSortingKey(QStringLiteral("unaccentedShortcutGroupLabel"));
    // "a" has no group and comes first, then Alpha with "b" and Zeta with "É". That is the same
    // sequence as by name; turned round below, the row without a group is last.
    EXPECT_EQ(labels(), (QStringList {"a", "b", "É"}));
    button->setSortDirectionDescending();
    EXPECT_EQ(labels(), (QStringList {"É", "b", "a"}));
    button->selectItemWithSortingKey(QStringLiteral("rowID"));
    // Descending was set above, so ascending is asked for again before the order of insertion is
    // expected.
    button->setSortDirectionAscending();
    EXPECT_EQ(labels(), (QStringList {"b", "É", "a"}));
    hidePanel();
}

// The group list runs here without a panel, in a plain window of the test's own.
TEST_F(ShortcutPanelTest, TheGroupListAddsAndDeletesGroupsAndKeepsTheirShortcuts)
{
    ASSERT_TRUE(
        workstation->exec("INSERT INTO shortcut_group (label) VALUES ('Old');"
                          "INSERT INTO shortcut (label, text_template, group_id) VALUES"
                          " ('kept', 'text', (SELECT row_id FROM shortcut_group WHERE label = 'Old'));"));
    std::unique_ptr<ShortcutGroupTableViewController> groups(create<ShortcutGroupTableViewController>());
    QWidget window;
    groups->view()->setParent(&window);
    window.resize(300, 260);
    groups->view()->resize(300, 260);
    window.show();
    ASSERT_TRUE(waitFor([&] { return (groups->controllerArrangedObjects().size()) == (1); }))
        << "still " << ::testing::PrintToString(groups->controllerArrangedObjects().size());
    ScriptedAlertPresenter alerts;

    groups->showShortcutGroupInsertPanel();
    SimpleNamePanelController *names = KRWindowController::sharedInstance<SimpleNamePanelController>();
    EXPECT_EQ(names->nameString(), QStringLiteral("New Group"));
    // The proposed name is accepted as it stands, so the new group is called "New Group".
    QTest::mouseClick(names->acceptButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        return bool(groups->selectedShortcutGroup() && groups->selectedShortcutGroup()->label == "New Group");
    }));

    // Relabel in place; blank keeps the label.
    auto row = ShortcutGroupTableViewController::cast(groups->selectedDataObject());
    // The setter trims and stores at once, so the database already has "Follow-ups" without the
    // spaces, with no wait needed.
    row->setShortcutGroupLabel(QStringLiteral(" Follow-ups "));
    EXPECT_EQ(workstation->scalar("SELECT count(*) FROM shortcut_group WHERE label = 'Follow-ups'"), "1");

    // Deleting the group that holds a shortcut ungroups it.
    const qint64 old =
        workstation->scalar("SELECT row_id FROM shortcut_group WHERE label = 'Old'").toLongLong();
    groups->selectItemsWithRowIDs({old}, false);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    groups->deleteSelectedShortcutGroup();
    EXPECT_EQ(workstation->scalar("SELECT count(*) FROM shortcut_group WHERE label = 'Old'"), "0");
    // The shortcut itself is still there; it has just lost its group.
    EXPECT_EQ(workstation->scalar("SELECT group_id IS NULL FROM shortcut WHERE label = 'kept'"), "t");
    // Two groups less the deleted one: "Follow-ups" remains.
    ASSERT_TRUE(waitFor([&] { return (groups->controllerArrangedObjects().size()) == (1); }))
        << "still " << ::testing::PrintToString(groups->controllerArrangedObjects().size());
    // The delete was the one step that asked; adding and relabelling went through without an
    // alert.
    EXPECT_EQ(alerts.alerts().size(), 1);

    // A delete that finds the group changed meanwhile leaves everything as
    // it was (its shortcut grouped) and reports it.
    const qint64 followUps = workstation->scalar("SELECT row_id FROM shortcut_group").toLongLong();
    groups->selectItemsWithRowIDs({followUps}, false);
    ASSERT_TRUE(groups->selectedShortcutGroup().has_value());
    // A copy by value, which keeps the label "Follow-ups" whatever the live list delivers after
    // the rename below.
    const CorvanShortcutGroup stale = *groups->selectedShortcutGroup();
    ASSERT_TRUE(
        workstation->exec("INSERT INTO shortcut (label, group_id) SELECT 'moved', row_id FROM shortcut_group;"
                          "UPDATE shortcut_group SET label = 'Renamed';"));
    // The stale label no longer matches "Renamed", so the delete is refused. The shortcut "moved"
    // must still be in its group as well: ungrouping the shortcuts and deleting the group succeed
    // or fail together.
    EXPECT_FALSE(groups->deleteRowForShortcutGroup(stale));
    EXPECT_EQ(workstation->scalar("SELECT count(*) FROM shortcut WHERE group_id IS NOT NULL"), "1");
    EXPECT_EQ(workstation->scalar("SELECT count(*) FROM shortcut_group"), "1");
    // The window was declared after the list and is destroyed before it. Taken out of the window
    // first, the view is not deleted as its child while the list still uses it.
    groups->view()->setParent(nullptr);
}

namespace {

// Notes whether the popover was on screen when each alert came.
class AlertsWatchingAPopover : public ScriptedAlertPresenter
{
public:
    // Turns null when the popover is deleted, so an alert after that counts as popover not shown.
    QPointer<ResizingPopover> popover;
    QList<bool> popoverShown;

protected:
    // Notes the popover's state before the base class gives the queued answer, so there is one
    // entry for each alert, in the order they came.
    int answer(const Alert &alert) override
    {
        popoverShown.append(popover && popover->isVisible());
        return ScriptedAlertPresenter::answer(alert);
    }
};

} // namespace

TEST_F(ShortcutPanelTest, TheGroupPickerStepsAsideWhileItsListAsksSomething)
{
    ASSERT_TRUE(workstation->exec("INSERT INTO shortcut (label, text_template) VALUES ('Done', 'Done.')"));
    showPanel();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 1; }));
    QTest::mouseClick(list->groupButtonForRow(0), Qt::LeftButton);
    ShortcutGroupPickerPopoverController *picker = list->groupPickerPopoverController();
    ASSERT_NE(picker->popover(), nullptr);
    // The same popover is followed through the whole test: it is to be hidden and shown again, not
    // closed and made anew.
    const QPointer<ResizingPopover> popover = picker->popover();
    ShortcutGroupTableViewController *groups =
        picker->shortcutGroupPickerViewController()->shortcutGroupTableViewController();

    // A new group's name is asked on the panel, with the picker out of the
    // way (a popup would cover the sheet and keep its keys); then the picker
    // comes back with the group in it.
    QTest::mouseClick(groups->controls().addButton, Qt::LeftButton);
    SimpleNamePanelController *names = KRWindowController::sharedInstance<SimpleNamePanelController>();
    ASSERT_TRUE(names->window()->isVisible());
    // The sheet has to belong to the panel's window, not to the hidden popover.
    EXPECT_EQ(names->window()->parentWidget(), panel->window());
    EXPECT_FALSE(popover->isVisible());
    names->setNameString(QStringLiteral("Hygiene"));
    QTest::mouseClick(names->acceptButton(), Qt::LeftButton);
    // Back on screen within the click itself; just the new group's row has to be waited for.
    EXPECT_TRUE(popover->isVisible());
    ASSERT_TRUE(waitFor([&] { return groups->controllerArrangedObjects().size() == 1; }));

    // So is the question before a delete.
    AlertsWatchingAPopover alerts;
    alerts.popover = popover;
    groups->selectItemsWithRowIDs({*groups->controllerArrangedObjects().first()->rowID()}, false);
    // The first button cancels, so the group is still stored at the end.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QTest::mouseClick(groups->controls().deleteButton, Qt::LeftButton);
    // Exactly one alert, and the popover was hidden when it came.
    EXPECT_EQ(alerts.popoverShown, QList<bool> {false});
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(sql("SELECT count(*) FROM shortcut_group"), "1");
    picker->closeWithReturnCode(KRPopoverController::Cancel);
    hidePanel();
}

// The picker's group list runs its first query only once the picker is made;
// opened at once on a grouped shortcut, it already shows that group.
TEST_F(ShortcutPanelTest, TheFirstOpenedPickerShowsTheShortcutsGroup)
{
    ASSERT_TRUE(workstation->exec("INSERT INTO shortcut_group (label) VALUES ('Recalls');"
                                  "INSERT INTO shortcut (label, group_id) SELECT 'Six months', row_id"
                                  " FROM shortcut_group WHERE label = 'Recalls'"));
    showPanel();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 1; }));
    // The popover is examined right after this click, without a wait for its group list.
    QTest::mouseClick(list->groupButtonForRow(0), Qt::LeftButton);
    ShortcutGroupPickerPopoverController *picker = list->groupPickerPopoverController();
    ASSERT_NE(picker->popover(), nullptr);
    const std::optional<CorvanShortcutGroup> shown = picker->selectedShortcutGroup();
    // The label is compared as an optional, so a picker without a group fails the comparison
    // instead of being dereferenced.
    EXPECT_EQ(shown ? shown->label : std::nullopt, std::optional<QString>(QStringLiteral("Recalls")));
    QTest::mouseClick(picker->shortcutGroupPickerViewController()->cancelView(), Qt::LeftButton);
    EXPECT_EQ(picker->popover(), nullptr);
    EXPECT_EQ(sql("SELECT g.label FROM shortcut s JOIN shortcut_group g ON g.row_id = s.group_id"),
              "Recalls");
    hidePanel();
}

// The picker is used on its own, attached to a plain widget. The rows for no group and for cancel
// are offered by default and can be switched off while it is open.
TEST_F(ShortcutPanelTest, ThePickerLeavesOutTheRowsNotOffered)
{
    ShortcutGroupPickerPopoverController picker;
    ShortcutGroupPickerViewController *content = picker.shortcutGroupPickerViewController();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->canSelectNilValue());
    EXPECT_TRUE(content->canCancelValue());
    QWidget anchor;
    anchor.resize(200, 40);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    picker.popInAttachedToCenterOfView(&anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.popover()));
    // Measured while both extra rows are shown, as the height to compare with.
    const int listHeight = content->shortcutGroupTableView()->height();
    content->setCanSelectNilValue(false);
    content->setCanCancelValue(false);
    // Lets the layout hand the freed space to the list before its height is read again.
    QApplication::processEvents();
    EXPECT_FALSE(content->nilValueView()->isVisible());
    EXPECT_FALSE(content->cancelView()->isVisible());
    EXPECT_GT(content->shortcutGroupTableView()->height(), listHeight);
    // Outside clicks leave it open: it follows the database.
    QTest::mouseClick(anchor.windowHandle(), Qt::LeftButton, {}, QPoint(190, 30));
    EXPECT_NE(picker.popover(), nullptr);
    // Closed while the anchor still exists; the anchor was declared later and is destroyed before
    // the picker.
    picker.closeWithReturnCode(KRPopoverController::Cancel);
}

TEST_F(ShortcutPanelTest, ARefusedRelabelShowsTheStoredLabelAgain)
{
    ASSERT_TRUE(workstation->exec("INSERT INTO shortcut_group (label) VALUES ('Group');"
                                  "INSERT INTO shortcut (label, text_template) VALUES ('Label', 'text');"));
    // Rows holding what was read before another workstation relabelled both.
    CorvanShortcut shortcut;
    // The rows are filled by hand and belong to no live list, so nothing refreshes them: they keep
    // the old labels after the update below, and the relabel is guarded by values that no longer
    // hold.
    shortcut.rowID = sql("SELECT row_id FROM shortcut").toInt();
    shortcut.label = QStringLiteral("Label");
    shortcut.textTemplate = QStringLiteral("text");
    CorvanShortcutGroup group;
    group.rowID = sql("SELECT row_id FROM shortcut_group").toInt();
    group.label = QStringLiteral("Group");
    ASSERT_TRUE(workstation->exec(
        "UPDATE shortcut SET label = 'Theirs'; UPDATE shortcut_group SET label = 'Theirs';"));

    // Counts the announcements of a new data result and passes over other kinds of change; a
    // comparison that holds adds 1, another adds 0.
    struct Announcements : KRDataObjectObserver
    {
        int count = 0;
        void dataObjectDidChange(KRDataObject *, Change change) override
        {
            count += change == Change::DataResult;
        }
    };
    ShortcutTableViewController_DataObject shortcutRow;
    // The results are set before an observer is added, so this first announcement is not counted.
    // The empty group stands for a shortcut without one.
    shortcutRow.setDataResult(
        std::make_shared<CorvanShortcutSummaryQueryResult>(shortcut, CorvanShortcutGroup()));
    ShortcutGroupTableViewController_DataObject groupRow;
    groupRow.setDataResult(std::make_shared<CorvanShortcutGroupResult>(group));
    struct Case
    {
        const char *row;
        KRDataObject *object;
        std::function<void()> relabel;
        const char *table;
    };
    // Both kinds of row run through the same checks. The lambdas refer to the local rows, which
    // outlive the list of cases.
    const QList<Case> cases = {
        {"shortcut", &shortcutRow, [&] { shortcutRow.setShortcutLabel(QStringLiteral("Mine")); }, "shortcut"},
        {"group", &groupRow, [&] { groupRow.setShortcutGroupLabel(QStringLiteral("Mine")); },
         "shortcut_group"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        Announcements heard;
        c.object->addObserver(&heard);
        c.relabel();
        // Although nothing was stored, the row has to announce itself once. Otherwise whatever
        // shows it would go on displaying the typed "Mine".
        EXPECT_EQ(heard.count, 1);
        EXPECT_EQ(sql(QStringLiteral("SELECT label FROM %1").arg(QLatin1String(c.table))),
                  QStringLiteral("Theirs"));
        // The observer ends with this round of the loop while the row lives on, so it has to be
        // taken off first.
        c.object->removeObserver(&heard);
    }
}

// Panel and picker are both open when the language changes, so this is about texts already on
// screen being replaced, not about new windows starting in the new language.
TEST_F(ShortcutPanelTest, EveryShownTextFollowsTheLanguage)
{
    ASSERT_TRUE(workstation->exec("INSERT INTO shortcut (label, text_template) VALUES ('Dosage', 'text');"));
    showPanel();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 1; }));
    list->selectItemsWithRowIDs({*list->controllerArrangedObjects().first()->rowID()}, false);
    QTest::mouseClick(list->groupButtonForRow(0), Qt::LeftButton);
    ShortcutGroupPickerViewController *picker =
        list->groupPickerPopoverController()->shortcutGroupPickerViewController();

    EXPECT_EQ(panel->window()->windowTitle(), QStringLiteral("Shortcut Panel"));

    // The pseudo language marks the texts it supplies. A text that is fixed in the code, or not
    // renewed on the switch, has no mark and is reported below.
    CorvanTest::PseudoLanguage pseudo(LocalizedStrings::sharedInstance());
    pseudo.activate();
    const QAbstractItemModel *model = list->dataSource();
    // Read straight after the switch, with no event loop in between. The shortcut has no group, so
    // its button shows a catalogue text; a group's own label would not be translated.
    QStringList shown = {
        panel->window()->windowTitle(),
        list->tableView()->placeholderText(),
        model->headerData(0, Qt::Horizontal).toString(),
        model->headerData(1, Qt::Horizontal).toString(),
        static_cast<QPushButton *>(list->groupButtonForRow(0))->text(),
        list->controls().sortButton->text(),
        browser->saveButton()->text(),
        picker->nilValueView()->text(),
        picker->cancelView()->text(),
        picker->shortcutGroupTableViewController()->dataSource()->headerData(0, Qt::Horizontal).toString()};
    for (const QString &text : shown)
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(text)) << text.toStdString();
    QApplication::processEvents(); // the layouts follow the longer texts
    Screenshots::save(panel->window(), "ShortcutPanel-pseudo-language");
    // The picker is closed here; the panel itself is left to TearDown.
    list->groupPickerPopoverController()->closeWithReturnCode(KRPopoverController::Cancel);
}
