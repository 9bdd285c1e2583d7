#include "quotes/QuoteChargeRow.h"

#include "billing/DecimalAdditions.h"
#include "billing/MoneyCalculator.h"
#include "media/MetablobDataObject.h"
#include "quotes/QuoteScreensHost.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace {

std::optional<AttributedString> joinedLines(const QList<AttributedString> &lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    AttributedString joined = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        joined.append(QStringLiteral("\n"));
        joined.append(lines[i]);
    }
    return joined;
}

std::optional<QString> plainText(const std::optional<AttributedString> &text)
{
    return text ? std::optional(text->string()) : std::nullopt;
}

QVariant textValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QString prefixed(const QString &label)
{
    return PlaceholderFormatter::format(QStringLiteral("%@: "), {label});
}

} // namespace

QuoteChargeRow::QuoteChargeRow() = default;

QuoteChargeRow::~QuoteChargeRow() = default;

QString QuoteChargeRow::language() const
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

QString QuoteChargeRow::text(const char *key) const
{
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(QString::fromLatin1(key),
                                                                          language());
}

std::optional<Decimal> QuoteChargeRow::unitTax1Charge() const
{
    const CorvanQuoteCharge &charge = values();
    if (!charge.unitCharge || !charge.tax1Rate)
        return std::nullopt;
    return DecimalAdditions::corvanTaxAmountForTaxRate(*charge.unitCharge, charge.tax1Rate);
}

std::optional<Decimal> QuoteChargeRow::unitTax2Charge() const
{
    const CorvanQuoteCharge &charge = values();
    if (!charge.unitCharge || !charge.tax2Rate)
        return std::nullopt;
    return DecimalAdditions::corvanTaxAmountForTaxRate(*charge.unitCharge, charge.tax2Rate);
}

std::optional<Decimal> QuoteChargeRow::totalAmount() const
{
    const CorvanQuoteCharge &charge = values();
    // A stored charge of negative units (written elsewhere) counts none, as
    // the calculator refuses them.
    const std::optional<Decimal> total =
        MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitRebate(
            charge.unitCharge, charge.tax1Rate, charge.tax2Rate, std::max(charge.units.value_or(0), 0),
            charge.unitRebate);
    if (isEntryRow())
        return total.value_or(Decimal(0));
    return total;
}

AttributedString QuoteChargeRow::unitChargeAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefixed(text("unitChargeLabel")),
                                                                  values().unitCharge);
}

std::optional<AttributedString> QuoteChargeRow::unitRebateAttrString() const
{
    const std::optional<Decimal> &rebate = values().unitRebate;
    if (!rebate || *rebate == Decimal(0))
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefixed(text("unitRebateLabel")), rebate);
}

std::optional<AttributedString> QuoteChargeRow::tax1AttrString() const
{
    const std::optional<Decimal> tax = unitTax1Charge();
    if (!tax)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        prefixed(QuoteScreensHost::shared().taxName(1)), tax);
}

std::optional<AttributedString> QuoteChargeRow::tax2AttrString() const
{
    const std::optional<Decimal> tax = unitTax2Charge();
    if (!tax)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        prefixed(QuoteScreensHost::shared().taxName(2)), tax);
}

AttributedString QuoteChargeRow::unitsString() const
{
    const std::optional<qint32> &units = values().units;
    return KRDataToString::sharedInstance().unitsStringWithPrefix(
        prefixed(text("units")), units ? std::optional(Decimal(*units)) : std::nullopt);
}

std::optional<AttributedString> QuoteChargeRow::totalAmountAttrString() const
{
    const std::optional<Decimal> total = totalAmount();
    if (!total)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        prefixed(text(isEntryRow() ? "total" : "totalCharge")), total);
}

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
    const std::optional<qint32> &duration = values().duration;
    if (!duration)
        return text("durationNotSet");
    return KRDataToString::stringFromDurationInMinutes(qint64(*duration), false, language())
        .value_or(QString());
}

QString QuoteChargeRow::toCollectString() const
{
    const std::optional<qint32> &flag = values().toCollect;
    if (!flag)
        return text("collectionTypeNotSet");
    return text(*flag != 0 ? "officeToCollect" : "officeNotToCollect");
}

QString QuoteChargeRow::transactionTypeString() const
{
    const std::optional<qint32> &type = values().transactionType;
    if (!type)
        return text("transactionTypeUnknown");
    return LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
        QStringLiteral("CorvanStrings_TransactionType"), *type, language());
}

std::optional<AttributedString> QuoteChargeRow::multilineChargesAttrString() const
{
    QList<AttributedString> lines {unitChargeAttrString()};
    if (const auto rebate = unitRebateAttrString())
        lines << *rebate;
    // A tax that comes to exactly 0 is not worth a line.
    if (const auto tax1 = tax1AttrString(); tax1 && *unitTax1Charge() != Decimal(0))
        lines << *tax1;
    if (const auto tax2 = tax2AttrString(); tax2 && *unitTax2Charge() != Decimal(0))
        lines << *tax2;
    return joinedLines(lines);
}

std::optional<QString> QuoteChargeRow::multilineChargesString() const
{
    return plainText(multilineChargesAttrString());
}

std::optional<AttributedString> QuoteChargeRow::multilineUnitsAndTotalAttrString() const
{
    QList<AttributedString> lines {unitsString()};
    if (const auto total = totalAmountAttrString())
        lines << *total;
    return joinedLines(lines);
}

std::optional<QString> QuoteChargeRow::multilineUnitsAndTotalString() const
{
    return plainText(multilineUnitsAndTotalAttrString());
}

std::optional<QString> QuoteChargeRow::multilineCommentString() const
{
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
    if (isEntryRow())
        return text("nameNotSet");
    return std::nullopt;
}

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

std::optional<qint32> QuoteChargeRow::productImageMetablobID() const
{
    const std::optional<CorvanProduct> record = product();
    return record ? record->imageMetablobID : std::nullopt;
}

void QuoteChargeRow::refreshProductImage()
{
    const std::optional<qint32> pictureID = productImageMetablobID();
    if (!pictureID) {
        m_image.reset();
        return;
    }
    if (m_image && m_image->metablobRowID() == pictureID)
        return;
    m_image = std::make_unique<MetablobDataObject>();
    m_image->loadWithMetablobRowID(pictureID);
}

QImage QuoteChargeRow::productImage() const
{
    if (m_image)
        return m_image->bestImage();
    const std::optional<CorvanProduct> record = product();
    return KRDataToImage::defaultThumbnailForCorvanProduct(record ? &*record : nullptr);
}

bool QuoteChargeRow::editButtonHidden() const
{
    return !(isSelected() && QuoteScreensHost::shared().mayModifyBilling());
}

QVariant QuoteChargeRow::valueForKey(const QString &key) const
{
    using Getter = std::function<QVariant(const QuoteChargeRow &)>;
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
             const std::optional<Decimal> total = r.totalAmount();
             return total ? QVariant::fromValue(*total) : QVariant();
         }},
        {QStringLiteral("editButtonHidden"),
         [](const QuoteChargeRow &r) { return QVariant(r.editButtonHidden()); }},
    };
    if (const auto getter = getters.find(key); getter != getters.end())
        return (*getter)(*this);
    return KRDataObject::valueForKey(key);
}
