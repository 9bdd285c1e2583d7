#include "charges/ChargeRowDataObject.h"

#include "media/MetablobDataObject.h"
#include "money/DecimalAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/KRDataToString.h"

ChargeRowDataObject::ChargeRowDataObject() = default;

ChargeRowDataObject::~ChargeRowDataObject() = default;

QString ChargeRowDataObject::language() const
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

QString ChargeRowDataObject::text(const char *key) const
{
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(QString::fromLatin1(key),
                                                                          language());
}

QString ChargeRowDataObject::prefixed(const QString &label)
{
    return PlaceholderFormatter::format(QStringLiteral("%@: "), {label});
}

std::optional<QString> ChargeRowDataObject::plainText(const std::optional<AttributedString> &text)
{
    return text ? std::optional(text->string()) : std::nullopt;
}

QVariant ChargeRowDataObject::textValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

std::optional<Decimal> ChargeRowDataObject::unitTax1Charge() const
{
    const Money money = chargeMoney();
    if (!money.unitCharge || !money.tax1Rate)
        return std::nullopt;
    return DecimalAdditions::corvanTaxAmountForTaxRate(*money.unitCharge, money.tax1Rate);
}

std::optional<Decimal> ChargeRowDataObject::unitTax2Charge() const
{
    const Money money = chargeMoney();
    if (!money.unitCharge || !money.tax2Rate)
        return std::nullopt;
    return DecimalAdditions::corvanTaxAmountForTaxRate(*money.unitCharge, money.tax2Rate);
}

AttributedString ChargeRowDataObject::unitChargeAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefixed(text("unitChargeLabel")),
                                                                  chargeMoney().unitCharge);
}

std::optional<AttributedString> ChargeRowDataObject::tax1AttrString() const
{
    const std::optional<Decimal> tax = unitTax1Charge();
    if (!tax)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefixed(taxName(1)), tax);
}

std::optional<AttributedString> ChargeRowDataObject::tax2AttrString() const
{
    const std::optional<Decimal> tax = unitTax2Charge();
    if (!tax)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefixed(taxName(2)), tax);
}

AttributedString ChargeRowDataObject::unitsString() const
{
    const std::optional<qint64> units = chargeMoney().units;
    return KRDataToString::sharedInstance().unitsStringWithPrefix(
        prefixed(text("units")), units ? std::optional(Decimal(*units)) : std::nullopt);
}

QString ChargeRowDataObject::transactionTypeString() const
{
    const std::optional<qint32> type = chargeMoney().transactionType;
    if (!type)
        return text("transactionTypeUnknown");
    return LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
        QStringLiteral("CorvanStrings_TransactionType"), *type, language());
}

std::optional<AttributedString> ChargeRowDataObject::multilineChargesAttrString() const
{
    QList<AttributedString> lines {unitChargeAttrString()};
    if (const auto rebate = unitRebateAttrString())
        lines << *rebate;
    // A tax that comes to exactly 0 is not worth a line.
    if (const auto tax1 = tax1AttrString(); tax1 && *unitTax1Charge() != Decimal(0))
        lines << *tax1;
    if (const auto tax2 = tax2AttrString(); tax2 && *unitTax2Charge() != Decimal(0))
        lines << *tax2;
    return AttributedString::joinedLines(lines);
}

std::optional<QString> ChargeRowDataObject::multilineChargesString() const
{
    return plainText(multilineChargesAttrString());
}

std::optional<qint32> ChargeRowDataObject::productImageMetablobID() const
{
    const std::optional<CorvanProduct> record = product();
    return record ? record->imageMetablobID : std::nullopt;
}

void ChargeRowDataObject::refreshProductImage()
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

QImage ChargeRowDataObject::productImage() const
{
    if (m_image)
        return m_image->bestImage();
    const std::optional<CorvanProduct> record = product();
    return KRDataToImage::defaultThumbnailForCorvanProduct(record ? &*record : nullptr);
}
