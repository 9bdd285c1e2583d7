#include "billing/screens/OfficeBillingTableViewController_DataObject.h"

#include "billing/screens/LedgerRowText.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

#include <QHash>

#include <functional>

namespace {

// A tax of one unit; "-" centred when there is none or it is zero.
AttributedString officeTaxText(const std::optional<Decimal> &tax)
{
    if (!tax || *tax == Decimal(0))
        return LedgerRowText::centred(QStringLiteral("-"));
    return LedgerRowText::money(QString(), *tax);
}

std::optional<AttributedString> officeUnitsText(const std::optional<qint32> &units)
{
    std::optional<AttributedString> text =
        LedgerRowText::unitsOrNone(QString(), units ? std::optional<qint64>(*units) : std::nullopt);
    if (text)
        text->setParagraphStyle(ParagraphStyle {Qt::AlignHCenter, false});
    return text;
}

} // namespace

OfficeBillingTableViewController_DataObject::CachedTexts
OfficeBillingTableViewController_DataObject::cachedTextsForResult(
    const CorvanPatientBillingTableViewDataResult &result, const QString &languageCode)
{
    const CorvanPatientTransaction &transaction = result.patientTransaction;
    return {LedgerRowText::plain(LedgerRowText::moneyOrNone(QString(), result.credit)),
            LedgerRowText::plain(LedgerRowText::moneyOrNone(QString(), result.debit)),
            officeTaxText(transaction.tax1).string(),
            officeTaxText(transaction.tax2).string(),
            LedgerRowText::plain(officeUnitsText(transaction.units)),
            LedgerRowText::plain(LedgerRowText::moneyOrNone(QString(), result.total)),
            transaction.date ? KRDataToString::shortStyleDateStringForDate(
                transaction.date->toLocalDateTime(), languageCode)
                             : QString()};
}

void OfficeBillingTableViewController_DataObject::updateValuesForPredicate()
{
    if (const auto *row = billingDataResult())
        assignCachedTexts(dataResult().get(), cachedTextsForResult(*row, currentLanguage()));
    else
        m_cache.reset();
}

QString OfficeBillingTableViewController_DataObject::currentLanguage() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->currentLanguageCode() : QString();
}

void OfficeBillingTableViewController_DataObject::assignCachedTexts(const QDResult *forResult,
                                                                    const CachedTexts &texts)
{
    if (forResult != dataResult().get())
        return;
    m_cache = texts;
    m_cacheFor = forResult;
}

OfficeBillingTableViewController_DataObject::CachedTexts
OfficeBillingTableViewController_DataObject::texts() const
{
    if (hasCurrentCachedTexts())
        return *m_cache;
    const auto *row = billingDataResult();
    if (!row)
        return CachedTexts();
    // Read before the worker's texts came: kept, since a search reads every
    // text of every row on each keystroke.
    m_cache = cachedTextsForResult(*row, currentLanguage());
    m_cacheFor = dataResult().get();
    return *m_cache;
}

QString OfficeBillingTableViewController_DataObject::officeDateString() const
{
    if (hasCurrentCachedTexts() && !m_cache->date.isEmpty())
        return m_cache->date;
    const std::optional<Timestamp> when = date();
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString language = strings ? strings->currentLanguageCode() : QString();
    const QString shown =
        when ? KRDataToString::shortStyleDateStringForDate(when->toLocalDateTime(), language) : QString();
    if (!shown.isEmpty())
        return shown;
    return strings ? strings->localizedStringForProperty(QStringLiteral("dateUnknownTitle"), language)
                   : QStringLiteral("Date Unknown");
}

std::optional<QString> OfficeBillingTableViewController_DataObject::officeTransactionTypeString() const
{
    const QDResult *current = dataResult().get();
    if (!current || m_typeTextFor != current) {
        m_typeText = transactionTypeString();
        m_typeTextFor = current;
    }
    return m_typeText;
}

std::optional<QString> OfficeBillingTableViewController_DataObject::officePatientNameString() const
{
    const auto *row = billingDataResult();
    if (!row)
        return std::nullopt;
    QStringList parts;
    for (const std::optional<QString> &part : {row->person.nameLast, row->person.nameFirst})
        if (part && !part->isEmpty())
            parts << *part;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

std::optional<AttributedString>
OfficeBillingTableViewController_DataObject::officeAmountReceivedAttrString() const
{
    const auto *row = billingDataResult();
    return row ? LedgerRowText::moneyOrNone(QString(), row->credit) : std::nullopt;
}

std::optional<AttributedString>
OfficeBillingTableViewController_DataObject::officeAmountBilledAttrString() const
{
    const auto *row = billingDataResult();
    return row ? LedgerRowText::moneyOrNone(QString(), row->debit) : std::nullopt;
}

AttributedString OfficeBillingTableViewController_DataObject::officeTax1AttrString() const
{
    const auto *row = billingDataResult();
    return officeTaxText(row ? row->patientTransaction.tax1 : std::nullopt);
}

AttributedString OfficeBillingTableViewController_DataObject::officeTax2AttrString() const
{
    const auto *row = billingDataResult();
    return officeTaxText(row ? row->patientTransaction.tax2 : std::nullopt);
}

std::optional<AttributedString> OfficeBillingTableViewController_DataObject::officeUnitsAttrString() const
{
    const auto *row = billingDataResult();
    return row ? officeUnitsText(row->patientTransaction.units) : std::nullopt;
}

std::optional<AttributedString>
OfficeBillingTableViewController_DataObject::officeTotalChargeAttrString() const
{
    const auto *row = billingDataResult();
    return row ? LedgerRowText::moneyOrNone(QString(), row->total) : std::nullopt;
}

AttributedString OfficeBillingTableViewController_DataObject::officeRunningBalanceAttrString() const
{
    const std::optional<Decimal> balance = runningBalance();
    return balance ? LedgerRowText::money(QString(), *balance) : LedgerRowText::centred(QStringLiteral("-"));
}

QVariant OfficeBillingTableViewController_DataObject::valueForKey(const QString &key) const
{
    using Row = OfficeBillingTableViewController_DataObject;
    static const QHash<QString, std::function<QVariant(const Row &)>> values {
        {QStringLiteral("officeDateString"), [](const Row &row) { return QVariant(row.officeDateString()); }},
        {QStringLiteral("officeStaffString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officeStaffString()); }},
        {QStringLiteral("officePatientNameString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officePatientNameString()); }},
        {QStringLiteral("officeTransactionTypeString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officeTransactionTypeString()); }},
        {QStringLiteral("officeProductString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officeProductString()); }},
        {QStringLiteral("officeAmountReceivedStringValue"),
         [](const Row &row) { return QVariant(row.officeAmountReceivedStringValue()); }},
        {QStringLiteral("officeAmountBilledStringValue"),
         [](const Row &row) { return QVariant(row.officeAmountBilledStringValue()); }},
        {QStringLiteral("officeTax1StringValue"),
         [](const Row &row) { return QVariant(row.officeTax1StringValue()); }},
        {QStringLiteral("officeTax2StringValue"),
         [](const Row &row) { return QVariant(row.officeTax2StringValue()); }},
        {QStringLiteral("officeUnitsStringValue"),
         [](const Row &row) { return QVariant(row.officeUnitsStringValue()); }},
        {QStringLiteral("officeTotalChargeStringValue"),
         [](const Row &row) { return QVariant(row.officeTotalChargeStringValue()); }},
        {QStringLiteral("officeRunningBalanceStringValue"),
         [](const Row &row) { return QVariant(row.officeRunningBalanceStringValue()); }},
        {QStringLiteral("officeCommentString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officeCommentString()); }},
    };
    const auto found = values.constFind(key);
    if (found != values.constEnd())
        return (*found)(*this);
    return PatientBillingTableViewController_DataObject::valueForKey(key);
}

std::optional<QStringList> OfficeBillingTableViewController_DataObject::csvFriendlyStringData() const
{
    const CachedTexts shown = texts();
    return QStringList {prefixedRowIDString().value_or(QString()),
                        officeDateString(),
                        officeStaffString().value_or(QString()),
                        officePatientNameString().value_or(QString()),
                        officeTransactionTypeString().value_or(QString()),
                        officeProductString().value_or(QString()),
                        shown.received,
                        shown.billed,
                        shown.tax1,
                        shown.tax2,
                        shown.units,
                        officeCommentString().value_or(QString())};
}
