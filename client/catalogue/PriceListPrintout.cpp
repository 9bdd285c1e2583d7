#include "catalogue/PriceListPrintout.h"

#include "access/CorvanLocalizedProductNameResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "documents/KRMailMergeManager.h"

#include <algorithm>

namespace PriceListPrintout {

bool prepare(PriceListPrintoutRequest &request, CorvanQueries *queries)
{
    if (!queries || !request.priceList.rowID)
        return false;
    request.queries = queries;
    request.environment = CatalogueHost::shared().mergeEnvironment();
    // The items' products are printed in the template's language: their
    // names in every language are read now, on this thread.
    QDError error;
    const std::optional<QDResultList> names =
        queries->allLocalizedProductNameRows()->executeWithDefaultSessionUsingError(&error);
    request.environment.localizedProductNames.clear();
    for (const std::shared_ptr<QDResult> &result : names.value_or(QDResultList()))
        if (const auto *row = dynamic_cast<const CorvanLocalizedProductNameResult *>(result.get()))
            if (row->localizedProductName())
                request.environment.localizedProductNames.append(*row->localizedProductName());
    std::sort(request.environment.localizedProductNames.begin(),
              request.environment.localizedProductNames.end(),
              [](const CorvanLocalizedProductName &a, const CorvanLocalizedProductName &b) {
                  return a.rowID < b.rowID;
              });
    return true;
}

QString merge(const PriceListPrintoutRequest &request)
{
    CorvanQueries *queries = request.queries.data();
    if (!queries)
        return {};
    KRMailMergeManager manager(*queries);
    return manager.mailMergeCorvanPriceListTemplate(request.templatePath, request.languageCode,
                                                    request.priceList, request.environment);
}

} // namespace PriceListPrintout
