// The package and package-item writes against the test server, with a second
// connection as another workstation: items put in, raised, copied, moved
// and deleted as one unit of work each; two workstations raising one item
// both count; packages duplicated, regrouped and deleted with their items;
// the name and units editors keep only what was typed over a change made
// elsewhere; drops of dragged price-list items taken only where they belong
// and only from this program.

#include "CatalogueServerTest.h"
#include "PickerClicks.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "catalogue/CatalogueDragOrigin.h"
#include "catalogue/PriceListItemPasteboard.h"
#include "catalogue/PriceListPackageBrowserViewController.h"
#include "catalogue/PriceListPackageEditorPopoverController.h"
#include "catalogue/PriceListPackageEditorViewController.h"
#include "catalogue/PriceListPackageGroupEditorPopoverController.h"
#include "catalogue/PriceListPackageGroupEditorViewController.h"
#include "catalogue/PriceListPackageGroupInsertPanelController.h"
#include "catalogue/PriceListPackageGroupPickerPopoverController.h"
#include "catalogue/PriceListPackageGroupPickerViewController.h"
#include "catalogue/PriceListPackageGroupPrintSelectorPanelController.h"
#include "catalogue/PriceListPackageGroupTableViewController.h"
#include "catalogue/PriceListPackageItemEditorPopoverController.h"
#include "catalogue/PriceListPackageItemEditorViewController.h"
#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListPackagePanelController.h"
#include "catalogue/PriceListPackageTableViewController.h"
#include "officefiles/TemplatePrintout.h"
#include "records/CorvanPriceListPackageGroup.h"
#include "support/QDError.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <libpq-fe.h>

namespace {

// Only the row ID is set. The fixture's SQL stores the matching rows 11, 12 and 13, so a write
// that takes one of these records has nothing but the ID to go by; price and product can come only
// from the server.
CorvanPriceListItem priceListItem(qint32 rowID)
{
    CorvanPriceListItem item;
    item.rowID = rowID;
    return item;
}

// The row ID is optional so that a test can also pass a package that has none:
// package(std::nullopt) is the case in which an insert has to be refused before it has a target.
CorvanPriceListPackage package(std::optional<qint32> rowID)
{
    CorvanPriceListPackage package;
    package.rowID = rowID;
    return package;
}

// Fixture with a small known state: Kit (30) in group 7 holds item 11 with 3 units and item 12
// with 2, Cleaning (31) has no group and holds item 11 with 5. Tests change it through the
// controllers or by direct SQL, then compare the whole table as one string, so a stray row shows
// up as well as a missing one.
class PackageWritesTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // Each test stores its own rows under fixed row IDs.
        renewDatabaseWhenUsed();
        CatalogueServerTest::SetUp();
        QString error;
        // OVERRIDING SYSTEM VALUE lets fixed row IDs into the identity columns, and each table is
        // filled after those its rows refer to. Explicit IDs do not advance a column's sequence,
        // so a row made later does not follow on from these numbers; a test has to look up the ID
        // of such a row. If the insert fails, the assertion ends SetUp and googletest skips the
        // test body.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO product (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Crown'), (2, "
                "'Bridge'),"
                " (3, 'Floss');"
                "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Main');"
                "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status, "
                "tax2_status) OVERRIDING SYSTEM VALUE VALUES (11, 1, 1, 10.00, 0, 0), (12, 1, 2, 20.00, 0, "
                "0),"
                " (13, 1, 3, 2.50, 0, 0);"
                "INSERT INTO price_list_package_group (row_id, name) OVERRIDING SYSTEM VALUE"
                " VALUES (7, 'Surgery'), (8, 'Hygiene');"
                "INSERT INTO price_list_package (row_id, name, price_list_package_group_id) OVERRIDING "
                "SYSTEM "
                "VALUE VALUES (30, 'Kit', 7), (31, 'Cleaning', NULL);"
                "INSERT INTO price_list_package_item (row_id, price_list_package_id, price_list_item_id, "
                "units)"
                " OVERRIDING SYSTEM VALUE VALUES (40, 30, 11, 3), (41, 30, 12, 2), (42, 31, 11, 5);"),
            &error))
            << error.toStdString();
        // Created after the rows are stored, and left null when storing them failed. googletest
        // builds a new fixture for each test, so no selection or shown package carries over from
        // one test to the next.
        items.reset(create<PriceListPackageItemTableViewController>());
    }

    // Every package item as "package:price-list item x units", in order.
    QString packageItems()
    {
        // The starting rows read "30:11x3,30:12x2,31:11x5". The order inside string_agg makes the
        // string comparable. Units are coalesced because joining text with NULL gives NULL, and
        // string_agg would leave that row out unseen; it shows as "-" instead. The outer coalesce
        // turns an empty table into an empty string.
        return database().scalar(QStringLiteral(
            "SELECT coalesce(string_agg(price_list_package_id || ':' || price_list_item_id || 'x' || "
            "coalesce(units::text, '-'), ',' ORDER BY price_list_package_id, price_list_item_id), '') "
            "FROM price_list_package_item"));
    }
    // Every package as "name/group", by row ID.
    QString packages()
    {
        // Sorted by name, so the starting rows read "Cleaning/-,Kit/7" and a copy of Kit comes
        // right after it. A package without a group shows "-", which is how the tests see a group
        // being cleared.
        return database().scalar(
            QStringLiteral("SELECT coalesce(string_agg(coalesce(name, '-') || '/' || "
                           "coalesce(price_list_package_group_id::text, '-'), ',' ORDER BY name), '') "
                           "FROM price_list_package"));
    }
    // Reads the row as it is now, one query for each column, so the result is a snapshot that goes
    // stale with the next write; some tests use it for just that. Text that is no number becomes 0
    // through toInt(), so units are set even where the column is NULL. A test that has to tell
    // NULL from 0 reads the column itself.
    CorvanPriceListPackageItem storedItem(qint32 rowID)
    {
        CorvanPriceListPackageItem item;
        item.rowID = rowID;
        item.priceListPackageID =
            database()
                .scalar(QStringLiteral(
                            "SELECT price_list_package_id FROM price_list_package_item WHERE row_id = %1")
                            .arg(rowID))
                .toInt();
        item.priceListItemID =
            database()
                .scalar(
                    QStringLiteral("SELECT price_list_item_id FROM price_list_package_item WHERE row_id = %1")
                        .arg(rowID))
                .toInt();
        item.units =
            database()
                .scalar(
                    QStringLiteral("SELECT units FROM price_list_package_item WHERE row_id = %1").arg(rowID))
                .toInt();
        return item;
    }
    // The server refuses a write of the table when the condition holds.
    void refuse(const QString &table, const QString &operation, const QString &condition)
    {
        // A BEFORE row trigger has to return a row, or PostgreSQL silently skips the write: hence
        // OLD for a delete, which has no NEW, and NEW otherwise. The exception text is what the
        // tests look for in the reported error. Replacing the function and dropping an earlier
        // trigger first lets a test call this again for the same table with another condition.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN "
                "IF %3 THEN RAISE EXCEPTION 'refused by the test'; END IF; "
                "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END $$ LANGUAGE plpgsql;"
                "DROP TRIGGER IF EXISTS refuse_%1 ON %1;"
                "CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%1();")
                .arg(table, operation, condition)));
    }
    // Drops the trigger and leaves the function, which does nothing by itself. IF EXISTS makes the
    // call valid where refuse() was never called, as in most rows of the insert table. The
    // assertion here ends only this helper; the calling test goes on with the failure recorded.
    void allow(const QString &table)
    {
        ASSERT_TRUE(database().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_%1 ON %1").arg(table)));
    }

    std::unique_ptr<PriceListPackageItemTableViewController> items;
};

// Runs a statement on one of the extra connections, past the program's own database layer. Both a
// command without rows and a query with rows count as success. The caller of PQexec owns the
// result, so it is cleared before returning, whatever the outcome.
bool run(PGconn *connection, const char *sql)
{
    PGresult *result = PQexec(connection, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    return ok;
}

} // namespace

TEST_F(PackageWritesTest, raisingCountsTheRowAsLockedSoTwoWorkstationsBothCount)
{
    // The record passed in is stale (3 units); the row holds 6 by now: the
    // raise counts from the row.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list_package_item SET units = 6 WHERE row_id = 40")));
    CorvanPriceListPackageItem stale = storedItem(40);
    stale.units = 3;
    QDError error;
    ASSERT_TRUE(items->incrementUnitsForPriceListPackageItem(stale, &error))
        << error.description().toStdString();
    // 6 in the row plus 1. Counting from the record passed in would have written 4 and lost the
    // units added elsewhere.
    EXPECT_EQ(storedItem(40).units, 7);

    // An item without units is raised to 1; none is nothing to do; an item
    // without a row ID is refused.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list_package_item SET units = NULL WHERE row_id = 41")));
    EXPECT_TRUE(items->incrementUnitsForPriceListPackageItem(storedItem(41)));
    // Read from the column directly, since storedItem() gives a plain number and could not show
    // that NULL was replaced by a stored 1.
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT units FROM price_list_package_item WHERE row_id = 41")),
        QStringLiteral("1"));
    EXPECT_TRUE(items->incrementUnitsForPriceListPackageItem(std::nullopt));
    EXPECT_FALSE(items->incrementUnitsForPriceListPackageItem(CorvanPriceListPackageItem()));

    // Another workstation is raising the same item and holds its row lock;
    // this workstation's raise waits for it and counts on top of it.
    QString connectError;
    // Two connections are needed: one holds the row lock in an open transaction, the other polls
    // the server's activity. The first could not do both, because PostgreSQL keeps one snapshot of
    // pg_stat_activity for the length of a transaction and would go on showing what it saw first.
    CorvanTest::Connection other = database().connect(&connectError);
    CorvanTest::Connection watcher = database().connect(&connectError);
    ASSERT_TRUE(other && watcher) << connectError.toStdString();
    ASSERT_TRUE(run(other.get(), "BEGIN"));
    // The lock is taken before the thread starts, so this workstation's raise is sure to meet it.
    // The update after it makes the row 8, but uncommitted, so nobody else sees that number yet.
    ASSERT_TRUE(run(other.get(), "SELECT units FROM price_list_package_item WHERE row_id = 40 FOR UPDATE"));
    ASSERT_TRUE(run(other.get(), "UPDATE price_list_package_item SET units = units + 1 WHERE row_id = 40"));
    // Written by the thread and read after join(), to show that the other workstation's
    // transaction really was committed and did not just end.
    std::atomic<bool> committed = false;
    // A thread is needed because the raise below blocks the test's own thread until this one
    // commits. From here to join() the two extra connections are used by this thread alone, as a
    // libpq connection must not be used by two threads at once.
    std::thread otherWorkstation([&] {
        // Commits once this workstation is seen waiting for the row lock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            PGresult *waiting =
                PQexec(watcher.get(), "SELECT count(*) FROM pg_stat_activity "
                                      "WHERE wait_event_type = 'Lock' AND datname = current_database()");
            // libpq hands the count over as text, so it is compared with "0". A failed query has
            // no rows and counts as not seen, which leads to another try after 20 ms. The check
            // comes before PQclear because the value belongs to the result.
            const bool seen = PQntuples(waiting) == 1 && QByteArray(PQgetvalue(waiting, 0, 0)) != "0";
            PQclear(waiting);
            if (seen)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Reached after the deadline too: the commit frees the row lock, so a raise that was never
        // seen waiting fails no worse than late, and the test's thread is not left blocked.
        committed = run(other.get(), "COMMIT");
    });
    // The stale record with 3 units is passed on purpose. Nothing between starting the thread and
    // join() may return from the test: destroying a thread that is still joinable ends the
    // program, so the result is kept in a variable and checked afterwards.
    const bool raised = items->incrementUnitsForPriceListPackageItem(stale, &error);
    otherWorkstation.join();
    EXPECT_TRUE(committed);
    EXPECT_TRUE(raised) << error.description().toStdString();
    // 7 before, 8 by the other workstation, 9 by this one. A raise that had read 7 before waiting
    // would write 8 and lose the other's unit.
    EXPECT_EQ(storedItem(40).units, 9);
}

TEST_F(PackageWritesTest, itemsPutInANewOneOrRaiseTheOneHeldAllOrNothing)
{
    // Rows run in order against the same database. All but the last must leave the table
    // untouched, since the last starts from the fixture's state. "refused" installs the trigger,
    // "written" is the expected answer and "after" the whole table. "reason" is looked for inside
    // the error text, so an empty one matches anything and checks nothing.
    const struct
    {
        const char *name;
        QList<CorvanPriceListItem> put;
        std::optional<qint32> packageID;
        bool granted;
        bool refused;
        bool written;
        const char *reason;
        const char *after;
    } cases[] = {
        {"no items", {}, 30, true, false, false, "", "30:11x3,30:12x2,31:11x5"},
        {"a package without a row ID",
         {priceListItem(13)},
         std::nullopt,
         true,
         false,
         false,
         "",
         "30:11x3,30:12x2,31:11x5"},
        {"without the right",
         {priceListItem(13)},
         31,
         false,
         false,
         false,
         "sufficient privileges",
         "30:11x3,30:12x2,31:11x5"},
        {"the server refuses the second insert",
         {priceListItem(11), priceListItem(12), priceListItem(13)},
         31,
         true,
         true,
         false,
         "refused by the test",
         "30:11x3,30:12x2,31:11x5"},
        // One held already (11) gets a unit more; the others come in with
        // the column's default of 1.
        {"three, one held",
         {priceListItem(11), priceListItem(12), priceListItem(13)},
         31,
         true,
         false,
         true,
         "",
         "30:11x3,30:12x2,31:11x6,31:12x1,31:13x1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every row, because the right taken away in one case would otherwise still be
        // missing in the next.
        host.granted.editOfficePriceList = c.granted;
        // The trigger fires for item 13 alone, the last of the three. Whatever was done for 11 and
        // 12 before it has to be undone as well: a raise left standing would show as 31:11x6, an
        // insert as 31:12x1.
        if (c.refused)
            refuse(QStringLiteral("price_list_package_item"), QStringLiteral("INSERT"),
                   QStringLiteral("NEW.price_list_item_id = 13"));
        QDError error;
        // The checks in this loop do not end the test when they fail, so allow() at the end still
        // runs and the next row does not meet a trigger left over from this one.
        EXPECT_EQ(items->insertCorvanPriceListItems(c.put, package(c.packageID), &error), c.written);
        EXPECT_EQ(packageItems(), QString::fromLatin1(c.after));
        EXPECT_TRUE(error.description().contains(QString::fromLatin1(c.reason)))
            << error.description().toStdString();
        allow(QStringLiteral("price_list_package_item"));
    }
}

// One chain of transfers, each starting from what the step before left behind, so a step cannot be
// moved or dropped without working out the later strings again. Between steps, direct SQL plays
// the other workstation and gives rows different units, so that a row that was moved, copied or
// kept can be told apart.
TEST_F(PackageWritesTest, copyAndMoveReplaceTheTargetsItemAndFailWhole)
{
    // Copying Kit (11x3, 12x2) into Cleaning (11x5): Cleaning's 11 is
    // replaced by Kit's, with Kit's units.
    QDError error;
    ASSERT_TRUE(items->copyItemsFromPriceListPackage(package(30), package(31), &error))
        << error.description().toStdString();
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3,30:12x2,31:11x3,31:12x2"));
    // Items already in the target are passed over; no items is done.
    EXPECT_TRUE(items->transferCorvanPriceListPackageItems(
        {storedItem(40)}, package(30), PriceListPackageItemTableViewController::CopyTransfer));
    EXPECT_TRUE(items->transferCorvanPriceListPackageItems(
        {}, package(30), PriceListPackageItemTableViewController::MoveTransfer));
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3,30:12x2,31:11x3,31:12x2"));

    // An unknown kind of transfer undoes everything, the replaced item's
    // deletion included.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list_package_item SET units = 9 WHERE row_id = 40")));
    // Row 40 now holds 9 units and Cleaning's own row for item 11 holds 3. After a full undo the 3
    // is back; a deletion left standing would drop the entry, and a finished copy would show
    // 31:11x9.
    EXPECT_FALSE(items->transferCorvanPriceListPackageItems({storedItem(40)}, package(31), 2));
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x9,30:12x2,31:11x3,31:12x2"));

    // A move takes the rows themselves; a row changed since it was read is
    // not moved, and nothing else is.
    CorvanPriceListPackageItem read = storedItem(41);
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list_package_item SET units = 4 WHERE row_id = 41")));
    EXPECT_FALSE(items->transferCorvanPriceListPackageItems(
        {storedItem(40), read}, package(31), PriceListPackageItemTableViewController::MoveTransfer));
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x9,30:12x4,31:11x3,31:12x2"));
    ASSERT_TRUE(items->moveItemsFromPriceListPackage(package(30), package(31), &error))
        << error.description().toStdString();
    EXPECT_EQ(packageItems(), QStringLiteral("31:11x9,31:12x4"));
    // The same row IDs as at the start show that a move changes the package of the rows. Copying
    // and deleting would give new IDs. Cleaning's earlier rows for items 11 and 12 are gone,
    // replaced by the ones moved in.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT string_agg(row_id::text, ',' ORDER BY row_id) "
                                               "FROM price_list_package_item")),
              QStringLiteral("40,41"));

    // Without the right nothing moves, and the answer says why.
    host.granted.editOfficePriceList = false;
    // Tried in the other direction: Kit is empty by now, so anything moved without the right would
    // show as an entry beginning with "30:".
    EXPECT_FALSE(items->moveItemsFromPriceListPackage(package(31), package(30), &error));
    EXPECT_TRUE(error.description().contains(QStringLiteral("sufficient privileges")));
    EXPECT_EQ(packageItems(), QStringLiteral("31:11x9,31:12x4"));
}

TEST_F(PackageWritesTest, deletesAskAndAPackageTakesItsItemsAGroupLeavesItsPackages)
{
    // An empty list is answered with false here, unlike a transfer or a raise of nothing, which
    // the tests above expect to succeed.
    EXPECT_FALSE(items->deletePriceListPackageItems({}));
    // All or nothing: the second row is gone already.
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM price_list_package_item WHERE row_id = 42")));
    // Row 42 can no longer be read, so the record is made from row 40 with the ID changed. The row
    // that still exists comes first in the list, and it must be there afterwards even though its
    // own delete would have worked.
    CorvanPriceListPackageItem gone = storedItem(40);
    gone.rowID = 42;
    EXPECT_FALSE(items->deletePriceListPackageItems({storedItem(40), gone}));
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3,30:12x2"));

    // Through the list: the item list asks; Cancel keeps, OK deletes.
    items->setCurrentPriceListPackage(package(30));
    // The list fills some time after the package is set. Selecting by row ID needs the rows in
    // place, so the test waits for both of them first.
    CORVAN_TRY_COMPARE(items->visibleItems().size(), qsizetype(2));
    items->view()->resize(520, 260);
    items->view()->show();
    items->selectItemsWithRowIDs({41}, false);
    ASSERT_TRUE(items->deleteButton()->isEnabled());
    ScriptedAlertPresenter alerts;
    // Answers are queued before the click, because the alert is put and answered while the click
    // is handled; the table is checked right after it. The first button is Cancel, the next one
    // deletes.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    items->deleteButton()->click();
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3,30:12x2"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    items->deleteButton()->click();
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3"));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Delete Package Item"));

    // A package goes with its items, in one statement.
    std::unique_ptr<PriceListPackageTableViewController> list(create<PriceListPackageTableViewController>());
    list->view()->resize(520, 260);
    list->view()->show();
    CORVAN_TRY_COMPARE(list->visibleItems().size(), qsizetype(2));
    list->selectItemsWithRowIDs({30}, false);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    list->deleteButton()->click();
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Delete Price List Package"));
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-"));
    // Row 41 was deleted through the item list and row 42 by SQL, so Kit's row 40 was the last
    // item. An empty string shows that it went with its package.
    EXPECT_EQ(packageItems(), QString());
    CORVAN_TRY_COMPARE(list->visibleItems().size(), qsizetype(1));

    // A group deleted leaves its packages without one.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list_package SET price_list_package_group_id = 8;"
                                       "DELETE FROM price_list_package_group WHERE row_id = 8")));
    // Done in plain SQL, with no controller taking part, so it is the database itself that clears
    // the reference: Cleaning goes from "-" to 8 and back to "-" when group 8 is deleted.
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-"));

    // Without the right the delete is refused with the reason.
    host.granted.editOfficePriceList = false;
    QDError error;
    // Calls the method directly, without button or question, so the check of the right inside the
    // delete is what refuses, and not a disabled button.
    EXPECT_FALSE(list->deletePriceListPackage(package(31), &error));
    EXPECT_TRUE(error.description().contains(QStringLiteral("sufficient privileges")));
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-"));
}

TEST_F(PackageWritesTest, duplicatesCopyNameGroupItemsAndUnitsAndRegroupingWritesOnlyAChange)
{
    std::unique_ptr<PriceListPackageTableViewController> list(create<PriceListPackageTableViewController>());
    // Filled by hand to match the stored row, with name and group, because package() alone sets
    // just the row ID.
    CorvanPriceListPackage kit = package(30);
    kit.name = QStringLiteral("Kit");
    kit.priceListPackageGroupID = 7;
    QDError error;
    ASSERT_TRUE(list->duplicatePriceListPackage(kit, &error)) << error.description().toStdString();
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-,Kit/7,Kit Copy/7"));
    // The copy gets its row ID from the server, so it is found by its new name. The name is unique
    // at this point, since the copy of the copy is made later.
    const QString copyID =
        database().scalar(QStringLiteral("SELECT row_id FROM price_list_package WHERE name = 'Kit Copy'"));
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT string_agg(price_list_item_id || 'x' || units, ',' ORDER BY "
                                         "price_list_item_id) FROM price_list_package_item "
                                         "WHERE price_list_package_id = %1")
                              .arg(copyID)),
        QStringLiteral("11x3,12x2"));
    // Duplicating the duplicate shows that the suffix is added to whatever name the package has:
    // "Kit Copy" becomes "Kit Copy Copy", with no counting.
    CorvanPriceListPackage copy = package(copyID.toInt());
    copy.name = QStringLiteral("Kit Copy");
    copy.priceListPackageGroupID = 7;
    ASSERT_TRUE(list->duplicatePriceListPackage(copy, &error));
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-,Kit/7,Kit Copy/7,Kit Copy Copy/7"));

    // A failed item copy leaves no package behind.
    refuse(QStringLiteral("price_list_package_item"), QStringLiteral("INSERT"), QStringLiteral("true"));
    // The trigger sits on the items' table, so the insert of the new package itself is not
    // refused. Only undoing the whole unit of work removes it; otherwise a second "Kit Copy/7"
    // would be listed.
    EXPECT_FALSE(list->duplicatePriceListPackage(kit, &error));
    EXPECT_TRUE(error.description().contains(QStringLiteral("refused by the test")));
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-,Kit/7,Kit Copy/7,Kit Copy Copy/7"));
    allow(QStringLiteral("price_list_package_item"));

    // Regrouping: another group, the same one (nothing written: a refusing
    // trigger would say so), none.
    CorvanPriceListPackageGroup hygiene;
    hygiene.rowID = 8;
    ASSERT_TRUE(list->setGroupOfPriceListPackage(kit, hygiene, &error));
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-,Kit/8,Kit Copy/7,Kit Copy Copy/7"));
    // The record is brought into line with the row, which is in group 8 since the step above, so
    // that the next call asks for the group the package already has.
    kit.priceListPackageGroupID = 8;
    // The trigger raises for every updated row, even one set to the values it already holds. A
    // call that succeeds under it therefore sent no update that reached a row. It has to be
    // dropped before the next step, which does write.
    refuse(QStringLiteral("price_list_package"), QStringLiteral("UPDATE"), QStringLiteral("true"));
    EXPECT_TRUE(list->setGroupOfPriceListPackage(kit, hygiene, &error));
    allow(QStringLiteral("price_list_package"));
    ASSERT_TRUE(list->setGroupOfPriceListPackage(kit, std::nullopt, &error));
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-,Kit/-,Kit Copy/7,Kit Copy Copy/7"));
}

// Both editors go through the same course: show the row, follow a change made elsewhere while
// untouched, keep the typed value once there is one, then save. The other workstation's value of
// the field that was not typed must come through the save.
TEST_F(PackageWritesTest, editorsKeepOnlyWhatWasTypedOverAChangeElsewhere)
{
    ScriptedAlertPresenter alerts;
    QWidget anchor;
    anchor.resize(200, 40);
    anchor.show();
    PriceListPackageEditorPopoverController namePopover;
    PriceListPackageEditorViewController *name = namePopover.popoverPriceListPackageEditorViewController();
    namePopover.setCurrentPriceListPackage(package(30));
    namePopover.popInAttachedToCenterOfView(&anchor);
    // The row must have been fetched before it is changed below; otherwise the editor might simply
    // load the new name first and the test would not show that it follows a change.
    CORVAN_TRY_VERIFY(name->fetchedPriceListPackage().has_value());
    // Untouched, the name follows the other workstation; typed, it stays,
    // while the group changed elsewhere is kept under it.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list_package SET name = 'Kit A' WHERE row_id = 30")));
    CORVAN_TRY_COMPARE(name->nameField()->text(), QStringLiteral("Kit A"));
    // Qt sends textEdited for typing but not for setText(), so the signal is emitted by hand to
    // stand for the user. Emitting it does not put the text into the field; the editor has to do
    // that, which the check of the field below depends on.
    emit name->nameField()->textEdited(QStringLiteral("Surgical kit"));
    ASSERT_TRUE(database().exec(QStringLiteral(
        "UPDATE price_list_package SET name = 'Kit B', price_list_package_group_id = 8 WHERE row_id = 30")));
    // Waits until the change has reached the editor. Checking the field earlier would prove
    // nothing, as it would still hold the typed text simply because no new row had arrived.
    CORVAN_TRY_VERIFY(name->fetchedPriceListPackage()->name == QStringLiteral("Kit B"));
    EXPECT_EQ(name->nameField()->text(), QStringLiteral("Surgical kit"));
    emit name->nameField()->textEdited(QStringLiteral("   "));
    EXPECT_FALSE(name->acceptButton()->isEnabled());
    emit name->nameField()->textEdited(QStringLiteral("Surgical kit"));
    Screenshots::saveLightAndDark(name->view()->window(), QStringLiteral("PriceListPackageEditorPopover"));
    name->acceptButton()->click();
    // The typed name replaces "Kit B", while group 8, set elsewhere during the edit, stays.
    // Writing the whole record as first read would have put the package back into group 7.
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-,Surgical kit/8"));
    CORVAN_TRY_VERIFY(!name->view()->window()->isVisible());

    PriceListPackageItemEditorPopoverController unitsPopover;
    PriceListPackageItemEditorViewController *units =
        unitsPopover.popoverPriceListPackageItemEditorViewController();
    unitsPopover.setCurrentPriceListPackageItem(storedItem(40));
    CORVAN_TRY_COMPARE(units->unitsField()->text(), QStringLiteral("3"));
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE price_list_package_item SET units = 4 WHERE row_id = 40")));
    CORVAN_TRY_COMPARE(units->unitsField()->text(), QStringLiteral("4"));
    // Units are whole numbers of at least 1: a sign or a decimal point
    // cannot be typed, and nothing below 1 can be accepted.
    const struct
    {
        // "-2" and "1.5" are accepted because the sign and the point are dropped as they are typed
        // and the digits stay; "abc" leaves the field empty. The order matters: the last row
        // leaves 12 in the field, and the steps after the loop go on from that typed value.
        const char *typed;
        bool accepted;
    } typed[] = {{"", false}, {"0", false}, {"abc", false}, {"-2", true}, {"1.5", true}, {"12", true}};
    for (const auto &t : typed) {
        SCOPED_TRACE(t.typed);
        // clear() changes the text without sending textEdited, so the signal is sent by hand to
        // tell the editor that the field is now empty. The characters then go in as real key
        // presses, since only those pass the field's input checks.
        units->unitsField()->clear();
        emit units->unitsField()->textEdited(QString());
        QTest::keyClicks(units->unitsField(), QString::fromLatin1(t.typed));
        const QString shown = units->unitsField()->text();
        EXPECT_FALSE(shown.contains(QLatin1Char('-')) || shown.contains(QLatin1Char('.')));
        EXPECT_EQ(units->canAccept() && units->acceptButton()->isEnabled(), t.accepted);
        if (t.accepted) {
            // Ends the test if there is no value, because the next line dereferences the optional.
            ASSERT_TRUE(units->units());
            EXPECT_GE(*units->units(), 1);
        }
    }
    // Typed, the units stay over another workstation's change of units and
    // price-list item, and the item changed elsewhere stays under them.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "UPDATE price_list_package_item SET units = 5, price_list_item_id = 13 WHERE row_id = 40")));
    CORVAN_TRY_VERIFY(units->fetchedPriceListPackageItem()->units == 5);
    EXPECT_EQ(units->unitsField()->text(), QStringLiteral("12"));
    // Saves the typed 12 over the 5 written elsewhere and leaves price-list item 13 alone, so
    // 30:11x3 has become 30:13x12. Sending the item as it was first read would have turned 13 back
    // into 11.
    EXPECT_TRUE(units->saveChangesToDatabase());
    EXPECT_EQ(packageItems(), QStringLiteral("30:12x2,30:13x12,31:11x5"));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A row deleted meanwhile: no save, no message.
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM price_list_package_item WHERE row_id = 40")));
    CORVAN_TRY_VERIFY(!units->fetchedPriceListPackageItem().has_value());
    EXPECT_FALSE(units->saveChangesToDatabase());
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // The same popover is given another item. The 12 typed for the deleted row must not carry
    // over: the field has to show the 2 units of row 41.
    unitsPopover.setCurrentPriceListPackageItem(storedItem(41));
    CORVAN_TRY_COMPARE(units->unitsField()->text(), QStringLiteral("2"));
    Screenshots::saveLightAndDark(units->view()->window(),
                                  QStringLiteral("PriceListPackageItemEditorPopover"));
}

// Calls the models' drop methods directly in place of dragging with the mouse. canDropMimeData
// answers while the drag hovers and dropMimeData writes; dropData is also called by itself, to
// check that it refuses without relying on the hover check before it.
TEST_F(PackageWritesTest, dropsTakeThisProgramsItemsWhereTheyBelong)
{
    auto panel = std::unique_ptr<PriceListPackagePanelController>(create<PriceListPackagePanelController>());
    panel->showWindow();
    PriceListPackageTableViewController *list =
        panel->priceListPackageBrowserViewController()->priceListPackageTableViewController();
    PriceListPackageItemTableViewController *shown =
        panel->priceListPackageBrowserViewController()->priceListPackageItemTableViewController();
    CORVAN_TRY_COMPARE(list->visibleItems().size(), qsizetype(2));
    QAbstractItemModel *packageModel = list->tableView()->model();
    QAbstractItemModel *itemModel = shown->tableView()->model();
    // Finds the row by its ID, because the position depends on how the list is sorted. Gives -1
    // when the package is not listed, which makes an invalid index, so the list is waited for
    // first.
    const auto rowOf = [&](qint64 rowID) {
        for (int row = 0; row < packageModel->rowCount(); ++row)
            if (packageModel->index(row, 0).data(KRDataSourceArrayController::RowIDRole).toLongLong()
                == rowID)
                return row;
        return -1;
    };

    std::unique_ptr<QMimeData> ours(
        PriceListItemPasteboard::mimeDataWithItems({priceListItem(12), priceListItem(13)}));
    // The same items under the same type, but not made by this program.
    QMimeData foreign;
    // Each of the two bad drags fails in one respect only. This one has items that decode but
    // another origin; the next has this program's token but bytes that do not decode. So neither
    // check can stand in for the other.
    foreign.setData(PriceListItemPasteboard::PriceListItemArrayType,
                    PriceListItemPasteboard::encode({priceListItem(12)}));
    foreign.setData(CatalogueDragOrigin::type(), QByteArrayLiteral("another program"));
    QMimeData malformed;
    malformed.setData(PriceListItemPasteboard::PriceListItemArrayType, QByteArrayLiteral("\xff\xfe"));
    malformed.setData(CatalogueDragOrigin::type(), CatalogueDragOrigin::token());

    // On the package list only a drop on a row; hovering selects the row,
    // and the browser shows its items.
    EXPECT_FALSE(packageModel->canDropMimeData(ours.get(), Qt::CopyAction, rowOf(31), 0, QModelIndex()));
    // In Qt a drop on a row comes as row and column -1 with that row's index as parent, and a drop
    // between rows as a position under an invalid parent. The call is more than a question here:
    // it also selects the row, which the next two checks rely on.
    EXPECT_TRUE(
        packageModel->canDropMimeData(ours.get(), Qt::CopyAction, -1, -1, packageModel->index(rowOf(31), 0)));
    EXPECT_EQ(list->selectedPriceListPackage()->rowID, 31);
    CORVAN_TRY_VERIFY(shown->currentPriceListPackage() && shown->currentPriceListPackage()->rowID == 31);
    const QModelIndex onCleaning = packageModel->index(rowOf(31), 0);
    for (const QMimeData *refused :
         {static_cast<const QMimeData *>(&foreign), static_cast<const QMimeData *>(&malformed)}) {
        // Refusing at either stage is enough, since bad content may not be noticed before the
        // drop. The drop is tried only if hovering was allowed, as in a real drag, and the table
        // is compared afterwards.
        EXPECT_FALSE(packageModel->canDropMimeData(refused, Qt::CopyAction, -1, -1, onCleaning)
                     && packageModel->dropMimeData(refused, Qt::CopyAction, -1, -1, onCleaning));
    }
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3,30:12x2,31:11x5"));
    // Items 12 and 13 are new to Cleaning and come in with 1 unit each; item 11, not part of the
    // drag, keeps its 5.
    ASSERT_TRUE(packageModel->dropMimeData(ours.get(), Qt::CopyAction, -1, -1, onCleaning));
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3,30:12x2,31:11x5,31:12x1,31:13x1"));

    // On the item list only between rows, into the package shown.
    CORVAN_TRY_COMPARE(shown->visibleItems().size(), qsizetype(3));
    EXPECT_FALSE(itemModel->canDropMimeData(ours.get(), Qt::CopyAction, -1, -1, itemModel->index(0, 0)));
    EXPECT_FALSE(itemModel->canDropMimeData(&foreign, Qt::CopyAction, 0, 0, QModelIndex()));
    ASSERT_TRUE(itemModel->canDropMimeData(ours.get(), Qt::CopyAction, 0, 0, QModelIndex()));
    ASSERT_TRUE(itemModel->dropMimeData(ours.get(), Qt::CopyAction, 0, 0, QModelIndex()));
    // The same drag a second time finds 12 and 13 already held and raises each from 1 to 2,
    // without adding rows.
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3,30:12x2,31:11x5,31:12x2,31:13x2"));
    // 5 x 10.00 for item 11, 2 x 20.00 for item 12 and 2 x 2.50 for item 13: 50 + 40 + 5 = 95.00.
    // It is waited for, as the list takes in the new units after the write.
    CORVAN_TRY_VERIFY(shown->grandTotalForCurrentPriceListPackage()
                      == Decimal::fromString(QStringLiteral("95.00")));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("PriceListPackagePanelWithItems"));

    // No package shown: refused. Without the right: refused with the alert.
    shown->setCurrentPriceListPackage(std::nullopt);
    EXPECT_FALSE(itemModel->canDropMimeData(ours.get(), Qt::CopyAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(shown->dropData(ours.get()));
    host.granted.editOfficePriceList = false;
    ScriptedAlertPresenter alerts;
    EXPECT_FALSE(packageModel->canDropMimeData(ours.get(), Qt::CopyAction, -1, -1, onCleaning));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->dropData(ours.get(), rowOf(31)));
    // Exactly one alert: hovering without the right is refused silently, and only the attempted
    // drop tells the user why.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3,30:12x2,31:11x5,31:12x2,31:13x2"));
}

TEST_F(PackageWritesTest, groupsAreMadeRenamedAndDeletedWhereTheyAreChosen)
{
    QWidget anchor;
    anchor.resize(200, 40);
    anchor.show();
    PriceListPackageGroupPickerPopoverController popover;
    PriceListPackageGroupTableViewController *groups =
        popover.priceListPackageGroupPickerViewController()->priceListPackageGroupTableViewController();
    popover.popInAttachedToCenterOfView(&anchor);
    CORVAN_TRY_COMPARE(groups->visibleItems().size(), qsizetype(2));
    ASSERT_TRUE(groups->addButton()->isVisible() && groups->addButton()->isEnabled());

    // The insert sheet proposes "New Group" every time it opens.
    auto *sheet = KRWindowController::sharedInstance<PriceListPackageGroupInsertPanelController>();
    follow(sheet);
    groups->addButton()->click();
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    // The first opening ends with a name of two spaces and Cancel. The sheet is a shared instance,
    // so what was left in the field would come back at the second opening if the name were not set
    // anew.
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("New Group"));
    sheet->setName(QStringLiteral("  "));
    EXPECT_FALSE(sheet->canAccept());
    EXPECT_TRUE(sheet->nameLabelColor().isValid());
    Screenshots::saveLightAndDark(sheet->window(), QStringLiteral("PriceListPackageGroupInsertPanel"));
    sheet->cancelButton()->click();
    CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
    groups->addButton()->click();
    CORVAN_TRY_VERIFY(sheet->window()->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("New Group"));
    // A name of nothing but spaces is refused, but spaces around a real name are stored as typed;
    // the query below compares the exact text, spaces included.
    sheet->setName(QStringLiteral(" Orthodontics "));
    sheet->acceptButton()->click();
    CORVAN_TRY_VERIFY(!sheet->window()->isVisible());
    CORVAN_TRY_COMPARE(groups->visibleItems().size(), qsizetype(3));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM price_list_package_group WHERE name = "
                                               "' Orthodontics '")),
              QStringLiteral("1"));

    // The name editor: typed, the name stays over a rename elsewhere.
    groups->selectItemsWithRowIDs({7}, false);
    groups->editButton()->click();
    PriceListPackageGroupEditorViewController *editor =
        groups->priceListPackageGroupEditorPopoverController()
            ->popoverPriceListPackageGroupEditorViewController();
    CORVAN_TRY_COMPARE(editor->nameField()->text(), QStringLiteral("Surgery"));
    emit editor->nameField()->textEdited(QStringLiteral("Oral surgery"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE price_list_package_group SET name = 'Surgery 2' WHERE row_id = 7")));
    // The rename elsewhere has to arrive before the field is checked, so that the typed name is
    // seen to stay over it and not just to be there first.
    CORVAN_TRY_VERIFY(editor->fetchedPriceListPackageGroup()->name == QStringLiteral("Surgery 2"));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Oral surgery"));
    Screenshots::saveLightAndDark(editor->view()->window(),
                                  QStringLiteral("PriceListPackageGroupEditorPopover"));
    editor->acceptButton()->click();
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT name FROM price_list_package_group WHERE row_id = 7")),
              QStringLiteral("Oral surgery"));

    // Deleting a group asks; its packages stay, without a group. (The
    // delete is guarded by the row as the list shows it: renamed.)
    ScriptedAlertPresenter alerts;
    CORVAN_TRY_VERIFY(groups->selectedPriceListPackageGroup()
                      && groups->selectedPriceListPackageGroup()->name == QStringLiteral("Oral surgery"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    groups->deleteButton()->click();
    // The first answer is Cancel, so Kit is still in group 7; the second click deletes the group
    // and Kit then shows "-".
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-,Kit/7"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    groups->deleteButton()->click();
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Delete Selection"));
    EXPECT_EQ(packages(), QStringLiteral("Cleaning/-,Kit/-"));
    EXPECT_EQ(packageItems(), QStringLiteral("30:11x3,30:12x2,31:11x5"));
    // Three groups less the deleted one: Hygiene and the one added through the sheet remain.
    CORVAN_TRY_COMPARE(groups->visibleItems().size(), qsizetype(2));

    // Without the right the buttons are off and a delete is refused.
    host.granted.editOfficePriceList = false;
    // Changing the host's rights does not tell the list, so the buttons are brought up to date by
    // hand. The delete below is called directly and must be refused by its own check, whatever the
    // buttons show.
    groups->updateButtons();
    EXPECT_FALSE(groups->addButton()->isEnabled());
    CorvanPriceListPackageGroup hygiene;
    hygiene.rowID = 8;
    QDError error;
    EXPECT_FALSE(groups->deletePriceListPackageGroup(hygiene, &error));
    EXPECT_TRUE(error.description().contains(QStringLiteral("sufficient privileges")));
    popover.closeWithReturnCode(KRPopoverController::Cancel);
}

TEST_F(PackageWritesTest, aPrintoutTakesTheShownPackagesOfTheGroupChosenInTheSelector)
{
    // With these two the order by name (Antibiotics, Bleaching, Cleaning, Kit) differs from the
    // order by row ID (33, 32, 31, 30), so the expected strings show which one a printout follows.
    // Groups 7 and 8 now both have packages.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "INSERT INTO price_list_package (row_id, name, price_list_package_group_id) OVERRIDING SYSTEM VALUE "
        "VALUES (32, 'Bleaching', 8), (33, 'Antibiotics', 7)")));
    std::unique_ptr<PriceListPackageTableViewController> list(create<PriceListPackageTableViewController>());
    list->view()->resize(520, 300);
    list->view()->show();
    CORVAN_TRY_COMPARE(list->visibleItems().size(), qsizetype(4));
    ASSERT_TRUE(list->printoutButton()->isVisible());
    // Print is offered while rows show, whatever is selected; a search that
    // hides every row takes it away.
    EXPECT_FALSE(list->selectedPriceListPackage());
    EXPECT_TRUE(list->printoutButton()->isEnabled());
    list->setPredicateSearchString(QStringLiteral("no such package"));
    CORVAN_TRY_VERIFY(!list->printoutButton()->isEnabled());
    list->setPredicateSearchString(QString());
    CORVAN_TRY_VERIFY(list->printoutButton()->isEnabled());
    const auto names = [](const QList<CorvanPriceListPackage> &packages) {
        QStringList names;
        for (const CorvanPriceListPackage &package : packages)
            names << package.name.value_or(QStringLiteral("-"));
        return names.join(QLatin1Char(','));
    };
    // Only the row ID is set, so the packages to print have to be picked by the group's ID and not
    // by its name.
    const auto group = [](qint32 rowID) {
        CorvanPriceListPackageGroup group;
        group.rowID = rowID;
        return group;
    };
    // Search and group work together: "K" leaves just Kit showing, as none of the other names
    // contains the letter, so group 7 prints Kit without Antibiotics. With "Kit" searched and
    // group 8 chosen, Bleaching is hidden and nothing is left to print.
    const struct
    {
        const char *name;
        QString search;
        std::optional<CorvanPriceListPackageGroup> group;
        const char *printed;
    } cases[] = {
        {"all groups, in the list's order, those without one too", QString(), std::nullopt,
         "Antibiotics,Bleaching,Cleaning,Kit"},
        {"a group without a row ID is all groups", QString(), CorvanPriceListPackageGroup(),
         "Antibiotics,Bleaching,Cleaning,Kit"},
        {"one group", QString(), group(7), "Antibiotics,Kit"},
        {"rows the search hides are left out", QStringLiteral("K"), group(7), "Kit"},
        {"a group none of whose packages shows", QStringLiteral("Kit"), group(8), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list->setPredicateSearchString(c.search);
        // The search takes effect when the list has been arranged again. Asking before that would
        // give the packages of the previous case's search.
        CORVAN_TRY_VERIFY(!list->isArranging());
        EXPECT_EQ(names(list->packagesToPrint(c.group)), QString::fromLatin1(c.printed));
    }
    list->setPredicateSearchString(QString());

    // The selector opens on "All Groups"; a group chosen names the button;
    // cancelling the picker keeps it; the none row returns to all groups.
    auto *selector = KRWindowController::sharedInstance<PriceListPackageGroupPrintSelectorPanelController>();
    follow(selector);
    selector->window();
    // The selector is a shared instance and may hold a group from an earlier use, so it is reset
    // before its opening state is checked.
    selector->resetPanel();
    EXPECT_EQ(selector->groupPickerButton()->text(), QStringLiteral("All Groups"));
    const QLabel *groupLabel = selector->window()->findChild<QLabel *>();
    ASSERT_NE(groupLabel, nullptr);
    EXPECT_EQ(groupLabel->text(), QStringLiteral("Group:"));
    selector->runSheetForWindow(list->view()->window(), {});
    CORVAN_TRY_VERIFY(selector->window()->isVisible());
    selector->groupPickerButton()->click();
    PriceListPackageGroupPickerViewController *picker =
        selector->priceListPackageGroupPickerPopoverController()->priceListPackageGroupPickerViewController();
    CORVAN_TRY_COMPARE(picker->priceListPackageGroupTableViewController()->visibleItems().size(),
                       qsizetype(2));
    ASSERT_TRUE(doubleClickListRow(picker->priceListPackageGroupTableViewController(), 8));
    CORVAN_TRY_COMPARE(selector->groupPickerButton()->text(), QStringLiteral("Hygiene"));
    Screenshots::saveLightAndDark(selector->window(),
                                  QStringLiteral("PriceListPackageGroupPrintSelectorPanel"));
    // Opened again with Hygiene chosen, so that cancelling has a choice to lose. The picker's view
    // is waited for each time, both on opening and on closing, before the next button is clicked.
    selector->groupPickerButton()->click();
    CORVAN_TRY_VERIFY(picker->view()->isVisible());
    picker->cancelButton()->click();
    CORVAN_TRY_VERIFY(!picker->view()->isVisible());
    EXPECT_EQ(selector->groupPickerButton()->text(), QStringLiteral("Hygiene"));
    selector->groupPickerButton()->click();
    CORVAN_TRY_VERIFY(picker->view()->isVisible());
    picker->selectNoneButton()->click();
    CORVAN_TRY_COMPARE(selector->groupPickerButton()->text(), QStringLiteral("All Groups"));
    selector->cancelButton()->click();
    CORVAN_TRY_VERIFY(!selector->window()->isVisible());
}

// A template that arrives while a sheet is up on the list's window opens the
// group selector on that sheet, not under it on the window.
TEST_F(PackageWritesTest, theGroupSelectorOpensOnTheInnermostSheetOfTheListsWindow)
{
    QWidget window;
    window.resize(520, 300);
    std::unique_ptr<PriceListPackageTableViewController> list(create<PriceListPackageTableViewController>());
    // Adding the list's view to the layout makes it a child of this window. The list's window is
    // then the one the dialog below is attached to.
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(list->view());
    window.show();
    CORVAN_TRY_VERIFY(!list->visibleItems().isEmpty());
    QDialog sheet(&window);
    // Window-modal and shown with show(), so it blocks its parent as a sheet does while the test
    // itself goes on running; exec() would not return until the dialog was closed.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("packages.rtf"));
    QFile written(file);
    // A minimal RTF file is enough to stand for a template that has arrived. It is closed before
    // use so that the text is written out to disk, and the temporary folder goes away with the
    // test.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("{\\rtf1 x}");
    written.close();
    auto *selector = KRWindowController::sharedInstance<PriceListPackageGroupPrintSelectorPanelController>();
    follow(selector);
    // Enters the printout at the point where the template file is already there, skipping its
    // choice. The selector comes up some time after this call returns, so its window is waited
    // for.
    list->printout()->continueWithFile(QUrl::fromLocalFile(file), QStringLiteral("en"),
                                       [](const QString &, const QString &) { return QString(); });
    CORVAN_TRY_VERIFY(selector->window()->isVisible());
    EXPECT_TRUE(selector->isSheet());
    // The dialog is the parent, not the window below it. Opened on the window, the selector would
    // lie under a window-modal dialog and could not be used.
    EXPECT_EQ(selector->window()->parentWidget(), &sheet);
    // The selector is shared and outlives this test, while the dialog it hangs on is a local
    // object, and Qt destroys child windows with their parent. It is therefore closed, and seen to
    // be hidden, before the dialog goes out of scope.
    selector->closeWithCode(0);
    CORVAN_TRY_VERIFY(!selector->window()->isVisible());
}
