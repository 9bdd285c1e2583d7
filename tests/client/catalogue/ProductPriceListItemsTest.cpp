// A product's price-list items, the product picker, putting an item into a
// package and dragging items out of the item list, against the test server
// with a second connection as another workstation: the summary follows the
// other workstation, deletes ask and report refusals, the pickers answer
// none, cancel, double clicks and unknown row IDs, a package item always
// holds one whole unit and is written only with the right, and dragged items
// decode only from a well-formed array of item records.

#include "CatalogueServerTest.h"
#include "PickerClicks.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListBrowserPickerViewController.h"
#include "catalogue/PriceListBrowserViewController.h"
#include "catalogue/PriceListItemEditorPopoverController.h"
#include "catalogue/PriceListItemEditorViewController.h"
#include "catalogue/PriceListItemFields.h"
#include "catalogue/PriceListItemInsertPanelController.h"
#include "catalogue/PriceListItemInsertPopoverController.h"
#include "catalogue/PriceListItemInsertViewController.h"
#include "catalogue/PriceListItemPackageSummaryTableViewController.h"
#include "catalogue/PriceListItemPasteboard.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "catalogue/PriceListItemTableCellView.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListPackageBrowserPickerViewController.h"
#include "catalogue/PriceListPackageBrowserViewController.h"
#include "catalogue/PriceListPackageItemEditorPopoverController.h"
#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListPackagePanelController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "catalogue/PriceListPackageTableViewController.h"
#include "catalogue/PriceListPickerViewController.h"
#include "catalogue/PriceListTableViewController.h"
#include "catalogue/ProductPanelController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "catalogue/ProductPriceListItemSummaryTableViewController.h"
#include "catalogue/ProductTableCellView.h"
#include "catalogue/ProductTableViewController.h"
#include "records/CorvanProduct.h"
#include "ui/Window.h"
#include "uicontrols/KRPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A record that carries a row ID and nothing else. That is enough for a summary, which loads the
// items by the product's ID, and for the pasteboard test, which needs some record of another
// class.
CorvanProduct product(qint32 rowID)
{
    CorvanProduct product;
    product.rowID = rowID;
    return product;
}

// Sorted, so that a test can state which rows a list holds without depending on their display
// order. Rows without an ID are skipped. The arranged rows are read, so a search set on the list
// narrows the result.
QList<qint64> rowIDs(const KRTableViewController *list)
{
    QList<qint64> ids;
    for (const auto &row : list->controllerArrangedObjects())
        if (row->rowID())
            ids << *row->rowID();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Works on a small price catalogue with fixed row IDs, so that tests can name rows by number. The
// controllers run against the server while database() writes past them, as a second workstation
// would, and the tests wait for the lists to catch up. refuse() and allow() put a failing write
// into the server and take it out again, the rights are switched through host.granted, and the
// results are read back with scalar().
class ProductPriceListItemsTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // Each test stores its own rows under fixed row IDs.
        renewDatabaseWhenUsed();
        CatalogueServerTest::SetUp();
        QString error;
        // Crown (1) is on Main as item 11 and on Seniors as item 21, Bridge (2) on Main as item
        // 12, and Floss (3) on no list. Kids has no items, Kit holds 2 units of item 11 and
        // Whitening is empty. OVERRIDING SYSTEM VALUE lets the fixed IDs into identity columns. It
        // does not advance their sequences, so rows the application inserts later are looked up by
        // content, not by an expected ID.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO product (row_id, name, type) OVERRIDING SYSTEM VALUE VALUES (1, 'Crown', 2), "
                "(2, 'Bridge', 2), (3, 'Floss', 1);"
                "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Main'), (2, "
                "'Seniors'), (3, 'Kids');"
                "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status, "
                "tax2_status) OVERRIDING SYSTEM VALUE VALUES (11, 1, 1, 10.00, 0, 0), (12, 1, 2, 20.00, 0, "
                "0), (21, 2, 1, 8.00, 0, 0);"
                "INSERT INTO price_list_package (row_id, name) OVERRIDING SYSTEM VALUE VALUES (30, 'Kit'), "
                "(31, 'Whitening');"
                "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units)"
                " VALUES (30, 11, 2);"),
            &error))
            << error.toStdString();
        anchor.resize(200, 40);
        anchor.show();
    }

    // The server refuses a write of the table when the condition holds.
    void refuse(const QString &table, const QString &operation, const QString &condition)
    {
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN "
                "IF %3 THEN RAISE EXCEPTION 'refused by the test'; END IF; "
                "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END $$ LANGUAGE plpgsql;"
                "DROP TRIGGER IF EXISTS refuse_%1 ON %1;"
                "CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%1();")
                .arg(table, operation, condition)));
    }
    // IF EXISTS lets the loops call this after each case, including those that installed no
    // refusal. The trigger function stays behind without effect until refuse() replaces it.
    void allow(const QString &table)
    {
        ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_%1 ON %1").arg(table)));
    }
    QString scalar(const QString &sql) { return database().scalar(sql); }

    // Popovers and the insert sheet need a widget on screen to attach to; SetUp() gives it a size
    // and shows it.
    QWidget anchor;
};

} // namespace

TEST_F(ProductPriceListItemsTest, summaryFollowsTheProductsItemsOnAnotherWorkstation)
{
    auto summary = std::unique_ptr<ProductPriceListItemSummaryTableViewController>(
        create<ProductPriceListItemSummaryTableViewController>());
    summary->setCurrentProduct(product(1));
    // The rows are loaded after setCurrentProduct() has returned, so the check repeats until they
    // arrive. The checks below it can then read the summary directly.
    CORVAN_TRY_COMPARE(rowIDs(summary.get()), (QList<qint64> {11, 21}));
    EXPECT_EQ(summary->priceListButtonTitle(), QStringLiteral("Price List"));
    EXPECT_EQ(summary->addButton()->text(), QStringLiteral("Price List"));
    // The names are gathered and sorted because the test is about which price lists the summary
    // knows, not about their order.
    QStringList names;
    for (const CorvanPriceList &priceList : summary->priceLists())
        names << priceList.name.value_or(QString());
    names.sort();
    EXPECT_EQ(names, (QStringList {QStringLiteral("Main"), QStringLiteral("Seniors")}));

    // Another workstation adds, changes and removes the product's items.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status, "
        "tax2_status) OVERRIDING SYSTEM VALUE VALUES (31, 3, 1, 5.00, 0, 0)")));
    // Nothing tells the summary about the insert. It has to notice the other connection's write by
    // itself.
    CORVAN_TRY_COMPARE(rowIDs(summary.get()), (QList<qint64> {11, 21, 31}));
    // The change is in the price list, not in the item. The summary has to follow the joined table
    // too, or row 21 would go on showing the old name.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list SET name = 'Seniors 2027' WHERE row_id = 2")));
    // Looks the row up again on each try, since a reload may replace the row objects. While row 21
    // is absent it gives an empty string, which simply keeps the comparison waiting.
    const auto nameOf21 = [&] {
        for (const auto &row : summary->controllerArrangedObjects())
            if (row->rowID() == 21)
                return row->valueForKey(QStringLiteral("priceListName")).toString();
        return QString();
    };
    CORVAN_TRY_COMPARE(nameOf21(), QStringLiteral("Seniors 2027"));
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM price_list_item WHERE row_id = 31")));
    CORVAN_TRY_COMPARE(rowIDs(summary.get()), (QList<qint64> {11, 21}));

    // The search matches the price list's name whatever its case.
    summary->setPredicateSearchString(QStringLiteral("seniors"));
    // Typing "seniors" finds "Seniors 2027", so part of the name is enough, and one of the two
    // rows remains.
    CORVAN_TRY_COMPARE(summary->controllerArrangedObjects().size(), 1);
    // The search is cleared before the product changes; otherwise the empty list expected next
    // could be the search's doing instead of the product's.
    summary->setPredicateSearchString(QString());

    // A product on no price list: no rows, and the button offers to add it.
    summary->setCurrentProduct(product(3));
    CORVAN_TRY_VERIFY(summary->visibleItems().isEmpty());
    EXPECT_EQ(summary->priceListButtonTitle(), QStringLiteral("Add To Price List"));
    EXPECT_EQ(summary->addButton()->text(), QStringLiteral("Add To Price List"));

    // Rows handed in by a product list instead of a query.
    auto handed = std::unique_ptr<ProductPriceListItemSummaryTableViewController>(
        create<ProductPriceListItemSummaryTableViewController>());
    // Runs the query once by hand and passes its rows over, the way a list that already holds the
    // data would. The summary shows them without starting a query of its own, which the null
    // viewQuery() at the end confirms.
    const auto results =
        source().queriesInstance()->typedPriceListItemTableViewDataWithProductID(1).execute();
    ASSERT_TRUE(results);
    handed->setCorvanPriceListItemTableViewDataResults(*results);
    CORVAN_TRY_COMPARE(rowIDs(handed.get()), (QList<qint64> {11, 21}));
    EXPECT_EQ(handed->viewQuery(), nullptr);
}

TEST_F(ProductPriceListItemsTest, deletingFromTheSummaryAsksAndReportsEveryRefusal)
{
    // The deleting case comes last because the ones before it need item 21 to be still there. An
    // answer of -1 means that no confirmation is expected.
    const struct
    {
        const char *name;
        bool granted;
        int answer;
        bool refused;
        bool deleted;
        QStringList titles;
    } cases[] = {
        {"Cancel keeps the item",
         true,
         AlertPresenter::FirstButtonReturn,
         false,
         false,
         {QStringLiteral("Irreversible File Deletion")}},
        {"without the right nothing is asked",
         false,
         -1,
         false,
         false,
         {QStringLiteral("Invalid Permissions")}},
        {"the server refuses",
         true,
         AlertPresenter::FirstButtonReturn + 1,
         true,
         false,
         {QStringLiteral("Irreversible File Deletion"), QStringLiteral("File Deletion Problem")}},
        {"Delete deletes",
         true,
         AlertPresenter::FirstButtonReturn + 1,
         false,
         true,
         {QStringLiteral("Irreversible File Deletion")}},
    };
    auto summary = std::unique_ptr<ProductPriceListItemSummaryTableViewController>(
        create<ProductPriceListItemSummaryTableViewController>());
    summary->setCurrentProduct(product(1));
    CORVAN_TRY_COMPARE(rowIDs(summary.get()), (QList<qint64> {11, 21}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new presenter for each case, so the titles collected below belong to this case alone.
        ScriptedAlertPresenter alerts;
        host.granted.editOfficePriceList = c.granted;
        // Answers are queued in the order the alerts appear. When the server refuses, two are
        // needed: the second button confirms the deletion, then the first dismisses the report of
        // the problem. Without the right, the single answer dismisses the permission alert and the
        // question is not reached.
        if (c.answer >= 0)
            alerts.answerNext(c.answer);
        if (!c.granted)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        if (c.refused)
            refuse(QStringLiteral("price_list_item"), QStringLiteral("DELETE"), QStringLiteral("true"));
        if (c.refused)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        summary->selectItemsWithRowIDs({21}, false);
        summary->deleteMyRow(summary->deleteButton());
        QStringList titles;
        for (const AlertPresenter::Alert &alert : alerts.alerts())
            titles << alert.messageText;
        EXPECT_EQ(titles, c.titles);
        if (c.refused) {
            // The problem, then the reason the data layer gave.
            const QString &text = alerts.alerts().last().informativeText;
            // Only the fixed parts of the text are compared. What follows the marker comes from
            // the data layer and just has to be there; section() also gives an empty string when
            // the marker itself is missing, so that fails as well.
            EXPECT_TRUE(
                text.startsWith(QStringLiteral("There was a problem with deleting the selected files.")));
            EXPECT_FALSE(
                text.section(QStringLiteral("references the stubborn file.\n"), 1).trimmed().isEmpty())
                << text.toStdString();
        }
        // The database decides whether the item is gone. The list may lag behind, so its own rows
        // are checked after the loop, with a wait.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM price_list_item WHERE row_id = 21")),
                  c.deleted ? QStringLiteral("0") : QStringLiteral("1"));
        // Takes the refusal away before the next case, which would otherwise be unable to delete.
        allow(QStringLiteral("price_list_item"));
    }
    CORVAN_TRY_COMPARE(rowIDs(summary.get()), (QList<qint64> {11}));

    // The write itself asks for the right, whoever calls it.
    host.granted.editOfficePriceList = false;
    // Product 1 has only item 11 left by now. The size is asserted because first() below needs a
    // row to return.
    const auto item11 = source().queriesInstance()->typedPriceListItemTableViewDataWithProductID(1).execute();
    ASSERT_TRUE(item11 && item11->size() == 1);
    QDError error;
    // Calls the write directly, past the selection and the question. The right is checked there as
    // well, and the refusal comes back through the error argument.
    EXPECT_FALSE(summary->permanentlyDeleteCorvanPriceListItems({item11->first()->priceListItem}, &error));
    EXPECT_FALSE(error.description().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM price_list_item WHERE row_id = 11")),
              QStringLiteral("1"));
}

TEST_F(ProductPriceListItemsTest, eachProductRowShowsEditsDeletesAndAddsItsPriceListItems)
{
    auto panel = std::unique_ptr<ProductPanelController>(create<ProductPanelController>());
    panel->showWindow();
    ProductTableViewController *products = panel->productTableViewController();
    ProductTableCellView *cell = products->cell();
    ASSERT_NE(cell, nullptr);
    CORVAN_TRY_COMPARE(products->items().size(), 3);
    KRTableView *table = products->tableView();
    QWidget *viewport = table->viewport();
    // Searches for the row on each call, so a check does not hold on to a row object from before a
    // reload. The result is null when the row is missing. lineIDs() copes with that, while the
    // helpers for positions dereference it and need the row to be in the list.
    const auto rowOf = [&](qint64 rowID) -> std::shared_ptr<ProductTableViewController_DataObject> {
        for (const auto &each : products->visibleItems())
            if (each->rowID() == rowID)
                return ProductTableViewController::cast(each);
        return nullptr;
    };
    const auto lineIDs = [&](qint64 rowID) {
        QList<qint32> ids;
        if (const auto row = rowOf(rowID))
            for (const auto &result : row->corvanPriceListItemTableViewDataResults())
                ids << result->priceListItem.rowID.value_or(0);
        return ids;
    };
    // The product's price-list cell, where the table draws it.
    const auto cellRect = [&](qint64 rowID) {
        // Finds the column by its identifier, so that a changed column order does not break the
        // test. Scrolling has to come before visualRect(), which answers in viewport coordinates:
        // a row outside the visible part would give a point that no click on the viewport could
        // reach.
        int column = 0;
        while (column < products->columns().size()
               && products->columns().at(column).identifier != QLatin1String("priceLists"))
            ++column;
        const auto row = rowOf(rowID);
        const QModelIndex index =
            products->dataSource()->index(int(products->visibleItems().indexOf(row)), column);
        table->scrollTo(index);
        return table->visualRect(index);
    };
    // The line buttons are reached by position, not as widgets. The cell works out a rectangle
    // from the row, the cell's area, the line counted from 0 and the action, and the tests click
    // its centre on the viewport.
    const auto buttonAt = [&](qint64 rowID, int line, ProductTableCellView::LineAction action) {
        return cell->actionRect(*rowOf(rowID), cellRect(rowID), line, action).center();
    };
    const auto heightOf = [&](qint64 rowID) {
        return table->rowHeight(int(products->visibleItems().indexOf(rowOf(rowID))));
    };

    // Each row lists its product's items by price-list name; the button under
    // them says whether the product is on a list yet. A row grows by a line
    // when another workstation puts its product on one more list.
    CORVAN_TRY_COMPARE(lineIDs(1), (QList<qint32> {11, 21}));
    EXPECT_EQ(lineIDs(2), (QList<qint32> {12}));
    EXPECT_EQ(lineIDs(3), QList<qint32>());
    EXPECT_EQ(ProductTableCellView::priceListButtonTitle(*rowOf(1)), QStringLiteral("Price List"));
    EXPECT_EQ(ProductTableCellView::priceListButtonTitle(*rowOf(3)), QStringLiteral("Add To Price List"));
    // Crown has two lines and Bridge has one, so their heights differ by exactly one line. The
    // height may settle after the items have arrived, hence the wait.
    CORVAN_TRY_COMPARE(heightOf(1), heightOf(2) + cell->lineHeight());
    // Kept as the measure for a row with one line; Bridge's row itself grows with the next insert.
    const int oneLine = heightOf(2);
    ASSERT_TRUE(database().exec(QStringLiteral(
        "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status, "
        "tax2_status) OVERRIDING SYSTEM VALUE VALUES (22, 2, 2, 15.00, 0, 0)")));
    CORVAN_TRY_COMPARE(lineIDs(2), (QList<qint32> {12, 22}));
    CORVAN_TRY_COMPARE(heightOf(2), oneLine + cell->lineHeight());
    // Hide Lists takes the price lists out of every row, Show Lists brings
    // them back.
    products->showPriceListButton()->click();
    EXPECT_EQ(products->showPriceListButton()->text(), QStringLiteral("Show Lists"));
    // With the lists hidden, Crown with two items is as high as Floss with none, so no space is
    // kept for the lines, and the row is lower than one with a single line.
    CORVAN_TRY_COMPARE(heightOf(1), heightOf(3));
    EXPECT_LT(heightOf(1), oneLine);
    products->showPriceListButton()->click();
    EXPECT_EQ(products->showPriceListButton()->text(), QStringLiteral("Hide Lists"));
    CORVAN_TRY_COMPARE(heightOf(2), oneLine + cell->lineHeight());
    products->selectItemsWithRowIDs({1}, false);
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("ProductPanelWithPriceListItems"));

    // Show: the item picker opens at the button on the line's list and item;
    // closing it changes nothing. Edit gives the editor the line's item.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, buttonAt(1, 1, ProductTableCellView::ShowItem));
    ProductPriceListItemSummaryTableViewController *summary =
        cell->productPriceListItemSummaryTableViewController();
    PriceListItemPickerPopoverController *itemPicker = summary->priceListItemPickerPopover();
    ASSERT_NE(itemPicker, nullptr);
    CORVAN_TRY_VERIFY(itemPicker->priceListBrowserPickerViewController()->view()->isVisible());
    // The button has no widget of its own to serve as the anchor, so the popover is attached to
    // the table's viewport.
    EXPECT_EQ(itemPicker->callingView(), viewport);
    EXPECT_EQ(itemPicker->selectedPriceList()->rowID, 2);
    ASSERT_TRUE(itemPicker->selectedPriceListItem());
    EXPECT_EQ(itemPicker->selectedPriceListItem()->rowID, 21);
    itemPicker->priceListBrowserPickerViewController()->cancelButton()->click();
    CORVAN_TRY_VERIFY(!itemPicker->priceListBrowserPickerViewController()->view()->isVisible());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, buttonAt(1, 0, ProductTableCellView::EditItem));
    ASSERT_NE(summary->editorPopover(), nullptr);
    ASSERT_TRUE(summary->editorPopover()->popoverPriceListItemEditorViewController()->currentPriceListItem());
    EXPECT_EQ(
        summary->editorPopover()->popoverPriceListItemEditorViewController()->currentPriceListItem()->rowID,
        11);
    summary->editorPopover()->closeWithReturnCode(0);

    // Add: the two-step popover. A price list is picked (no none row), then
    // the new item's form takes the picker's place for that list and the
    // product, and its OK writes the item and closes the popover.
    const auto clickAdd = [&](qint64 rowID) {
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          cell->addButtonRect(*rowOf(rowID), cellRect(rowID)).center());
    };
    clickAdd(1);
    PriceListItemInsertPopoverController *insertPopover = products->priceListItemInsertPopoverController();
    ASSERT_NE(insertPopover, nullptr);
    PriceListPickerViewController *picker = insertPopover->priceListPickerViewController();
    CORVAN_TRY_VERIFY(picker->view()->isVisible());
    EXPECT_EQ(insertPopover->callingView(), viewport);
    EXPECT_FALSE(insertPopover->isOnSecondStep());
    // A new item needs a price list, so the picker must not offer the row that stands for none.
    EXPECT_TRUE(picker->nilValueView()->isHidden());
    Screenshots::saveLightAndDark(picker->view()->window(), QStringLiteral("ProductAddToPriceListPicker"));
    // The three lists are all offered, including the two that already price this product.
    CORVAN_TRY_COMPARE(picker->priceListTableViewController()->visibleItems().size(), 3);
    // Picks Kids, the one list without an item for Crown. The double click alone moves the popover
    // on to its second step.
    ASSERT_TRUE(doubleClickListRow(picker->priceListTableViewController(), 3));
    PriceListItemInsertViewController *form = insertPopover->priceListItemInsertViewController();
    CORVAN_TRY_VERIFY(form->view()->isVisible());
    EXPECT_TRUE(insertPopover->isOnSecondStep());
    EXPECT_EQ(form->currentPriceList()->rowID, 3);
    EXPECT_EQ(form->currentProductID(), 1);
    EXPECT_EQ(form->productButtonTitle(), QStringLiteral("Goods/Service: Crown"));
    EXPECT_EQ(form->title(), QStringLiteral("Add Product To Price List 'Kids'"));
    CORVAN_TRY_VERIFY(form->acceptButton()->isEnabled());
    Screenshots::saveLightAndDark(form->view()->window(), QStringLiteral("ProductAddToPriceListForm"));
    form->acceptButton()->click();
    CORVAN_TRY_VERIFY(!form->view()->isVisible());
    // The new item's ID is given by the server, so the row is found by its list, product and
    // transaction type. A count of 1 also shows that OK wrote it once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM price_list_item WHERE price_list_id = 3 AND "
                                    "product_id = 1 AND transaction_type = 1")),
              QStringLiteral("1"));
    CORVAN_TRY_COMPARE(lineIDs(1).size(), 3);
    // Opened again, from a row on no list, it is back on its first step
    // with a cleared form, for that row's product.
    clickAdd(3);
    // The popover and both of its views are used again, which is why the pointers taken above
    // still serve. What the first use left in them has to be cleared, or Floss would start with
    // the list Kids or the product Crown.
    CORVAN_TRY_VERIFY(picker->view()->isVisible());
    EXPECT_FALSE(insertPopover->isOnSecondStep());
    EXPECT_EQ(form->currentPriceList(), std::nullopt);
    ASSERT_TRUE(doubleClickListRow(picker->priceListTableViewController(), 1));
    CORVAN_TRY_VERIFY(form->view()->isVisible());
    EXPECT_EQ(form->currentProductID(), 3);
    form->cancelButton()->click();
    CORVAN_TRY_VERIFY(!form->view()->isVisible());

    // Delete asks first: Cancel keeps the line's item, Delete removes it and
    // the line leaves the row. Without the right the buttons do nothing.
    const struct
    {
        const char *name;
        bool granted;
        int answer;
        QStringList titles;
        QList<qint32> left;
    } cases[] = {
        {"without the right the button does nothing", false, -1, {}, {11, 21}},
        {"Cancel deletes nothing",
         true,
         AlertPresenter::FirstButtonReturn,
         {QStringLiteral("Irreversible File Deletion")},
         {11, 21}},
        {"Delete deletes",
         true,
         AlertPresenter::FirstButtonReturn + 1,
         {QStringLiteral("Irreversible File Deletion")},
         {11}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAlertPresenter alerts;
        host.granted.editOfficePriceList = c.granted;
        if (c.answer >= 0)
            alerts.answerNext(c.answer);
        // Kids (the new item) sorts between Main and Seniors.
        CORVAN_TRY_COMPARE(lineIDs(1).last(), 21);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, buttonAt(1, 2, ProductTableCellView::DeleteItem));
        QStringList titles;
        for (const AlertPresenter::Alert &alert : alerts.alerts())
            titles << alert.messageText;
        EXPECT_EQ(titles, c.titles);
        QList<qint32> left;
        // The query is limited to items 11 and 21 because the ID of the item added above is not
        // known in advance. Skipping empty parts turns an empty answer into an empty list instead
        // of a list holding 0.
        for (const QString &id :
             scalar(QStringLiteral("SELECT string_agg(row_id::text, ',' ORDER BY row_id) FROM "
                                   "price_list_item WHERE product_id = 1 AND row_id IN (11, 21)"))
                 .split(QLatin1Char(','), Qt::SkipEmptyParts))
            left << id.toInt();
        EXPECT_EQ(left, c.left);
    }
    CORVAN_TRY_COMPARE(lineIDs(1).size(), 2);
}

TEST_F(ProductPriceListItemsTest, productPickerAnswersNoneCancelDoubleClicksAndUnknownRows)
{
    enum Action { DoubleClick, None, Cancel };
    // The first two cases start from a different product than the one they end with, so an answer
    // that just repeated the preselection would fail: 2 is preselected and 1 double-clicked, then
    // 1 is preselected and none is chosen. Accepting nothing and cancelling both give no product;
    // the codes 1 and 0 tell them apart.
    const struct
    {
        const char *name;
        std::optional<qint64> preselected;
        Action action;
        int code;
        std::optional<qint32> chosen;
    } cases[] = {
        {"a double click accepts that product", 2, DoubleClick, 1, 1},
        {"the none row accepts no product", 1, None, 1, std::nullopt},
        {"an unknown product selects nothing; cancel answers 0", 999, Cancel, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh picker each time: its list has not loaded yet when the
        // product is selected.
        auto popover = std::make_unique<ProductPickerPopoverController>();
        ProductPickerViewController *picker = popover->productPickerViewController();
        picker->selectProductWithRowID(c.preselected);
        // Read straight after the selection, without waiting for the list: a known product is
        // already reported, and the unknown ID 999 gives no product rather than a record that does
        // not exist.
        EXPECT_EQ(popover->selectedProduct() ? popover->selectedProduct()->rowID : std::nullopt,
                  c.preselected == 999 ? std::nullopt : std::optional<qint32>(*c.preselected));
        // A list instead of a single number, so that a handler called twice would show as two
        // codes.
        QList<int> codes;
        std::optional<qint32> chosen;
        // The product is read inside the handler, at the moment a caller would read it, and only
        // for code 1. A selection that is still standing when the user cancels must not count as a
        // choice.
        popover->popInAttachedToCenterOfView(&anchor, [&](int code) {
            codes << code;
            chosen =
                code == 1 && popover->selectedProduct() ? popover->selectedProduct()->rowID : std::nullopt;
        });
        CORVAN_TRY_VERIFY(picker->view()->isVisible());
        if (c.action == DoubleClick) {
            ASSERT_TRUE(doubleClickListRow(picker->productTableViewController(), 1));
        } else if (c.action == None) {
            picker->selectNoneButton()->click();
        } else {
            picker->cancelButton()->click();
        }
        EXPECT_EVENTUALLY_EQ(codes, (QList<int> {c.code}));
        EXPECT_EQ(chosen, c.chosen);
    }

    // The insert sheet picks its product among those its list lacks.
    auto *sheet = KRWindowController::sharedInstance<PriceListItemInsertPanelController>();
    CorvanPriceList seniors;
    seniors.rowID = 2;
    seniors.name = QStringLiteral("Seniors");
    sheet->resetPanelWithPriceList(seniors);
    sheet->runSheetForWindow(&anchor, [](int) {});
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    PriceListItemInsertViewController *insert = sheet->priceListItemInsertViewController();
    QTest::mouseClick(insert->productPickerButton(), Qt::LeftButton);
    ASSERT_NE(insert->productPickerPopover(), nullptr);
    ProductPickerViewController *picker = insert->productPickerPopover()->productPickerViewController();
    CORVAN_TRY_VERIFY(picker->view()->isVisible());
    EXPECT_TRUE(picker->nilValueView()->isHidden());
    // Seniors already prices Crown, so products 2 and 3 are left to choose from. The row for none
    // is hidden, because an item needs a product.
    CORVAN_TRY_COMPARE(rowIDs(picker->productTableViewController()), (QList<qint64> {2, 3}));
    Screenshots::saveLightAndDark(picker->view()->window(), QStringLiteral("ProductPicker"));
    ASSERT_TRUE(doubleClickListRow(picker->productTableViewController(), 2));
    CORVAN_TRY_COMPARE(insert->currentProductID(), std::optional<qint32>(2));
    insert->cancelButton()->click();
    CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
}

TEST_F(ProductPriceListItemsTest, putInPackageWritesOneWholeUnitOnlyWithTheRight)
{
    auto items =
        std::unique_ptr<PriceListItemTableViewController>(create<PriceListItemTableViewController>());
    CorvanPriceList main;
    main.rowID = 1;
    items->setCurrentPriceList(main);
    CORVAN_TRY_COMPARE(rowIDs(items.get()), (QList<qint64> {11, 12}));
    // Returns a copy of the record, so it stays valid when the list reloads. For an ID that is not
    // in the list it is a blank record without a row ID.
    const auto itemOf = [&](qint64 rowID) {
        for (const auto &row : items->controllerArrangedObjects())
            if (row->rowID() == rowID)
                return *std::static_pointer_cast<PriceListItemTableViewController_DataObject>(row)
                            ->corvanPriceListItem();
        return CorvanPriceListItem();
    };
    // Only the ID is filled in, which also lets a case name package 999, a package the server does
    // not have.
    const auto package = [](qint32 rowID) {
        CorvanPriceListPackage package;
        package.rowID = rowID;
        return package;
    };
    // One entry per package row, as package:item x units: the starting state reads "30:11x2", Kit
    // with 2 units of item 11. The ordering makes the strings comparable.
    const QString rowsSql = QStringLiteral(
        "SELECT coalesce(string_agg(price_list_package_id || ':' || price_list_item_id || 'x' || units, ',' "
        "ORDER BY price_list_package_id, price_list_item_id), '') FROM price_list_package_item");
    // The three failing cases come first and must leave the table as it was, so the last one can
    // state the whole expected content. An empty reason matches any text; for the package that is
    // gone the test asks only that some error is given.
    const struct
    {
        const char *name;
        bool granted;
        bool refused;
        qint32 packageID;
        bool written;
        const char *reason;
    } cases[] = {
        {"without the right", false, false, 31, false, "sufficient privileges"},
        {"the server refuses", true, true, 31, false, "refused by the test"},
        {"a package that is gone", true, false, 999, false, ""},
        {"with the right", true, false, 31, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.granted.editOfficePriceList = c.granted;
        if (c.refused)
            refuse(QStringLiteral("price_list_package_item"), QStringLiteral("INSERT"),
                   QStringLiteral("true"));
        const QString before = scalar(rowsSql);
        QDError error;
        EXPECT_EQ(items->putPriceListItemInPackage(itemOf(12), package(c.packageID), &error), c.written);
        if (c.written) {
            // The call takes no number of units, and the row is written with one. Kit's 2 units
            // are unaffected.
            EXPECT_EQ(scalar(rowsSql), QStringLiteral("30:11x2,31:12x1"));
        } else {
            EXPECT_EQ(scalar(rowsSql), before);
            EXPECT_FALSE(error.description().isEmpty());
            // For the refused insert this looks for the words raised by the trigger, so the
            // server's own reason has to survive all the way into the error.
            EXPECT_TRUE(error.description().contains(QString::fromLatin1(c.reason)))
                << error.description().toStdString();
        }
        allow(QStringLiteral("price_list_package_item"));
    }

    // Through the list: its button opens the package picker; a double click
    // on a package puts the selected item in it, once.
    host.granted.editOfficePriceList = true;
    items->view()->resize(700, 300);
    items->view()->show();
    items->selectItemsWithRowIDs({11}, false);
    ASSERT_TRUE(items->putInPackageButton()->isEnabled());
    QTest::mouseClick(items->putInPackageButton(), Qt::LeftButton);
    PriceListPackagePickerPopoverController *popover = items->packagePickerPopover();
    ASSERT_NE(popover, nullptr);
    PriceListPackageTableViewController *packages = popover->priceListPackageBrowserPickerViewController()
                                                        ->priceListPackageBrowserViewController()
                                                        ->priceListPackageTableViewController();
    CORVAN_TRY_VERIFY(packages->view()->isVisible() && packages->visibleItems().size() == 2);
    // The picker opens without a chosen package, so the one written below can only come from the
    // double click.
    EXPECT_EQ(popover->selectedPriceListPackage(), std::nullopt);
    ASSERT_TRUE(doubleClickListRow(packages, 31));
    // The write follows the closing of the popover, so the table is polled. Whitening now holds
    // one unit each of items 11 and 12.
    CORVAN_TRY_COMPARE(scalar(rowsSql), QStringLiteral("30:11x2,31:11x1,31:12x1"));

    // Again into the same package: the item's own refusal, nothing written.
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QTest::mouseClick(items->putInPackageButton(), Qt::LeftButton);
    CORVAN_TRY_VERIFY(packages->view()->isVisible());
    // The popover and its list are the same objects as the first time. Choosing Whitening again
    // must not raise the units of item 11 from 1 to 2 or add a second row; the alert is the only
    // result.
    ASSERT_TRUE(doubleClickListRow(packages, 31));
    CORVAN_TRY_COMPARE(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText,
              QStringLiteral("This Item Is Already In This Price List Package"));
    EXPECT_EQ(scalar(rowsSql), QStringLiteral("30:11x2,31:11x1,31:12x1"));
}

TEST_F(ProductPriceListItemsTest, draggedItemsDecodeOnlyFromAnArrayOfItemRecords)
{
    auto items =
        std::unique_ptr<PriceListItemTableViewController>(create<PriceListItemTableViewController>());
    CorvanPriceList main;
    main.rowID = 1;
    items->setCurrentPriceList(main);
    CORVAN_TRY_COMPARE(rowIDs(items.get()), (QList<qint64> {11, 12}));
    QAbstractItemModel *model = items->tableView()->model();
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsDragEnabled);
    // mimeData() hands a new object to its caller, so the test has to own it. Both rows are
    // passed, because a drag can carry more than one item.
    std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(0, 0), model->index(1, 0)}));
    ASSERT_NE(dragged, nullptr);
    // The bytes come from the list's real drag data and not from a hand-made sample, so encoding
    // and decoding are checked against each other.
    const auto decoded = PriceListItemPasteboard::items(dragged.get());
    ASSERT_TRUE(decoded);
    QList<qint64> ids;
    for (const CorvanPriceListItem &item : *decoded)
        ids << *item.rowID;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint64> {11, 12}));

    // Anything but an array of item records is refused whole.
    QCborMap wrongKind = decoded->first().archive();
    for (auto it = wrongKind.begin(); it != wrongKind.end(); ++it)
        if (it.value().isMap()) {
            // toMap() returns a copy, so the changed columns have to be assigned back; without
            // that the archive would stay valid and the case would test nothing.
            QCborMap columns = it.value().toMap();
            for (auto column = columns.begin(); column != columns.end(); ++column)
                column.value() = QCborValue(QStringLiteral("not a value of the column"));
            it.value() = columns;
        }
    // The mixed array starts with a good item followed by the number 7. It must give nothing at
    // all, not the one good item. The oversized payload is exactly one byte longer than the
    // permitted maximum.
    const struct
    {
        const char *name;
        QByteArray payload;
    } refused[] = {
        {"empty", QByteArray()},
        {"not CBOR", QByteArrayLiteral("\xff\xfe not cbor")},
        {"a map, not an array", QCborValue(QCborMap {{QStringLiteral("a"), 1}}).toCbor()},
        {"records of another class", CorvanProduct::archiveArray({product(1)})},
        {"values of another kind", QCborValue(QCborArray {wrongKind}).toCbor()},
        {"an item among other things", QCborValue(QCborArray {decoded->first().archive(), 7}).toCbor()},
        {"too large", QByteArray(PriceListItemPasteboard::MaximumPayloadBytes + 1, '\x80')},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PriceListItemPasteboard::decode(c.payload), std::nullopt);
    }
    // Data of a foreign format is no error: a drag of plain text just yields no items, even though
    // the text looks like a row ID.
    QMimeData other;
    other.setData(QStringLiteral("text/plain"), QByteArrayLiteral("11"));
    EXPECT_EQ(PriceListItemPasteboard::items(&other), std::nullopt);
}

TEST_F(ProductPriceListItemsTest, listsInsidePickersOnlyPick)
{
    PriceListItemPickerPopoverController popover;
    PriceListBrowserPickerViewController *picker = popover.priceListBrowserPickerViewController();
    popover.selectPriceListWithRowID(1);
    PriceListItemTableViewController *items =
        picker->priceListBrowserViewController()->priceListItemTableViewController();
    PriceListTableViewController *lists =
        picker->priceListBrowserViewController()->priceListTableViewController();
    // isHidden() and not isVisible(), because the popover has not been shown yet. Until then
    // isVisible() is false for any widget in it and the check would pass without proving anything.
    for (QPushButton *button :
         {items->addButton(), items->editButton(), items->deleteButton(), items->putInPackageButton(),
          lists->addButton(), lists->editButton(), lists->deleteButton(), lists->duplicateButton()})
        EXPECT_TRUE(button->isHidden()) << button->objectName().toStdString();
    QList<int> codes;
    popover.popInAttachedToCenterOfView(&anchor, [&](int code) { codes << code; });
    CORVAN_TRY_VERIFY(items->view()->isVisible() && items->visibleItems().size() == 2);
    // In a picker the double click means accept. The same list outside a picker may open its
    // editor, so the test checks both the code and, further down, that no editor was created.
    ASSERT_TRUE(doubleClickListRow(items, 12));
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1}));
    EXPECT_EQ(popover.selectedPriceListItem()->rowID, 12);
    // The double click accepted; it opened no editor.
    EXPECT_EQ(items->editorPopover(), nullptr);
    // Its rows' packages, when shown, offer no buttons.
    items->setShowSummarizedPriceListPackageItemData(true);
    // The result of the search is dereferenced directly; it relies on item 11 belonging to the
    // selected list Main, whose two rows were waited for above.
    const auto withPackage = PriceListItemTableViewController::cast(*std::find_if(
        items->items().begin(), items->items().end(), [](const auto &row) { return row->rowID() == 11; }));
    CORVAN_TRY_COMPARE(withPackage->corvanSummarizedPriceListPackageItemDataResults().size(), 1);
    // The line for Kit is still shown, but its actions are off. actionRect() then gives an empty
    // rectangle, so there is no spot in the row where a click could trigger one.
    EXPECT_FALSE(items->cell()->showsLineActions());
    EXPECT_TRUE(
        items->cell()
            ->actionRect(*withPackage, QRect(0, 0, 600, 200), 0, PriceListItemTableCellView::ShowPackage)
            .isEmpty());
}

TEST_F(ProductPriceListItemsTest, packagesWindowTitlesItsColumnsAndSaysWhenEmpty)
{
    // The package rows go first because they name the packages.
    ASSERT_TRUE(database().exec(
        QStringLiteral("DELETE FROM price_list_package_item; DELETE FROM price_list_package")));
    auto panel = std::unique_ptr<PriceListPackagePanelController>(create<PriceListPackagePanelController>());
    panel->showWindow();
    PriceListPackageBrowserViewController *browser = panel->priceListPackageBrowserViewController();
    PriceListPackageTableViewController *packages = browser->priceListPackageTableViewController();
    PriceListPackageItemTableViewController *items = browser->priceListPackageItemTableViewController();
    // An empty list alone proves little, as it is also empty before the first load. isCurrent()
    // makes sure the emptiness is the database's answer.
    CORVAN_TRY_VERIFY(packages->isCurrent() && packages->items().isEmpty());
    EXPECT_EQ(packages->tableView()->placeholderText(), QStringLiteral("None Found"));
    EXPECT_EQ(items->tableView()->placeholderText(), QStringLiteral("No Items"));
    for (int column = 0; column < packages->columns().size(); ++column)
        EXPECT_FALSE(packages->columns()[column].title.isEmpty()) << column;
    EXPECT_EQ(packages->columns()[1].title, QStringLiteral("Group"));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("PriceListPackagePanelEmpty"));

    // Every title fits its column (a centred title wider than its column is
    // cut at both ends).
    for (KRTableViewController *list :
         {static_cast<KRTableViewController *>(packages), static_cast<KRTableViewController *>(items)}) {
        QHeaderView *header = list->tableView()->horizontalHeader();
        // The last column is left out of the comparison.
        for (int column = 0; column + 1 < header->count(); ++column)
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
    }

    // With a package chosen, its item list shows from its first column.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "INSERT INTO price_list_package (row_id, name) OVERRIDING SYSTEM VALUE VALUES (32, 'Implant');"
        "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
        "VALUES (32, 11, 1), (32, 12, 3)")));
    CORVAN_TRY_COMPARE(packages->items().size(), 1);
    packages->selectItemsWithRowIDs({32}, false);
    CORVAN_TRY_COMPARE(items->visibleItems().size(), 2);
    // Lets pending layout and paint events run first, so that the scroll position read below is
    // the settled one.
    QCoreApplication::processEvents();
    EXPECT_EQ(items->tableView()->horizontalScrollBar()->value(), 0);
    EXPECT_GE(items->tableView()->horizontalHeader()->sectionViewportPosition(0), 0);
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("PriceListPackagePanelItems"));
}

TEST_F(ProductPriceListItemsTest, eachRowsPackagesFollowTheDatabaseAndItsButtonsShowEditAndDeleteAfterAsking)
{
    auto items =
        std::unique_ptr<PriceListItemTableViewController>(create<PriceListItemTableViewController>());
    CorvanPriceList main;
    main.rowID = 1;
    items->setCurrentPriceList(main);
    // The view needs a size and has to be shown, because the test clicks at positions taken from
    // the table's real layout. The height leaves room for both rows, so no scrolling is needed
    // before a click.
    items->view()->resize(760, 500);
    items->view()->show();
    CORVAN_TRY_COMPARE(rowIDs(items.get()), (QList<qint64> {11, 12}));
    items->setShowSummarizedPriceListPackageItemData(true);
    PriceListItemTableCellView *cell = items->cell();
    ASSERT_NE(cell, nullptr);
    const auto rowOf = [&](qint64 rowID) -> std::shared_ptr<PriceListItemTableViewController_DataObject> {
        for (const auto &each : items->items())
            if (each->rowID() == rowID)
                return PriceListItemTableViewController::cast(each);
        return nullptr;
    };
    // Renders each result through the summary's own row object, so the strings have the wording a
    // user sees: 2 units of item 11 in Kit give "Kit/Units: 2". A missing row gives no lines,
    // which keeps a waiting comparison going.
    const auto lines = [&](qint64 rowID) {
        QStringList shown;
        if (const auto row = rowOf(rowID))
            for (const auto &result : row->corvanSummarizedPriceListPackageItemDataResults()) {
                PriceListItemPackageSummaryTableViewController_DataObject line;
                line.setDataResult(result);
                shown << line.packageName() + QLatin1Char('/') + line.unitsString();
            }
        return shown;
    };
    // Where a line's button is drawn in the list's viewport.
    const auto buttonAt = [&](qint64 rowID, int line, PriceListItemTableCellView::LineAction action) {
        // The row's place is taken from the visible items, since the table's index counts those.
        // As on the product list, the rectangle comes from the cell and not from a button widget.
        const auto row = rowOf(rowID);
        const QModelIndex index = items->dataSource()->index(int(items->visibleItems().indexOf(row)), 0);
        return cell->actionRect(*row, items->tableView()->visualRect(index), line, action);
    };

    // An item in no package, one in a package; another workstation puts it
    // into a second package, and its row grows by one line.
    CORVAN_TRY_COMPARE(lines(11), (QStringList {QStringLiteral("Kit/Units: 2")}));
    EXPECT_EQ(lines(12), QStringList());
    EXPECT_EQ(PriceListItemTableCellView::priceListPackageButtonTitle(*rowOf(12)),
              QStringLiteral("Add To Price List Package"));
    EXPECT_EQ(PriceListItemTableCellView::priceListPackageButtonTitle(*rowOf(11)),
              QStringLiteral("Price List Package"));
    // Measured while item 11 is in Kit alone. The insert that follows adds Whitening, and the row
    // must then be higher by exactly one line height.
    const int oneLine = items->tableView()->rowHeight(int(items->visibleItems().indexOf(rowOf(11))));
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO price_list_package_item (price_list_package_id, "
                                               "price_list_item_id, units) VALUES (31, 11, 3)")));
    CORVAN_TRY_COMPARE(lines(11),
                       (QStringList {QStringLiteral("Kit/Units: 2"), QStringLiteral("Whitening/Units: 3")}));
    CORVAN_TRY_COMPARE(items->tableView()->rowHeight(int(items->visibleItems().indexOf(rowOf(11)))),
                       oneLine + cell->lineHeight());
    Screenshots::saveLightAndDark(items->view(), QStringLiteral("PriceListItemTableCellView"));

    // Show pops the package picker up at the button, the package and the
    // package item chosen in it; Edit gives the editor the package item.
    QWidget *viewport = items->tableView()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      buttonAt(11, 1, PriceListItemTableCellView::ShowPackage).center());
    PriceListItemPackageSummaryTableViewController *summary =
        cell->priceListItemPackageSummaryTableViewController();
    ASSERT_NE(summary->packagePickerPopover(), nullptr);
    // The package item is selected only once the picker has loaded its lists, so the test waits
    // for it before reading the package.
    CORVAN_TRY_VERIFY(summary->packagePickerPopover()->selectedPriceListPackageItem().has_value());
    EXPECT_EQ(summary->packagePickerPopover()->selectedPriceListPackage()->rowID, 31);
    EXPECT_EQ(summary->packagePickerPopover()->callingView(), viewport);
    summary->packagePickerPopover()->closeWithReturnCode(0);
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      buttonAt(11, 0, PriceListItemTableCellView::EditPackageItem).center());
    ASSERT_NE(summary->packageItemEditorPopover(), nullptr);
    EXPECT_EQ(summary->packageItemEditorPopover()->currentPriceListPackageItem()->priceListPackageID, 30);
    // Closing with 0 is the cancelling way out, so Kit keeps its 2 units for the checks that
    // follow.
    summary->packageItemEditorPopover()->closeWithReturnCode(0);

    const QString units31 =
        QStringLiteral("SELECT count(*) FROM price_list_package_item WHERE price_list_package_id = 31");
    // The expected number is what remains of Whitening's rows, and it holds item 11 alone: 1 until
    // the last case deletes it. Without the right the click must not even raise an alert.
    const struct
    {
        const char *name;
        bool granted;
        int answer;
        QStringList titles;
        const char *left;
    } cases[] = {
        {"without the right the button does nothing", false, -1, {}, "1"},
        {"Cancel deletes nothing",
         true,
         AlertPresenter::FirstButtonReturn,
         {QStringLiteral("Irreversible File Deletion")},
         "1"},
        {"Delete deletes",
         true,
         AlertPresenter::FirstButtonReturn + 1,
         {QStringLiteral("Irreversible File Deletion")},
         "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAlertPresenter alerts;
        host.granted.editOfficePriceList = c.granted;
        if (c.answer >= 0)
            alerts.answerNext(c.answer);
        CORVAN_TRY_COMPARE(lines(11).size(), 2);
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          buttonAt(11, 1, PriceListItemTableCellView::DeletePackageItem).center());
        QStringList titles;
        for (const AlertPresenter::Alert &alert : alerts.alerts())
            titles << alert.messageText;
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(scalar(units31), QString::fromLatin1(c.left));
        // Only a deletion changes the row, so only then is there a new state to wait for: the
        // Whitening line leaves and Kit stays.
        if (QString::fromLatin1(c.left) == QLatin1String("0"))
            CORVAN_TRY_COMPARE(lines(11), (QStringList {QStringLiteral("Kit/Units: 2")}));
    }
    // Without the right, the summary's own delete still refuses with the
    // reason.
    {
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        host.granted.editOfficePriceList = false;
        // Called directly, past the row's button, so the right is checked a second time, and here
        // the user is told why. Kit's package item is the one left to offer; first() relies on it.
        EXPECT_FALSE(summary->confirmAndPermanentlyDeleteCorvanPriceListPackageItems(
            {rowOf(11)->corvanSummarizedPriceListPackageItemDataResults().first()->priceListPackageItem}));
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Invalid Permissions"));
    }
    items->view()->hide();
}
