/*
 * Finds the names of diagnoses, products, groupings and event groupings in a given language. Four
 * live queries hold the rows of localized names; snapshotInto copies those rows into a
 * MergeEnvironment, and the static lookups read that copy alone. A lookup therefore needs a
 * snapshot taken beforehand, and shows names as they stood then. When the data layer goes or
 * changes, the queries are built anew.
 */
#include "documents/KRDataToLocale.h"

#include "access/CorvanLocalizedDiagnosisNameResult.h"
#include "access/CorvanLocalizedEventGroupingNameResult.h"
#include "access/CorvanLocalizedGroupingNameResult.h"
#include "access/CorvanLocalizedProductNameResult.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "documents/MergeEnvironment.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanProduct.h"

#include <algorithm>

namespace {

// Result must be the row type this query yields, as the cast below is unchecked.
template<class Result, class Record> void copyRows(const std::shared_ptr<QDQuery> &query, QList<Record> &rows)
{
    // Cleared before the early returns, so a missing query or result leaves an empty list and not
    // the rows of an earlier snapshot.
    rows.clear();
    if (!query)
        return;
    const std::optional<QDResultList> results = query->results();
    if (!results)
        return;
    for (const std::shared_ptr<QDResult> &result : *results) {
        if (const auto &record = static_cast<const Result &>(*result).record())
            rows.append(*record);
    }
    // The order matters to lookUp, which takes the first match. A row without ID sorts as 0: IDs
    // 7, none, 3 come out as none, 3, 7.
    std::stable_sort(rows.begin(), rows.end(), [](const Record &a, const Record &b) {
        return a.rowID.value_or(0) < b.rowID.value_or(0);
    });
}

template<class Record, class Item>
QString lookUp(const QList<Record> &rows, std::optional<qint32> Record::*itemKey, const Item &item,
               const QString &languageCode)
{
    const QString own = item.name.value_or(QString());
    // Past this check item.rowID holds a value, so a row whose own item ID is missing can never
    // match below.
    if (languageCode.isEmpty() || !item.rowID)
        return own;
    for (const Record &row : rows) {
        // A matching row ends the search even when its localized name is missing: the answer is
        // then an empty string, not the item's own name. The language code must be equal in full,
        // so "en" does not match "en-US".
        if (row.*itemKey == item.rowID && row.languageCode == languageCode)
            return row.localizedName.value_or(QString());
    }
    return own;
}

} // namespace

KRDataToLocale::KRDataToLocale(QObject *parent)
    : MobileObject(parent)
{ }

KRDataToLocale &KRDataToLocale::sharedInstance()
{
    static KRDataToLocale *shared = create<KRDataToLocale>();
    return *shared;
}

void KRDataToLocale::initializeQueries()
{
    CorvanQueries *queries = queriesInstance();
    // Without a data layer all four become null, which copyRows turns into empty lists, and the
    // lookups then fall back on the items' own names.
    m_localizedDiagnosisQuery = queries ? queries->allLocalizedDiagnosisNameRows() : nullptr;
    m_localizedProductQuery = queries ? queries->allLocalizedProductNameRows() : nullptr;
    m_localizedGroupingQuery = queries ? queries->allLocalizedGroupingNameRows() : nullptr;
    m_localizedEventGroupingQuery = queries ? queries->allLocalizedEventGroupingNameRows() : nullptr;
    for (const auto &query : {m_localizedDiagnosisQuery, m_localizedProductQuery, m_localizedGroupingQuery,
                              m_localizedEventGroupingQuery}) {
        // Registered, a query runs again whenever its table changes; no one
        // listens, lookups read its rows when asked.
        if (query) {
            query->registerForTableChanges();
            query->start();
        }
    }
}

void KRDataToLocale::resetActiveQueries()
{
    // The base class goes first; the queries are then replaced by new ones from whatever
    // queriesInstance gives at that moment.
    MobileObject::resetActiveQueries();
    initializeQueries();
}

void KRDataToLocale::abortActiveQueries()
{
    MobileObject::abortActiveQueries();
    initializeQueries();
}

void KRDataToLocale::snapshotInto(MergeEnvironment &environment) const
{
    copyRows<CorvanLocalizedDiagnosisNameResult>(m_localizedDiagnosisQuery,
                                                 environment.localizedDiagnosisNames);
    copyRows<CorvanLocalizedProductNameResult>(m_localizedProductQuery, environment.localizedProductNames);
    copyRows<CorvanLocalizedGroupingNameResult>(m_localizedGroupingQuery, environment.localizedGroupingNames);
    copyRows<CorvanLocalizedEventGroupingNameResult>(m_localizedEventGroupingQuery,
                                                     environment.localizedEventGroupingNames);
}

QString KRDataToLocale::localizedNameForDiagnosis(const CorvanDiagnosis &diagnosis,
                                                  const QString &languageCode,
                                                  const MergeEnvironment &environment)
{
    return lookUp(environment.localizedDiagnosisNames, &CorvanLocalizedDiagnosisName::diagnosisID, diagnosis,
                  languageCode);
}

QString KRDataToLocale::localizedNameForProduct(const CorvanProduct &product, const QString &languageCode,
                                                const MergeEnvironment &environment)
{
    return lookUp(environment.localizedProductNames, &CorvanLocalizedProductName::productID, product,
                  languageCode);
}

QString KRDataToLocale::localizedNameForGrouping(const CorvanGrouping &grouping, const QString &languageCode,
                                                 const MergeEnvironment &environment)
{
    return lookUp(environment.localizedGroupingNames, &CorvanLocalizedGroupingName::groupingID, grouping,
                  languageCode);
}

QString KRDataToLocale::localizedNameForEventGrouping(const CorvanEventGrouping &grouping,
                                                      const QString &languageCode,
                                                      const MergeEnvironment &environment)
{
    return lookUp(environment.localizedEventGroupingNames, &CorvanLocalizedEventGroupingName::eventGroupingID,
                  grouping, languageCode);
}
