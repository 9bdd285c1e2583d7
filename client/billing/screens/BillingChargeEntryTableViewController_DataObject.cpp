#include "billing/screens/BillingChargeEntryTableViewController_DataObject.h"

#include "access/CorvanPersonResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "billing/DecimalAdditions.h"
#include "billing/MoneyCalculator.h"
#include "billing/screens/BillingScreensHost.h"
#include "database/QDQuery.h"
#include "media/MetablobDataObject.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <limits>
#include <map>
#include <tuple>

// One single-row query of a product, person or staff member, shared by the
// charge rows that name the same record on the same data layer, for as long
// as one of them holds it.
class ChargeRowRecordQuery
{
public:
    enum Kind { Product, Person, Staff };

    static std::shared_ptr<ChargeRowRecordQuery> forRecord(CorvanQueries *queries, Kind kind, qint32 rowID)
    {
        using Key = std::tuple<CorvanQueries *, int, qint32>;
        static std::map<Key, std::weak_ptr<ChargeRowRecordQuery>> registry;
        const Key key {queries, int(kind), rowID};
        if (const auto found = registry.find(key); found != registry.end())
            if (std::shared_ptr<ChargeRowRecordQuery> shared = found->second.lock())
                return shared;
        std::erase_if(registry, [](const auto &entry) { return entry.second.expired(); });
        auto made = std::make_shared<ChargeRowRecordQuery>();
        made->kind = kind;
        made->query = kind == Product  ? queries->typedProductWithRowID(rowID, false).query()
                      : kind == Person ? queries->typedPersonWithRowID(rowID, false).query()
                                       : queries->typedStaffWithRowID(rowID, false).query();
        if (made->query) {
            made->query->registerForTableChanges();
            made->query->start();
        }
        registry[key] = made;
        return made;
    }

    template<class Result> const Result *first() const
    {
        const std::optional<QDResultList> results = query ? query->results() : std::nullopt;
        if (!results || results->isEmpty())
            return nullptr;
        return dynamic_cast<const Result *>(results->first().get());
    }

    Kind kind = Product;
    std::shared_ptr<QDQuery> query;
};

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

QVariant chargeTextValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

using ChargeRow = BillingChargeEntryTableViewController_DataObject;

ChargeRow::BillingChargeEntryTableViewController_DataObject()
    : m_receiver(std::make_unique<QObject>())
{ }

ChargeRow::~BillingChargeEntryTableViewController_DataObject() = default;

QString ChargeRow::language() const
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

QString ChargeRow::text(const char *key) const
{
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(QString::fromLatin1(key),
                                                                          language());
}

void ChargeRow::changed()
{
    announce(KRDataObjectObserver::Change::DataResult);
}

namespace {

// Follows the record's query: a new one for another ID, none without one.
void follow(std::shared_ptr<ChargeRowRecordQuery> &held, ChargeRowRecordQuery::Kind kind,
            const std::optional<qint32> &rowID, CorvanQueries *queries, QObject *receiver,
            const std::function<void()> &delivered)
{
    if (held && held->query)
        QObject::disconnect(held->query.get(), nullptr, receiver, nullptr);
    held.reset();
    if (!rowID || !queries)
        return;
    held = ChargeRowRecordQuery::forRecord(queries, kind, *rowID);
    if (held->query)
        QObject::connect(held->query.get(), &QDQuery::resultsChanged, receiver, delivered);
}

} // namespace

void ChargeRow::setPatientID(const std::optional<qint32> &patientID)
{
    m_patientID = patientID;
    follow(m_patientQuery, ChargeRowRecordQuery::Person, patientID, queriesInstance(), m_receiver.get(),
           [this] { changed(); });
    changed();
}

void ChargeRow::setDoctorID(const std::optional<qint32> &doctorID)
{
    m_doctorID = doctorID;
    follow(m_staffQuery, ChargeRowRecordQuery::Staff, doctorID, queriesInstance(), m_receiver.get(),
           [this] { changed(); });
    changed();
}

void ChargeRow::setProductID(const std::optional<qint32> &productID)
{
    m_productID = productID;
    follow(m_productQuery, ChargeRowRecordQuery::Product, productID, queriesInstance(), m_receiver.get(),
           [this] {
               refreshProductImage();
               changed();
           });
    refreshProductImage();
    changed();
}

void ChargeRow::setTransactionType(const std::optional<qint32> &transactionType)
{
    m_transactionType = transactionType;
    changed();
}

void ChargeRow::setUnitCharge(const std::optional<Decimal> &unitCharge)
{
    m_unitCharge = unitCharge;
    changed();
}

void ChargeRow::setTax1Rate(const std::optional<Decimal> &rate)
{
    m_tax1Rate = rate;
    changed();
}

void ChargeRow::setTax2Rate(const std::optional<Decimal> &rate)
{
    m_tax2Rate = rate;
    changed();
}

bool ChargeRow::setUnits(qint64 units)
{
    // A count: a negative one would turn the charge into a credit.
    if (units < 0 || units > std::numeric_limits<qint32>::max())
        return false;
    m_units = units;
    changed();
    return true;
}

void ChargeRow::setComment(const std::optional<QString> &comment)
{
    m_comment = comment;
    changed();
}

void ChargeRow::stepUnitsUp()
{
    setUnits(m_units + 1);
}

void ChargeRow::stepUnitsDown()
{
    if (canStepUnitsDown())
        setUnits(m_units - 1);
}

std::optional<CorvanProduct> ChargeRow::product() const
{
    const auto *result = m_productQuery ? m_productQuery->first<CorvanProductResult>() : nullptr;
    return result ? result->product() : std::nullopt;
}

std::optional<CorvanPerson> ChargeRow::patient() const
{
    const auto *result = m_patientQuery ? m_patientQuery->first<CorvanPersonResult>() : nullptr;
    return result ? result->person() : std::nullopt;
}

std::optional<CorvanStaff> ChargeRow::doctor() const
{
    const auto *result = m_staffQuery ? m_staffQuery->first<CorvanStaffResult>() : nullptr;
    return result ? result->staff() : std::nullopt;
}

std::optional<QString> ChargeRow::productName() const
{
    const std::optional<CorvanProduct> record = product();
    if (!record || !record->name || record->name->isEmpty())
        return std::nullopt;
    return record->name;
}

QString ChargeRow::productNameString() const
{
    return productName().value_or(text("nameNotSet"));
}

bool ChargeRow::productNameIsMissing() const
{
    return !productName().has_value();
}

QString ChargeRow::patientName() const
{
    const std::optional<CorvanPerson> record = patient();
    return record ? KRDataToString::lastNameFirstNameStringForCorvanContact(*record) : QString();
}

QString ChargeRow::doctorName() const
{
    const std::optional<CorvanStaff> record = doctor();
    return record ? record->label.value_or(QString()) : QString();
}

QString ChargeRow::unaccentedProductName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(productNameString()).value_or(QString());
}

QString ChargeRow::unaccentedPatientName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(patientName()).value_or(QString());
}

QString ChargeRow::unaccentedDoctorName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(doctorName()).value_or(QString());
}

std::optional<qint32> ChargeRow::productImageMetablobID() const
{
    const std::optional<CorvanProduct> record = product();
    return record ? record->imageMetablobID : std::nullopt;
}

void ChargeRow::refreshProductImage()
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

QImage ChargeRow::productImage() const
{
    if (m_image)
        return m_image->bestImage();
    const std::optional<CorvanProduct> record = product();
    return KRDataToImage::defaultThumbnailForCorvanProduct(record ? &*record : nullptr);
}

std::optional<Decimal> ChargeRow::unitTax1Charge() const
{
    if (!m_unitCharge || !m_tax1Rate)
        return std::nullopt;
    return DecimalAdditions::corvanTaxAmountForTaxRate(*m_unitCharge, m_tax1Rate);
}

std::optional<Decimal> ChargeRow::unitTax2Charge() const
{
    if (!m_unitCharge || !m_tax2Rate)
        return std::nullopt;
    return DecimalAdditions::corvanTaxAmountForTaxRate(*m_unitCharge, m_tax2Rate);
}

Decimal ChargeRow::totalAmount() const
{
    return MoneyCalculator::sharedMoneyCalculator()
        .totalAmountValueForUnitChargeTax1Rate(m_unitCharge, m_tax1Rate, m_tax2Rate, qint32(m_units))
        .value_or(Decimal(0));
}

AttributedString ChargeRow::unitChargeAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("unitChargeLabel")}), m_unitCharge);
}

std::optional<AttributedString> ChargeRow::tax1AttrString() const
{
    const std::optional<Decimal> tax = unitTax1Charge();
    if (!tax)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {BillingScreensHost::shared().taxName(1)}), tax);
}

std::optional<AttributedString> ChargeRow::tax2AttrString() const
{
    const std::optional<Decimal> tax = unitTax2Charge();
    if (!tax)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {BillingScreensHost::shared().taxName(2)}), tax);
}

AttributedString ChargeRow::unitsString() const
{
    return KRDataToString::sharedInstance().unitsStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("units")}), Decimal(m_units));
}

AttributedString ChargeRow::totalAmountAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("total")}), totalAmount());
}

std::optional<AttributedString> ChargeRow::multilineChargesAttrString() const
{
    QList<AttributedString> lines {unitChargeAttrString()};
    // A tax that comes to exactly 0 is not worth a line.
    if (const auto tax1 = tax1AttrString(); tax1 && *unitTax1Charge() != Decimal(0))
        lines << *tax1;
    if (const auto tax2 = tax2AttrString(); tax2 && *unitTax2Charge() != Decimal(0))
        lines << *tax2;
    return joinedLines(lines);
}

std::optional<AttributedString> ChargeRow::multilineUnitsAndTotalAttrString() const
{
    return joinedLines({unitsString(), totalAmountAttrString()});
}

std::optional<QString> ChargeRow::multilineChargesString() const
{
    return plainText(multilineChargesAttrString());
}

std::optional<QString> ChargeRow::multilineUnitsAndTotalString() const
{
    return plainText(multilineUnitsAndTotalAttrString());
}

QString ChargeRow::transactionTypeString() const
{
    if (!m_transactionType)
        return text("transactionTypeUnknown");
    return LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
        QStringLiteral("CorvanStrings_TransactionType"), *m_transactionType, language());
}

std::optional<QString> ChargeRow::multilineCommentString() const
{
    QStringList lines {transactionTypeString()};
    if (m_comment)
        lines << *m_comment;
    // Two lines always, the type above the comment, or below an empty line.
    while (lines.size() < 2)
        lines.prepend(QString());
    return lines.join(QLatin1Char('\n'));
}

bool ChargeRow::editButtonHidden() const
{
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    return !(isSelected() && (rights.superuser || rights.modifyBilling));
}

CorvanPatientTransaction ChargeRow::transaction() const
{
    CorvanPatientTransaction transaction;
    transaction.patientID = m_patientID;
    transaction.doctorID = m_doctorID;
    transaction.transactionType = m_transactionType;
    transaction.productID = m_productID;
    transaction.amount = m_unitCharge;
    transaction.tax1 = unitTax1Charge();
    transaction.tax2 = unitTax2Charge();
    transaction.units = qint32(m_units);
    transaction.comment = m_comment;
    return transaction;
}

bool ChargeRow::addInventory(const CorvanInventory &inventory)
{
    if (!inventory.rowID || (inventory.productID && m_productID && inventory.productID != m_productID))
        return false;
    for (const CorvanInventory &attached : std::as_const(m_inventory))
        if (attached.rowID == inventory.rowID)
            return false;
    m_inventory << inventory;
    changed();
    return true;
}

bool ChargeRow::removeInventoryWithRowID(qint32 rowID)
{
    const qsizetype removed =
        m_inventory.removeIf([rowID](const CorvanInventory &unit) { return unit.rowID == rowID; });
    if (removed == 0)
        return false;
    changed();
    return true;
}

QVariant ChargeRow::valueForKey(const QString &key) const
{
    using Getter = std::function<QVariant(const ChargeRow &)>;
    static const QHash<QString, Getter> getters {
        {QStringLiteral("productName"), [](const ChargeRow &r) { return QVariant(r.productNameString()); }},
        {QStringLiteral("patientName"), [](const ChargeRow &r) { return QVariant(r.patientName()); }},
        {QStringLiteral("doctorName"), [](const ChargeRow &r) { return QVariant(r.doctorName()); }},
        {QStringLiteral("unaccentedProductName"),
         [](const ChargeRow &r) { return QVariant(r.unaccentedProductName()); }},
        {QStringLiteral("transactionTypeString"),
         [](const ChargeRow &r) { return QVariant(r.transactionTypeString()); }},
        {QStringLiteral("multilineChargesString"),
         [](const ChargeRow &r) { return chargeTextValue(r.multilineChargesString()); }},
        {QStringLiteral("multilineUnitsAndTotalString"),
         [](const ChargeRow &r) { return chargeTextValue(r.multilineUnitsAndTotalString()); }},
        {QStringLiteral("multilineCommentString"),
         [](const ChargeRow &r) { return chargeTextValue(r.multilineCommentString()); }},
        {QStringLiteral("comment"), [](const ChargeRow &r) { return chargeTextValue(r.comment()); }},
        {QStringLiteral("units"), [](const ChargeRow &r) { return QVariant(r.units()); }},
        {QStringLiteral("totalAmount"),
         [](const ChargeRow &r) { return QVariant::fromValue(r.totalAmount()); }},
        {QStringLiteral("editButtonHidden"),
         [](const ChargeRow &r) { return QVariant(r.editButtonHidden()); }},
    };
    if (const auto getter = getters.find(key); getter != getters.end())
        return (*getter)(*this);
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> ChargeRow::csvFriendlyStringData() const
{
    return QStringList {productNameString(), multilineChargesString().value_or(QString()),
                        multilineUnitsAndTotalString().value_or(QString()),
                        multilineCommentString().value_or(QString())};
}

void ChargeRow::resetActiveQueries()
{
    KRDataObject::resetActiveQueries();
    // The same records again, through the new data layer's queries.
    setDoctorID(std::optional<qint32>(m_doctorID));
    setPatientID(std::optional<qint32>(m_patientID));
    setProductID(std::optional<qint32>(m_productID));
}

void ChargeRow::abortActiveQueries()
{
    KRDataObject::abortActiveQueries();
    // Another server's records are not these.
    setDoctorID(std::nullopt);
    setPatientID(std::nullopt);
    setProductID(std::nullopt);
}
