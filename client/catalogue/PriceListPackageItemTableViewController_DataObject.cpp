/*
 * Turns one joined query result for a package item into the amounts, texts and colours of a list
 * row. The accessors read the current result and answer with a placeholder text or no value when
 * it, or the field they need, is missing. Amounts run from the price-list item through
 * MoneyCalculator, then through KRDataToString into labelled texts, which the multiline methods
 * stack. Nothing computed is kept here, so a changed result or language shows up on the next call.
 * valueForKey offers the same values by name, and csvFriendlyStringData lines a selection of them
 * up for export.
 */
#include "catalogue/PriceListPackageItemTableViewController_DataObject.h"

#include "catalogue/CatalogueRowTexts.h"
#include "money/MoneyCalculator.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"
#include <QHash>

#include <functional>

using namespace CatalogueRowTexts;

namespace {

// Unset units stay unset instead of becoming 0, so the formatter can tell "no units" from "zero
// units".
std::optional<Decimal> decimalUnits(const std::optional<qint32> &units)
{
    return units ? std::optional(Decimal(qint64(*units))) : std::nullopt;
}

// No amount becomes an invalid QVariant, which is distinct from a Decimal of 0. Amounts leave as
// Decimal, not as formatted text.
QVariant decimalValue(const std::optional<Decimal> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

std::optional<qint64> PriceListPackageItemTableViewController_DataObject::rowIDForResult(
    const CorvanSummarizedPriceListPackageItemDataResult &result)
{
    // The package item's row, not the price-list item's: one item may stand
    // in several packages.
    if (result.priceListPackageItem.rowID)
        return *result.priceListPackageItem.rowID;
    // A result without a package item row ID yields none; there is no fallback to the price-list
    // item's ID.
    return std::nullopt;
}

// Hands out a copy, so a caller that changes it doesn't change the row's result.
std::optional<CorvanPriceListItem>
PriceListPackageItemTableViewController_DataObject::corvanPriceListItem() const
{
    return result() ? std::optional(result()->priceListItem) : std::nullopt;
}

std::optional<CorvanPriceListPackageItem>
PriceListPackageItemTableViewController_DataObject::corvanPriceListPackageItem() const
{
    return result() ? std::optional(result()->priceListPackageItem) : std::nullopt;
}

// A missing result and an unset name give the same placeholder, which carries no label. A name
// that is set but empty isn't replaced: the label then stands alone.
QString PriceListPackageItemTableViewController_DataObject::priceListName() const
{
    if (!result() || !result()->priceList.name)
        return text("nameNotSet");
    return prefix("priceListLabel") + *result()->priceList.name;
}

// Built from the displayed text, so the label, or the placeholder of an unnamed list, is part of
// what is returned.
std::optional<QString> PriceListPackageItemTableViewController_DataObject::unaccentedPriceListName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(priceListName());
}

QString PriceListPackageItemTableViewController_DataObject::productName() const
{
    if (!result() || !result()->product.name)
        return text("nameNotSet");
    return *result()->product.name;
}

std::optional<QString> PriceListPackageItemTableViewController_DataObject::unaccentedProductName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(productName());
}

// Only an unset duration gives the placeholder; a duration of 0 is set and goes to the formatter.
// If the formatter has no text for the value, the line is empty.
QString PriceListPackageItemTableViewController_DataObject::durationString() const
{
    const std::optional<CorvanPriceListItem> item = corvanPriceListItem();
    if (!item || !item->duration)
        return text("durationNotSet");
    return KRDataToString::stringFromDurationInMinutes(
               *item->duration, false, LocalizedStrings::sharedInstance()->currentLanguageCode())
        .value_or(QString());
}

std::optional<Decimal> PriceListPackageItemTableViewController_DataObject::unitCharge() const
{
    return result() ? result()->priceListItem.unitCharge : std::nullopt;
}

// Worked out from the price-list item on each call. The package item's units play no part, so this
// is the tax on a single unit.
std::optional<Decimal> PriceListPackageItemTableViewController_DataObject::unitTax1() const
{
    if (!result())
        return std::nullopt;
    return MoneyCalculator::sharedMoneyCalculator().tax1AmountForPriceListItem(result()->priceListItem);
}

std::optional<Decimal> PriceListPackageItemTableViewController_DataObject::unitTax2() const
{
    if (!result())
        return std::nullopt;
    return MoneyCalculator::sharedMoneyCalculator().tax2AmountForPriceListItem(result()->priceListItem);
}

// The same calculation as grandTotal with the count fixed at 1, so it doesn't depend on the
// package item's units. Missing charges or taxes are passed on as missing, and the calculator
// decides what they mean.
std::optional<Decimal> PriceListPackageItemTableViewController_DataObject::unitTotalAmount() const
{
    return MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitTax1Amount(
        unitCharge(), unitTax1(), unitTax2(), 1);
}

std::optional<qint32> PriceListPackageItemTableViewController_DataObject::units() const
{
    return result() ? result()->priceListPackageItem.units : std::nullopt;
}

// Units that aren't set give no total, while units of 0 still go to the calculator. For an item
// with 3 units the call differs from unitTotalAmount only in passing 3 instead of 1.
std::optional<Decimal> PriceListPackageItemTableViewController_DataObject::grandTotal() const
{
    const std::optional<qint32> count = units();
    if (!count)
        return std::nullopt;
    return MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitTax1Amount(
        unitCharge(), unitTax1(), unitTax2(), *count);
}

AttributedString PriceListPackageItemTableViewController_DataObject::unitChargeAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix("unitChargeLabel"), unitCharge());
}

// Gives no text at all without an amount, so callers can leave the line out. An amount of 0 does
// give a text; dropping it is up to the caller, as multilineChargesAttrString does. A name such as
// "VAT" becomes the prefix "VAT: ".
std::optional<AttributedString>
PriceListPackageItemTableViewController_DataObject::taxAttrString(const std::optional<Decimal> &amount,
                                                                  const std::optional<QString> &taxName) const
{
    if (!amount)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        QStringLiteral("%1: ").arg(taxName.value_or(QString())), amount);
}

std::optional<AttributedString> PriceListPackageItemTableViewController_DataObject::tax1AttrString() const
{
    // The office's tax name as the query reads it from the defaults.
    return taxAttrString(unitTax1(), result() && result()->tax1Name ? result()->tax1Name
                                                                    : std::optional(text("tax1Name")));
}

// Same order of choice as for the first tax: the name in the result wins, and the localized text
// stands in when the result or its name is missing.
std::optional<AttributedString> PriceListPackageItemTableViewController_DataObject::tax2AttrString() const
{
    return taxAttrString(unitTax2(), result() && result()->tax2Name ? result()->tax2Name
                                                                    : std::optional(text("tax2Name")));
}

AttributedString PriceListPackageItemTableViewController_DataObject::unitTotalAmountAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix("total"), unitTotalAmount());
}

AttributedString PriceListPackageItemTableViewController_DataObject::unitsAttrString() const
{
    return KRDataToString::sharedInstance().unitsStringWithPrefix(prefix("units"), decimalUnits(units()));
}

AttributedString PriceListPackageItemTableViewController_DataObject::grandTotalAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix("grandTotalLabel"), grandTotal());
}

QString PriceListPackageItemTableViewController_DataObject::transactionTypeString() const
{
    const std::optional<CorvanPriceListItem> item = corvanPriceListItem();
    if (!item || !item->transactionType)
        return text("transactionTypeUnknown");
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // The stored number is the key into the string table, looked up in the language current at the
    // time of the call, so the row's data needn't change when the language does.
    return strings->stringForCorvanStringKey(QStringLiteral("CorvanStrings_TransactionType"),
                                             *item->transactionType, strings->currentLanguageCode());
}

QString PriceListPackageItemTableViewController_DataObject::toCollectString() const
{
    const std::optional<CorvanPriceListItem> item = corvanPriceListItem();
    if (!item || !item->toCollect)
        return text("collectionTypeNotSet");
    // Any value other than 0 counts as collected by the office: 1 and -1 read alike. Only an unset
    // value gets the "not set" text above.
    return text(*item->toCollect != 0 ? "officeToCollect" : "officeNotToCollect");
}

std::optional<QString> PriceListPackageItemTableViewController_DataObject::commentString() const
{
    return result() ? result()->priceListItem.comment : std::nullopt;
}

AttributedString PriceListPackageItemTableViewController_DataObject::multilineChargesAttrString() const
{
    AttributedString lines = unitChargeAttrString();
    // A tax of 0 shows no line; a negative one does.
    const auto addTax = [&lines](const std::optional<AttributedString> &line,
                                 const std::optional<Decimal> &amount) {
        // Tests the amount itself, not its formatted text. With a first tax of 2.50 and a second
        // of 0, the result has two lines: the charge and the first tax.
        if (line && amount && *amount != Decimal(0)) {
            lines.append(QStringLiteral("\n"));
            lines.append(*line);
        }
    };
    addTax(tax1AttrString(), unitTax1());
    addTax(tax2AttrString(), unitTax2());
    return lines;
}

// Always two lines, units above the total, even when the units aren't set: the formatters then
// receive no value but the line break stays.
AttributedString PriceListPackageItemTableViewController_DataObject::multilineUnitsAndTotalAttrString() const
{
    AttributedString lines = unitsAttrString();
    lines.append(QStringLiteral("\n"));
    lines.append(grandTotalAttrString());
    return lines;
}

std::optional<QString> PriceListPackageItemTableViewController_DataObject::multilineCommentString() const
{
    if (!result())
        return std::nullopt;
    // These three lines are there whenever there is a result, since each method falls back to a
    // placeholder. Without a comment the list has 3 entries and one blank goes on top; with one it
    // has 4 and none is added. A comment that is set but empty still takes the bottom row, and one
    // with line breaks of its own counts as one entry, so the text can run past four rows.
    QStringList lines {durationString(), transactionTypeString(), toCollectString()};
    if (const std::optional<QString> comment = commentString())
        lines << *comment;
    // The lines fill four rows from the bottom.
    while (lines.size() < 4)
        lines.prepend(QString());
    return lines.join(QLatin1Char('\n'));
}

// Uses the same test as productName, so the colour changes exactly when the placeholder is shown.
QColor PriceListPackageItemTableViewController_DataObject::productNameFontColor() const
{
    return dimmedUnless(result() && result()->product.name);
}

// The button shows only when both hold: the row is selected and the user may edit the price list.
bool PriceListPackageItemTableViewController_DataObject::editButtonHidden() const
{
    return !(isSelected() && canEditOfficePriceList());
}

QVariant PriceListPackageItemTableViewController_DataObject::valueForKey(const QString &key) const
{
    // Built once, on the first call, and shared by all rows. The functions therefore take the row
    // as an argument; capturing this would tie the table to the row that happened to build it. The
    // keys are plain strings, so renaming a method doesn't rename its key.
    static const QHash<QString,
                       std::function<QVariant(const PriceListPackageItemTableViewController_DataObject &)>>
        values {
            {QStringLiteral("priceListName"), [](const auto &row) { return QVariant(row.priceListName()); }},
            {QStringLiteral("unaccentedPriceListName"),
             [](const auto &row) { return textValue(row.unaccentedPriceListName()); }},
            {QStringLiteral("productName"), [](const auto &row) { return QVariant(row.productName()); }},
            {QStringLiteral("unaccentedProductName"),
             [](const auto &row) { return textValue(row.unaccentedProductName()); }},
            {QStringLiteral("durationString"),
             [](const auto &row) { return QVariant(row.durationString()); }},
            {QStringLiteral("unitCharge"), [](const auto &row) { return decimalValue(row.unitCharge()); }},
            {QStringLiteral("unitTax1"), [](const auto &row) { return decimalValue(row.unitTax1()); }},
            {QStringLiteral("unitTax2"), [](const auto &row) { return decimalValue(row.unitTax2()); }},
            {QStringLiteral("unitTotalAmount"),
             [](const auto &row) { return decimalValue(row.unitTotalAmount()); }},
            {QStringLiteral("units"),
             [](const auto &row) { return row.units() ? QVariant(*row.units()) : QVariant(); }},
            {QStringLiteral("grandTotal"), [](const auto &row) { return decimalValue(row.grandTotal()); }},
            {QStringLiteral("transactionTypeString"),
             [](const auto &row) { return QVariant(row.transactionTypeString()); }},
            {QStringLiteral("toCollectString"),
             [](const auto &row) { return QVariant(row.toCollectString()); }},
            {QStringLiteral("commentString"), [](const auto &row) { return textValue(row.commentString()); }},
            {QStringLiteral("multilineChargesString"),
             [](const auto &row) { return QVariant(row.multilineChargesString()); }},
            {QStringLiteral("multilineUnitsAndTotalString"),
             [](const auto &row) { return QVariant(row.multilineUnitsAndTotalString()); }},
            {QStringLiteral("multilineCommentString"),
             [](const auto &row) { return textValue(row.multilineCommentString()); }},
            {QStringLiteral("productNameFontColor"),
             [](const auto &row) { return colorValue(row.productNameFontColor()); }},
            {QStringLiteral("editButtonHidden"),
             [](const auto &row) { return QVariant(row.editButtonHidden()); }},
        };
    const auto found = values.constFind(key);
    // Keys listed here win over the base class, which answers only for the rest.
    if (found != values.constEnd())
        return (*found)(*this);
    return KRDataObjectOf::valueForKey(key);
}

std::optional<QStringList> PriceListPackageItemTableViewController_DataObject::csvFriendlyStringData() const
{
    // A missing tax becomes an empty field rather than being left out, so the fields after it keep
    // their positions.
    const auto plain = [](const std::optional<AttributedString> &text) {
        return text ? text->string() : QString();
    };
    // Ten fields in a fixed order. The money and units fields carry their labels, as in the list,
    // and a tax of 0 is exported although multilineChargesAttrString hides it. Duration and totals
    // aren't included.
    return QStringList {prefixedRowIDString().value_or(QString()),
                        productName(),
                        priceListName(),
                        unitChargeAttrString().string(),
                        plain(tax1AttrString()),
                        plain(tax2AttrString()),
                        unitsAttrString().string(),
                        transactionTypeString(),
                        toCollectString(),
                        commentString().value_or(QString())};
}
