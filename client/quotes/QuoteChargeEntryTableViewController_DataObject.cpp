/*
 * Holds one charge being entered and tells its observers when a value changes. The setters write
 * into m_values and call changed(). Of the product just the ID is kept there; its record is
 * followed through a query, whose answers refresh the image and announce again. product() reads
 * the current answer. A change of data layer comes in through abortActiveQueries() or
 * resetActiveQueries(), which both go through setProductID().
 */
#include "quotes/QuoteChargeEntryTableViewController_DataObject.h"

#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"

#include <limits>

using EntryRow = QuoteChargeEntryTableViewController_DataObject;

EntryRow::QuoteChargeEntryTableViewController_DataObject()
    : m_receiver(std::make_unique<QObject>())
{
    m_values.units = 0;
}

// Members go in reverse order, m_receiver before m_productQuery, so the connection whose lambda
// holds this is cut even if the query lives on elsewhere.
EntryRow::~QuoteChargeEntryTableViewController_DataObject() = default;

void EntryRow::changed()
{
    announce(KRDataObjectObserver::Change::DataResult);
}

void EntryRow::setProductID(const std::optional<qint32> &productID, const std::optional<QString> &nameRead)
{
    m_values.productID = productID;
    m_productNameRead = productID ? nameRead : std::nullopt;
    // Dropping the pointer does not end a query that is shared, and m_receiver lives on, so late
    // answers for the old product are cut off by hand.
    if (m_productQuery)
        QObject::disconnect(m_productQuery.get(), nullptr, m_receiver.get(), nullptr);
    m_productQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (productID && queries) {
        m_productQuery = queries->typedProductWithRowID(*productID, false).query();
        if (m_productQuery) {
            // Connected before the start, so an answer that comes at once is not missed.
            QObject::connect(m_productQuery.get(), &QDQuery::resultsChanged, m_receiver.get(), [this] {
                refreshProductImage();
                changed();
            });
            m_productQuery->registerForTableChanges();
            m_productQuery->start();
        }
    }
    refreshProductImage();
    changed();
}

void EntryRow::setTransactionType(const std::optional<qint32> &type)
{
    m_values.transactionType = type;
    changed();
}

void EntryRow::setToCollect(const std::optional<qint32> &toCollect)
{
    m_values.toCollect = toCollect;
    changed();
}

void EntryRow::setUnitCharge(const std::optional<Decimal> &unitCharge)
{
    m_values.unitCharge = unitCharge;
    changed();
}

void EntryRow::setUnitRebate(const std::optional<Decimal> &unitRebate)
{
    m_values.unitRebate = unitRebate;
    changed();
}

void EntryRow::setTax1Rate(const std::optional<Decimal> &rate)
{
    m_values.tax1Rate = rate;
    changed();
}

void EntryRow::setTax2Rate(const std::optional<Decimal> &rate)
{
    m_values.tax2Rate = rate;
    changed();
}

bool EntryRow::setUnits(qint64 units)
{
    // A count: negative units would turn the charge into a credit.
    if (units < 0 || units > std::numeric_limits<qint32>::max())
        return false;
    m_values.units = qint32(units);
    changed();
    return true;
}

void EntryRow::setDuration(const std::optional<qint32> &duration)
{
    m_values.duration = duration;
    changed();
}

void EntryRow::setComment(const std::optional<QString> &comment)
{
    m_values.comment = comment;
    changed();
}

// Without an answer, the name read with the row stands in, with just the ID and name set. An
// answer wins over it: an empty one gives no product even if a name was read.
std::optional<CorvanProduct> EntryRow::product() const
{
    const std::optional<QDResultList> results = m_productQuery ? m_productQuery->results() : std::nullopt;
    if (!results && m_productNameRead) {
        CorvanProduct named;
        named.rowID = m_values.productID;
        named.name = m_productNameRead;
        return named;
    }
    if (!results || results->isEmpty())
        return std::nullopt;
    const auto *result = dynamic_cast<const CorvanProductResult *>(results->first().get());
    return result ? result->product() : std::nullopt;
}

bool EntryRow::rebateButtonHidden() const
{
    if (editButtonHidden())
        return true;
    // A rebate of 0 counts as none and does not hide the button; a rebate of 5 does.
    return m_values.unitRebate && *m_values.unitRebate != Decimal(0);
}

void EntryRow::stepUnitsUp()
{
    // units() is 64 bits wide, so at 2147483647 the sum is 2147483648 without overflow, and
    // setUnits() refuses it.
    setUnits(units() + 1);
}

void EntryRow::stepUnitsDown()
{
    if (canStepUnitsDown())
        setUnits(units() - 1);
}

QVariant EntryRow::valueForKey(const QString &key) const
{
    if (key == QLatin1String("rebateButtonHidden"))
        return rebateButtonHidden();
    if (key == QLatin1String("canStepUnitsDown"))
        return canStepUnitsDown();
    return QuoteChargeRow::valueForKey(key);
}

// No name is passed on, so product() gives nothing until the new query answers.
void EntryRow::resetActiveQueries()
{
    KRDataObject::resetActiveQueries();
    // The same product again, through the new data layer's query.
    setProductID(std::optional<qint32>(m_values.productID));
}

void EntryRow::abortActiveQueries()
{
    KRDataObject::abortActiveQueries();
    // Another server's products are not this one.
    setProductID(std::nullopt);
}
