/*
 * Turns the values of one charge into the texts, amounts and flags that charge lists show. Each
 * result is worked out from the current record when it is asked for and is not kept here, so a
 * changed record shows at the next read. The total feeds the styled texts, several plain texts are
 * derived from the styled ones, and valueForKey hands the results to table columns by name.
 */
#include "quotes/QuoteChargeRow.h"

#include "media/MetablobDataObject.h"
#include "money/DecimalAdditions.h"
#include "money/MoneyCalculator.h"
#include "quotes/QuoteScreensHost.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QHash>
#include <QStringList>

#include <functional>

QuoteChargeRow::QuoteChargeRow() = default;

QuoteChargeRow::~QuoteChargeRow() = default;

QString QuoteChargeRow::taxName(int tax) const
{
    return QuoteScreensHost::shared().taxName(tax);
}

// Unset units stay unset here, while totalAmount counts them as 0. The values are passed by
// position, so their order must match the members of Money.
QuoteChargeRow::Money QuoteChargeRow::chargeMoney() const
{
    const CorvanQuoteCharge &charge = values();
    return Money {charge.unitCharge, charge.tax1Rate, charge.tax2Rate,
                  charge.units ? std::optional<qint64>(*charge.units) : std::nullopt, charge.transactionType};
}

// With a unit charge of 10, a rebate of 2, no taxes and 3 units the total is (10 - 2) x 3 = 24.
// Unset units and units of -2 both enter the calculation as 0.
std::optional<Decimal> QuoteChargeRow::totalAmount() const
{
    const CorvanQuoteCharge &charge = values();
    // A stored charge of negative units (written elsewhere) counts none, as
    // the calculator refuses them.
    const std::optional<Decimal> total =
        MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitRebate(
            charge.unitCharge, charge.tax1Rate, charge.tax2Rate, std::max(charge.units.value_or(0), 0),
            charge.unitRebate);
    // An entry row has a total from the start, so its total line does not come and go while the
    // unit charge is still empty.
    if (isEntryRow())
        return total.value_or(Decimal(0));
    return total;
}

std::optional<AttributedString> QuoteChargeRow::unitRebateAttrString() const
{
    // A rebate of 0 is treated like an unset one and gives no text.
    const std::optional<Decimal> &rebate = values().unitRebate;
    if (!rebate || *rebate == Decimal(0))
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefixed(text("unitRebateLabel")), rebate);
}

std::optional<AttributedString> QuoteChargeRow::totalAmountAttrString() const
{
    // Only a stored row can end without a text here, because totalAmount gives an entry row at
    // least 0.
    const std::optional<Decimal> total = totalAmount();
    if (!total)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        prefixed(text(isEntryRow() ? "total" : "totalCharge")), total);
}

// The collection state serves as the label of the amount, so one line tells both how much and
// whether the office collects it.
std::optional<AttributedString> QuoteChargeRow::totalAmountCollectionTypeAttrString() const
{
    const std::optional<Decimal> total = totalAmount();
    if (!total)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefixed(toCollectString()), total);
}

std::optional<QString> QuoteChargeRow::totalAmountCollectionTypeString() const
{
    return plainText(totalAmountCollectionTypeAttrString());
}

QString QuoteChargeRow::durationString() const
{
    // Only an unset duration reads as not set; a stored 0 is a value and is formatted as one.
    const std::optional<qint32> &duration = values().duration;
    if (!duration)
        return text("durationNotSet");
    return KRDataToString::stringFromDurationInMinutes(qint64(*duration), false, language())
        .value_or(QString());
}

QString QuoteChargeRow::toCollectString() const
{
    // Three states are told apart here: unset, 0 and anything else. isToCollect knows only two and
    // counts unset as not to collect.
    const std::optional<qint32> &flag = values().toCollect;
    if (!flag)
        return text("collectionTypeNotSet");
    return text(*flag != 0 ? "officeToCollect" : "officeNotToCollect");
}

std::optional<AttributedString> QuoteChargeRow::multilineUnitsAndTotalAttrString() const
{
    // The units line is there in every case; a stored charge without a unit charge gets that line
    // alone.
    QList<AttributedString> lines {unitsString()};
    if (const auto total = totalAmountAttrString())
        lines << *total;
    return AttributedString::joinedLines(lines);
}

std::optional<QString> QuoteChargeRow::multilineUnitsAndTotalString() const
{
    return plainText(multilineUnitsAndTotalAttrString());
}

std::optional<QString> QuoteChargeRow::multilineCommentString() const
{
    // The first two entries are always present, so the loop below adds at most one blank: without
    // a comment the block is a blank line, the collection text and the type text. The loop counts
    // entries, so a comment with line breaks of its own makes the block taller.
    QStringList lines {toCollectString(), transactionTypeString()};
    if (const std::optional<QString> &comment = values().comment)
        lines << *comment;
    // Three lines, aligned to the bottom.
    while (lines.size() < 3)
        lines.prepend(QString());
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> QuoteChargeRow::productName() const
{
    const std::optional<CorvanProduct> record = product();
    if (record && record->name && !record->name->isEmpty())
        return record->name;
    // An entry row gets a placeholder as its name, so a caller that must know whether a real name
    // exists has to ask productNameIsMissing instead.
    if (isEntryRow())
        return text("nameNotSet");
    return std::nullopt;
}

// Gives an empty string, not an absent value, when there is no name. For an entry row without a
// product it is the placeholder that gets converted.
QString QuoteChargeRow::unaccentedProductName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(productName().value_or(QString()))
        .value_or(QString());
}

bool QuoteChargeRow::productNameIsMissing() const
{
    const std::optional<CorvanProduct> record = product();
    return !record || !record->name || record->name->isEmpty();
}

bool QuoteChargeRow::editButtonHidden() const
{
    // The permission is asked at each call, so a change of rights takes effect at the next read.
    return !(isSelected() && QuoteScreensHost::shared().mayModifyBilling());
}

QVariant QuoteChargeRow::valueForKey(const QString &key) const
{
    using Getter = std::function<QVariant(const QuoteChargeRow &)>;
    // Built once, at the first call, and shared by all rows; that is why the getters take the row
    // as a parameter and capture nothing. The keys must match the strings used in column
    // definitions, such as multilineChargesString.
    static const QHash<QString, Getter> getters {
        {QStringLiteral("productName"), [](const QuoteChargeRow &r) { return textValue(r.productName()); }},
        {QStringLiteral("unaccentedProductName"),
         [](const QuoteChargeRow &r) { return QVariant(r.unaccentedProductName()); }},
        {QStringLiteral("multilineChargesString"),
         [](const QuoteChargeRow &r) { return textValue(r.multilineChargesString()); }},
        {QStringLiteral("multilineUnitsAndTotalString"),
         [](const QuoteChargeRow &r) { return textValue(r.multilineUnitsAndTotalString()); }},
        {QStringLiteral("multilineCommentString"),
         [](const QuoteChargeRow &r) { return textValue(r.multilineCommentString()); }},
        {QStringLiteral("durationString"),
         [](const QuoteChargeRow &r) { return QVariant(r.durationString()); }},
        {QStringLiteral("toCollectString"),
         [](const QuoteChargeRow &r) { return QVariant(r.toCollectString()); }},
        {QStringLiteral("transactionTypeString"),
         [](const QuoteChargeRow &r) { return QVariant(r.transactionTypeString()); }},
        {QStringLiteral("totalAmount"),
         [](const QuoteChargeRow &r) {
             // Handed out as a Decimal rather than as text, with an invalid QVariant when there is
             // no total.
             const std::optional<Decimal> total = r.totalAmount();
             return total ? QVariant::fromValue(*total) : QVariant();
         }},
        {QStringLiteral("editButtonHidden"),
         [](const QuoteChargeRow &r) { return QVariant(r.editButtonHidden()); }},
    };
    // A key that is not in the table, such as rowID, is left to the base class.
    if (const auto getter = getters.find(key); getter != getters.end())
        return (*getter)(*this);
    return KRDataObject::valueForKey(key);
}
