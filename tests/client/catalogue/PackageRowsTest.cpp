// The package, package-item, package-summary and group rows against the test
// server: their texts, amounts and colours, and the lists that hold them
// following another workstation's change.

#include "CatalogueServerTest.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListItemPackageSummaryTableViewController_DataObject.h"
#include "catalogue/PriceListPackageGroupTableViewController.h"
#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListPackageTableViewController.h"
#include "database/QDTypedQuery.h"
#include "money/MoneyCalculator.h"
#include "uistrings/KRDataToString.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <memory>

namespace {

// The office's rates for the calculator while a test runs.
class PackageRowsTaxRates : public TaxRateDefaults
{
public:
    // Rates are whole percentages, 13 and not 0.13. They have to match the float_default rows of
    // the set-up, or the item rows and the package totals would disagree.
    Decimal tax1Rate() const override { return Decimal(13); }
    Decimal tax2Rate() const override { return Decimal(5); }
};

// Expected amounts go through the formatter and are not spelled out, so the tests do not depend on
// a currency sign or a separator.
QString money(const char *amount)
{
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(QString(), Decimal::fromString(QString::fromLatin1(amount)))
        .string();
}

// The parsed amount is dereferenced without a check, so pass just literals that are valid numbers.
Decimal dec(const char *amount)
{
    return *Decimal::fromString(QString::fromLatin1(amount));
}

// Read from the palette at each call, so it follows the palette in force when a row is checked.
QColor dimmed()
{
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

} // namespace

// Stores three packages chosen for their gaps. Kit (30) has a name, a group and two items; Empty
// (31) has a name but no group and no items; 32 has neither name nor group and holds one item with
// a negative charge, whose product and price list are nameless too. Tests that change rows can use
// the same IDs again because the database is renewed.
class PackageRowsTest : public CatalogueServerTest
{
protected:
    void SetUp() override
    {
        // Each test stores its own rows under fixed row IDs.
        renewDatabaseWhenUsed();
        CatalogueServerTest::SetUp();
        // Tax 1 at 13 % and tax 2 at 5 % in the database (the package totals
        // query) and in the calculator (the item rows), named as the office
        // names them.
        QString error;
        // The items cover the tax states: 11 has tax 1 on and tax 2 off, 12 has no tax 1 status
        // and tax 2 on, 13 has 1 and -1, which both charge. NULL and 0 are kept apart in
        // to_collect and duration as well, since the rows show different texts for them.
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO float_default (name, default_value) VALUES ('tax1Rate', 13), ('tax2Rate', 5);"
                "INSERT INTO string_default (name, default_value) VALUES ('tax1Name', 'GST'), ('tax2Name', "
                "'PST');"
                "INSERT INTO product (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Crown'), (2, "
                "'Bridge'), (3, NULL);"
                "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Main'), (2, NULL);"
                "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status, "
                "tax2_status,"
                " transaction_type, to_collect, duration, comment) OVERRIDING SYSTEM VALUE VALUES"
                " (11, 1, 1, 10.00, 1, 0, 2, 1, 90, 'Porcelain'),"
                " (12, 1, 2, 20.00, NULL, 1, NULL, 0, NULL, NULL),"
                " (13, 2, 3, -5.00, 1, -1, 2, NULL, 0, NULL);"
                "INSERT INTO price_list_package_group (row_id, name) OVERRIDING SYSTEM VALUE VALUES (7, "
                "'Surgery');"
                "INSERT INTO price_list_package (row_id, name, price_list_package_group_id) OVERRIDING "
                "SYSTEM VALUE"
                " VALUES (30, 'Kit', 7), (31, 'Empty', NULL), (32, NULL, NULL);"
                "INSERT INTO price_list_package_item (row_id, price_list_package_id, price_list_item_id, "
                "units)"
                " OVERRIDING SYSTEM VALUE VALUES (40, 30, 11, 3), (41, 30, 12, 2), (42, 32, 13, 1);"),
            &error))
            << error.toStdString();
        MoneyCalculator::sharedMoneyCalculator().setTaxRateDefaults(std::make_shared<PackageRowsTaxRates>());
    }

    void TearDown() override
    {
        // The calculator is shared by the whole process, so rates left in place would go on
        // pricing the rows of later tests.
        MoneyCalculator::sharedMoneyCalculator().setTaxRateDefaults(nullptr);
        CatalogueServerTest::TearDown();
    }
};

namespace {

// The package, package-item and group lists with their views, the items
// those of the kit (row 30).
struct PackageLists
{
    // The three controllers already exist here, as member initialisers run before the
    // constructor's body. The kit carries nothing but its row ID, which is enough for the item
    // list to load its rows.
    PackageLists()
    {
        packages->view();
        items->view();
        groups->view();
        CorvanPriceListPackage kit;
        kit.rowID = 30;
        items->setCurrentPriceListPackage(kit);
    }
    // The tests unpack this struct as packages, items, groups, by position, so the order of the
    // members has to stay as it is.
    std::unique_ptr<PriceListPackageTableViewController> packages {
        create<PriceListPackageTableViewController>()};
    std::unique_ptr<PriceListPackageItemTableViewController> items {
        create<PriceListPackageItemTableViewController>()};
    std::unique_ptr<PriceListPackageGroupTableViewController> groups {
        create<PriceListPackageGroupTableViewController>()};
};

} // namespace

TEST_F(PackageRowsTest, packageItemRowsPriceTheirItemsAndFillTheirLines)
{
    auto list = std::unique_ptr<PriceListPackageItemTableViewController>(
        create<PriceListPackageItemTableViewController>());
    list->view();
    CorvanPriceListPackage kit;
    kit.rowID = 30;
    list->setCurrentPriceListPackage(kit);
    CORVAN_TRY_COMPARE(list->items().size(), 2);

    struct Case
    {
        qint64 rowID;
        QString productName;
        QString priceListName;
        // Taxes are for one unit, the grand total for all units. An empty tax means the item has
        // no status for it, and zero means the tax is off.
        std::optional<Decimal> unitTax1, unitTax2, grandTotal;
        QString charges;
        QString comment;
        QStringList csv;
    };
    const QString type2 = LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
        QStringLiteral("CorvanStrings_TransactionType"), 2, QStringLiteral("en"));
    // Row 40: 10.00 x 13 % = 1.30, and (10.00 + 1.30) x 3 = 33.90. Row 41: 20.00 x 5 % = 1.00, and
    // (20.00 + 1.00) x 2 = 42.00. A zero tax gets no line in the charges but still fills its CSV
    // cell; a tax without a status leaves that cell empty, so the columns stay aligned.
    const QList<Case> cases {
        // 3 units at 10.00, tax 1 on at 13 %, tax 2 off: no tax 2 line.
        {40,
         "Crown",
         "Price List: Main",
         dec("1.30"),
         dec("0"),
         dec("33.90"),
         "Unit Charge: " + money("10.00") + "\nGST: " + money("1.30"),
         "1hr 30min\n" + type2 + "\noffice to collect\nPorcelain",
         {"KR40", "Crown", "Price List: Main", "Unit Charge: " + money("10.00"), "GST: " + money("1.30"),
          "PST: " + money("0.00"), "Units: 3", type2, "office to collect", "Porcelain"}},
        // No tax 1 status: no tax 1 amount and an empty tax 1 cell; no
        // comment: the lines fill from the bottom.
        {41,
         "Bridge",
         "Price List: Main",
         std::nullopt,
         dec("1.00"),
         dec("42.00"),
         "Unit Charge: " + money("20.00") + "\nPST: " + money("1.00"),
         "\nduration not set\nTransaction Type Unknown\noffice not to collect",
         {"KR41", "Bridge", "Price List: Main", "Unit Charge: " + money("20.00"), "", "PST: " + money("1.00"),
          "Units: 2", "Transaction Type Unknown", "office not to collect", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rowID);
        // Rows are found by row ID, so the test does not depend on how the list sorts them. A row
        // that is not found leaves the pointer empty and ends the test below.
        std::shared_ptr<PriceListPackageItemTableViewController_DataObject> row;
        for (const auto &each : list->items())
            if (each->rowID() == c.rowID)
                row = PriceListPackageItemTableViewController::cast(each);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->productName(), c.productName);
        EXPECT_EQ(row->priceListName(), c.priceListName);
        EXPECT_EQ(row->unitTax1(), c.unitTax1);
        EXPECT_EQ(row->unitTax2(), c.unitTax2);
        EXPECT_EQ(row->grandTotal(), c.grandTotal);
        EXPECT_EQ(row->multilineChargesString(), c.charges);
        EXPECT_EQ(row->multilineCommentString(), c.comment);
        // An invalid colour stands for the normal text colour; the dimmed one belongs to products
        // without a name.
        EXPECT_FALSE(row->productNameFontColor().isValid());
        EXPECT_EQ(*row->csvFriendlyStringData(), c.csv);
    }
    const auto crown = PriceListPackageItemTableViewController::cast(
        list->items().first()->rowID() == 40 ? list->items().first() : list->items().last());
    EXPECT_EQ(crown->multilineUnitsAndTotalString(), "Units: 3\nGrand Total: " + money("33.90"));
    EXPECT_EQ(crown->valueForKey(QStringLiteral("unaccentedProductName")), QVariant(QStringLiteral("Crown")));

    // The grand total under the list sums the rows shown: a search narrows
    // it, another workstation's units reach it, no row shown shows none.
    QLabel *total = list->grandTotalLabel();
    ASSERT_TRUE(total);
    // The steps run in turn on one list and build on each other. Both rows give 33.90 + 42.00 =
    // 75.90; the search leaves 33.90; four units make 11.30 x 4 = 45.20; the last step sets three
    // units again and must come back to 75.90, which also leaves the row as it was.
    const struct
    {
        const char *what;
        QString search;
        const char *sql;
        QString shown;
    } totals[] = {
        {"both rows", QString(), nullptr, "Grand Total: " + money("75.90")},
        {"the search finds the crown", QStringLiteral("Crown"), nullptr, "Grand Total: " + money("33.90")},
        {"four crowns elsewhere", QStringLiteral("Crown"),
         "UPDATE price_list_package_item SET units = 4 WHERE row_id = 40", "Grand Total: " + money("45.20")},
        {"nothing found", QStringLiteral("Inlay"), nullptr, QString()},
        {"search cleared", QString(), "UPDATE price_list_package_item SET units = 3 WHERE row_id = 40",
         "Grand Total: " + money("75.90")},
    };
    for (const auto &each : totals) {
        SCOPED_TRACE(each.what);
        // The statement runs before the search is set, and the wait comes after both, so a step
        // that changes the two is judged on their joint result.
        if (each.sql) {
            ASSERT_TRUE(database().exec(QString::fromLatin1(each.sql)));
        }
        list->setPredicateSearchString(each.search);
        CORVAN_TRY_COMPARE(total->text(), each.shown);
    }

    // The package of a product and a price list without names, negative
    // taxes that show their lines, a zero duration that shows "0min".
    CorvanPriceListPackage unnamed;
    unnamed.rowID = 32;
    list->setCurrentPriceListPackage(unnamed);
    // Waits for the new package's row by its ID, as the kit's rows may still be in the list just
    // after the switch.
    CORVAN_TRY_VERIFY(list->items().size() == 1 && list->items().first()->rowID() == 42);
    const auto nameless = PriceListPackageItemTableViewController::cast(list->items().first());
    EXPECT_EQ(nameless->productName(), QStringLiteral("name not set"));
    EXPECT_EQ(nameless->priceListName(), QStringLiteral("name not set"));
    EXPECT_EQ(nameless->productNameFontColor(), dimmed());
    // -5.00 x 13 % = -0.65 and -5.00 x 5 % = -0.25. A line is left out for a zero or missing tax,
    // not for one below zero.
    EXPECT_EQ(nameless->multilineChargesString(),
              "Unit Charge: " + money("-5.00") + "\nGST: " + money("-0.65") + "\nPST: " + money("-0.25"));
    // The first line is blank because the item has no comment and the four lines fill from the
    // bottom. A stored 0 gives "0min" where row 41's NULL gave "duration not set", and a NULL
    // to_collect reads differently from a 0.
    EXPECT_EQ(nameless->multilineCommentString(), "\n0min\n" + type2 + "\ncollection type not set");

    // A row without a result shows its fallbacks.
    PriceListPackageItemTableViewController_DataObject empty;
    EXPECT_EQ(empty.productName(), QStringLiteral("name not set"));
    // The amount is missing, not zero, while the label further down keeps its caption with nothing
    // after it.
    EXPECT_EQ(empty.grandTotal(), std::nullopt);
    EXPECT_EQ(empty.multilineCommentString(), std::nullopt);
    EXPECT_EQ(empty.grandTotalAttrString().string(), QStringLiteral("Grand Total: "));
}

TEST_F(PackageRowsTest, packageRowsShowGroupTotalAndTheirFallbacks)
{
    auto list =
        std::unique_ptr<PriceListPackageTableViewController>(create<PriceListPackageTableViewController>());
    list->view();
    CORVAN_TRY_COMPARE(list->items().size(), 3);
    // Looks the row up anew at each call and gives an empty pointer when the ID is not in the
    // list.
    const auto row = [&list](qint64 rowID) {
        for (const auto &each : list->items())
            if (each->rowID() == rowID)
                return PriceListPackageTableViewController::cast(each);
        return std::shared_ptr<PriceListPackageTableViewController_DataObject>();
    };
    struct Case
    {
        qint64 rowID;
        QString group;
        QString total;
        // Whether the package has a name and whether it has a total. Each one being false goes
        // with a dimmed colour.
        bool named, totalled;
    };
    // Kit: 3 x (10.00 + 1.30) + 2 x (20.00 + 0 + 1.00), the database's sum.
    const QList<Case> cases {{30, "Surgery", "Total: " + money("75.90"), true, true},
                             {31, "Select Grouping", "No charges found", true, false},
                             {32, "Select Grouping", "Total: " + money("-5.90"), false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rowID);
        const auto package = row(c.rowID);
        ASSERT_TRUE(package);
        EXPECT_EQ(package->priceListPackageGroupNameString(), c.group);
        EXPECT_EQ(package->grandTotalString(), c.total);
        EXPECT_EQ(package->nameFontColor(), c.named ? QColor() : dimmed());
        // Row 32 comes to 1 x (-5.00 - 0.65 - 0.25) = -5.90. A total below zero is still a total
        // and keeps the normal colour; Empty, with no items to sum, is the one that is dimmed.
        EXPECT_EQ(package->grandTotalFontColor(), c.totalled ? QColor() : dimmed());
        EXPECT_EQ(package->csvFriendlyStringData()->last(), c.total);
    }
    // The row hands out the missing name as missing, not as an empty text.
    EXPECT_EQ(row(32)->corvanPriceListPackageName(), std::nullopt);

    // The edit button shows on the selected row only, for a member with
    // the right; the group button follows the right alone.
    const auto kit = row(30);
    EXPECT_TRUE(kit->editButtonHidden());
    list->selectItemsWithRowIDs({30}, false);
    EXPECT_FALSE(kit->editButtonHidden());
    EXPECT_TRUE(kit->groupButtonEnabled());
    // No refresh follows, and the same row object is asked again, so a row has to look at the
    // right each time it is asked and must not keep an earlier answer.
    host.granted.editOfficePriceList = false;
    EXPECT_TRUE(kit->editButtonHidden());
    EXPECT_FALSE(kit->groupButtonEnabled());

    // The search reads the group's text and the total's.
    list->setPredicateSearchString(QStringLiteral("grouping"));
    // Rows 31 and 32 have no group and match through the "Select Grouping" they display, so the
    // search works on the shown text and not on stored names.
    CORVAN_TRY_VERIFY(list->controllerArrangedObjects().size() == 2);
    list->setPredicateSearchString(QStringLiteral("no charges"));
    CORVAN_TRY_VERIFY(list->controllerArrangedObjects().size() == 1
                      && list->controllerArrangedObjects().first()->rowID() == 31);
}

TEST_F(PackageRowsTest, hiddenPackagesStayOutByRowIDAndUnsavedOnesHideNothing)
{
    auto list =
        std::unique_ptr<PriceListPackageTableViewController>(create<PriceListPackageTableViewController>());
    list->view();
    // Just the row ID is filled in, since hiding goes by that. A package without one stands for a
    // package that has not been saved.
    const auto package = [](std::optional<qint64> rowID) {
        CorvanPriceListPackage each;
        each.rowID = rowID;
        return each;
    };
    // Sorted by row ID, so the comparison tells which rows are left and ignores the list's own
    // order.
    const auto shown = [&list] {
        QList<qint64> rowIDs;
        for (const auto &row : list->controllerArrangedObjects())
            rowIDs << row->rowID().value_or(0);
        std::sort(rowIDs.begin(), rowIDs.end());
        return rowIDs;
    };
    CORVAN_TRY_COMPARE(shown(), (QList<qint64> {30, 31, 32}));
    struct Case
    {
        const char *what;
        QList<CorvanPriceListPackage> hidden;
        QList<qint64> shown;
        // Whether a filter is set at all, which is not the same as whether a row is hidden.
        bool filtered;
    };
    // Applied in turn to the same list, so each case also undoes the last.
    const QList<Case> cases {
        {"two packages", {package(30), package(32)}, {31}, true},
        {"none", {}, {30, 31, 32}, false},
        {"one again", {package(31)}, {30, 32}, true},
        {"unsaved only", {package(std::nullopt), package(std::nullopt)}, {30, 31, 32}, false},
        {"unsaved beside a saved one", {package(std::nullopt), package(30)}, {31, 32}, true},
        {"a row no longer there", {package(99)}, {30, 31, 32}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        list->setPriceListPackagesToHide(c.hidden);
        EXPECT_EQ(list->priceListPackagesToHide().size(), c.hidden.size());
        // Two unsaved packages give no row ID to leave out, so no filter is set, though the list
        // of packages to hide keeps both. Row ID 99 does set one, even if it matches nothing.
        // Without this rule an unsaved package could turn into a filter on a missing ID and affect
        // rows it has nothing to do with.
        EXPECT_EQ(!list->auxiliaryPredicate().isNull(), c.filtered);
        CORVAN_TRY_COMPARE(shown(), c.shown);
    }
    // A search narrows what is left and never brings a hidden package back.
    list->setPriceListPackagesToHide({package(30)});
    list->setPredicateSearchString(QStringLiteral("grouping"));
    CORVAN_TRY_COMPARE(shown(), (QList<qint64> {31, 32}));
    list->setPredicateSearchString(QStringLiteral("surgery"));
    // Just Kit belongs to Surgery and Kit is hidden, so the result is empty: the search and the
    // hiding both have to let a row through.
    CORVAN_TRY_COMPARE(shown(), QList<qint64>());
}

TEST_F(PackageRowsTest, listsFollowAnotherWorkstationsChange)
{
    PackageLists lists;
    auto &[packages, items, groups] = lists;
    // These lists must have loaded before the update. Otherwise their first load could already
    // read the new values, and the test would pass without a list having followed anything.
    CORVAN_TRY_COMPARE(items->items().size(), 2);
    CORVAN_TRY_COMPARE(groups->items().size(), 1);

    // Four crowns instead of three: the item's and the package's totals.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE price_list_package_item SET units = 4 WHERE row_id = 40;"
                       "UPDATE price_list_package_group SET name = 'Implants' WHERE row_id = 7;")));
    // Searches the list at each call, so the wait also sees a row object that was put in place of
    // the old one.
    const auto crownTotal = [&items] {
        for (const auto &each : items->items())
            if (each->rowID() == 40)
                return PriceListPackageItemTableViewController::cast(each)->grandTotal();
        return std::optional<Decimal>();
    };
    // Four units at 10.00 + 1.30 make 45.20.
    EXPECT_EVENTUALLY_EQ(crownTotal(), std::optional(dec("45.20")));
    const auto kitText = [&packages] {
        for (const auto &each : packages->items())
            if (each->rowID() == 30) {
                const auto row = PriceListPackageTableViewController::cast(each);
                return row->priceListPackageGroupNameString() + QLatin1Char(' ') + row->grandTotalString();
            }
        return QString();
    };
    // 45.20 for the crowns and 42.00 for the bridges make 87.20. The group's name and the total
    // come from different tables, and putting both into one text waits until both changes have
    // arrived.
    EXPECT_EVENTUALLY_EQ(kitText(), "Implants Total: " + money("87.20"));
    EXPECT_EVENTUALLY_EQ(groups->items().first()->valueForKey(QStringLiteral("nameString")),
                         QVariant(QStringLiteral("Implants")));
}

// Names sort as people order them, in every list that shares the sort
// choices: case aside, digit runs by their number.
TEST_F(PackageRowsTest, namesSortAsPeopleOrderThemNotByCodeUnits)
{
    // Deleted from the items up to the groups, so no row is removed while another still names it.
    // The names are inserted out of order, so an unsorted list would fail. By code units they
    // would come as "Group 10,Group 9,Zeta,apple".
    ASSERT_TRUE(database().exec(QStringLiteral(
        "DELETE FROM price_list_package_item; DELETE FROM price_list_package; "
        "DELETE FROM price_list_package_group;"
        "INSERT INTO price_list_package_group (name) VALUES ('Zeta'), ('apple'), ('Group 10'), ('Group 9');"
        "INSERT INTO price_list_package (name) VALUES ('Zeta'), ('apple'), ('Package 10'), ('Package 9');")));
    auto packages =
        std::unique_ptr<PriceListPackageTableViewController>(create<PriceListPackageTableViewController>());
    auto groups = std::unique_ptr<PriceListPackageGroupTableViewController>(
        create<PriceListPackageGroupTableViewController>());
    packages->view();
    groups->view();
    const auto names = [](KRTableViewController &list, const char *key) {
        QStringList shown;
        for (const auto &row : list.controllerArrangedObjects())
            shown << row->valueForKey(QString::fromLatin1(key)).toString();
        return shown.join(QLatin1Char(','));
    };
    // The test chooses no sort itself, so it relies on the list starting with one.
    ASSERT_FALSE(packages->sortDescriptors().isEmpty());
    EXPECT_EVENTUALLY_EQ(names(*packages, "unaccentedCorvanPriceListPackageName"),
                         QStringLiteral("apple,Package 9,Package 10,Zeta"));
    EXPECT_EVENTUALLY_EQ(names(*groups, "nameString"), QStringLiteral("apple,Group 9,Group 10,Zeta"));
}

TEST_F(PackageRowsTest, summaryRowsNameThePackagesThatHoldAnItem)
{
    QDError error;
    // The query is run directly and its result handed to a row by hand, so no list takes part.
    // Item 13 is in package 32 alone, hence one result.
    const std::optional<QDResultList> results =
        source()
            .queriesInstance()
            ->summarizedPriceListPackageItemDataWithPriceListItemID(13)
            ->executeWithDefaultSessionUsingError(&error);
    ASSERT_TRUE(results && results->size() == 1) << error.toString().toStdString();
    PriceListItemPackageSummaryTableViewController_DataObject row;
    row.setDataResult(results->first());
    // The row ID is that of the package item, 42, and not that of the package, 32.
    EXPECT_EQ(row.rowID(), 42);
    EXPECT_EQ(row.packageName(), QStringLiteral("name not set"));
    EXPECT_EQ(row.unitsString(), QStringLiteral("Units: 1"));
    // A key path that starts with "self." has to lead to the same value as the plain call.
    EXPECT_EQ(row.valueForKeyPath(QStringLiteral("self.packageName")),
              QVariant(QStringLiteral("name not set")));

    PriceListItemPackageSummaryTableViewController_DataObject empty;
    EXPECT_EQ(empty.unitsString(), QStringLiteral("Units: "));
}

// A data layer of another server replaces the lists' queries there: rows
// changed after the switch show, the old server's results are gone.
TEST_F(PackageRowsTest, listsTakeTheirRowsFromAnotherServersDataLayer)
{
    PackageLists made;
    auto &[packages, items, groups] = made;
    // The order here is the one used to match each list with its entry in before, by index.
    const std::vector<KRTableViewController *> lists {packages.get(), items.get(), groups.get()};
    CORVAN_TRY_COMPARE(packages->items().size(), 3);
    CORVAN_TRY_COMPARE(items->items().size(), 2);
    CORVAN_TRY_COMPARE(groups->items().size(), 1);
    // Holding the old queries by shared pointer keeps them alive. A new query can then not be
    // given a freed one's address, so comparing the pointers below really tells old from new.
    std::vector<std::shared_ptr<QDQuery>> before;
    for (KRTableViewController *list : lists)
        before.push_back(list->viewQuery());

    QString error;
    // The new data layer still reads this test's database, as rows written through database() have
    // to show up in it; the other server exists in the published name alone.
    CorvanQueries *elsewhere = source().connectQueries(&error);
    ASSERT_TRUE(elsewhere) << error.toStdString();
    source().publish(elsewhere, nullptr, QStringLiteral("elsewhere.example:5434"));
    for (std::size_t each = 0; each < lists.size(); ++each) {
        ASSERT_TRUE(lists[each]->viewQuery()) << each;
        EXPECT_NE(lists[each]->viewQuery(), before[each]) << each;
    }
    // These changes come after the switch, so rows kept from the old results would give the wrong
    // counts: packages go from 3 to 4, the kit's items from 2 to 1 and groups from 1 to 2.
    ASSERT_TRUE(
        database().exec(QStringLiteral("INSERT INTO price_list_package_group (name) VALUES ('Hygiene');"
                                       "INSERT INTO price_list_package (name) VALUES ('Cleaning');"
                                       "DELETE FROM price_list_package_item WHERE row_id = 41;")));
    CORVAN_TRY_COMPARE(packages->items().size(), 4);
    CORVAN_TRY_COMPARE(items->items().size(), 1);
    CORVAN_TRY_COMPARE(groups->items().size(), 2);
}
