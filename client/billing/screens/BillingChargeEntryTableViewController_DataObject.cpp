/*
 * Keeps one unsaved charge in memory and turns its IDs, amounts and units into records, texts and
 * a total. A setter stores its value, points the row at another live query where the value names a
 * record, and ends in changed(), which empties the kept texts and total before it announces the
 * change. Getters read the records from the queries on demand and fill those caches lazily. Rows
 * of one patient or doctor share a query through a registry, and the sharers hold rows by bare
 * pointer, so a row has to sign off from them before it dies.
 */
#include "billing/screens/BillingChargeEntryTableViewController_DataObject.h"

#include "access/CorvanPersonResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "billing/screens/BillingScreensHost.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "media/MetablobDataObject.h"
#include "money/DecimalAdditions.h"
#include "money/MoneyCalculator.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <tuple>

using BillingChargeRow = BillingChargeEntryTableViewController_DataObject;

// One single-row query of a person or staff member, shared by the
// charge rows that name the same record on the same data layer, for as long
// as one of them holds it. It hears the query once and tells its rows, in
// the order they came: a package's hundred rows of one patient make one
// follower, not a hundred.
class ChargeRowRecordQuery
{
public:
    enum Kind { Person, Staff };

    // Hands out the running follower for this record, or makes and starts one. The registry has no
    // lock, so rows have to be used from one thread.
    static std::shared_ptr<ChargeRowRecordQuery> forRecord(CorvanQueries *queries, Kind kind, qint32 rowID)
    {
        using Key = std::tuple<CorvanQueries *, int, qint32>;
        // Weak entries leave ownership with the rows: the query ends when the last row lets go.
        // The data layer is part of the key, so ID 7 on two layers gives two followers.
        static std::map<Key, std::weak_ptr<ChargeRowRecordQuery>> registry;
        const Key key {queries, int(kind), rowID};
        if (const auto found = registry.find(key); found != registry.end())
            if (std::shared_ptr<ChargeRowRecordQuery> shared = found->second.lock())
                return shared;
        // Dead entries are swept only when a new follower has to be made, which keeps the map from
        // growing as records come and go. A dead one under this very key goes too.
        std::erase_if(registry, [](const auto &entry) { return entry.second.expired(); });
        auto made = std::make_shared<ChargeRowRecordQuery>();
        made->kind = kind;
        made->query = kind == Person ? queries->typedPersonWithRowID(rowID, false).query()
                                     : queries->typedStaffWithRowID(rowID, false).query();
        if (made->query) {
            // A bare pointer, because a shared one kept inside the connection would hold the
            // follower alive through its own member. The receiver dies with the follower and ends
            // the connection.
            ChargeRowRecordQuery *shared = made.get();
            QObject::connect(made->query.get(), &QDQuery::resultsChanged, &made->receiver,
                             [shared] { shared->delivered(); });
            // Started after the connection is made, so a result that arrives during the start is
            // heard. No row has been added by then; the setter that asked for the follower calls
            // changed() itself afterwards.
            made->query->registerForTableChanges();
            made->query->start();
        }
        registry[key] = made;
        return made;
    }

    // Null stands for no query, no answer yet, an empty answer and a result of another class
    // alike. The caller does not own the result: patient() and doctor() read the record out at
    // once.
    template<class Result> const Result *first() const
    {
        const std::optional<QDResultList> results = query ? query->results() : std::nullopt;
        if (!results || results->isEmpty())
            return nullptr;
        return dynamic_cast<const Result *>(results->first().get());
    }

    void add(BillingChargeRow *row) { rows.append(row); }
    void remove(BillingChargeRow *row) { rows.removeOne(row); }

    Kind kind = Person;
    std::shared_ptr<QDQuery> query;

private:
    void delivered()
    {
        // A told row's observers may let other rows go: each is told only
        // while it is still here.
        const QList<BillingChargeRow *> told = rows;
        // With rows A, B and C, if A's observer destroys B, B has left the list and is skipped,
        // and C is still told. The check compares pointers only and does not touch the row.
        for (BillingChargeRow *row : told)
            if (rows.contains(row))
                row->changed();
    }

    QList<BillingChargeRow *> rows;
    // Hears the query (this is no QObject).
    QObject receiver;
};

BillingChargeRow::BillingChargeEntryTableViewController_DataObject() = default;

// The products and queries may live on in other rows, and they hold this row by bare pointer, so
// it is taken out of each before it goes.
BillingChargeRow::~BillingChargeEntryTableViewController_DataObject()
{
    if (m_products)
        m_products->forget(this);
    if (m_patientQuery)
        m_patientQuery->remove(this);
    if (m_staffQuery)
        m_staffQuery->remove(this);
}

// Moves the row from one product list to another: it leaves the old list first, then
// setProductID() registers the same ID with the new one. The ID goes in as a copy, so the
// parameter does not alias the member being assigned.
void BillingChargeRow::setProductSource(std::shared_ptr<ChargeRowProducts> products)
{
    if (m_products)
        m_products->forget(this);
    m_products = std::move(products);
    setProductID(std::optional<qint32>(m_productID));
}

void BillingChargeRow::productDelivered()
{
    refreshProductImage();
    changed();
}

// The caches are emptied before the announcement, since an observer may read the row back at once
// and would otherwise get the old texts.
void BillingChargeRow::changed()
{
    m_shown.reset();
    m_total.reset();
    announce(KRDataObjectObserver::Change::DataResult);
}

// A language switch drops all kept texts together. The reference holds only until the next change
// of the row or language, so callers use it straight away.
BillingChargeRow::Shown &BillingChargeRow::shown() const
{
    if (const QString current = language(); !m_shown || current != m_shown->language) {
        m_shown.emplace();
        m_shown->language = current;
    }
    return *m_shown;
}

namespace {

// Follows the record's query: a new one for another ID, none without one.
void follow(std::shared_ptr<ChargeRowRecordQuery> &held, ChargeRowRecordQuery::Kind kind,
            const std::optional<qint32> &rowID, CorvanQueries *queries, BillingChargeRow *row)
{
    // The old follower is let go before the new one is asked for. Setting patient 7 again
    // therefore starts a fresh query if this row was the only holder, and rejoins the running one
    // if another row still holds it.
    if (held)
        held->remove(row);
    held.reset();
    // The setter keeps the ID even where there is no data layer; only the record is absent then.
    if (!rowID || !queries)
        return;
    held = ChargeRowRecordQuery::forRecord(queries, kind, *rowID);
    held->add(row);
}

} // namespace

// The query is exchanged before changed() runs, so observers that read the name back do not get
// the previous patient's.
void BillingChargeRow::setPatientID(const std::optional<qint32> &patientID)
{
    m_patientID = patientID;
    follow(m_patientQuery, ChargeRowRecordQuery::Person, patientID, queriesInstance(), this);
    changed();
}

void BillingChargeRow::setDoctorID(const std::optional<qint32> &doctorID)
{
    m_doctorID = doctorID;
    follow(m_staffQuery, ChargeRowRecordQuery::Staff, doctorID, queriesInstance(), this);
    changed();
}

void BillingChargeRow::setProductID(const std::optional<qint32> &productID,
                                    const std::optional<QString> &nameRead)
{
    m_productID = productID;
    // A row outside a list gets products of its own on first need. A later setProductSource()
    // takes it out of them again.
    if (!m_products)
        m_products = std::make_shared<ChargeRowProducts>();
    m_products->watch(this, queriesInstance(), productID);
    if (productID)
        m_products->nameRead(*productID, nameRead);
    refreshProductImage();
    changed();
}

void BillingChargeRow::setTransactionType(const std::optional<qint32> &transactionType)
{
    m_transactionType = transactionType;
    changed();
}

void BillingChargeRow::setUnitCharge(const std::optional<Decimal> &unitCharge)
{
    m_unitCharge = unitCharge;
    changed();
}

void BillingChargeRow::setTax1Rate(const std::optional<Decimal> &rate)
{
    m_tax1Rate = rate;
    changed();
}

void BillingChargeRow::setTax2Rate(const std::optional<Decimal> &rate)
{
    m_tax2Rate = rate;
    changed();
}

// The upper bound is there because the total and the transaction take the units as 32 bits:
// 2147483647 is accepted, while 3000000000 is refused instead of wrapping to a negative count. A
// refusal announces nothing.
bool BillingChargeRow::setUnits(qint64 units)
{
    // A count: a negative one would turn the charge into a credit.
    if (units < 0 || units > std::numeric_limits<qint32>::max())
        return false;
    m_units = units;
    changed();
    return true;
}

void BillingChargeRow::setComment(const std::optional<QString> &comment)
{
    m_comment = comment;
    changed();
}

void BillingChargeRow::stepUnitsUp()
{
    // At the upper bound setUnits() refuses the step, and the row stays as it is.
    setUnits(m_units + 1);
}

void BillingChargeRow::stepUnitsDown()
{
    if (canStepUnitsDown())
        setUnits(m_units - 1);
}

BillingChargeRow::Money BillingChargeRow::chargeMoney() const
{
    // Filled by position. The two tax rates have the same type, so swapping them would still
    // compile.
    return Money {m_unitCharge, m_tax1Rate, m_tax2Rate, m_units, m_transactionType};
}

QString BillingChargeRow::taxName(int tax) const
{
    return BillingScreensHost::shared().taxName(tax);
}

std::optional<CorvanProduct> BillingChargeRow::product() const
{
    return m_products && m_productID ? m_products->product(*m_productID) : std::nullopt;
}

std::optional<CorvanPerson> BillingChargeRow::patient() const
{
    const auto *result = m_patientQuery ? m_patientQuery->first<CorvanPersonResult>() : nullptr;
    return result ? result->person() : std::nullopt;
}

std::optional<CorvanStaff> BillingChargeRow::doctor() const
{
    const auto *result = m_staffQuery ? m_staffQuery->first<CorvanStaffResult>() : nullptr;
    return result ? result->staff() : std::nullopt;
}

// An empty name counts as none, so that the placeholder text and productNameIsMissing() agree on
// when a name is lacking.
std::optional<QString> BillingChargeRow::productName() const
{
    const std::optional<CorvanProduct> record = product();
    if (!record || !record->name || record->name->isEmpty())
        return std::nullopt;
    return record->name;
}

QString BillingChargeRow::productNameString() const
{
    Shown &kept = shown();
    // The placeholder is kept like a real name; it gives way when the product arrives, because
    // productDelivered() ends in changed().
    if (!kept.productName)
        kept.productName = productName().value_or(text("nameNotSet"));
    return *kept.productName;
}

bool BillingChargeRow::productNameIsMissing() const
{
    return !productName().has_value();
}

QString BillingChargeRow::patientName() const
{
    const std::optional<CorvanPerson> record = patient();
    return record ? KRDataToString::lastNameFirstNameStringForCorvanContact(*record) : QString();
}

QString BillingChargeRow::doctorName() const
{
    const std::optional<CorvanStaff> record = doctor();
    return record ? record->label.value_or(QString()) : QString();
}

// Built from the name as shown, so a row without a product name yields the unaccented placeholder,
// not an empty text.
QString BillingChargeRow::unaccentedProductName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(productNameString()).value_or(QString());
}

QString BillingChargeRow::unaccentedPatientName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(patientName()).value_or(QString());
}

QString BillingChargeRow::unaccentedDoctorName() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(doctorName()).value_or(QString());
}

Decimal BillingChargeRow::totalAmount() const
{
    // Money alone: kept whatever the language.
    if (!m_total)
        m_total =
            MoneyCalculator::sharedMoneyCalculator()
                .totalAmountValueForUnitChargeTax1Rate(m_unitCharge, m_tax1Rate, m_tax2Rate, qint32(m_units))
                .value_or(Decimal(0));
    return *m_total;
}

AttributedString BillingChargeRow::totalAmountAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("total")}), totalAmount());
}

std::optional<AttributedString> BillingChargeRow::multilineUnitsAndTotalAttrString() const
{
    return AttributedString::joinedLines({unitsString(), totalAmountAttrString()});
}

std::optional<QString> BillingChargeRow::multilineUnitsAndTotalString() const
{
    Shown &kept = shown();
    // The outer optional says whether the text was made, the inner one whether there is any. A
    // result of none is thus kept too, not computed again on each call.
    if (!kept.unitsAndTotal)
        kept.unitsAndTotal = plainText(multilineUnitsAndTotalAttrString());
    return *kept.unitsAndTotal;
}

std::optional<QString> BillingChargeRow::chargesText() const
{
    Shown &kept = shown();
    // The tax names belong to the host, not the row, so changed() does not cover them. They are
    // read on each call, and a new name has the charges text made again.
    const QString tax1 = taxName(1);
    const QString tax2 = taxName(2);
    if (!kept.charges || tax1 != kept.tax1Name || tax2 != kept.tax2Name) {
        kept.charges = multilineChargesString();
        kept.tax1Name = tax1;
        kept.tax2Name = tax2;
    }
    return *kept.charges;
}

std::optional<QString> BillingChargeRow::multilineCommentString() const
{
    Shown &kept = shown();
    if (kept.comment)
        return *kept.comment;
    // Type "Fee" with comment "Paid" gives "Fee" over "Paid". Without a comment the result is an
    // empty line with "Fee" below it.
    QStringList lines {transactionTypeString()};
    if (m_comment)
        lines << *m_comment;
    // Two lines always, the type above the comment, or below an empty line.
    while (lines.size() < 2)
        lines.prepend(QString());
    kept.comment = lines.join(QLatin1Char('\n'));
    return *kept.comment;
}

// Worked out on each call and not kept, since it depends on the selection and the user's rights as
// well as on the row.
bool BillingChargeRow::editButtonHidden() const
{
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    return !(isSelected() && (rights.superuser || rights.modifyBilling));
}

// The amount stays per unit: three units at 10.00 give amount 10.00 and units 3, not 30.00. The
// attached stock units are not part of the result; they are read through currentInventory().
CorvanPatientTransaction BillingChargeRow::transaction() const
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

// A unit needs a row ID, because duplicates and removal go by it. Products are compared only where
// both are known: a unit of product 5 is refused on a row of product 8, but taken by a row without
// a product.
bool BillingChargeRow::addInventory(const CorvanInventory &inventory)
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

bool BillingChargeRow::removeInventoryWithRowID(qint32 rowID)
{
    // Attached units have a row ID, as addInventory() refuses those without, so the comparison
    // cannot match on a missing one.
    const qsizetype removed =
        m_inventory.removeIf([rowID](const CorvanInventory &unit) { return unit.rowID == rowID; });
    if (removed == 0)
        return false;
    changed();
    return true;
}

QVariant BillingChargeRow::valueForKey(const QString &key) const
{
    using Getter = std::function<QVariant(const BillingChargeRow &)>;
    // Built once for all rows: the getters capture nothing and are handed the row. The keys are
    // plain strings, so renaming a method leaves its key as it was. A key not listed here goes to
    // the base class.
    static const QHash<QString, Getter> getters {
        {QStringLiteral("productName"),
         [](const BillingChargeRow &r) { return QVariant(r.productNameString()); }},
        {QStringLiteral("patientName"), [](const BillingChargeRow &r) { return QVariant(r.patientName()); }},
        {QStringLiteral("doctorName"), [](const BillingChargeRow &r) { return QVariant(r.doctorName()); }},
        {QStringLiteral("unaccentedProductName"),
         [](const BillingChargeRow &r) { return QVariant(r.unaccentedProductName()); }},
        {QStringLiteral("transactionTypeString"),
         [](const BillingChargeRow &r) { return QVariant(r.transactionTypeString()); }},
        {QStringLiteral("multilineChargesString"),
         [](const BillingChargeRow &r) { return textValue(r.chargesText()); }},
        {QStringLiteral("multilineUnitsAndTotalString"),
         [](const BillingChargeRow &r) { return textValue(r.multilineUnitsAndTotalString()); }},
        {QStringLiteral("multilineCommentString"),
         [](const BillingChargeRow &r) { return textValue(r.multilineCommentString()); }},
        {QStringLiteral("comment"), [](const BillingChargeRow &r) { return textValue(r.comment()); }},
        {QStringLiteral("units"), [](const BillingChargeRow &r) { return QVariant(r.units()); }},
        {QStringLiteral("totalAmount"),
         [](const BillingChargeRow &r) { return QVariant::fromValue(r.totalAmount()); }},
        {QStringLiteral("editButtonHidden"),
         [](const BillingChargeRow &r) { return QVariant(r.editButtonHidden()); }},
    };
    if (const auto getter = getters.find(key); getter != getters.end())
        return (*getter)(*this);
    return KRDataObject::valueForKey(key);
}

// Missing texts become empty strings, so there are four columns in the same order for each row.
std::optional<QStringList> BillingChargeRow::csvFriendlyStringData() const
{
    return QStringList {productNameString(), chargesText().value_or(QString()),
                        multilineUnitsAndTotalString().value_or(QString()),
                        multilineCommentString().value_or(QString())};
}

void BillingChargeRow::resetActiveQueries()
{
    KRDataObject::resetActiveQueries();
    // The same records again, through the new data layer's queries.
    setDoctorID(std::optional<qint32>(m_doctorID));
    // Each of these setters announces a change, so observers hear of one reset several times.
    setPatientID(std::optional<qint32>(m_patientID));
    setProductID(std::optional<qint32>(m_productID));
}

// Clears the IDs along with the queries, so a later resetActiveQueries() finds no record to follow
// again. Amounts, units, comment and attached stock stay.
void BillingChargeRow::abortActiveQueries()
{
    KRDataObject::abortActiveQueries();
    // Another server's records are not these.
    setDoctorID(std::nullopt);
    setPatientID(std::nullopt);
    setProductID(std::nullopt);
}
