// The group picker and its popover, the package browser picker and the
// package insert sheet against the test server: none, cancel, double
// clicks, unknown row IDs and lists not loaded yet; what the sheet writes,
// refuses and reports.

#include "CatalogueServerTest.h"
#include "DarkPalette.h"
#include "PickerClicks.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListPackageBrowserPickerViewController.h"
#include "catalogue/PriceListPackageBrowserViewController.h"
#include "catalogue/PriceListPackageGroupInsertPanelController.h"
#include "catalogue/PriceListPackageGroupPickerPopoverController.h"
#include "catalogue/PriceListPackageGroupPickerViewController.h"
#include "catalogue/PriceListPackageGroupTableViewController.h"
#include "catalogue/PriceListPackageInsertPanelController.h"
#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListPackagePanelController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "catalogue/PriceListPackageTableViewController.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

// Drives the group picker popover, the package picker popover, the insert sheet and the packages
// window against a database seeded with one price list item, two groups and two packages. A
// popover opens on the anchor and answers through a callback whose codes the tests collect in
// order: 1 for an accepted choice, the none row included, and 0 for cancel. The caller then asks
// the popover what is selected. What a sheet writes is read back with SQL, so those checks do not
// rest on the lists. Answers, list loads and closing windows come through the event loop, so most
// steps wait for the one before.
class PackagePickersTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // Each test stores its own rows under fixed row IDs.
        renewDatabaseWhenUsed();
        CatalogueServerTest::SetUp();
        QString error;
        // Parents go in before the rows that name them: product and price list, then the item, the
        // groups, the packages and their items. Kit is row 30 in group 7 with 3 units of item 11,
        // Cleaning is row 31 in group 8 with 1 unit. Row IDs given by hand do not advance an
        // identity sequence, so a row added later without one takes its number from the sequence.
        // A failure here is fatal, and the test body is then not run.
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO product (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Crown');"
                           "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Main');"
                           "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, "
                           "tax1_status, tax2_status)"
                           " OVERRIDING SYSTEM VALUE VALUES (11, 1, 1, 10.00, 0, 0);"
                           "INSERT INTO price_list_package_group (row_id, name) OVERRIDING SYSTEM VALUE"
                           " VALUES (7, 'Surgery'), (8, 'Hygiene');"
                           "INSERT INTO price_list_package (row_id, name, price_list_package_group_id) "
                           "OVERRIDING SYSTEM VALUE"
                           " VALUES (30, 'Kit', 7), (31, 'Cleaning', 8);"
                           "INSERT INTO price_list_package_item (row_id, price_list_package_id, "
                           "price_list_item_id, units)"
                           " OVERRIDING SYSTEM VALUE VALUES (40, 30, 11, 3), (41, 31, 11, 1);"),
            &error))
            << error.toStdString();
        anchor.resize(200, 40);
        anchor.show();
    }

    // Has no parent, so it is a window of its own and anchor.window() is the anchor itself. As a
    // fixture member it outlives the popovers that the test bodies make as locals.
    QWidget anchor;
};

TEST_F(PackagePickersTest, groupPickerAnswersNoneCancelAndDoubleClicks)
{
    auto popover = std::make_unique<PriceListPackageGroupPickerPopoverController>();
    PriceListPackageGroupPickerViewController *picker = popover->priceListPackageGroupPickerViewController();
    PriceListPackageGroupTableViewController *list = picker->priceListPackageGroupTableViewController();

    // Selected before the list has loaded: the list is filled at once.
    popover->selectItemWithRowID(8);
    // Nothing waits between the selection and this check, so the selection itself must have
    // brought the rows in. The ASSERT also keeps the next line from reading an empty optional.
    ASSERT_TRUE(popover->selectedPriceListPackageGroup());
    EXPECT_EQ(popover->selectedPriceListPackageGroup()->name, QStringLiteral("Hygiene"));

    // Every answer is kept in order, so a popover that answers twice, or not at all, shows up as a
    // list of the wrong length.
    QList<int> codes;
    std::optional<CorvanPriceListPackageGroup> chosen;
    // Selects first and opens second, so each showing starts from a known row instead of the one
    // left by the last. The callback empties chosen for any code but 1, so a cancelled showing
    // cannot pass off an earlier choice as its own.
    const auto open = [&](std::optional<qint64> rowID) {
        popover->selectItemWithRowID(rowID);
        popover->popInAttachedToCenterOfView(&anchor, [&](int code) {
            codes.append(code);
            chosen = code == 1 ? popover->selectedPriceListPackageGroup() : std::nullopt;
        });
    };

    // A double click on a group accepts it at once.
    open(8);
    CORVAN_TRY_VERIFY(picker->view()->isVisible() && list->visibleItems().size() == 2);
    Screenshots::saveLightAndDark(picker->view()->window(), QStringLiteral("PriceListPackageGroupPicker"));
    // The popover was opened on 8 and the click lands on 7. Getting 7 back therefore shows that
    // the double click moved the selection before it accepted, not just that it closed the
    // popover.
    ASSERT_TRUE(doubleClickListRow(list, 7));
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->rowID, 7);

    // The none row clears the selection and accepts: no group.
    open(7);
    // No group is an accepted answer and gives 1 like any choice. A caller has to tell it from
    // cancel by the code, since the selection is empty in both the none case and the unknown row
    // case below.
    picker->selectNoneButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1}));
    EXPECT_EQ(chosen, std::nullopt);

    // An unknown row ID leaves nothing selected; cancel answers 0.
    open(999);
    // The selection is asked directly because chosen is already empty from the step before and
    // would prove nothing here.
    EXPECT_EQ(popover->selectedPriceListPackageGroup(), std::nullopt);
    picker->cancelButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1, 0}));

    // Rows not offered leave the layout at once.
    picker->setCanSelectNilValue(false);
    // The popover is closed by now, so isVisible() would be false for every row in it. isHidden()
    // is true just for a widget that was itself hidden, which is what the setter is expected to
    // do.
    EXPECT_TRUE(picker->nilValueView()->isHidden());
    picker->setCanCancelValue(false);
    EXPECT_TRUE(picker->cancelView()->isHidden());
    picker->setCanSelectNilValue(true);
    picker->setCanCancelValue(true);
    EXPECT_FALSE(picker->nilValueView()->isHidden());
    EXPECT_FALSE(picker->cancelView()->isHidden());
}

TEST_F(PackagePickersTest, theGroupPickersSearchFieldHasRoomBesideItsControls)
{
    auto popover = std::make_unique<PriceListPackageGroupPickerPopoverController>();
    PriceListPackageGroupPickerViewController *picker = popover->priceListPackageGroupPickerViewController();
    PriceListPackageGroupTableViewController *list = picker->priceListPackageGroupTableViewController();
    popover->popInAttachedToCenterOfView(&anchor, [](int) {});
    // The field gets its real width once the popover is laid out and shown, so measuring has to
    // wait for that.
    CORVAN_TRY_VERIFY(picker->view()->isVisible() && list->visibleItems().size() == 2);
    // The sample name is measured in the field's own font, so the width asked for grows and
    // shrinks with the font the platform picks.
    QLineEdit *search = list->searchField();
    ASSERT_TRUE(search);
    // Room for a group's name as typed, beside sort, +, − and Edit.
    EXPECT_GE(search->width(), search->fontMetrics().horizontalAdvance(QStringLiteral("Orthodontics Extra")));
    picker->cancelButton()->click();
}

// Notes whether a popup still held the screen when each alert came.
class PopupWatchingAlerts : public ScriptedAlertPresenter
{
public:
    // One entry for each alert in the order they came, so its length also tells how many questions
    // were asked.
    QList<bool> popupShown;

protected:
    int answer(const Alert &alert) override
    {
        // Read while the question is being asked. After the click has returned the picker comes
        // back up, and a check made then could not tell whether it had stepped aside.
        popupShown << (QApplication::activePopupWidget() != nullptr);
        return ScriptedAlertPresenter::answer(alert);
    }
};

TEST_F(PackagePickersTest, theGroupPickersSheetAndQuestionAreTypedIntoWhileItsChoiceWaits)
{
    auto popover = std::make_unique<PriceListPackageGroupPickerPopoverController>();
    PriceListPackageGroupPickerViewController *picker = popover->priceListPackageGroupPickerViewController();
    PriceListPackageGroupTableViewController *list = picker->priceListPackageGroupTableViewController();
    QList<int> codes;
    popover->popInAttachedToCenterOfView(&anchor, [&](int code) { codes << code; });
    CORVAN_TRY_VERIFY(picker->view()->isVisible() && list->visibleItems().size() == 2);

    // The name sheet takes the keyboard: the picker is out of its way, on
    // the window beneath.
    auto *sheet = KRWindowController::sharedInstance<PriceListPackageGroupInsertPanelController>();
    // The list's add button runs the shared sheet, which is why the test looks at that instance
    // and not at one of its own.
    list->addButton()->click();
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    // An open popup takes the keyboard in Qt, so keys meant for the name field would go to the
    // picker if it were still the active popup.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(sheet->window()->parentWidget(), anchor.window());
    sheet->window()->activateWindow();
    CORVAN_TRY_VERIFY(sheet->window()->isActiveWindow());
    // The whole text is selected so that the typed name replaces what the field holds instead of
    // being added to it.
    sheet->nameField()->setFocus();
    sheet->nameField()->selectAll();
    // The keys go to the window handle, not to the field. That sends them through Qt's own key
    // dispatch, where an active popup would catch them; keys sent straight to the field would
    // arrive either way and hide the problem.
    for (const char key : QByteArray("Ortho"))
        QTest::keyClick(sheet->window()->windowHandle(), key);
    QTest::keyClick(sheet->window()->windowHandle(), Qt::Key_Return);
    CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM "
                                               "price_list_package_group")),
              QStringLiteral("Hygiene,Ortho,Surgery"));
    // Back where it was, still waiting for a choice.
    CORVAN_TRY_VERIFY(picker->view()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), picker->view()->window());
    // The two seeded groups and Ortho make three: the waiting list takes up the new row without
    // being reopened.
    CORVAN_TRY_COMPARE(list->visibleItems().size(), qsizetype(3));
    // Stepping aside for the sheet must not count as an answer. If hiding the popover were taken
    // for a cancel, a 0 would already be in here.
    EXPECT_TRUE(codes.isEmpty());

    // The delete question too, answered both ways.
    PopupWatchingAlerts alerts;
    list->selectItemsWithRowIDs({8}, false);
    // Two clicks bring two questions, and each of the two buttons is used once. Of the three
    // groups just Hygiene is gone afterwards, so one answer deleted and the other left the rows
    // alone.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    list->deleteButton()->click();
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    list->deleteButton()->click();
    EXPECT_EQ(alerts.popupShown, (QList<bool> {false, false}));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM "
                                               "price_list_package_group")),
              QStringLiteral("Ortho,Surgery"));
    CORVAN_TRY_VERIFY(picker->view()->isVisible());
    EXPECT_TRUE(codes.isEmpty());
    picker->cancelButton()->click();
    // The whole exchange ends in a single answer, the 0 from this cancel; the sheet and both
    // questions have added none.
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {0}));
}

TEST_F(PackagePickersTest, packageBrowserPickerChainsItsListsAndAnswers)
{
    auto popover = std::make_unique<PriceListPackagePickerPopoverController>();
    PriceListPackageBrowserPickerViewController *picker =
        popover->priceListPackageBrowserPickerViewController();
    PriceListPackageBrowserViewController *browser = picker->priceListPackageBrowserViewController();

    // Package then item, on a picker whose lists have not loaded.
    popover->selectPriceListPackageWithRowID(30);
    // As with the groups, the package must be there without a wait, because the selection loads
    // its list itself.
    ASSERT_TRUE(popover->selectedPriceListPackage());
    EXPECT_EQ(popover->selectedPriceListPackage()->name, QStringLiteral("Kit"));
    // The order matters: item 40 belongs to package 30, and the item list holds the items of the
    // package chosen beside it.
    popover->selectPriceListPackageItemWithRowID(40);
    ASSERT_TRUE(popover->selectedPriceListPackageItem());
    EXPECT_EQ(popover->selectedPriceListPackageItem()->units, 3);

    QList<int> codes;
    std::optional<CorvanPriceListPackage> chosen;
    // This callback reads the selection whatever the code is, so chosen shows what the popover
    // held at the moment it answered.
    popover->popInAttachedToCenterOfView(&anchor, [&](int code) {
        codes.append(code);
        chosen = popover->selectedPriceListPackage();
    });
    CORVAN_TRY_VERIFY(picker->view()->isVisible());
    EXPECT_GE(picker->view()->width(), 600);
    Screenshots::saveLightAndDark(picker->view()->window(), QStringLiteral("PriceListPackagePicker"));

    // Choosing another package on the left shows its items on the right.
    browser->priceListPackageTableViewController()->selectItemsWithRowIDs({31}, false);
    // Kit and Cleaning hold one item each, so the count alone would already be right before the
    // switch. Row ID 41 tells Cleaning's item from Kit's 40. The count comes first so that first()
    // is not called on an empty list.
    CORVAN_TRY_VERIFY(browser->priceListPackageItemTableViewController()->items().size() == 1
                      && browser->priceListPackageItemTableViewController()->items().first()->rowID() == 41);
    // A double click in the package column accepts, whatever item is chosen.
    ASSERT_TRUE(doubleClickListRow(browser->priceListPackageTableViewController(), 31));
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->rowID, 31);

    // The none row: no package and no item.
    popover->selectPriceListPackageWithRowID(30);
    // Opened again with Kit selected, so that the none row has something to clear. The answers go
    // into the same list, which is why two codes are expected after it.
    popover->popInAttachedToCenterOfView(&anchor, [&](int code) {
        codes.append(code);
        chosen = popover->selectedPriceListPackage();
    });
    picker->selectNoneButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1}));
    EXPECT_EQ(chosen, std::nullopt);
    // The item was not cleared by the test; it has to go together with its package.
    EXPECT_EQ(popover->selectedPriceListPackageItem(), std::nullopt);

    // An unknown package leaves none chosen and the item list empty.
    popover->selectPriceListPackageWithRowID(999);
    EXPECT_EQ(popover->selectedPriceListPackage(), std::nullopt);
    // The package selection is empty at once, whereas the item list is given time to drop its
    // rows.
    CORVAN_TRY_VERIFY(browser->priceListPackageItemTableViewController()->items().isEmpty());
}

TEST_F(PackagePickersTest, insertSheetWritesTheNameAsTypedAndTheChosenGroup)
{
    auto sheet = std::unique_ptr<PriceListPackageInsertPanelController>(
        create<PriceListPackageInsertPanelController>());
    Window parent;
    parent.resize(500, 300);
    parent.show();
    // The condition is appended to the statement as it stands, so a caller passes a complete one
    // with its own quoting.
    const auto stored = [this](const QString &where) {
        return database()
            .scalar(QStringLiteral("SELECT count(*) FROM price_list_package WHERE ") + where)
            .toInt();
    };

    // Fresh: "New Package", no group, acceptable at once.
    sheet->runSheetForWindow(&parent, {});
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    EXPECT_EQ(sheet->nameTextField()->text(), QStringLiteral("New Package"));
    EXPECT_EQ(sheet->groupingButton()->text(), QStringLiteral("Select Grouping"));
    EXPECT_TRUE(sheet->acceptButton()->isEnabled());
    Screenshots::saveLightAndDark(sheet->window(), QStringLiteral("PriceListPackageInsertPanel"));
    sheet->acceptButton()->click();
    CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
    // Exactly one row, and its group is NULL: a package without a group stores no row ID at all.
    EXPECT_EQ(stored("name = 'New Package' AND price_list_package_group_id IS NULL"), 1);

    struct Case
    {
        QString typed;
        bool canAccept;
    };
    // Blanks and tabs alone count as no name, while line ends alone do not. The sheet is closed
    // while these run, so the answers depend on the name that was set and not on a window being
    // up.
    const QList<Case> names {{"   ", false}, {"\t", false}, {"\n\n", true}, {"  Padded  ", true}};
    for (const Case &c : names) {
        SCOPED_TRACE(c.typed.toStdString());
        sheet->setPriceListPackageName(c.typed);
        EXPECT_EQ(sheet->canAccept(), c.canAccept);
        // A valid colour marks a missing name. An invalid QColor means that the label has no
        // colour of its own and keeps the palette's.
        EXPECT_EQ(sheet->nameLabelColor().isValid(), !c.canAccept);
    }

    // Line ends alone pass the button and are refused by the validation,
    // with the sheet left open and nothing written.
    sheet->runSheetForWindow(&parent, {});
    sheet->setPriceListPackageName(QStringLiteral("\n\n"));
    {
        ScriptedAlertPresenter alerts;
        // The answer is queued before the click because the alert is asked and answered inside it:
        // the count below is read straight after, without a wait.
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        sheet->acceptButton()->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
        // The alert must name the field; whether it does so in its heading or in the text under it
        // is left open.
        EXPECT_TRUE(alerts.alerts().first().informativeText.contains(QStringLiteral("'Name'"))
                    || alerts.alerts().first().messageText.contains(QStringLiteral("'Name'")));
    }
    EXPECT_TRUE(sheet->window()->isVisible());
    // The server receives E'\n%', a pattern for a name that begins with a line end, so it would
    // find the refused name if it had been written.
    EXPECT_EQ(stored("name LIKE E'\\n%'"), 0);

    // Spaces around the name are stored as typed; the group chosen in the
    // picker goes with it, and the none row takes it back.
    sheet->setPriceListPackageName(QStringLiteral("  Padded  "));
    sheet->showPriceListPackageGroupingPickerPopover(sheet->groupingButton());
    PriceListPackageGroupPickerPopoverController *groups = sheet->groupPickerPopoverController();
    // The picker is fetched after its first showing and then reused for the two showings that
    // follow.
    ASSERT_NE(groups, nullptr);
    PriceListPackageGroupTableViewController *groupList =
        groups->priceListPackageGroupPickerViewController()->priceListPackageGroupTableViewController();
    CORVAN_TRY_VERIFY(groupList->view()->isVisible() && groupList->visibleItems().size() == 2);
    ASSERT_TRUE(doubleClickListRow(groupList, 7));
    EXPECT_EVENTUALLY_EQ(sheet->groupingButton()->text(), QStringLiteral("Surgery"));
    // The same picker is shown three times and gives Surgery, no group, then Hygiene. Ending on 8
    // instead of 7 makes the stored row prove that the last choice was written and not the first.
    sheet->showPriceListPackageGroupingPickerPopover(sheet->groupingButton());
    groups->priceListPackageGroupPickerViewController()->selectNoneButton()->click();
    EXPECT_EVENTUALLY_EQ(sheet->groupingButton()->text(), QStringLiteral("Select Grouping"));
    sheet->showPriceListPackageGroupingPickerPopover(sheet->groupingButton());
    CORVAN_TRY_VERIFY(groupList->view()->isVisible());
    ASSERT_TRUE(doubleClickListRow(groupList, 8));
    EXPECT_EVENTUALLY_EQ(sheet->groupingButton()->text(), QStringLiteral("Hygiene"));
    sheet->acceptButton()->click();
    CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
    EXPECT_EQ(stored("name = '  Padded  ' AND price_list_package_group_id = 8"), 1);

    // The next showing starts afresh; the picker keeps its last selection.
    sheet->runSheetForWindow(&parent, {});
    EXPECT_EQ(sheet->nameTextField()->text(), QStringLiteral("New Package"));
    // There are two selections: the sheet's group, which is empty again, and the picker's, which
    // is still 8. Mixing them up would give the next package a group that the button does not
    // show.
    EXPECT_EQ(sheet->priceListPackageGroup(), std::nullopt);
    EXPECT_EQ(groups->selectedPriceListPackageGroup()->rowID, 8);
    sheet->cancelButton()->click();
    CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
}

TEST_F(PackagePickersTest, insertSheetRefusesWithoutTheRightAndSaysWhyTheServerRefused)
{
    auto sheet = std::unique_ptr<PriceListPackageInsertPanelController>(
        create<PriceListPackageInsertPanelController>());
    Window parent;
    parent.show();
    const auto count = [this] {
        return database().scalar(QStringLiteral("SELECT count(*) FROM price_list_package")).toInt();
    };
    const int before = count();

    sheet->runSheetForWindow(&parent, {});
    // The right is taken away with the sheet already open, so accepting has to check it again; a
    // check made when the sheet was opened would let this through.
    host.granted.editOfficePriceList = false;
    {
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        sheet->acceptButton()->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts().first().informativeText.contains(QStringLiteral("price lists")));
    }
    EXPECT_TRUE(sheet->window()->isVisible());
    // Compared with the count taken at the start, so the check does not depend on how many
    // packages the set-up stores.
    EXPECT_EQ(count(), before);

    // With the right given back, the client has no reason of its own to refuse, and the next
    // refusal can come from the server alone.
    host.granted.editOfficePriceList = true;
    ASSERT_TRUE(
        database().exec(QStringLiteral("CREATE FUNCTION refuse_package() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$BEGIN RAISE EXCEPTION 'packages are closed today'; END$$;"
                                       "CREATE TRIGGER refuse_package BEFORE INSERT ON price_list_package "
                                       "FOR EACH ROW EXECUTE FUNCTION refuse_package();")));
    {
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        sheet->acceptButton()->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
        // The opening sentence is fixed and the trigger's message has to appear somewhere after
        // it, so the user sees both that nothing was saved and why.
        EXPECT_TRUE(alerts.alerts().first().informativeText.startsWith(QStringLiteral(
            "The command could not be completed and changes were not saved to the database.")));
        EXPECT_TRUE(
            alerts.alerts().first().informativeText.contains(QStringLiteral("packages are closed today")));
    }
    EXPECT_TRUE(sheet->window()->isVisible());
    // The name survives the refusal, so the user can try again without typing it anew.
    EXPECT_EQ(sheet->nameTextField()->text(), QStringLiteral("New Package"));
    EXPECT_EQ(count(), before);
    sheet->cancelButton()->click();
}

TEST_F(PackagePickersTest, packagesWindowAddsThroughTheSheetAndPickersOnlyPick)
{
    auto panel = std::unique_ptr<PriceListPackagePanelController>(create<PriceListPackagePanelController>());
    panel->showWindow();
    PriceListPackageTableViewController *list =
        panel->priceListPackageBrowserViewController()->priceListPackageTableViewController();
    CORVAN_TRY_COMPARE(list->items().size(), 2);
    // Being visible and being enabled are checked apart, because losing the right further down
    // changes just the second.
    ASSERT_TRUE(list->addButton()->isVisible());
    ASSERT_TRUE(list->addButton()->isEnabled());
    // Sorted by group, the button names the column, not the picker's prompt.
    auto *sort = list->view()->findChild<KRSortTypeAndOrderPopUpButton *>();
    ASSERT_NE(sort, nullptr);
    sort->selectItemWithSortingKey(QStringLiteral("unaccentedPriceListPackageGroupNameString"));
    ASSERT_TRUE(sort->selectedSortingTitleAndKey());
    EXPECT_EQ(sort->selectedSortingTitleAndKey()->title, QStringLiteral("Group"));

    auto *sheet = KRWindowController::sharedInstance<PriceListPackageInsertPanelController>();
    follow(sheet);
    QTest::mouseClick(list->addButton(), Qt::LeftButton);
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    sheet->setPriceListPackageName(QStringLiteral("Whitening"));
    sheet->acceptButton()->click();
    CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
    // The two seeded packages and Whitening make three, without the test asking the list to load
    // again.
    CORVAN_TRY_COMPARE(list->items().size(), 3);
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("PriceListPackagePanel"));

    // Without the right the add button is there but disabled.
    host.granted.editOfficePriceList = false;
    // The test changes the right directly, so the list is told to look at it again before the
    // button is checked.
    list->updateButtons();
    EXPECT_FALSE(list->addButton()->isEnabled());

    // The package picker's list has no add button.
    PriceListPackagePickerPopoverController picker;
    picker.priceListPackageBrowserPickerViewController()->view();
    // This picker is not shown, so isVisible() would be false whatever the list does.
    // isVisibleTo() asks whether the button would appear if the picker's view did, which separates
    // a hidden button from an unshown window.
    EXPECT_FALSE(picker.priceListPackageBrowserPickerViewController()
                     ->priceListPackageBrowserViewController()
                     ->priceListPackageTableViewController()
                     ->addButton()
                     ->isVisibleTo(picker.priceListPackageBrowserPickerViewController()->view()));
}

// The name label: red while the name is empty, the window's own text colour
// once it is typed, and readable against the window on either palette.
TEST_F(PackagePickersTest, theNameLabelReadsOnBothPalettesEmptyOrFilled)
{
    auto sheet = std::unique_ptr<PriceListPackageInsertPanelController>(
        create<PriceListPackageInsertPanelController>());
    Window parent;
    parent.resize(500, 300);
    parent.show();
    sheet->runSheetForWindow(&parent, {});
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    // Asked without a name, findChild() gives the first label it meets, so this relies on the name
    // label being that one. Another label put before it in the sheet would be tested in its place.
    auto *label = sheet->window()->findChild<QLabel *>();
    ASSERT_TRUE(label);
    // The palette the application starts with serves as the light one and is put back at the end,
    // since a palette set on QApplication stays in force for the tests that follow.
    const QPalette light = QApplication::palette();
    const struct
    {
        const char *name;
        QPalette palette;
        QString typed;
    } cases[] = {{"light, empty", light, QString()},
                 {"dark, empty", darkPalette(), QString()},
                 {"light, named", light, QStringLiteral("Crowns")},
                 {"dark, named", darkPalette(), QStringLiteral("Crowns")}};
    for (const auto &[name, palette, typed] : cases) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        sheet->nameTextField()->clear();
        QTest::keyClicks(sheet->nameTextField(), typed);
        // clear() does not send textEdited, and typing an empty string sends no keys. The signal
        // is sent by hand so that the empty cases take the same path as a user who deletes the
        // name.
        if (typed.isEmpty())
            emit sheet->nameTextField()->textEdited(QString());
        // Lets pending palette and style changes reach the widgets before their colours are read.
        QApplication::processEvents();
        const QColor text = label->palette().color(QPalette::WindowText);
        const QColor window = sheet->window()->palette().color(QPalette::Window);
        // Both colours are read from the widgets and not from the case's palette, so a label that
        // kept a colour from the case before would be caught.
        EXPECT_GE(contrastRatio(text, window), 4.5);
        if (typed.isEmpty())
            EXPECT_EQ(text, CorvanColors::corvanLabelMissingEssentialDataColor(palette));
        else
            EXPECT_EQ(text, palette.color(QPalette::WindowText));
    }
    // The loop holds no ASSERT, so a failed case still gets here and the palette is restored.
    QApplication::setPalette(light);
    sheet->cancelButton()->click();
}
