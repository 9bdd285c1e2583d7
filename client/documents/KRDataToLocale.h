#pragma once

#include "ui/MobileObject.h"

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
// language. The one instance keeps the four tables of localized names as
// live queries of the current data layer, built again whenever the login
// manager publishes another, so a lookup runs no query of its own and
// follows every change made on any workstation; a printout takes their rows
// into its environment when it starts and looks names up there.
class KRDataToLocale : public MobileObject
{
public:
    explicit KRDataToLocale(QObject *parent = nullptr);

    // Made on first use and set up on the main thread; the program makes it
    // at launch, so that its rows are there by the first printout.
    static KRDataToLocale &sharedInstance();

    // Builds and starts the four queries on the current data layer (none
    // clears them).
    void initializeQueries();
    void resetActiveQueries() override;
    void abortActiveQueries() override;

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
