// The product merge on the server: every row that names a merged product
// names the master afterwards, a package keeps its units on the master's
// item where a price list priced both, missing names move, a second tag of
// one media item goes; a refusal at any product undoes the whole merge; the
// rights and the window's rules.

#include "CatalogueServerTest.h"
#include "CountingBeeper.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "catalogue/ProductMergePanelController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "catalogue/ProductTableViewController.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "ui/Window.h"

#include <QPushButton>

namespace {

using CorvanTest::waitFor;

// Starts each test from the same small catalogue: a master product, a duplicate with prices, tags
// and charges, and a second duplicate without a code, a price or a tag. A test calls makePanel(),
// merges through the controller or its window, and then reads the database directly instead of
// trusting the panel's answer. Where nothing may change, digest() is taken before and after and
// the two strings are compared. The scripted alerts and the beep counter belong to the fixture, so
// their counts run on through a whole test.
class ProductMergeTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // Clears the tables from the referencing rows down to product, so that no statement
        // removes a row another of these tables still names. The tests compare whole tables
        // afterwards, for example that three stock units exist, which holds only from an empty
        // start. The metablob table is not cleared, so the media items are known by the IDs their
        // inserts return.
        ASSERT_TRUE(database().exec(
            "DELETE FROM price_list_package_item; DELETE FROM price_list_package; DELETE FROM "
            "price_list_item; "
            "DELETE FROM price_list; DELETE FROM inventory; DELETE FROM metablob_product; "
            "DELETE FROM quote_charge; DELETE FROM patient_transaction; DELETE FROM localized_product_name; "
            "DELETE FROM product"));
        host.granted.superuser = true;
        master = product("Gauze", "GZ");
        first = product("Gauze pad", "GZ-2");
        // Without a code, a price-list item or a media tag, this product takes the merge through
        // the steps that find nothing to move; it brings one stock unit, one charge and an Italian
        // name.
        second = product("Swab", std::nullopt);
        // List "Both" prices the master and the first duplicate; list "Own"
        // only the first duplicate.
        const qint64 both = insert("INSERT INTO price_list (name) VALUES ('Both') RETURNING row_id");
        const qint64 own = insert("INSERT INTO price_list (name) VALUES ('Own') RETURNING row_id");
        masterItem =
            insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, unit_charge) "
                                  "VALUES (%1, %2, 5) RETURNING row_id")
                       .arg(both)
                       .arg(*master.rowID));
        firstItem =
            insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, unit_charge) "
                                  "VALUES (%1, %2, 4) RETURNING row_id")
                       .arg(both)
                       .arg(*first.rowID));
        ownItem =
            insert(QStringLiteral("INSERT INTO price_list_item (price_list_id, product_id, unit_charge) "
                                  "VALUES (%1, %2, 3) RETURNING row_id")
                       .arg(own)
                       .arg(*first.rowID));
        // Package "Kit" holds both items of "Both"; package "Refill" only
        // the duplicate's.
        kit = insert("INSERT INTO price_list_package (name) VALUES ('Kit') RETURNING row_id");
        refill = insert("INSERT INTO price_list_package (name) VALUES ('Refill') RETURNING row_id");
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units) "
                "VALUES (%1, %3, 3), (%1, %4, 2), (%2, %4, 4)")
                .arg(kit)
                .arg(refill)
                .arg(masterItem)
                .arg(firstItem)));
        // Stock, charges and a quote charge of the duplicates.
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO inventory (product_id, barcode, purchase_price) VALUES (%1, 'A', 1), "
                           "(%1, 'B', 1), (%2, 'C', 1);"
                           "INSERT INTO patient_transaction (product_id, amount, units) VALUES (%1, 4, 1), "
                           "(%1, 4, 2), (%1, 4, 1), (%2, 2, 1);"
                           "INSERT INTO quote_charge (product_id) VALUES (%1)")
                .arg(*first.rowID)
                .arg(*second.rowID)));
        // Media item one is tagged by the master and the first duplicate,
        // two by the first duplicate only.
        m1 = insert("INSERT INTO metablob (transcription) VALUES ('one') RETURNING row_id");
        m2 = insert("INSERT INTO metablob (transcription) VALUES ('two') RETURNING row_id");
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO metablob_product (metablob_id, product_id) VALUES (%1, %3), (%1, %4), "
                "(%2, %4);"
                "INSERT INTO localized_product_name (product_id, language_code, localized_name) "
                "VALUES (%3, 'de', 'Mull'), (%4, 'de', 'Mullkompresse'), (%4, 'fr', 'Compresse'), "
                "(%5, 'it', 'Tampone')")
                .arg(m1)
                .arg(m2)
                .arg(*master.rowID)
                .arg(*first.rowID)
                .arg(*second.rowID)));
    }
    void TearDown() override
    {
        // The fixture's members outlive TearDown(), so the panel is destroyed here by hand, while
        // what the base fixture set up for it still exists.
        panel.reset();
        CatalogueServerTest::TearDown();
    }

    CorvanProduct product(const QString &name, const std::optional<QString> &code)
    {
        CorvanProduct record;
        record.name = name;
        record.code = code;
        record.type = 1;
        // A missing code has to become the bare word NULL; inside quotes it would be stored as
        // text. The two-argument arg() fills both places at once, so a percent sign in a name
        // would not be taken for a placeholder.
        record.rowID =
            qint32(insert(QStringLiteral("INSERT INTO product (name, code, type) VALUES ('%1', %2, 1) "
                                         "RETURNING row_id")
                              .arg(name, code ? QStringLiteral("'%1'").arg(*code) : QStringLiteral("NULL"))));
        return record;
    }

    // "table:product_id,..." of every row that names a product, in row
    // order, with the packages' units.
    QString digest()
    {
        // An entry is a row's own ID and the product it names: stock unit 5 of product 2 reads
        // "5>2", and a row without a product shows 0. Moving, adding or dropping a row therefore
        // changes the string. The ORDER BY clauses matter, because without them equal tables could
        // give different strings. Amounts and localized texts are not part of it.
        QStringList parts;
        for (const char *table : {"inventory", "metablob_product", "patient_transaction", "price_list_item",
                                  "quote_charge", "localized_product_name"})
            parts << database().scalar(
                QStringLiteral(
                    "SELECT '%1:' || coalesce(string_agg(row_id || '>' || coalesce(product_id, 0), "
                    "',' ORDER BY row_id), '') FROM %1")
                    .arg(QLatin1String(table)));
        // Package rows name an item rather than a product, so they get their own format: 3 units
        // of item 8 in package 4 read "4/8x3". A change of units alone shows up too.
        parts << database().scalar("SELECT 'package:' || coalesce(string_agg(price_list_package_id || '/' || "
                                   "price_list_item_id || 'x' || units, ',' ORDER BY price_list_package_id, "
                                   "price_list_item_id), '') FROM price_list_package_item");
        parts << database().scalar(
            "SELECT 'product:' || string_agg(row_id::text, ',' ORDER BY row_id) FROM product");
        return parts.join(QLatin1Char('|'));
    }
    QString count(const QString &sql) { return database().scalar(sql); }

    // The fixture keeps ownership and the caller borrows the pointer. A second call within a test
    // would destroy the first panel and leave earlier pointers to it dangling.
    ProductMergePanelController *makePanel()
    {
        panel.reset(create<ProductMergePanelController>());
        panel->window();
        follow(panel.get());
        return panel.get();
    }

    CorvanProduct master, first, second;
    qint64 masterItem = 0, firstItem = 0, ownItem = 0, kit = 0, refill = 0, m1 = 0, m2 = 0;
    ScriptedAlertPresenter alerts;
    CountingBeeper beeps;
    // Declared last, so it would be destroyed before the alerts and beeps above it even if
    // TearDown() had not released it.
    std::unique_ptr<ProductMergePanelController> panel;
};

TEST_F(ProductMergeTest, EveryRowOfTheDuplicatesNamesTheMasterAndPackagesKeepTheirUnits)
{
    ASSERT_TRUE(makePanel()->mergeCorvanProducts({first, second}, master, true));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    const QString m = QString::number(*master.rowID);
    // Aggregating the whole table into one string checks two things at once: with any duplicate
    // left, the result would hold a comma and a second ID.
    EXPECT_EQ(count("SELECT string_agg(row_id::text, ',') FROM product"), m);
    struct Case
    {
        const char *what;
        QString sql;
        QString expected;
    };
    // The counts show that no row was lost and the lowest and highest product ID show where the
    // rows went. With a master of ID 7 the stock pattern becomes "3:7:7": two units of the first
    // duplicate and one of the second. The 4 charges are three and one in the same way.
    const Case cases[] = {
        {"stock units", "SELECT count(*) || ':' || min(product_id) || ':' || max(product_id) FROM inventory",
         QStringLiteral("3:%1:%1").arg(m)},
        {"charges",
         "SELECT count(*) || ':' || min(product_id) || ':' || max(product_id) FROM patient_transaction",
         QStringLiteral("4:%1:%1").arg(m)},
        {"quote charges", "SELECT count(*) || ':' || min(product_id) FROM quote_charge",
         QStringLiteral("1:%1").arg(m)},
        // One tag per media item: the first duplicate's second tag of m1
        // went.
        {"media tags",
         "SELECT string_agg(metablob_id || '>' || product_id, ',' ORDER BY metablob_id) FROM "
         "metablob_product",
         QStringLiteral("%1>%3,%2>%3").arg(m1).arg(m2).arg(m)},
        // The item of the list that priced both went with the duplicate; the
        // one of the list that priced only the duplicate now prices the
        // master.
        {"price-list items",
         "SELECT string_agg(row_id || '>' || product_id, ',' ORDER BY row_id) FROM price_list_item",
         QStringLiteral("%1>%3,%2>%3").arg(masterItem).arg(ownItem).arg(m)},
        // Kit held 3 of the master and 2 of the duplicate: 5 of the master.
        // Refill held 4 of the duplicate: 4 of the master.
        {"package items",
         "SELECT string_agg(price_list_package_id || '/' || price_list_item_id || 'x' || units, ',' "
         "ORDER BY price_list_package_id) FROM price_list_package_item",
         QStringLiteral("%1/%3x5,%2/%3x4").arg(kit).arg(refill).arg(masterItem)},
        // The master keeps its German name and gains French and Italian.
        {"names",
         "SELECT string_agg(product_id || ':' || language_code || ':' || localized_name, ',' ORDER BY "
         "language_code) FROM localized_product_name",
         QStringLiteral("%1:de:Mull,%1:fr:Compresse,%1:it:Tampone").arg(m)},
    };
    // Expectations rather than assertions, so one wrong table does not hide the result of the
    // tables after it; the trace names the table that failed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(count(c.sql), c.expected);
    }
}

TEST_F(ProductMergeTest, ARefusalAtAnyProductOrStepUndoesTheWholeMerge)
{
    // The function refuses whatever fires it. It has no effect until a case below attaches it to a
    // table with a trigger.
    ASSERT_TRUE(database().exec("CREATE OR REPLACE FUNCTION merge_test_refuse() RETURNS trigger AS $$ "
                                "BEGIN RAISE EXCEPTION 'refused by the test'; END $$ LANGUAGE plpgsql"));
    const struct
    {
        const char *step;
        QString trigger;
    } cases[] = {
        {"moving a stock unit", "BEFORE UPDATE ON inventory"},
        {"dropping a second tag", "BEFORE DELETE ON metablob_product"},
        {"moving a charge", "BEFORE UPDATE ON patient_transaction"},
        {"adding a package's units", "BEFORE UPDATE ON price_list_package_item"},
        {"moving a quote charge", "BEFORE UPDATE ON quote_charge"},
        {"moving a name", "BEFORE UPDATE ON localized_product_name"},
        // The second product fails after the first was merged whole.
        {"deleting the second duplicate",
         QStringLiteral("BEFORE DELETE ON product FOR EACH ROW WHEN (OLD.row_id = %1)").arg(*second.rowID)},
    };
    makePanel();
    // Taken once for the whole loop. Each case must end in this state, which is also what gives
    // the next case its full set of rows to merge.
    const QString before = digest();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.step);
        QString trigger = each.trigger;
        // PostgreSQL wants FOR EACH ROW before the WHEN clause, so the case with a condition
        // brings both itself and the others get the phrase appended here.
        if (!trigger.contains(QLatin1String("FOR EACH ROW")))
            trigger += QLatin1String(" FOR EACH ROW");
        ASSERT_TRUE(database().exec(
            QStringLiteral("CREATE TRIGGER merge_test %1 EXECUTE FUNCTION merge_test_refuse()")
                .arg(trigger)));
        // Alerts of earlier cases are still in the list, so a case is judged by the growth:
        // exactly one more alert, whichever step was refused.
        const qsizetype shown = alerts.alerts().size();
        // The answer must be queued before the merge, because the alert is shown and answered
        // inside the call.
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(panel->mergeCorvanProducts({first, second}, master, true));
        EXPECT_EQ(digest(), before);
        ASSERT_EQ(alerts.alerts().size(), shown + 1);
        EXPECT_EQ(alerts.alerts().last().messageText, "Execution Error");
        QString dropped;
        // The fourth word of the trigger text is the table: "BEFORE UPDATE ON inventory FOR EACH
        // ROW" gives "inventory". The trigger has to go before the next case, or it would refuse
        // that merge as well and hide the step under test.
        const QString table = trigger.section(QLatin1Char(' '), 3, 3);
        ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER merge_test ON %1").arg(table), &dropped))
            << dropped.toStdString();
    }
    // With the triggers gone the same call on the same panel succeeds. The refusals thus came from
    // the triggers, and a failed merge leaves the panel usable.
    EXPECT_TRUE(panel->mergeCorvanProducts({first, second}, master, true));
}

TEST_F(ProductMergeTest, OnlyASuperuserMergesAndNeverAProductIntoItself)
{
    makePanel();
    const QString before = digest();
    host.granted.superuser = false;
    // The right to edit products is granted on purpose: it must not be enough for a merge.
    host.granted.editOfficeProduct = true;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->mergeCorvanProducts({first, second}, master, true));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Invalid Permissions");
    EXPECT_EQ(beeps.beeps(), 1);
    host.granted.superuser = true;

    // The superuser right is back, so this refusal can only be about merging a product into
    // itself. The beep count rises with the alert, from 1 to 2.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel->mergeProduct(master, master, true));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[1].messageText, "Invalid Selection");
    EXPECT_EQ(beeps.beeps(), 2);

    // An empty list of duplicates and a master without a row ID are turned down silently: the
    // number of alerts stays at 2.
    EXPECT_FALSE(panel->mergeCorvanProducts({}, master, true));
    EXPECT_FALSE(panel->mergeCorvanProducts({first}, CorvanProduct(), true));
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(digest(), before);
}

TEST_F(ProductMergeTest, TheWindowMergesTheTickedProductsAfterAsking)
{
    ProductMergePanelController *window = makePanel();
    window->resetMergePanel();
    ProductChecklistTableViewController *checklist = window->productChecklistTableViewController();
    // The checklist fills after the reset returns, so the test waits for the three products before
    // it ticks any.
    ASSERT_TRUE(waitFor([&] { return checklist->controllerArrangedObjects().size() == 3; }));
    EXPECT_EQ(window->masterButton()->text(), "Select Goods/Service");

    EXPECT_FALSE(window->canAccept());
    window->setMasterProduct(master);
    EXPECT_EQ(window->masterButton()->text(), "Gauze");
    EXPECT_FALSE(window->canAccept());
    // Ticking the master spoils the selection even though another product is ticked beside it.
    // Accepting takes a master and at least one tick that is not the master.
    checklist->setSelectedCorvanProductArray({master, first});
    EXPECT_FALSE(window->canAccept());
    checklist->setSelectedCorvanProductArray({first});
    EXPECT_TRUE(window->canAccept());
    EXPECT_TRUE(window->acceptButton()->isEnabled());
    window->window()->show();
    Screenshots::saveLightAndDark(window->window(), QStringLiteral("catalogue-product-merge"));

    const QString before = digest();
    // The first button of the question is the one that backs out, so the unchanged digest shows
    // that asking alone writes nothing.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    window->acceptButton()->click();
    EXPECT_EQ(alerts.alerts().last().messageText, "Product Merge");
    EXPECT_EQ(digest(), before);

    // The second button confirms. The deletion is checked without waiting, since the merge runs
    // inside the click.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    window->acceptButton()->click();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM product WHERE row_id = %1").arg(*first.rowID)), "0");
    EXPECT_TRUE(window->window()->isVisible());
    // The list reloads on its own after the merge; the master and the product that was not ticked
    // remain.
    ASSERT_TRUE(waitFor([&] { return checklist->controllerArrangedObjects().size() == 2; }));

    // The master picker: an accepted choice becomes the master.
    window->showMasterProductPopover(window->masterButton());
    ProductPickerPopoverController *picker = window->productPicker();
    ASSERT_TRUE(picker);
    ProductTableViewController *list = picker->productPickerViewController()->productTableViewController();
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 2; }));
    // The choice is made by row ID and the popover closed with the accepting code, which is what
    // hands the product to the window; the button's text shows that it arrived.
    list->selectItemsWithRowIDs({*second.rowID}, false);
    picker->closeWithReturnCode(KRPopoverController::Accept);
    EXPECT_EQ(window->masterButton()->text(), "Swab");
    window->window()->hide();
}

} // namespace
