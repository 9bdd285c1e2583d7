/*
 * Splits a printout into two steps. prepare() collects the price list, the environment and the
 * data layer into a request; merge() later works from that request alone, reads the translated
 * product names and runs the mail merge.
 */
#include "catalogue/PriceListPrintout.h"

#include "access/CorvanLocalizedProductNameResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "database/QDQuery.h"
#include "documents/KRMailMergeManager.h"

#include <algorithm>

namespace PriceListPrintout {

bool prepare(PriceListPrintoutRequest &request, const CorvanPriceList &priceList, CorvanQueries *queries)
{
    // Checked before anything is assigned, so a refused request stays as it was.
    if (!queries || !priceList.rowID)
        return false;
    request.priceList = priceList;
    request.queries = queries;
    request.environment = CatalogueHost::shared().mergeEnvironment();
    return true;
}

QString merge(const PriceListPrintoutRequest &request, const QString &templatePath,
              const QString &languageCode)
{
    // The data layer may have been destroyed since prepare(); the guarded pointer is then null and
    // nothing is merged.
    CorvanQueries *queries = request.queries.data();
    if (!queries)
        return {};
    // A copy, because the request is const and the names are replaced below.
    MergeEnvironment environment = request.environment;
    // The names in the template's language; without them (a failed read)
    // the items keep their own names.
    QDError error;
    const std::shared_ptr<QDQuery> names = queries->allLocalizedProductNameRows();
    const std::optional<QDResultList> rows =
        names ? names->executeWithAvailableSessionUsingError(&error) : std::nullopt;
    // Drops names that came with the environment, so only those read just now count, or none after
    // a failed read.
    environment.localizedProductNames.clear();
    for (const std::shared_ptr<QDResult> &result : rows.value_or(QDResultList()))
        if (const auto *row = dynamic_cast<const CorvanLocalizedProductNameResult *>(result.get()))
            if (row->localizedProductName())
                environment.localizedProductNames.append(*row->localizedProductName());
    // The first translation of a language wins, as everywhere else.
    std::stable_sort(environment.localizedProductNames.begin(), environment.localizedProductNames.end(),
                     [](const CorvanLocalizedProductName &a, const CorvanLocalizedProductName &b) {
                         // Rows 12 and 5 for the same language end up as 5, 12, so 5 is met first.
                         // A missing row ID counts as 0 and goes to the front.
                         return a.rowID.value_or(0) < b.rowID.value_or(0);
                     });
    KRMailMergeManager manager(*queries);
    return manager.mailMergeCorvanPriceListTemplate(templatePath, languageCode, request.priceList,
                                                    environment);
}

} // namespace PriceListPrintout
