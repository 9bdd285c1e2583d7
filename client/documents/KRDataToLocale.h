#pragma once

#include <QString>

#include <memory>

class CorvanDiagnosis;
class CorvanEventGrouping;
class CorvanGrouping;
class CorvanProduct;
class CorvanQueries;
class QDQuery;
struct MergeEnvironment;

// The names of diagnoses, products, groupings and event groupings in a
// language. The object keeps the four tables of localized names as live
// queries of the current data layer, so a lookup runs no query of its own
// and follows every change made on any workstation; a merge takes their
// rows into its environment when it starts and looks names up there.
class KRDataToLocale
{
public:
    KRDataToLocale() = default;

    // Builds and starts the four queries on the data layer (none clears
    // them). Called again whenever the login manager publishes another one.
    void initializeQueries(CorvanQueries *queries);
    void resetActiveQueries(CorvanQueries *queries) { initializeQueries(queries); }
    void abortActiveQueries(CorvanQueries *queries) { initializeQueries(queries); }

    // Copies the queries' current rows (ascending row ID) into the
    // environment; no rows before a query's first run.
    void snapshotInto(MergeEnvironment &environment) const;

    // The first row (lowest row ID) for the item and exactly that language
    // code gives the name; without one, or for an empty code or an item
    // without row ID, the item's own name.
    static QString localizedNameForDiagnosis(const CorvanDiagnosis &diagnosis, const QString &languageCode,
                                             const MergeEnvironment &environment);
    static QString localizedNameForProduct(const CorvanProduct &product, const QString &languageCode,
                                           const MergeEnvironment &environment);
    static QString localizedNameForGrouping(const CorvanGrouping &grouping, const QString &languageCode,
                                            const MergeEnvironment &environment);
    static QString localizedNameForEventGrouping(const CorvanEventGrouping &grouping,
                                                 const QString &languageCode,
                                                 const MergeEnvironment &environment);

private:
    std::shared_ptr<QDQuery> m_localizedDiagnosisQuery;
    std::shared_ptr<QDQuery> m_localizedProductQuery;
    std::shared_ptr<QDQuery> m_localizedGroupingQuery;
    std::shared_ptr<QDQuery> m_localizedEventGroupingQuery;
};
