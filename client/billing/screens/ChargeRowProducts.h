#pragma once

#include "database/QDResult.h"
#include "records/CorvanProduct.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

class BillingChargeEntryTableViewController_DataObject;
class CorvanQueries;
class QDQuery;

// The products of one list's charge rows, through one live query of all
// their IDs: a package of a hundred items runs one product query, not one
// per product. An ID not asked yet starts the query again with it, once
// per turn of the event loop however many rows arrive in it; products
// neither answered yet nor named by the read that made their rows are read
// at once then. Until the live query's new answer arrives the rows read the
// last one. When an answer arrives, the rows whose product's name or
// picture it changed are told (what a row shows of its product).
class ChargeRowProducts
{
public:
    ChargeRowProducts();
    ~ChargeRowProducts();

    // Follows the row's product on that data layer, none without an ID.
    void watch(BillingChargeEntryTableViewController_DataObject *row, CorvanQueries *queries,
               const std::optional<qint32> &productID);
    void forget(BillingChargeEntryTableViewController_DataObject *row) { m_rows.remove(row); }
    // The product's name as the read that made a row gave it (a package's
    // items come with their products' names): the product is known by that
    // name until the live query answers for it.
    void nameRead(qint32 productID, const std::optional<QString> &name);
    // As the last answer gave it; before it, the ID and the name read with
    // the row, if any; none otherwise.
    std::optional<CorvanProduct> product(qint32 productID) const;

private:
    void requery();
    void delivered();
    // Keeps the answer and tells the rows whose product it changed.
    void take(const QDResultList &results);

    CorvanQueries *m_queries = nullptr;
    QHash<BillingChargeEntryTableViewController_DataObject *, qint32> m_rows;
    QSet<qint32> m_asked;
    // The IDs the current query asks for.
    QList<qint32> m_queried;
    QHash<qint32, CorvanProduct> m_products;
    QHash<qint32, QString> m_namesRead;
    std::shared_ptr<QDQuery> m_query;
    bool m_requeryPending = false;
    // Hears the query and the deferred start (this is no QObject).
    QObject m_receiver;
};
