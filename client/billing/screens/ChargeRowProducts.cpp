#include "billing/screens/ChargeRowProducts.h"

#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "billing/screens/BillingChargeEntryTableViewController_DataObject.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"

#include <QTimer>

using BillingChargeRow = BillingChargeEntryTableViewController_DataObject;

ChargeRowProducts::ChargeRowProducts() = default;

ChargeRowProducts::~ChargeRowProducts()
{
    if (m_query)
        QObject::disconnect(m_query.get(), nullptr, &m_receiver, nullptr);
}

void ChargeRowProducts::watch(BillingChargeRow *row, CorvanQueries *queries,
                              const std::optional<qint32> &productID)
{
    m_rows.remove(row);
    if (!productID || !queries)
        return;
    if (queries != m_queries) {
        // Another data layer: its answer alone counts, for every row's product.
        if (m_query)
            QObject::disconnect(m_query.get(), nullptr, &m_receiver, nullptr);
        m_query.reset();
        m_products.clear();
        m_namesRead.clear();
        m_queries = queries;
        m_asked.clear();
        for (const qint32 id : std::as_const(m_rows))
            m_asked.insert(id);
    }
    m_rows.insert(row, *productID);
    if (m_asked.contains(*productID))
        return;
    m_asked.insert(*productID);
    if (m_requeryPending)
        return;
    m_requeryPending = true;
    QTimer::singleShot(0, &m_receiver, [this] { requery(); });
}

void ChargeRowProducts::nameRead(qint32 productID, const std::optional<QString> &name)
{
    // A live answer follows the product; a read name only stands in for it.
    if (name && !m_products.contains(productID))
        m_namesRead.insert(productID, *name);
}

void ChargeRowProducts::requery()
{
    m_requeryPending = false;
    if (!m_queries || m_asked.isEmpty())
        return;
    QList<qint32> ids(m_asked.begin(), m_asked.end());
    std::sort(ids.begin(), ids.end());
    QStringList written;
    written.reserve(ids.size());
    for (const qint32 id : std::as_const(ids))
        written << QString::number(id);
    // Row IDs are numbers written here, never text from outside.
    std::shared_ptr<QDQuery> query =
        m_queries
            ->typedProductsWithRowIDs(QLatin1Char('{') + written.join(QLatin1Char(',')) + QLatin1Char('}'))
            .query();
    if (m_query)
        QObject::disconnect(m_query.get(), nullptr, &m_receiver, nullptr);
    m_query = query;
    if (!m_query)
        return;
    m_queried = ids;
    // New rows show their products' names as they show, not one trip
    // through the engine later: the IDs neither answered nor named by the
    // read that made their rows are read at once, and the live query's first
    // answer, the same, tells no row again.
    const bool unanswered = std::any_of(ids.cbegin(), ids.cend(), [this](qint32 id) {
        return !m_products.contains(id) && !m_namesRead.contains(id);
    });
    if (unanswered) {
        QDError error;
        if (const std::optional<QDResultList> answer = m_query->executeWithAvailableSessionUsingError(&error))
            take(*answer);
    }
    m_query->registerForTableChanges();
    QObject::connect(m_query.get(), &QDQuery::resultsChanged, &m_receiver, [this] { delivered(); });
    m_query->start();
}

void ChargeRowProducts::delivered()
{
    if (const std::optional<QDResultList> results = m_query ? m_query->results() : std::nullopt)
        take(*results);
}

void ChargeRowProducts::take(const QDResultList &results)
{
    QHash<qint32, CorvanProduct> answer;
    answer.reserve(results.size());
    for (const auto &result : results)
        if (const auto *row = dynamic_cast<const CorvanProductResult *>(result.get()))
            if (row->product() && row->product()->rowID)
                answer.insert(*row->product()->rowID, *row->product());
    // What a row shows of its product before and after the answer.
    const auto shown = [this](qint32 id) {
        const std::optional<CorvanProduct> known = product(id);
        return known ? std::optional(std::pair(known->name, known->imageMetablobID)) : std::nullopt;
    };
    QSet<qint32> ids(m_queried.cbegin(), m_queried.cend());
    for (auto it = m_products.cbegin(); it != m_products.cend(); ++it)
        ids.insert(it.key());
    QHash<qint32, decltype(shown(0))> before;
    for (const qint32 id : std::as_const(ids))
        before.insert(id, shown(id));
    m_products = std::move(answer);
    // The answer speaks for every ID it was asked for, found or not.
    for (const qint32 id : std::as_const(m_queried))
        m_namesRead.remove(id);
    QSet<qint32> changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (shown(it.key()) != it.value())
            changed.insert(it.key());
    if (changed.isEmpty())
        return;
    // A told row's observers may let other rows go: each is told only while
    // it is still here.
    const QList<BillingChargeRow *> rows = m_rows.keys();
    for (BillingChargeRow *row : rows)
        if (const auto id = m_rows.constFind(row); id != m_rows.cend() && changed.contains(*id))
            row->productDelivered();
}

std::optional<CorvanProduct> ChargeRowProducts::product(qint32 productID) const
{
    if (const auto found = m_products.constFind(productID); found != m_products.cend())
        return *found;
    const auto read = m_namesRead.constFind(productID);
    if (read == m_namesRead.cend())
        return std::nullopt;
    CorvanProduct named;
    named.rowID = productID;
    named.name = *read;
    return named;
}
