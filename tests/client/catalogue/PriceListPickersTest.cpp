// The price-list picker and the price-list item picker (the browser of
// price lists and their items) against the test server: none, cancel,
// double clicks in either column, unknown row IDs and lists not loaded yet;
// and the price lists window of the Tools menu.

#include "CatalogueServerTest.h"
#include "PickerClicks.h"
#include "Screenshots.h"

#include "catalogue/PriceListBrowserPickerViewController.h"
#include "catalogue/PriceListBrowserViewController.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListPanelController.h"
#include "catalogue/PriceListPickerViewController.h"
#include "catalogue/PriceListTableViewController.h"
#include "ui/KRPopoverController.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QPushButton>
#include <QTest>

#include <memory>

class PriceListPickersTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // Each test stores its own rows under fixed row IDs.
        renewDatabaseWhenUsed();
        CatalogueServerTest::SetUp();
        QString error;
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO product (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Crown'), (2, "
                "'Bridge');"
                "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Main'), (2, "
                "'Seniors');"
                "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status, "
                "tax2_status) OVERRIDING SYSTEM VALUE VALUES (11, 1, 1, 10.00, 0, 0), (12, 1, 2, 20.00, 0, "
                "0),"
                " (21, 2, 1, 8.00, 0, 0);"
                "INSERT INTO price_list_package (row_id, name) OVERRIDING SYSTEM VALUE VALUES (30, 'Kit');"
                "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units)"
                " VALUES (30, 11, 2);"),
            &error))
            << error.toStdString();
        anchor.resize(200, 40);
        anchor.show();
    }

    QWidget anchor;
};

TEST_F(PriceListPickersTest, priceListPickerAnswersNoneCancelAndDoubleClicks)
{
    // Hosted as the item-insert popover hosts it.
    auto popover = std::make_unique<KRPopoverController>();
    PriceListPickerViewController *picker = create<PriceListPickerViewController>(popover.get());
    popover->setPopoverViewController(picker);

    // Selected before the list has loaded: it is filled at once.
    picker->selectItemWithRowID(2);
    PriceListTableViewController *list = picker->priceListTableViewController();
    ASSERT_TRUE(picker->selectedPriceList());
    EXPECT_EQ(picker->selectedPriceList()->name, QStringLiteral("Seniors"));

    QList<int> codes;
    std::optional<CorvanPriceList> chosen;
    const auto open = [&](std::optional<qint64> rowID) {
        picker->selectItemWithRowID(rowID);
        popover->popInAttachedToCenterOfView(&anchor, [&](int code) {
            codes.append(code);
            chosen = code == 1 ? picker->selectedPriceList() : std::nullopt;
        });
    };
    open(2);
    CORVAN_TRY_VERIFY(picker->view()->isVisible() && list->visibleItems().size() == 2);
    Screenshots::saveLightAndDark(picker->view()->window(), QStringLiteral("PriceListPicker"));
    ASSERT_TRUE(doubleClickListRow(list, 1));
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->rowID, 1);

    open(1);
    picker->selectNoneButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1}));
    EXPECT_EQ(chosen, std::nullopt);

    open(999);
    EXPECT_EQ(picker->selectedPriceList(), std::nullopt);
    picker->cancelButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1, 0}));

    // Without the none row only a price list or cancel ends it.
    picker->setCanSelectNilValue(false);
    EXPECT_TRUE(picker->nilValueView()->isHidden());
    EXPECT_FALSE(picker->cancelView()->isHidden());
}

TEST_F(PriceListPickersTest, itemPickerChainsItsColumnsAndAnswers)
{
    auto popover = std::make_unique<PriceListItemPickerPopoverController>();
    PriceListBrowserPickerViewController *picker = popover->priceListBrowserPickerViewController();
    PriceListBrowserViewController *browser = picker->priceListBrowserViewController();

    // Price list first, then its item, on a picker not loaded yet.
    popover->selectPriceListWithRowID(1);
    popover->selectPriceListItemWithRowID(12);
    ASSERT_TRUE(popover->selectedPriceList());
    EXPECT_EQ(popover->selectedPriceList()->rowID, 1);
    ASSERT_TRUE(popover->selectedPriceListItem());
    EXPECT_EQ(popover->selectedPriceListItem()->unitCharge, Decimal(20));

    QList<int> codes;
    std::optional<CorvanPriceListItem> chosen;
    const auto open = [&] {
        popover->popInAttachedToCenterOfView(&anchor, [&](int code) {
            codes.append(code);
            chosen = popover->selectedPriceListItem();
        });
    };
    open();
    CORVAN_TRY_VERIFY(picker->view()->isVisible());
    Screenshots::saveLightAndDark(picker->view()->window(), QStringLiteral("PriceListItemPicker"));

    // Another price list on the left shows its items on the right; a double
    // click on an item accepts it.
    browser->priceListTableViewController()->selectItemsWithRowIDs({2}, false);
    PriceListItemTableViewController *items = browser->priceListItemTableViewController();
    CORVAN_TRY_VERIFY(items->visibleItems().size() == 1 && items->visibleItems().first()->rowID() == 21);
    ASSERT_TRUE(doubleClickListRow(items, 21));
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->rowID, 21);

    // A double click in the price-list column accepts as well, with the
    // item chosen beside it (none here).
    open();
    popover->selectPriceListItemWithRowID(std::nullopt);
    ASSERT_TRUE(doubleClickListRow(browser->priceListTableViewController(), 2));
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1}));
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_EQ(popover->selectedPriceList()->rowID, 2);

    // The none row: no price list and no item.
    popover->selectPriceListItemWithRowID(21);
    open();
    picker->selectNoneButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1, 1}));
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_EQ(popover->selectedPriceList(), std::nullopt);

    // Cancel answers 0; an unknown item leaves none chosen.
    popover->selectPriceListWithRowID(1);
    popover->selectPriceListItemWithRowID(999);
    EXPECT_EQ(popover->selectedPriceListItem(), std::nullopt);
    open();
    picker->cancelButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1, 1, 0}));
}

TEST_F(PriceListPickersTest, priceListsWindowShowsEachItemsPackages)
{
    auto panel = std::unique_ptr<PriceListPanelController>(create<PriceListPanelController>());
    panel->showWindow();
    PriceListBrowserViewController *browser = panel->priceListBrowserViewController();
    EXPECT_TRUE(browser->priceListItemTableViewController()->showSummarizedPriceListPackageItemData());
    CORVAN_TRY_COMPARE(browser->priceListTableViewController()->visibleItems().size(), 2);
    browser->priceListTableViewController()->selectItemsWithRowIDs({1}, false);
    CORVAN_TRY_COMPARE(browser->priceListItemTableViewController()->visibleItems().size(), 2);
    EXPECT_EQ(browser->selectedPriceList()->rowID, 1);
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("PriceListPanel"));
}
