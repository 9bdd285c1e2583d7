/*
 * Turns one result row of the batch query into the texts, attributed sums and flags that the batch
 * list shows. The typed getters read the row through result() and give an empty value when the row
 * or the datum is missing; the sum getters share one labelling helper. valueForKey() reaches the
 * same getters by string key, first through a table of member functions, then by comparing the
 * remaining keys one at a time. No text is cached, so a call reflects the row and the catalogue as
 * they are at that moment.
 */
#include "insurance/USInsuranceBatchTableViewController_DataObject.h"

#include "insurance/InsuranceListTexts.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/KRDataToString.h"

#include <QHash>

using namespace InsuranceListTexts;

// The batch's own row ID identifies the list row, so the answer is empty for a batch that has
// none.
std::optional<qint64> USInsuranceBatchTableViewController_DataObject::rowIDForResult(
    const CorvanUsInsuranceBatchTableViewDataResult &result)
{
    return result.batch.rowID;
}

std::optional<CorvanBatch> USInsuranceBatchTableViewController_DataObject::insuranceBatch() const
{
    return result() ? std::optional(result()->batch) : std::nullopt;
}

QString USInsuranceBatchTableViewController_DataObject::text(const char *key) const
{
    return InsuranceListTexts::text(sharedLocalizedStrings(), key);
}

bool USInsuranceBatchTableViewController_DataObject::isExported() const
{
    // The sent date is the only mark of an export; there is no separate flag. Without a row the
    // answer is false.
    return result() && result()->batch.dateSent.has_value();
}

QString USInsuranceBatchTableViewController_DataObject::dateExportedString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString language = strings ? strings->currentLanguageCode() : QString();
    // dateSent is dereferenced only after isExported() has said yes, which covers both a missing
    // row and a missing date.
    const QString when = isExported() ? KRDataToString::mediumStyleDateAndTimeStringForDate(
                             result()->batch.dateSent->toLocalDateTime(), language)
                                      : text("notExportedTitle");
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"), {text("exportTitle"), when});
}

std::optional<QString> USInsuranceBatchTableViewController_DataObject::insuranceCompanyNameString() const
{
    // The result holds the company as a plain record, so a missing row ID is what marks it as
    // absent. Without this test a name would be built from an empty record.
    if (!result() || !result()->insuranceCompany.rowID)
        return std::nullopt;
    return KRDataToString::companyNameOrFullNameStringForCorvanContact(result()->insuranceCompany);
}

std::optional<QString> USInsuranceBatchTableViewController_DataObject::createdString() const
{
    return result() ? InsuranceListTexts::createdOnByString(result()->batch, sharedLocalizedStrings())
                    : std::nullopt;
}

std::optional<QString> USInsuranceBatchTableViewController_DataObject::modifiedString() const
{
    return result() ? InsuranceListTexts::modifiedOnByString(result()->batch, sharedLocalizedStrings())
                    : std::nullopt;
}

std::optional<AttributedString>
USInsuranceBatchTableViewController_DataObject::associatedChargesAttrString() const
{
    if (!result() || !result()->chargesCount)
        return std::nullopt;
    // The colon and the space belong to the prefix, so only the bare title comes from the
    // catalogue.
    return KRDataToString::sharedInstance().unitsStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("charges")}), result()->chargesCount);
}

// Binds the list's catalogue to a label key and an amount. The sum getters below differ only in
// key and field, and hand in an empty amount when there is no row.
std::optional<AttributedString>
USInsuranceBatchTableViewController_DataObject::money(const char *prefixKey,
                                                      const std::optional<Decimal> &value) const
{
    return labelledMoney(sharedLocalizedStrings(), prefixKey, value);
}

std::optional<AttributedString>
USInsuranceBatchTableViewController_DataObject::sumChargesTotalChargeAttrString() const
{
    return money("totalCharged", result() ? result()->sumChargesTotalCharge : std::nullopt);
}

std::optional<AttributedString>
USInsuranceBatchTableViewController_DataObject::sumChargesAmountPaidAttrString() const
{
    // As stored: what the payers sent shows negative, in red.
    return money("receivedHeaderTitle", result() ? result()->sumChargesAmountPaid : std::nullopt);
}

std::optional<AttributedString>
USInsuranceBatchTableViewController_DataObject::sumChargesAdjustmentAttrString() const
{
    return money("adjustmentsHeaderTitle", result() ? result()->sumChargesAdjustment : std::nullopt);
}

std::optional<AttributedString>
USInsuranceBatchTableViewController_DataObject::sumChargesTransferredAttrString() const
{
    return money("transferredHeaderTitle", result() ? result()->sumChargesTransferred : std::nullopt);
}

std::optional<AttributedString>
USInsuranceBatchTableViewController_DataObject::multilineChargesAttrString() const
{
    // Built from the two getters above, so its lines read the same as those shown singly.
    return InsuranceListTexts::joinedOrNone(
        {associatedChargesAttrString(), sumChargesTotalChargeAttrString()});
}

QString USInsuranceBatchTableViewController_DataObject::exportButtonTitle() const
{
    return text("exportTitle");
}

QVariant USInsuranceBatchTableViewController_DataObject::valueForKey(const QString &key) const
{
    using Row = USInsuranceBatchTableViewController_DataObject;
    using Money = std::optional<AttributedString> (Row::*)() const;
    // The table holds member functions, not values: it is built once, at first use, and shared by
    // all rows, while the getter runs on the row that was asked. Its entries must all have the one
    // signature, so getters returning bool or QString are handled below instead.
    static const QHash<QString, Money> money {
        {QStringLiteral("associatedChargesString"), &Row::associatedChargesAttrString},
        {QStringLiteral("sumChargesTotalChargeString"), &Row::sumChargesTotalChargeAttrString},
        {QStringLiteral("sumChargesAmountPaidString"), &Row::sumChargesAmountPaidAttrString},
        {QStringLiteral("sumChargesAdjustmentString"), &Row::sumChargesAdjustmentAttrString},
        {QStringLiteral("sumChargesTransferredString"), &Row::sumChargesTransferredAttrString},
        {QStringLiteral("multilineChargesString"), &Row::multilineChargesAttrString},
    };
    // The key asks for text and the getter gives an attributed string, so it is reduced first. For
    // instance "sumChargesTotalChargeString" runs sumChargesTotalChargeAttrString().
    if (const auto entry = money.constFind(key); entry != money.cend())
        return optionalText(plain((this->*entry.value())()));
    // Given as a bool, not as text, unlike the other keys answered here.
    if (key == QLatin1String("isExported"))
        return isExported();
    if (key == QLatin1String("dateExportedString"))
        return dateExportedString();
    if (key == QLatin1String("insuranceCompanyNameString"))
        return optionalText(insuranceCompanyNameString());
    if (key == QLatin1String("createdString"))
        return optionalText(createdString());
    if (key == QLatin1String("modifiedString"))
        return optionalText(modifiedString());
    return KRDataObject::valueForKey(key);
}
