// The money that named queries compute on the server (price-list item taxes
// at the office's rates, package totals, quote totals) against the
// calculator on the same rows, to the cent, on the real server.

#include "FixedTaxRates.h"
#include "QueriesTest.h"

#include "money/MoneyCalculator.h"
#include "results/CorvanPatientQuoteViewDataResult.h"
#include "results/CorvanPriceListItemTableViewDataResult.h"
#include "results/CorvanSummarizedPriceListPackageDataResult.h"
#include "results/CorvanTaxInfoResult.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

namespace {

using Money = std::optional<Decimal>;

// Amounts whose taxes fall on half a cent at the rates below, either sign,
// then random ones.
const char *const HalfCentCharges[] = {"0.50",  "-0.50", "0.10",   "-0.10", "10.00", "-10.00",
                                       "10.05", "9.95",  "19.99",  "0.01",  "-0.01", "1.30",
                                       "0.30",  "2.00",  "200.00", "0.00"};
// With the sixteen fixed charges these give 416 items, ids 1 to 416. The tests compare the row
// counts they get back with these same constants, so the inserted data and the expectations change
// together.
constexpr int RandomItems = 400;
constexpr int Packages = 40;
constexpr int Quotes = 30;

// Used for the failure messages; an empty amount prints as NULL, so a missing value can be told
// from a zero.
QString sqlNumber(const Money &value)
{
    return value ? value->toString() : QStringLiteral("NULL");
}

class MoneySqlAgreementTest : public QueriesTest
{
protected:
    // Runs once for the suite, so the tests share these rows and change nothing but the office
    // rates. It hides the base function of the same name, which therefore has to be called
    // explicitly, before the first exec.
    static void SetUpTestSuite()
    {
        QueriesTest::SetUpTestSuite();
        // A fixed seed repeats the same data from run to run. Every draw below comes from this one
        // engine, so adding, removing or moving a draw changes all the data generated after it.
        std::mt19937 random(20261214);
        // Cents run from -20.00 to 2000.00, so negative charges occur among the random ones too.
        std::uniform_int_distribution<int> cents(-2000, 200000), status(0, 5), units(1, 9), pick(0, 9);
        const auto randomCents = [&] { return Decimal(cents(random)) * *Decimal::fromString(u"0.01"); };

        // Items: the half-cent charges, then random ones; tax statuses of 1,
        // 0 and null (which taxes nothing, as in every client total).
        QStringList items;
        const int fixed = int(std::size(HalfCentCharges));
        // Row ids are i + 1, so 0.50 is item 1 and -0.50 is item 2. The first test looks these two
        // up by id; keep them at the head of the list.
        for (int i = 0; i < fixed + RandomItems; ++i) {
            const Decimal charge = i < fixed ? dec(HalfCentCharges[i]) : randomCents();
            const auto statusText = [&] {
                // Of six equally likely draws, 0 gives NULL, 1 gives status 0, and 2 to 5 give
                // status 1, so about two thirds of the random statuses are taxed.
                const int s = status(random);
                return s == 0 ? QStringLiteral("NULL") : s == 1 ? QStringLiteral("0") : QStringLiteral("1");
            };
            // The fixed charges have both taxes on, so that no drawn status can switch off the
            // rounding cases.
            const QString tax1 = i < fixed ? QStringLiteral("1") : statusText();
            const QString tax2 = i < fixed ? QStringLiteral("1") : statusText();
            items.append(
                QStringLiteral("(%1, 1, %1, %2, %3, %4)").arg(i + 1).arg(charge.toString(), tax1, tax2));
        }
        // The product and the price list are inserted ahead of the items that refer to them.
        // OVERRIDING SYSTEM VALUE lets the statements choose identity values, which the tests rely
        // on to match rows.
        exec(QStringLiteral(
                 "INSERT INTO product (row_id, name) OVERRIDING SYSTEM VALUE"
                 " SELECT i, 'Product ' || i FROM generate_series(1, %1) i;"
                 "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Main');"
                 "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status,"
                 " tax2_status) OVERRIDING SYSTEM VALUE VALUES ")
                 .arg(fixed + RandomItems)
             + items.join(u','));

        // Packages of up to five items each, for some units.
        QStringList packages, packageItems;
        // The item range has to match the ids inserted above. The same item can be drawn twice for
        // one package; both rows then count towards its total.
        std::uniform_int_distribution<int> item(1, fixed + RandomItems), size(1, 5);
        for (int p = 1; p <= Packages; ++p) {
            packages.append(QStringLiteral("(%1, 'Package %1')").arg(p));
            // The size is drawn once, when the loop starts, and is at least 1, so no package is
            // empty.
            for (int k = size(random); k > 0; --k)
                packageItems.append(
                    QStringLiteral("(%1, %2, %3)").arg(p).arg(item(random)).arg(units(random)));
        }
        exec(QStringLiteral("INSERT INTO price_list_package (row_id, name) OVERRIDING SYSTEM VALUE VALUES ")
             + packages.join(u',')
             + QStringLiteral(
                 ";INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, "
                 "units) VALUES ")
             + packageItems.join(u','));

        // Quotes of one patient with charges at their own rates (null taxes
        // nothing) and unit rebates, the taxes on the rebated charge.
        const char *const rates[] = {"5", "9.975", "13", "14.975", "7", "0.5", "20", "0", nullptr, nullptr};
        QStringList quotes, charges;
        for (int q = 1; q <= Quotes; ++q) {
            quotes.append(QStringLiteral("(%1, 100)").arg(q));
            for (int k = size(random); k > 0; --k) {
                // k counts down to 1 and each quote has at least one charge, so quote 1 always
                // ends with this one: 0.50 at 5 % with no rebate, a tax of 0.025. The quote test
                // checks that it is there.
                const Decimal charge = q == 1 && k == 1 ? dec("0.50") : randomCents();
                const bool halfCent = q == 1 && k == 1;
                // About half of the other charges have no rebate. The rest get a tenth of a random
                // amount, rounded to cents when written: 12.34 gives 1.234, stored as 1.23. A
                // rebate may be negative or exceed its charge, so the taxed amount can have either
                // sign.
                const Decimal rebate = halfCent || pick(random) < 5 ? Decimal() : randomCents() * dec("0.1");
                // pick yields 0 to 9, one index for each of the ten rates; change its range along
                // with the array. The two null pointers become SQL NULL.
                const char *rate1 = q == 1 && k == 1 ? "5" : rates[pick(random)];
                const char *rate2 = rates[pick(random)];
                charges.append(QStringLiteral("(%1, %2, %3, %4, %5, %6)")
                                   .arg(q)
                                   .arg(charge.toString(), rebate.rounded(2).toString(),
                                        QString::fromLatin1(rate1 ? rate1 : "NULL"),
                                        QString::fromLatin1(rate2 ? rate2 : "NULL"))
                                   .arg(units(random)));
            }
        }
        exec(
            QStringLiteral("INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
                           " (100, 'Ada', 'Quote');"
                           "INSERT INTO quote (row_id, patient_id) OVERRIDING SYSTEM VALUE VALUES ")
            + quotes.join(u',')
            + QStringLiteral(
                ";INSERT INTO quote_charge (quote_id, unit_charge, unit_rebate, tax1_rate, tax2_rate, "
                "units) VALUES ")
            + charges.join(u','));
    }

    // Stores the office's rates and gives the calculator the rates the
    // server reads back, as the preferences will.
    static std::unique_ptr<ScopedTaxRates> useOfficeRates(const char *tax1, const char *tax2)
    {
        // Deleting first leaves one row per name however often the rates are changed.
        exec(QStringLiteral("DELETE FROM float_default WHERE name IN ('tax1Rate', 'tax2Rate');"
                            "INSERT INTO float_default (name, default_value) VALUES ('tax1Rate', %1), "
                            "('tax2Rate', %2);")
                 .arg(QString::fromLatin1(tax1), QString::fromLatin1(tax2)));
        const auto info = rows<CorvanTaxInfoResult>(queries().taxInfo());
        EXPECT_EQ(info.size(), 1);
        if (info.size() != 1)
            return nullptr;
        EXPECT_EQ(info[0]->tax1Rate, Money(dec(tax1)));
        EXPECT_EQ(info[0]->tax2Rate, Money(dec(tax2)));
        return std::make_unique<ScopedTaxRates>(info[0]->tax1Rate.value_or(Decimal()),
                                                info[0]->tax2Rate.value_or(Decimal()));
    }
};

// Pairs of tax 1 and tax 2 in percent, kept as text because they go both into the SQL and through
// dec(). The zero covers a tax that is set but adds nothing.
const char *const OfficeRates[][2] = {{"5", "9.975"}, {"13", "0"}, {"14.975", "7"}, {"0.5", "20"}};

TEST_F(MoneySqlAgreementTest, priceListItemTaxesAndTotalsAgree)
{
    const MoneyCalculator &m = MoneyCalculator::sharedMoneyCalculator();
    for (const auto &rates : OfficeRates) {
        const auto office = useOfficeRates(rates[0], rates[1]);
        ASSERT_TRUE(office);
        const auto items =
            rows<CorvanPriceListItemTableViewDataResult>(queries().priceListItemTableViewData());
        ASSERT_EQ(items.size(), int(std::size(HalfCentCharges)) + RandomItems);
        int mismatches = 0;
        for (const auto &row : items) {
            const CorvanPriceListItem &item = row->priceListItem;
            // The server writes 0.00 where the calculator has no tax at all.
            const Decimal tax1 = m.tax1AmountForPriceListItem(item).value_or(Decimal());
            const Decimal tax2 = m.tax2AmountForPriceListItem(item).value_or(Decimal());
            // The taxes are compared with a value, so a NULL tax from the server is a mismatch
            // even where the calculator has none. The totals are compared as optionals: an empty
            // one agrees only with another empty one.
            if (row->tax1 != Money(tax1) || row->tax2 != Money(tax2)
                || row->totalCharge != m.totalAmountForPriceListItem(item)) {
                // Ten rows are printed for each pair of rates, but all mismatches are counted, and
                // the check after the loop reports the number.
                if (++mismatches <= 10)
                    ADD_FAILURE() << "rates " << rates[0] << " and " << rates[1] << ", charge "
                                  << qPrintable(sqlNumber(item.unitCharge)) << " (statuses "
                                  << item.tax1Status.value_or(-1) << ", " << item.tax2Status.value_or(-1)
                                  << "): server " << qPrintable(sqlNumber(row->tax1)) << " + "
                                  << qPrintable(sqlNumber(row->tax2)) << " = "
                                  << qPrintable(sqlNumber(row->totalCharge)) << ", calculator "
                                  << qPrintable(tax1.toString()) << " + " << qPrintable(tax2.toString())
                                  << " = " << qPrintable(sqlNumber(m.totalAmountForPriceListItem(item)));
            }
        }
        EXPECT_EQ(mismatches, 0) << "rates " << rates[0] << " and " << rates[1];
    }

    // Half a cent goes away from zero on both sides: 0.50 and -0.50 at 5 %.
    const auto office = useOfficeRates("5", "9.975");
    // Keyed by row id, so the lookups don't depend on the order in which the query returns its
    // rows.
    QHash<qint32, std::shared_ptr<CorvanPriceListItemTableViewDataResult>> byRow;
    for (const auto &row :
         rows<CorvanPriceListItemTableViewDataResult>(queries().priceListItemTableViewData()))
        byRow.insert(row->priceListItem.rowID.value_or(0), row);
    // Checked first because operator[] on a missing key would insert a null pointer, which the
    // next lines would dereference.
    ASSERT_TRUE(byRow.contains(1) && byRow.contains(2));
    // 0.50 at 5 % is 0.025, hence 0.03. Literal amounts catch a rounding error that both sides
    // share, which the comparison above would let through.
    EXPECT_EQ(byRow[1]->tax1, Money(dec("0.03")));
    EXPECT_EQ(byRow[2]->tax1, Money(dec("-0.03")));
    EXPECT_EQ(m.tax1AmountForPriceListItem(byRow[1]->priceListItem), Money(dec("0.03")));
    EXPECT_EQ(m.tax1AmountForPriceListItem(byRow[2]->priceListItem), Money(dec("-0.03")));
}

TEST_F(MoneySqlAgreementTest, packageTotalsAgreeWithTheirItemsTotals)
{
    const MoneyCalculator &m = MoneyCalculator::sharedMoneyCalculator();
    for (const auto &rates : OfficeRates) {
        const auto office = useOfficeRates(rates[0], rates[1]);
        ASSERT_TRUE(office);
        // Each package item's total as its row shows it: the item's unit
        // charge and unit taxes, times the units.
        QHash<qint32, CorvanPriceListItem> items;
        for (const auto &row :
             rows<CorvanPriceListItemTableViewDataResult>(queries().priceListItemTableViewData()))
            items.insert(row->priceListItem.rowID.value_or(0), row->priceListItem);
        QHash<qint32, Decimal> expected;
        // One text value carries the whole table, as package:item:units entries separated by
        // commas.
        const QString contents = scalar(QStringLiteral(
            "SELECT string_agg(price_list_package_id || ':' || price_list_item_id || ':' || units, ',') "
            "FROM price_list_package_item"));
        for (const QString &entry : contents.split(u',')) {
            const QStringList parts = entry.split(u':');
            ASSERT_EQ(parts.size(), 3);
            const CorvanPriceListItem &item = items[parts[1].toInt()];
            // The taxes go in already rounded per unit. Three units of 0.50 at 5 % carry 3 × 0.03
            // = 0.09 of tax 1, where taxing 1.50 at once would give 0.075, or 0.08.
            const Money total = m.totalAmountValueForUnitChargeUnitTax1Amount(
                item.unitCharge, m.tax1AmountForPriceListItem(item), m.tax2AmountForPriceListItem(item),
                parts[2].toInt());
            ASSERT_TRUE(total);
            // operator[] starts a package at a zero Decimal the first time its id appears.
            expected[parts[0].toInt()] += *total;
        }
        const auto packages =
            rows<CorvanSummarizedPriceListPackageDataResult>(queries().summarizedPriceListPackageData());
        ASSERT_EQ(packages.size(), Packages);
        for (const auto &package : packages) {
            const qint32 id = package->priceListPackage.rowID.value_or(0);
            EXPECT_EQ(package->grandTotal, Money(expected.value(id)))
                << "package " << id << " at " << rates[0] << " and " << rates[1] << ": server "
                << qPrintable(sqlNumber(package->grandTotal)) << ", calculator "
                << qPrintable(expected.value(id).toString());
        }
    }
}

// No office rates are set here, since each charge carries its own two rates.
TEST_F(MoneySqlAgreementTest, quoteTotalsAgreeWithTheirChargesTotals)
{
    const MoneyCalculator &m = MoneyCalculator::sharedMoneyCalculator();
    QHash<qint32, Decimal> expected;
    // concat_ws skips NULL arguments, which would shift the later fields, so a missing rate is
    // written as '-' to keep six parts. The charge and rebate need no such mark, as the fixture
    // always fills them.
    const QString charges = scalar(QStringLiteral(
        "SELECT string_agg(concat_ws(':', quote_id, unit_charge, unit_rebate, coalesce(tax1_rate::text, '-'),"
        " coalesce(tax2_rate::text, '-'), units), ',') FROM quote_charge"));
    const auto number = [](const QString &text) {
        return text == u"-" ? Money() : Decimal::fromString(text);
    };
    bool halfCentSeen = false;
    for (const QString &entry : charges.split(u',')) {
        const QStringList p = entry.split(u':');
        ASSERT_EQ(p.size(), 6) << qPrintable(entry);
        // The argument order differs from the text: the rebate is third in the entry but goes last
        // in the call.
        const Money total = m.totalAmountValueForUnitChargeUnitRebate(
            number(p[1]), number(p[3]), number(p[4]), p[5].toInt(), number(p[2]));
        ASSERT_TRUE(total);
        expected[p[0].toInt()] += *total;
        // Compares text, so it depends on how the server prints the stored numbers: the rebate as
        // 0.00, the rate as a bare 5.
        halfCentSeen = halfCentSeen || (p[1] == u"0.50" && p[3] == u"5" && p[2] == u"0.00");
    }
    EXPECT_TRUE(halfCentSeen) << "0.50 at 5 % among the charges";
    // All quotes belong to patient 100, so this one query has to return every one of them.
    const auto quotes =
        rows<CorvanPatientQuoteViewDataResult>(queries().patientQuoteViewDataWithPatientID(100));
    ASSERT_EQ(quotes.size(), Quotes);
    for (const auto &quote : quotes) {
        const qint32 id = quote->quote.rowID.value_or(0);
        EXPECT_EQ(quote->grandTotal, Money(expected.value(id)))
            << "quote " << id << ": server " << qPrintable(sqlNumber(quote->grandTotal)) << ", calculator "
            << qPrintable(expected.value(id).toString());
    }
}

} // namespace
