// Price lists and their items on the server, with a second connection as
// another workstation: the duplicate, the transfers between lists and the
// deletes are all or nothing (a failure injected by a trigger at any step
// leaves every row as it was) and say why when the server refuses; the
// item rows' texts under each tax status; the package summaries; the rename
// and item editors keep only what was typed over a row changed elsewhere.

#include "CatalogueServerTest.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "catalogue/PriceListEditorPopoverController.h"
#include "catalogue/PriceListEditorViewController.h"
#include "catalogue/PriceListInsertPanelController.h"
#include "catalogue/PriceListItemEditorViewController.h"
#include "catalogue/PriceListItemFields.h"
#include "catalogue/PriceListItemInsertPanelController.h"
#include "catalogue/PriceListItemInsertViewController.h"
#include "catalogue/PriceListItemTableCellView.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"
#include "money/MoneyCalculator.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Tax rates with fixed answers for the shared calculator, in percent: with 13 and 5 a charge of
// 100.00 bears 13.00 and 5.00. The amounts the tests expect are worked out from these two numbers,
// so changing them changes most expected totals.
class FixedTaxRates : public TaxRateDefaults
{
public:
    FixedTaxRates(int tax1, int tax2)
        : m_tax1(tax1)
        , m_tax2(tax2)
    { }
    Decimal tax1Rate() const override { return m_tax1; }
    Decimal tax2Rate() const override { return m_tax2; }

private:
    Decimal m_tax1;
    Decimal m_tax2;
};

// The packages a row shows, one line each: units, then the package.
QString packageLines(const PriceListItemTableViewController_DataObject &row)
{
    // A row that hides its packages gives a null string. QString compares null and empty as equal,
    // so a caller cannot tell this from a row that is in no package.
    if (!row.showSummarizedPriceListPackageItemData())
        return QString();
    QStringList lines;
    // A missing unit count shows as 0, and a line whose package item has no row id keeps its place
    // with an empty name. A stored item with 2 units in the package 'Kit' gives "2 × Kit". The
    // lines keep the order the row hands them out in.
    for (const auto &line : row.corvanSummarizedPriceListPackageItemDataResults())
        lines << QStringLiteral("%1 \u00d7 %2")
                     .arg(line->priceListPackageItem.units.value_or(0))
                     .arg(line->priceListPackageItem.rowID ? line->priceListPackage.name.value_or(QString())
                                                           : QString());
    return lines.join(QLatin1Char('\n'));
}

// A product value as a chooser would hand it over, built in memory and not written. The row id is
// that of a product already stored by product(), and type 2 matches the type stored there.
CorvanProduct named(qint32 rowID, const QString &name)
{
    CorvanProduct product;
    product.rowID = rowID;
    product.name = name;
    product.type = 2;
    return product;
}

class PriceListTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // Each test adds the same tax rates, lists and products.
        renewDatabaseWhenUsed();
        CatalogueServerTest::SetUp();
        // The stored rates are the same 13 and 5 the calculator is given next, so a rate read from
        // the server and one asked of the calculator agree.
        ASSERT_TRUE(database().exec(QStringLiteral(
            "INSERT INTO float_default (name, default_value) VALUES ('tax1Rate', 13), ('tax2Rate', 5)")));
        // The calculator is shared by the whole process, so the rates set here would outlive the
        // test. TearDown takes them back with a null pointer.
        MoneyCalculator::sharedMoneyCalculator().setTaxRateDefaults(std::make_shared<FixedTaxRates>(13, 5));
        standard = list(QStringLiteral("Standard"));
        other = list(QStringLiteral("Other"));
        p = product(QStringLiteral("Cleaning"));
        q = product(QStringLiteral("Filling"));
        items.reset(create<PriceListItemTableViewController>());
        lists.reset(create<PriceListTableViewController>());
        // The list table gets a bare pointer; the fixture keeps the ownership of both controllers.
        lists->setItemTableViewController(items.get());
    }

    // The shared sheet on this test's data layer, with the view it embeds,
    // which is no child of it: made for an earlier test, both follow that
    // test's data layer until handed this one's.
    PriceListItemInsertPanelController *itemInsertSheet()
    {
        auto *sheet = KRWindowController::sharedInstance<PriceListItemInsertPanelController>();
        follow(sheet);
        follow(sheet->priceListItemInsertViewController());
        return sheet;
    }
    void TearDown() override
    {
        // The list table goes first because it was given a bare pointer to the item table, which
        // must not be destroyed while the list table still holds it. Both go before the base class
        // takes down what they were created on.
        lists.reset();
        items.reset();
        MoneyCalculator::sharedMoneyCalculator().setTaxRateDefaults(nullptr);
        CatalogueServerTest::TearDown();
    }

    // Stores a list from a second connection and returns the value the controllers take, with just
    // the row id and name filled in. The name is pasted between single quotes, so it must hold no
    // apostrophe itself.
    CorvanPriceList list(const QString &name)
    {
        CorvanPriceList made;
        made.rowID = qint32(
            insert(QStringLiteral("INSERT INTO price_list (name) VALUES ('%1') RETURNING row_id").arg(name)));
        made.name = name;
        return made;
    }
    qint32 product(const QString &name)
    {
        return qint32(insert(
            QStringLiteral("INSERT INTO product (name, type) VALUES ('%1', 2) RETURNING row_id").arg(name)));
    }
    // Stores an item with tax 1 on, tax 2 off and a duration of 30, so one of 100.00 totals 113.00
    // at 13 %. Tests that want an untaxed item update tax1_status afterwards. The charge is pasted
    // as written, which lets the tests compare texts such as 100.00. A null comment stores NULL,
    // while an empty but not null one stores an empty text.
    qint32 item(const CorvanPriceList &in, qint32 productID, const QString &charge,
                const QString &comment = QString())
    {
        return qint32(
            insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, unit_charge, "
                                  "tax1_status, tax2_status, duration, transaction_type, to_collect, "
                                  "comment) VALUES (%1, %2, %3, 1, 0, 30, 2, 1, %4) RETURNING row_id")
                       .arg(*in.rowID)
                       .arg(productID)
                       .arg(charge)
                       .arg(comment.isNull() ? QStringLiteral("NULL") : "'" + comment + "'")));
    }
    // Every row of the catalogue's price tables, as one text to compare.
    QString digest()
    {
        // Whole rows are cast to text, row ids included, so a row deleted and inserted again with
        // the same values still changes the digest. Ordering by row_id makes equal contents give
        // equal text. string_agg over no rows is NULL, and NULL joined to a text is NULL, so
        // without the coalesce one empty table would blank out the whole digest.
        return database().scalar(QStringLiteral(
            "SELECT md5(coalesce((SELECT string_agg(t::text, ',' ORDER BY row_id) FROM price_list t), '') || "
            "coalesce((SELECT string_agg(t::text, ',' ORDER BY row_id) FROM price_list_item t), '') || "
            "coalesce((SELECT string_agg(t::text, ',' ORDER BY row_id) FROM price_list_package_item t), "
            "''))"));
    }
    // The server refuses a write of the table (INSERT, UPDATE or DELETE) on
    // the row whose column holds the value.
    void refuse(const QString &table, const QString &operation, const QString &condition)
    {
        // The condition is an SQL expression over the row, NEW for an insert or update and OLD for
        // a delete. A BEFORE trigger that returns NULL skips the row silently, and NEW is NULL in
        // a delete, so OLD is returned there. There is one trigger per table: a second call for
        // the same table replaces the first condition. The exception aborts the statement and the
        // transaction around it.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN "
                "IF %3 THEN RAISE EXCEPTION 'refused by the test'; END IF; "
                "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END $$ LANGUAGE plpgsql;"
                "DROP TRIGGER IF EXISTS refuse_%1 ON %1;"
                "CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%1();")
                .arg(table, operation, condition)));
    }
    void allow(const QString &table)
    {
        // Only the trigger goes; the function stays and is replaced by the next refuse() on that
        // table. Without this call each later matching write would still be refused.
        ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_%1 ON %1").arg(table)));
    }
    // The count comes back as text, so it is compared with strings such as "0". The caller's text
    // begins at FROM.
    QString count(const QString &sql) { return database().scalar(QStringLiteral("SELECT count(*) ") + sql); }
    // The item editor on the stored item, once it has read the row.
    std::unique_ptr<PriceListItemEditorViewController> editorOn(qint32 row)
    {
        // The stored row is named by its id alone and the editor reads the rest from the server.
        // The result of the wait is dropped, so after a timeout the editor comes back without an
        // edited item; callers check that it has one before they use it.
        std::unique_ptr<PriceListItemEditorViewController> editor(
            create<PriceListItemEditorViewController>());
        CorvanPriceListItem only;
        only.rowID = row;
        editor->setCurrentPriceListItem(only);
        static_cast<void>(
            CorvanTest::waitFor([&] { return editor->editedPriceListItem().has_value(); }, 5000));
        return editor;
    }

    // The two lists each test starts with. Their ids and names are set, and nothing is in them
    // until a test calls item().
    CorvanPriceList standard;
    CorvanPriceList other;
    // Row ids of the products 'Cleaning' and 'Filling'. They are inserted in this order, so p is
    // lower than q, which the checks that order by product_id rely on.
    qint32 p = 0;
    qint32 q = 0;
    std::unique_ptr<PriceListItemTableViewController> items;
    std::unique_ptr<PriceListTableViewController> lists;
};

} // namespace

TEST_F(PriceListTest, duplicateCopiesEveryItemAsNewRowsWithoutPackageMemberships)
{
    // One item with a comment and a package, one with neither: the copy has to carry a comment as
    // well as a NULL, and there is a membership that could wrongly come along.
    const qint32 first = item(standard, p, QStringLiteral("100.00"), QStringLiteral("front"));
    item(standard, q, QStringLiteral("80.50"));
    const qint64 package =
        insert(QStringLiteral("INSERT INTO price_list_package (name) VALUES ('Kit') RETURNING row_id"));
    insert(QStringLiteral(
               "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
               "VALUES (%1, %2, 2) RETURNING row_id")
               .arg(package)
               .arg(first));

    ASSERT_TRUE(lists->duplicatePriceList(standard));
    const QString copyID =
        database().scalar(QStringLiteral("SELECT row_id FROM price_list WHERE name = 'Standard Copy'"));
    ASSERT_FALSE(copyID.isEmpty());
    // row_id and price_list_id are left out, since a copied item must differ from its source in
    // both.
    const QString columns = QStringLiteral(
        "product_id, unit_charge, tax1_status, tax2_status, duration, transaction_type, to_collect, comment");
    // Each item becomes one composite text, and the texts are sorted by themselves, so the order
    // in which the copies were inserted does not matter. A NULL column shows as an empty place in
    // the composite text instead of making the whole row NULL, so the item without a comment is
    // compared too.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT string_agg(x::text, ';' ORDER BY x::text) FROM (SELECT %1 FROM "
                                 "price_list_item WHERE price_list_id = %2) x")
                      .arg(columns, copyID)),
              database().scalar(
                  QStringLiteral("SELECT string_agg(x::text, ';' ORDER BY x::text) FROM (SELECT %1 FROM "
                                 "price_list_item WHERE price_list_id = %2) x")
                      .arg(columns)
                      .arg(*standard.rowID)));
    // Memberships point at items and not at lists, so one made for the copy can only be found by
    // joining through the items of the new list.
    EXPECT_EQ(count(QStringLiteral("FROM price_list_package_item t JOIN price_list_item i ON i.row_id = "
                                   "t.price_list_item_id WHERE i.price_list_id = %1")
                        .arg(copyID)),
              QStringLiteral("0"));
    // An empty list copies as an empty list.
    ASSERT_TRUE(lists->duplicatePriceList(other));
    EXPECT_EQ(count(QStringLiteral("FROM price_list_item i JOIN price_list l ON l.row_id = i.price_list_id "
                                   "WHERE l.name = 'Other Copy'")),
              QStringLiteral("0"));
    // With no list given there is nothing to duplicate, and that counts as a failure, unlike an
    // empty list, which is copied.
    EXPECT_FALSE(lists->duplicatePriceList(std::nullopt));
}

TEST_F(PriceListTest, aDuplicateRefusedAtAnyStepLeavesEveryRowAndSaysWhy)
{
    item(standard, p, QStringLiteral("100.00"));
    item(standard, q, QStringLiteral("80.50"), QStringLiteral("second"));
    ScriptedAlertPresenter alerts;
    // The duplicate works on the selection, and the rows arrive from the server after the
    // controller is made. Selecting before both are in would select nothing.
    CORVAN_TRY_VERIFY(lists->controllerArrangedObjects().size() == 2);
    lists->selectItemsWithRowIDs({*standard.rowID}, false);
    // The first step stops the list row itself, the other two stop one item each. Whichever item
    // is inserted first, one of these two refusals comes after the other item was already written,
    // so the rollback has something to undo. The item without a comment passes the last condition,
    // because comparing NULL gives NULL and IF does not take that as true.
    const struct
    {
        const char *table;
        const char *condition;
    } steps[] = {{"price_list", "true"},
                 {"price_list_item", "NEW.product_id = %1"},
                 {"price_list_item", "NEW.comment = 'second'"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.condition);
        // Taken anew for each step, before the trigger is set up, though the trigger itself adds
        // nothing to the rows compared.
        const QString before = digest();
        refuse(QString::fromLatin1(step.table), QStringLiteral("INSERT"),
               QString::fromLatin1(step.condition).arg(p));
        // The presenter keeps the alerts of the earlier steps too, so a new one is recognised by
        // the count going up by one. The answer is queued first because the alert is asked for
        // during the call.
        const qsizetype shown = alerts.alerts().size();
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        lists->duplicateSelectedPriceList();
        EXPECT_EQ(digest(), before);
        ASSERT_EQ(alerts.alerts().size(), shown + 1);
        EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Execution Error"));
        EXPECT_TRUE(alerts.alerts().last().informativeText.contains(QStringLiteral("refused by the test")));
        // Lifted before the next step: with the trigger on price_list still in place, the later
        // steps would stop at the list row and never reach an item.
        allow(QString::fromLatin1(step.table));
    }
    // Without the right nothing is written, whoever asks.
    host.granted.editOfficePriceList = false;
    const QString before = digest();
    // Called on the list directly, past the selection and its commands, so the refusal has to come
    // from the write method itself.
    EXPECT_FALSE(lists->duplicatePriceList(standard));
    EXPECT_EQ(digest(), before);
}

TEST_F(PriceListTest, copyingAsksBeforeReplacingAndCancelWritesNothing)
{
    item(standard, p, QStringLiteral("100.00"));
    item(standard, q, QStringLiteral("60.00"));
    // The target already prices q, so one of the two copied items clashes and the other does not.
    // The single question below covers the whole copy.
    const qint32 formerQ = item(other, q, QStringLiteral("55.00"));
    ScriptedAlertPresenter alerts;

    const QString before = digest();
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    EXPECT_FALSE(items->copyItemsFromPriceList(standard, other));
    EXPECT_EQ(digest(), before);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).messageText, QStringLiteral("Product Already In Price List"));
    EXPECT_EQ(
        alerts.alerts().at(0).informativeText,
        QStringLiteral(
            "The product is already in price list 'Other'. Replace the existing entry with the new one?"));

    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // OK
    EXPECT_TRUE(items->copyItemsFromPriceList(standard, other));
    // The clashing item goes from 55.00 to 60.00 and the free one is added at 100.00. The charge
    // is compared as stored, two decimals included.
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT string_agg(product_id || '=' || unit_charge, ',' ORDER BY "
                                         "product_id) FROM price_list_item WHERE price_list_id = %1")
                              .arg(*other.rowID)),
        QStringLiteral("%1=100.00,%2=60.00").arg(p).arg(q));
    // The replacement is a new row: the former entry's row id is gone, not reused with new values.
    // The source keeps both of its items, as this is a copy.
    EXPECT_EQ(count(QStringLiteral("FROM price_list_item WHERE row_id = %1").arg(formerQ)),
              QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("FROM price_list_item WHERE price_list_id = %1").arg(*standard.rowID)),
              QStringLiteral("2"));

    // Into itself, or from an empty list: nothing to do, and done.
    const CorvanPriceList empty = list(QStringLiteral("Empty"));
    // Taken after the empty list is added, since that list is a row of its own in the digest.
    const QString after = digest();
    EXPECT_TRUE(items->copyItemsFromPriceList(standard, standard));
    EXPECT_TRUE(items->copyItemsFromPriceList(empty, standard));
    EXPECT_EQ(digest(), after);
    // The two questions are the cancelled and the accepted copy above. Neither of the last two
    // calls asked anything, though copying a list into itself would clash on each of its products.
    EXPECT_EQ(alerts.alerts().size(), 2);
}

TEST_F(PriceListTest, aMoveKeepsTheItemsRowSoItsPackagesFollowAndAFailedTransferLeavesAll)
{
    const qint32 moved = item(standard, p, QStringLiteral("100.00"));
    // The package membership refers to the item by its row id, which is what makes it possible to
    // see whether the move kept the row.
    const qint64 package =
        insert(QStringLiteral("INSERT INTO price_list_package (name) VALUES ('Kit') RETURNING row_id"));
    insert(QStringLiteral(
               "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
               "VALUES (%1, %2, 1) RETURNING row_id")
               .arg(package)
               .arg(moved));
    // The target is empty at this point, so no product clashes and no question needs an answer.
    ASSERT_TRUE(items->moveItemsFromPriceList(standard, other));
    // The item is still found under its old row id, now in the other list: a move changes the list
    // of the row in place, where a copy inserts new rows.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT price_list_id FROM price_list_item WHERE row_id = %1").arg(moved)),
              QString::number(*other.rowID));
    EXPECT_EQ(count(QStringLiteral("FROM price_list_package_item WHERE price_list_item_id = %1").arg(moved)),
              QStringLiteral("1"));

    // Copy back with a replacement: the second insert is refused, so the
    // first insert and the cleared item come back.
    item(other, q, QStringLiteral("70.00"));
    // After the move the source of the copy back holds p at 100.00 and q at 70.00, and the target
    // holds only q at 71.00. The clash on q brings up the question, answered with OK below.
    item(standard, q, QStringLiteral("71.00"));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    const QString before = digest();
    refuse(QStringLiteral("price_list_item"), QStringLiteral("INSERT"),
           QStringLiteral("NEW.product_id = %1").arg(q));
    // With an error object passed in, the server's reason comes back to the caller, and the text
    // raised by the trigger must be part of it.
    QDError error;
    EXPECT_FALSE(items->copyItemsFromPriceList(other, standard, &error));
    EXPECT_TRUE(error.description().contains(QStringLiteral("refused by the test")))
        << error.description().toStdString();
    // The digest holds row ids, so the cleared item must be back as the same row and not as a new
    // one with the old charge.
    EXPECT_EQ(digest(), before);
}

TEST_F(PriceListTest, deletesGoWholeAfterTheQuestionAndARefusalIsShownWithItsReason)
{
    const qint32 first = item(standard, p, QStringLiteral("100.00"));
    item(standard, q, QStringLiteral("60.00"));
    ScriptedAlertPresenter alerts;
    CORVAN_TRY_VERIFY(lists->controllerArrangedObjects().size() == 2);
    lists->selectItemsWithRowIDs({*standard.rowID}, false);

    const QString before = digest();
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    lists->deleteSelectedPriceList();
    EXPECT_EQ(digest(), before);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Delete Price List"));

    // Deleting the first item is let through and any other is refused. If the first one goes
    // first, a deleted row already has to come back.
    refuse(QStringLiteral("price_list_item"), QStringLiteral("DELETE"),
           QStringLiteral("OLD.row_id <> %1").arg(first));
    // deletePriceList asks no question; it reports through the error alone. The question belongs
    // to deleteSelectedPriceList.
    QDError why;
    EXPECT_FALSE(lists->deletePriceList(standard, &why));
    EXPECT_FALSE(why.description().isEmpty());
    EXPECT_EQ(digest(), before);
    // Answers are used up in the order they are queued: the first goes to the question whether to
    // delete, the second to the alert that reports the refusal.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // OK
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // the refusal
    lists->deleteSelectedPriceList();
    EXPECT_EQ(digest(), before);
    // The cancelled question, the accepted question and the refusal. The direct call in between
    // added none.
    ASSERT_EQ(alerts.alerts().size(), 3);
    // The row delete names the refused row.
    EXPECT_TRUE(alerts.alerts().last().informativeText.endsWith(why.description()))
        << alerts.alerts().last().informativeText.toStdString();

    allow(QStringLiteral("price_list_item"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    lists->deleteSelectedPriceList();
    EXPECT_EQ(count(QStringLiteral("FROM price_list WHERE row_id = %1").arg(*standard.rowID)),
              QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("FROM price_list_item WHERE price_list_id = %1").arg(*standard.rowID)),
              QStringLiteral("0"));
    // The deletion reaches the table after the call returns, so the row's disappearance is waited
    // for. 'Other' is the list that remains.
    CORVAN_TRY_VERIFY(lists->controllerArrangedObjects().size() == 1);
}

TEST_F(PriceListTest, itemRowsCountATaxOnlyWhenItsStatusIsNotZero)
{
    // At 13 % a status of 1 on a charge of 100.00 adds a line of 13.00 and brings the total to
    // 113.00; with 0 the line is left out altogether. Tax 2 is stored as 0 by item(), so no second
    // tax line appears in these texts.
    const struct
    {
        const char *status;
        const char *charges;
        const char *total;
    } cases[] = {{"1", "Unit Charge: $100.00\nTax1: $13.00", "Total: $113.00"},
                 {"0", "Unit Charge: $100.00", "Total: $100.00"},
                 {"NULL", "Unit Charge: $100.00", "Total: $100.00"},
                 {"2", "Unit Charge: $100.00\nTax1: $13.00", "Total: $113.00"}};
    // One row serves all cases. Its status is changed from the second connection, so each case
    // also needs the shown row to follow a change made elsewhere.
    const qint32 row = item(standard, p, QStringLiteral("100.00"));
    items->setCurrentPriceList(standard);
    for (const auto &each : cases) {
        SCOPED_TRACE(each.status);
        ASSERT_TRUE(
            database().exec(QStringLiteral("UPDATE price_list_item SET tax1_status = %1 WHERE row_id = %2")
                                .arg(each.status)
                                .arg(row)));
        CORVAN_TRY_VERIFY(
            items->items().size() == 1
            && PriceListItemTableViewController::cast(items->items().first())->totalAmountString()
                   == QLatin1String(each.total));
        // Read after the wait, as the row may be shown by another data object once the change has
        // arrived.
        const auto shown = PriceListItemTableViewController::cast(items->items().first());
        EXPECT_EQ(shown->multilineChargesString().value_or(QString()), QLatin1String(each.charges));
    }
    // A product without a name.
    ASSERT_TRUE(database().exec(QStringLiteral("UPDATE product SET name = NULL WHERE row_id = %1").arg(p)));
    CORVAN_TRY_VERIFY(!PriceListItemTableViewController::cast(items->items().first())->productHasName());
    EXPECT_EQ(PriceListItemTableViewController::cast(items->items().first())->productName(),
              QStringLiteral("name not set"));
    // ... drawn in the disabled text colour, where a name is drawn in the
    // text's own.
    items->selectItemsWithRowIDs({}, false);
    QWidget window;
    items->view()->setParent(&window);
    window.resize(760, 360);
    items->view()->resize(760, 360);
    window.show();
    KRTableView *table = items->tableView();
    // The darkest ink of the name's line, right of the product's picture
    // (the duration below it is plain text): text black, dimmed grey.
    constexpr int NameLeft = PriceListItemTableCellView::SideMargin + PriceListItemTableCellView::PictureSize
                             + PriceListItemTableCellView::PictureSpacing;
    // Grabs a strip 16 pixels high and a fifth of the viewport wide, starting where the name
    // starts, and returns the lowest lightness in it, from 0 for black to 255 for white. This
    // presumes dark text on a light background; a strip without ink gives a value near that of the
    // background. The first table row is the one measured.
    const auto darkestInk = [&] {
        const QRect cell = table->visualRect(table->model()->index(0, 0));
        const QImage shown = table->viewport()->grab().toImage().copy(
            QRect(cell.left() + NameLeft, cell.top(), table->viewport()->width() / 5, 16));
        int darkest = 255;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                darkest = std::min(darkest, shown.pixelColor(x, y).lightness());
        return darkest;
    };
    // The dimmed placeholder must stay above 120 and the real name, further down, must fall below
    // 80. The gap leaves room for the smoothing of thin letter strokes.
    EXPECT_GT(darkestInk(), 120);
    // The product's mark stands left of the name, where its darkest point
    // is drawn.
    {
        const auto row = PriceListItemTableViewController::cast(items->items().first());
        const QImage mark = row->productImage();
        ASSERT_FALSE(mark.isNull());
        // Scaled the same way and to the same box as the cell's picture, so that a pixel found
        // here can be looked up on the screen. Keeping the aspect ratio can leave the picture
        // narrower or lower than the box.
        const QImage drawn =
            mark.scaled(PriceListItemTableCellView::PictureSize, PriceListItemTableCellView::PictureSize,
                        Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPoint darkest;
        int darkestLightness = 256;
        // Finds the darkest pixel that is nearly opaque. Translucent edge pixels mix with the
        // background when drawn, so their own colour says little about the screen. The start value
        // of 256 lies above any lightness, so even a white pixel would be taken if nothing darker
        // were there.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (const QColor c = drawn.pixelColor(x, y);
                    c.alpha() > 200 && c.lightness() < darkestLightness) {
                    darkestLightness = c.lightness();
                    darkest = QPoint(x, y);
                }
        const QRect cell = table->visualRect(table->model()->index(0, 0));
        // From picture to viewport coordinates: the margin, then half of what the scaled picture
        // leaves free in its box, as it is centred there, then the pixel itself. A picture of the
        // full size has an offset of 0 from the centring.
        const QPoint at(cell.left() + PriceListItemTableCellView::SideMargin
                            + (PriceListItemTableCellView::PictureSize - drawn.width()) / 2 + darkest.x(),
                        cell.top() + PriceListItemTableCellView::TopMargin
                            + (PriceListItemTableCellView::PictureSize - drawn.height()) / 2 + darkest.y());
        const QColor shown = table->viewport()->grab().toImage().pixelColor(at);
        // The drawn pixel may differ by up to 40 in lightness, since scaling and blending need not
        // match to the last step.
        EXPECT_LE(std::abs(shown.lightness() - darkestLightness), 40)
            << "at " << at.x() << "," << at.y() << ": " << shown.name().toStdString();
    }
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE product SET name = 'Floss' WHERE row_id = %1").arg(p)));
    CORVAN_TRY_VERIFY(PriceListItemTableViewController::cast(items->items().first())->productHasName());
    EXPECT_LT(darkestInk(), 80);
}

TEST_F(PriceListTest, rowsShowTheirPackagesByNameAndFollowAPackageItemAddedElsewhere)
{
    const qint32 row = item(standard, p, QStringLiteral("100.00"));
    // In no package throughout, this item is the yardstick for the heights below.
    const qint32 bare = item(standard, q, QStringLiteral("50.00"));
    const qint64 kit =
        insert(QStringLiteral("INSERT INTO price_list_package (name) VALUES ('Kit') RETURNING row_id"));
    const qint64 basic =
        insert(QStringLiteral("INSERT INTO price_list_package (name) VALUES ('Basic') RETURNING row_id"));
    insert(QStringLiteral(
               "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
               "VALUES (%1, %2, 2) RETURNING row_id")
               .arg(kit)
               .arg(row));
    QWidget window;
    items->view()->setParent(&window);
    window.resize(760, 360);
    items->view()->resize(760, 360);
    window.show();
    items->setCurrentPriceList(standard);
    items->setShowSummarizedPriceListPackageItemData(true);
    // A row that is not there gives its own text, so it cannot pass for a row without packages.
    const auto packagesOf = [&](qint32 rowID) {
        for (const auto &each : items->items())
            if (each->rowID() == rowID)
                return packageLines(*PriceListItemTableViewController::cast(each));
        return QStringLiteral("(no row)");
    };
    CORVAN_TRY_COMPARE(packagesOf(row), QStringLiteral("2 \u00d7 Kit"));
    // Added from the second connection while the row is on the screen; nothing tells the
    // controller to reload.
    insert(QStringLiteral(
               "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
               "VALUES (%1, %2, 1) RETURNING row_id")
               .arg(basic)
               .arg(row));
    // 'Basic' comes before 'Kit' although it was added later: the lines are in order of the
    // package name, not of insertion.
    CORVAN_TRY_COMPARE(packagesOf(row), QStringLiteral("1 \u00d7 Basic\n2 \u00d7 Kit"));
    Screenshots::saveLightAndDark(&window, QStringLiteral("price-list-items"));

    // The cell: a package table one table row per line (none for an item in
    // no package) under the header, each row as tall as its cell measures.
    PriceListItemTableCellView *cell = items->cell();
    // Looks the row up afresh on each call, as a refresh may replace the data object. For an
    // unknown id the pointer is empty, and the checks below use it without asking, so it is only
    // for rows known to be loaded.
    const auto rowOf = [&](qint32 rowID) {
        for (const auto &each : items->items())
            if (each->rowID() == rowID)
                return PriceListItemTableViewController::cast(each);
        return std::shared_ptr<PriceListItemTableViewController_DataObject>();
    };
    const int width = items->tableView()->viewport()->width();
    // The height under the header alone. Taking the header off keeps a difference between the two
    // rows' own headers out of the comparison.
    const auto belowHeader = [&](qint32 rowID) {
        return cell->estimatedViewHeightForDataObject(*rowOf(rowID), width)
               - cell->headerHeight(*rowOf(rowID), width);
    };
    EXPECT_EQ(cell->packageTableHeight(*rowOf(row)), 2 * cell->lineHeight());
    EXPECT_EQ(cell->packageTableHeight(*rowOf(bare)), 0);
    // Both rows have the same button and margins under the header, so what is left of the
    // difference is exactly the two package lines.
    EXPECT_EQ(belowHeader(row) - belowHeader(bare), 2 * cell->lineHeight());
    EXPECT_EQ(PriceListItemTableCellView::priceListPackageButtonTitle(*rowOf(row)),
              QStringLiteral("Price List Package"));
    EXPECT_EQ(PriceListItemTableCellView::priceListPackageButtonTitle(*rowOf(bare)),
              QStringLiteral("Add To Price List Package"));
    // The measured height and the one the table uses are kept apart: the table may take over a new
    // height later, hence the wait. The row number comes from visibleItems(), which is the order
    // the table shows, not from items().
    for (const qint32 each : {row, bare})
        CORVAN_TRY_COMPARE(items->tableView()->rowHeight(int(items->visibleItems().indexOf(rowOf(each)))),
                           cell->estimatedViewHeightForDataObject(*rowOf(each), width));

    // Hidden packages leave the header and a bottom margin of 10.
    items->setShowSummarizedPriceListPackageItemData(false);
    // Now it is the flag that empties the lines; the two memberships are still stored.
    EXPECT_EQ(packagesOf(row), QString());
    EXPECT_EQ(cell->packageTableHeight(*rowOf(row)), 0);
    EXPECT_EQ(belowHeader(row), PriceListItemTableCellView::BottomMargin);
    CORVAN_TRY_COMPARE(items->tableView()->rowHeight(int(items->visibleItems().indexOf(rowOf(row)))),
                       cell->headerHeight(*rowOf(row), width) + PriceListItemTableCellView::BottomMargin);
    EXPECT_EQ(items->showPackageButtonTitle(), QStringLiteral("Show Lists"));
}

TEST_F(PriceListTest, packageItemsAddedElsewhereRedrawOnlyTheirRowWhichGrowsToShowThem)
{
    const qint32 row = item(standard, p, QStringLiteral("100.00"));
    const qint32 untouched = item(standard, q, QStringLiteral("50.00"));
    const qint64 kit =
        insert(QStringLiteral("INSERT INTO price_list_package (name) VALUES ('Kit') RETURNING row_id"));
    // Both items start with one line for the same package, so the later change can be seen to
    // touch one row and leave an equal one alone.
    for (const qint32 each : {row, untouched})
        insert(QStringLiteral(
                   "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
                   "VALUES (%1, %2, 1) RETURNING row_id")
                   .arg(kit)
                   .arg(each));
    QWidget window;
    items->view()->setParent(&window);
    window.resize(760, 360);
    items->view()->resize(760, 360);
    window.show();
    items->setCurrentPriceList(standard);
    items->setShowSummarizedPriceListPackageItemData(true);
    const auto rowOf = [&](qint32 rowID) -> std::shared_ptr<PriceListItemTableViewController_DataObject> {
        for (const auto &each : items->items())
            if (each->rowID() == rowID)
                return PriceListItemTableViewController::cast(each);
        return nullptr;
    };
    const auto packagesOf = [&](qint32 rowID) {
        const auto shown = rowOf(rowID);
        return shown ? packageLines(*shown) : QStringLiteral("(no row)");
    };
    CORVAN_TRY_VERIFY(packagesOf(row) == QStringLiteral("1 \u00d7 Kit")
                      && packagesOf(untouched) == QStringLiteral("1 \u00d7 Kit"));
    // Turns an item's id into its present row in the table. It is worked out on each use, because
    // the data object and its position can change with a refresh.
    const auto tableRowOf = [&](qint32 rowID) { return int(items->visibleItems().indexOf(rowOf(rowID))); };
    const int heightBefore = items->tableView()->rowHeight(tableRowOf(row));

    QSet<int> redrawn;
    // Connected only after both rows have shown their first package, so the signals of the initial
    // load are not counted. The signal's range includes its last row, hence the <=. Having the
    // window as context ends the connection with it.
    QObject::connect(items->dataSource(), &QAbstractItemModel::dataChanged, &window,
                     [&](const QModelIndex &from, const QModelIndex &to) {
                         for (int each = from.row(); each <= to.row(); ++each)
                             redrawn.insert(each);
                     });
    // One call adds three packages and puts only the first item into them; the condition on the
    // name leaves out 'Kit', which that item is already in. It ends up with four lines, the other
    // item with one.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO price_list_package (name) VALUES ('Aligners'), ('Braces'), ('Crowns'); "
            "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
            "SELECT row_id, %1, 1 FROM price_list_package WHERE name <> 'Kit'")
            .arg(row)));
    CORVAN_TRY_COMPARE(packagesOf(row),
                       QStringLiteral("1 \u00d7 Aligners\n1 \u00d7 Braces\n1 \u00d7 Crowns\n1 \u00d7 Kit"));
    // A set, so several signals for the same row do no harm, while a signal for the other row, or
    // for the whole table, makes the sets differ.
    EXPECT_EQ(redrawn, QSet<int>({tableRowOf(row)}));
    EXPECT_GT(items->tableView()->rowHeight(tableRowOf(row)), heightBefore);
    EXPECT_EQ(packagesOf(untouched), QStringLiteral("1 \u00d7 Kit"));
}

TEST_F(PriceListTest, theRenameKeepsATypedNameOverAChangeElsewhereAndWritesOnlyAChange)
{
    PriceListEditorPopoverController popover;
    PriceListEditorViewController *editor = popover.popoverPriceListEditorViewController();
    popover.setCurrentPriceList(standard);
    // The first version must have been read before the name is changed elsewhere. Otherwise the
    // field could simply load the changed name, and nothing would be shown about following.
    CORVAN_TRY_VERIFY(editor->fetchedPriceList().has_value());
    ScriptedAlertPresenter alerts;

    // Untouched, the name follows the other workstation.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list SET name = 'Standard 2027' WHERE row_id = %1")
                            .arg(*standard.rowID)));
    CORVAN_TRY_COMPARE(editor->nameField()->text(), QStringLiteral("Standard 2027"));
    // Typed, it stays over another change.
    editor->nameField()->setText(QStringLiteral("Basic"));
    // setText does not emit textEdited, so the signal is sent by hand; that is how the editor
    // learns the name was typed and is to be kept.
    emit editor->nameField()->textEdited(QStringLiteral("Basic"));
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list SET name = 'Standard 2028' WHERE row_id = %1")
                            .arg(*standard.rowID)));
    // Waits until the other change has really arrived in the fetched row. Checked any earlier, the
    // field would still show the typed name for want of news and prove nothing.
    CORVAN_TRY_VERIFY(editor->fetchedPriceList()->name == QStringLiteral("Standard 2028"));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Basic"));
    // Spaces cannot be accepted.
    emit editor->nameField()->textEdited(QStringLiteral("   "));
    EXPECT_FALSE(editor->canAccept());
    EXPECT_FALSE(editor->acceptButton()->isEnabled());
    // The name is stored as typed, outer blanks and all.
    emit editor->nameField()->textEdited(QStringLiteral(" Basic "));
    EXPECT_TRUE(editor->saveChangesToDatabase());
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT name FROM price_list WHERE row_id = %1").arg(*standard.rowID)),
              QStringLiteral(" Basic "));
    // Unchanged: nothing written (a refusing trigger would say so).
    CORVAN_TRY_VERIFY(editor->fetchedPriceList()
                      && editor->fetchedPriceList()->name == QStringLiteral(" Basic "));
    // With each update of the table refused, a save that succeeds without an alert cannot have
    // sent one. The wait before it matters: until the saved name has been read back, the typed
    // name still differs from the fetched one and would be written again.
    refuse(QStringLiteral("price_list"), QStringLiteral("UPDATE"), QStringLiteral("true"));
    EXPECT_TRUE(editor->saveChangesToDatabase());
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(PriceListTest, theInsertSheetRefusesABlankNameAndStoresItAsTyped)
{
    // The sheet is one instance for the whole process, so it is first put on this test's data
    // layer and then reset, which removes anything an earlier use has left in it.
    auto *sheet = KRWindowController::sharedInstance<PriceListInsertPanelController>();
    follow(sheet);
    sheet->resetPanel();
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("New Price List"));
    EXPECT_TRUE(sheet->canAccept());
    // Tabs count as blank just as spaces do. The check only looks at whether something else is
    // left; it does not trim what gets stored, as the next name shows.
    sheet->setName(QStringLiteral("  \t "));
    EXPECT_FALSE(sheet->canAccept());
    EXPECT_TRUE(sheet->nameLabelColor().isValid());
    sheet->setName(QStringLiteral(" Evening "));
    EXPECT_TRUE(sheet->saveToDatabase());
    // The match is exact, so a trimmed name would give a count of 0.
    EXPECT_EQ(count(QStringLiteral("FROM price_list WHERE name = ' Evening '")), QStringLiteral("1"));
}

TEST_F(PriceListTest, theSelectedRowOffersItsOwnRenameWhileTheUserMayEdit)
{
    lists->view()->resize(360, 240);
    // isVisible is only true when each parent is shown as well, so the view has to be on the
    // screen. isHidden asks about the button alone.
    lists->view()->show();
    CORVAN_TRY_COMPARE(lists->items().size(), 2);
    QPushButton *rename = lists->editButton();
    EXPECT_TRUE(rename->isHidden());
    // Finds the row that holds the button, going by where it sits in the table. No row gives an
    // empty value, which differs from any stored id.
    const auto rowOfButton = [&]() -> std::optional<qint64> {
        const auto row = lists->dataObjectRepresentingTableRowViewOrSubview(rename);
        return row ? row->rowID() : std::nullopt;
    };
    // The same button serves both rows. Going through both lists shows that it moves along with
    // the selection and does not stay where it first appeared.
    for (const CorvanPriceList &chosen : {standard, other}) {
        SCOPED_TRACE(chosen.name->toStdString());
        lists->selectItemsWithRowIDs({*chosen.rowID}, false);
        CORVAN_TRY_VERIFY(rename->isVisible());
        // The button stands in the chosen row, at its right end.
        EXPECT_EQ(rowOfButton(), std::optional<qint64>(*chosen.rowID));
        EXPECT_GT(rename->geometry().center().x(), lists->tableView()->viewport()->width() / 2);
    }
    // Without the right, and without a selection, no row offers it.
    host.granted.editOfficePriceList = false;
    // The selection is set again after each change of the right, and the button is checked after
    // that; a change of the right alone is not what the test watches.
    lists->selectItemsWithRowIDs({*standard.rowID}, false);
    EXPECT_TRUE(rename->isHidden());
    host.granted.editOfficePriceList = true;
    lists->selectItemsWithRowIDs({*other.rowID}, false);
    EXPECT_TRUE(rename->isVisible());
    lists->selectItemsWithRowIDs({}, false);
    EXPECT_TRUE(rename->isHidden());
    lists->selectItemsWithRowIDs({*other.rowID}, false);
    // It renames the row that holds it.
    QTest::mouseClick(rename, Qt::LeftButton);
    ASSERT_NE(lists->editorPopover(), nullptr);
    // The popover must open on the list whose row holds the button, 'Other' here, and not on the
    // first row or on the list selected earlier.
    EXPECT_EQ(lists->editorPopover()->currentPriceList()->rowID, other.rowID);
    lists->editorPopover()->closeWithReturnCode(0);
}

TEST_F(PriceListTest, theItemEditorTurnsATotalIntoAUnitChargeAndKeepsOnlyTypedFields)
{
    const qint32 row = item(standard, p, QStringLiteral("50.00"), QStringLiteral("first"));
    // Tax 1 is turned off first, because item() stores it as on and the click below is meant to
    // switch it on.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE price_list_item SET tax1_status = 0 WHERE row_id = %1").arg(row)));
    const std::unique_ptr<PriceListItemEditorViewController> editor = editorOn(row);
    ASSERT_TRUE(editor->editedPriceListItem().has_value());

    // A total of 113.00 with tax 1 at 13 % is a unit charge of 100.00.
    PriceListItemFields *fields = editor->fields();
    QTest::mouseClick(fields->tax1Switch(), Qt::LeftButton);
    // The total is divided by the rate: 113.00 / 1.13 = 100.00. As setText does not end an edit,
    // editingFinished is sent by hand, and the charge is worked out on that signal.
    fields->totalField()->setText(QStringLiteral("113.00"));
    emit fields->totalField()->editingFinished();
    ASSERT_TRUE(editor->editedPriceListItem()->unitCharge.has_value());
    EXPECT_EQ(editor->editedPriceListItem()->unitCharge->toString(), QStringLiteral("100.00"));
    EXPECT_EQ(editor->editedPriceListItem()->tax1Status, 1);

    // Another workstation changes the duration, the comment and the unit
    // charge: the untouched fields follow it, the typed ones stay.
    ASSERT_TRUE(database().exec(QStringLiteral("UPDATE price_list_item SET duration = 45, comment = "
                                               "'second', unit_charge = 70 WHERE row_id = %1")
                                    .arg(row)));
    // One UPDATE changes all three columns, so once the duration of 45 has arrived, the new
    // comment and charge are in the fetched row as well. That makes it certain that 70 was seen
    // and held back.
    CORVAN_TRY_VERIFY(editor->fetchedPriceListItem()->duration == 45);
    EXPECT_EQ(editor->editedPriceListItem()->comment, QStringLiteral("second"));
    EXPECT_EQ(editor->editedPriceListItem()->duration, 45);
    EXPECT_EQ(editor->editedPriceListItem()->unitCharge->toString(), QStringLiteral("100.00"));
    EXPECT_EQ(fields->durationField()->text(), QStringLiteral("45"));
    ASSERT_TRUE(editor->saveChangesToDatabase());
    // The row now mixes both workstations: 100.00 and the tax switch were typed here, 45 and
    // 'second' come from the other. A save that wrote the whole row as first read would have
    // brought back 30 and 'first'.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT unit_charge || '/' || tax1_status || '/' || duration || '/' || "
                                 "comment FROM price_list_item WHERE row_id = %1")
                      .arg(row)),
              QStringLiteral("100.00/1/45/second"));
}

TEST_F(PriceListTest, theItemEditorNamesTheOfficesTaxesAndReadsTheDurationBackInHours)
{
    // An item whose tax 1 status was never set: the lists count its tax, so
    // the editor shows the tax of one unit though the switch is off.
    host.taxNames = {QStringLiteral("GST"), QStringLiteral("PST")};
    const qint32 row = item(standard, p, QStringLiteral("100.00"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE price_list_item SET tax1_status = NULL, duration = 90 WHERE row_id = %1")
            .arg(row)));
    const std::unique_ptr<PriceListItemEditorViewController> editor = editorOn(row);
    ASSERT_TRUE(editor->editedPriceListItem().has_value());
    PriceListItemFields *fields = editor->fields();
    // The switch's text joins the office's name for the tax with the rate from the calculator,
    // always given here with two decimals.
    EXPECT_EQ(fields->tax1Switch()->text(), QStringLiteral("GST (13.00%)"));
    EXPECT_EQ(fields->tax2Switch()->text(), QStringLiteral("PST (5.00%)"));
    EXPECT_FALSE(fields->tax1Switch()->isChecked());
    EXPECT_EQ(fields->tax1AmountLabel()->text(), QStringLiteral("13.00"));
    EXPECT_EQ(fields->tax2AmountLabel()->text(), QString());
    EXPECT_EQ(fields->totalField()->text(), QStringLiteral("100.00"));

    // A null entry means nothing is typed, so the stored 90 shows as 1hr 30min. Below an hour the
    // hours are left out, so 45 is 45min, while 0 still shows its minutes. For full hours the
    // minutes are left out but the space stays: 120 is "2hr ".
    const struct
    {
        const char *typed;
        const char *shown;
    } durations[] = {{nullptr, "1hr 30min"}, {"45", "45min"}, {"0", "0min"}, {"120", "2hr "}, {"", ""}};
    for (const auto &d : durations) {
        SCOPED_TRACE(d.shown);
        if (d.typed) {
            fields->durationField()->setText(QString::fromLatin1(d.typed));
            emit fields->durationField()->textEdited(fields->durationField()->text());
        }
        EXPECT_EQ(fields->durationStringLabel()->text(), QString::fromLatin1(d.shown));
    }

    // A name changed in the preferences shows the next time the fields do.
    host.taxNames = {QStringLiteral("HST"), QStringLiteral("PST")};
    // The click makes the fields show themselves anew, which brings in the changed tax name, and
    // it switches the tax on: 100.00 + 13.00 = 113.00.
    QTest::mouseClick(fields->tax1Switch(), Qt::LeftButton);
    EXPECT_EQ(fields->tax1Switch()->text(), QStringLiteral("HST (13.00%)"));
    EXPECT_EQ(fields->totalField()->text(), QStringLiteral("113.00"));
}

TEST_F(PriceListTest, theItemEditorOfAPackageItemShowsThePackageTotalAfterTheEdit)
{
    // Package total 500.00: 3 units of the 50.00 item (150.00) and 350.00
    // of another item.
    const qint32 row = item(standard, p, QStringLiteral("50.00"));
    const qint32 rest = item(standard, q, QStringLiteral("350.00"));
    // With tax 1 off on both items, and tax 2 off from the start, the package total is the plain
    // sum of units times charge.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list_item SET tax1_status = 0 WHERE row_id IN (%1, %2)")
                            .arg(row)
                            .arg(rest)));
    const qint64 package =
        insert(QStringLiteral("INSERT INTO price_list_package (name) VALUES ('Kit') RETURNING row_id"));
    // The same values as the stored membership, as a package view would hand them over. The editor
    // is opened on this and finds the item and the package from its ids.
    CorvanPriceListPackageItem packageItem;
    packageItem.rowID =
        qint32(insert(QStringLiteral("INSERT INTO price_list_package_item (price_list_package_id, "
                                     "price_list_item_id, units) VALUES (%1, %2, 3) RETURNING row_id")
                          .arg(package)
                          .arg(row)));
    insert(QStringLiteral(
               "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
               "VALUES (%1, %2, 1) RETURNING row_id")
               .arg(package)
               .arg(rest));
    packageItem.priceListPackageID = qint32(package);
    packageItem.priceListItemID = row;
    packageItem.units = 3;
    std::unique_ptr<PriceListItemEditorViewController> editor(create<PriceListItemEditorViewController>());
    editor->setCurrentPriceListPackageItem(packageItem);
    // The total needs the item, the package's name and the package's other items, so it is there
    // only once these have been read.
    CORVAN_TRY_VERIFY(editor->editedPackageTotalString().has_value());
    EXPECT_EQ(*editor->editedPackageTotalString(), QStringLiteral("Price List Package 'Kit': $500.00"));
    CorvanPriceListItem edited = *editor->editedPriceListItem();
    // The change is made in memory only. The total must combine the edited charge with the stored
    // rest: 3 × 60.00 + 350.00 = 530.00, before anything is saved.
    edited.unitCharge = Decimal(60);
    editor->setEditedPriceListItem(edited);
    EXPECT_EQ(*editor->editedPackageTotalString(), QStringLiteral("Price List Package 'Kit': $530.00"));
}

TEST_F(PriceListTest, theItemInsertSheetRefusesAProductTheListPricesAndAddsAnother)
{
    item(standard, p, QStringLiteral("50.00"));
    PriceListItemInsertPanelController *sheet = itemInsertSheet();
    sheet->resetPanelWithPriceList(standard);
    PriceListItemInsertViewController *view = sheet->priceListItemInsertViewController();
    EXPECT_FALSE(view->canAccept());
    ScriptedAlertPresenter alerts;
    // Choosing the product brings up no alert; it comes when the sheet is accepted. The answer is
    // queued just before that, and only one alert is counted.
    sheet->setCurrentProduct(named(p, QStringLiteral("Cleaning")));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(view->acceptPressed());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(
        alerts.alerts().at(0).informativeText,
        QStringLiteral("The product 'Cleaning' is already in price list 'Standard'. You should edit the "
                       "existing one instead of replacing it with a new entry."));
    sheet->setCurrentProduct(named(q, QStringLiteral("Filling")));
    // Taken once the list's products are known.
    CORVAN_TRY_VERIFY(view->canAccept());
    // Nothing but the product was chosen, so the sheet's own starting values are stored: charge
    // 0.00, tax 1 off, duration 0. The cast evens out the decimals of the charge. A NULL in one of
    // the joined columns would make the whole text NULL, so this also shows that each of them was
    // filled in.
    EXPECT_TRUE(view->acceptPressed());
    // A service is billed as "Fee: Service".
    EXPECT_EQ(database().scalar(
                  QStringLiteral(
                      "SELECT unit_charge::numeric(10, 2) || '/' || tax1_status || '/' || to_collect || '/' "
                      "|| transaction_type || '/' || duration FROM price_list_item WHERE "
                      "price_list_id = %1 AND product_id = %2")
                      .arg(*standard.rowID)
                      .arg(q)),
              QStringLiteral("0.00/0/1/1/0"));
    // Reset for the same list.
    EXPECT_EQ(sheet->currentPriceList(), standard);
    EXPECT_FALSE(sheet->currentProductID().has_value());
    // Saving had set transaction type 1 for a product of type 2; the reset puts the form back to
    // 2, so the next product does not start with the last one's.
    EXPECT_EQ(view->fields()->item().transactionType, 2);
}

TEST_F(PriceListTest, theItemFormTotalsTheSwitchedOnTaxesAndTakesAProductOnlyOnceTheListIsKnown)
{
    item(standard, p, QStringLiteral("50.00"));
    PriceListItemInsertPanelController *sheet = itemInsertSheet();
    sheet->resetPanelWithPriceList(standard);
    PriceListItemInsertViewController *view = sheet->priceListItemInsertViewController();
    PriceListItemFields *fields = view->fields();
    EXPECT_EQ(view->title(), QStringLiteral("Add Product To Price List 'Standard'"));
    EXPECT_EQ(view->productButtonTitle(), QStringLiteral("Select Goods/Service"));
    EXPECT_TRUE(view->productLabel()->palette().color(QPalette::WindowText)
                == CorvanColors::corvanLabelMissingEssentialDataColor(view->productLabel()->palette()));

    // Before the list's products are in, every product is refused, even
    // one the list lacks; the same product on another list is taken.
    CorvanProduct good = named(q, QStringLiteral("Filling"));
    // The type decides how the item is billed: a product of type 1 gives transaction type 2, and
    // one of type 2 gives transaction type 1, as checked further down.
    good.type = 1;
    view->setCurrentProduct(good);
    // Checked without letting events run, so the answer to the query for the list's products
    // cannot have been handled yet. The wait after it lets the answer in, and the same product is
    // then accepted.
    EXPECT_TRUE(view->productAlreadyInPriceList());
    EXPECT_FALSE(view->canAccept());
    CORVAN_TRY_VERIFY(view->canAccept());
    EXPECT_EQ(fields->item().transactionType, 2);
    EXPECT_EQ(view->productButtonTitle(), QStringLiteral("Goods/Service: Filling"));
    view->setCurrentProduct(named(p, QStringLiteral("Cleaning")));
    EXPECT_TRUE(view->productAlreadyInPriceList());
    EXPECT_FALSE(view->acceptButton()->isEnabled());
    // The product stays chosen while the list changes, so what is known about the former list must
    // not be applied to the new one.
    view->setCurrentPriceList(other);
    CORVAN_TRY_VERIFY(view->canAccept());
    EXPECT_EQ(fields->item().transactionType, 1);

    // Rates 13 % and 5 %: the tax of one unit shows only while its switch
    // is on, and a typed total sets the unit charge back. Typing needs the
    // sheet shown and active.
    sheet->window()->show();
    QApplication::setActiveWindow(sheet->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->window()));
    // Selecting all first makes the typed text replace the old one. Key events go through the
    // field as a user's do, so its edit signals fire without being sent by hand.
    const auto type = [](QLineEdit *field, const QString &typed) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
    };
    // Each case runs both ways. With both taxes, 100.00 gives 100.00 + 13.00 + 5.00 = 118.00, and
    // a typed total of 59.00 gives 59.00 / 1.18 = 50.00: the rates are added together, not applied
    // one after the other.
    const struct
    {
        const char *name;
        bool tax1;
        bool tax2;
        const char *charge;
        const char *tax1Text;
        const char *tax2Text;
        const char *total;
        const char *typedTotal;
        const char *chargeForTypedTotal;
    } cases[] = {
        {"no tax", false, false, "100.00", "", "", "100.00", "80.00", "80.00"},
        {"tax 1", true, false, "100.00", "13.00", "", "113.00", "226.00", "200.00"},
        {"tax 2", false, true, "100.00", "", "5.00", "105.00", "105.00", "100.00"},
        {"both", true, true, "100.00", "13.00", "5.00", "118.00", "59.00", "50.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The switches keep their state from the case before, so each is clicked only if it
        // differs. Going from "tax 1" to "tax 2" takes a click on both.
        if (fields->tax1Switch()->isChecked() != c.tax1)
            QTest::mouseClick(fields->tax1Switch(), Qt::LeftButton);
        if (fields->tax2Switch()->isChecked() != c.tax2)
            QTest::mouseClick(fields->tax2Switch(), Qt::LeftButton);
        type(fields->unitChargeField(), QString::fromLatin1(c.charge));
        // The amounts and the total follow while the charge is still being typed. The other
        // direction needs the total field to be left first.
        EXPECT_EQ(fields->tax1AmountLabel()->text(), QString::fromLatin1(c.tax1Text));
        EXPECT_EQ(fields->tax2AmountLabel()->text(), QString::fromLatin1(c.tax2Text));
        EXPECT_EQ(fields->totalField()->text(), QString::fromLatin1(c.total));
        type(fields->totalField(), QString::fromLatin1(c.typedTotal));
        // Leaving the field ends the typing (Return would press OK).
        fields->commentField()->setFocus();
        EXPECT_EQ(fields->item().unitCharge, Decimal::fromString(QString::fromLatin1(c.chargeForTypedTotal)));
    }

    // An empty unit charge or duration is not taken, and its label says
    // so; 0 is.
    const struct
    {
        QLineEdit *field;
        const char *label;
        std::function<bool()> present;
    } emptied[] = {
        {fields->unitChargeField(), "unitChargeLabel", [&] { return fields->item().unitCharge.has_value(); }},
        {fields->durationField(), "durationLabel", [&] { return fields->item().duration.has_value(); }},
    };
    for (const auto &each : emptied) {
        SCOPED_TRACE(each.label);
        each.field->setFocus();
        each.field->selectAll();
        QTest::keyClick(each.field, Qt::Key_Backspace);
        EXPECT_FALSE(each.present());
        EXPECT_FALSE(view->canAccept());
        QLabel *label = fields->labelFor(each.label);
        EXPECT_TRUE(label->palette().color(QPalette::WindowText)
                    == CorvanColors::corvanLabelMissingEssentialDataColor(label->palette()));
        // Typing 0 makes the form complete again before the next field is emptied, so only one
        // value is missing at a time and canAccept answers for that field alone.
        QTest::keyClicks(each.field, QStringLiteral("0"));
        EXPECT_TRUE(each.present());
        EXPECT_TRUE(view->canAccept());
    }
    EXPECT_EQ(fields->item().duration, 0);
    Screenshots::saveLightAndDark(sheet->window(), QStringLiteral("PriceListItemInsertForm"));
    // The sheet is shared and outlives this test, so it is not left open for the ones that follow.
    sheet->window()->hide();
}

TEST_F(PriceListTest, withoutThePriceListRightNoWriteReachesTheServer)
{
    const qint32 first = item(standard, p, QStringLiteral("100.00"));
    // A stored item described by its ids, without its other columns, which is what the delete is
    // given.
    CorvanPriceListItem stored;
    stored.rowID = first;
    stored.priceListID = standard.rowID;
    stored.productID = p;
    host.granted.editOfficePriceList = false;
    const QString before = digest();
    // Each write is called directly, not through a button. Copy and move go into an empty list, so
    // no product clashes and no question could be what stops them.
    const std::pair<const char *, std::function<bool()>> writes[] = {
        {"duplicate", [&] { return lists->duplicatePriceList(standard); }},
        {"delete list", [&] { return lists->deletePriceList(standard); }},
        {"copy", [&] { return items->copyItemsFromPriceList(standard, other); }},
        {"move", [&] { return items->moveItemsFromPriceList(standard, other); }},
        {"delete items", [&] { return items->deletePriceListItems({stored}); }},
    };
    for (const auto &[what, write] : writes) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(write());
        EXPECT_EQ(digest(), before);
    }
    // The superuser may, without the tag.
    host.granted.superuser = true;
    EXPECT_TRUE(lists->duplicatePriceList(standard));
}

TEST_F(PriceListTest, hiddenListsStayOutWhateverTheSearchAndUnsavedOnesHideNothing)
{
    // The name begins like that of a list hidden below, so one search pattern matches both a
    // hidden and a shown list.
    const CorvanPriceList third = list(QStringLiteral("Standard Evening"));
    // The names are sorted here, so the comparison is about which lists are shown and not about
    // the order of the table.
    const auto shown = [&] {
        QStringList names;
        for (const auto &row : lists->controllerArrangedObjects())
            names << PriceListTableViewController::cast(row)->corvanPriceList()->name.value_or(QString());
        names.sort();
        return names;
    };
    CORVAN_TRY_COMPARE(shown(), (QStringList {"Other", "Standard", "Standard Evening"}));
    lists->setPriceListsToHide({standard, other});
    CORVAN_TRY_COMPARE(shown(), (QStringList {"Standard Evening"}));
    // The pattern matches 'Standard' and 'Standard Evening'. The first is hidden and must stay
    // out, so the search narrows what is left after hiding and does not replace it.
    lists->setPredicateSearchString(QStringLiteral("Standard*"));
    CORVAN_TRY_COMPARE(shown(), (QStringList {"Standard Evening"}));
    lists->setPredicateSearchString(QString());
    // Setting the lists to hide replaces the former set, so the two hidden ones come back. The new
    // set holds a list that was never stored: it has no row id, matches no row and hides none.
    lists->setPriceListsToHide({CorvanPriceList()});
    CORVAN_TRY_COMPARE(shown(), (QStringList {"Other", "Standard", "Standard Evening"}));
    EXPECT_EQ(third.name, QStringLiteral("Standard Evening"));
}
