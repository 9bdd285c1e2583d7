#pragma once

#include "documents/MergeEnvironment.h"
#include "records/CorvanPriceList.h"

#include <QPointer>
#include <QString>

class CorvanQueries;

// Everything a price list's printout merges, taken on the main thread when
// the user chooses the template: the price list chosen then (not the one
// selected when the merge starts), the workstation's values and the data
// layer.
struct PriceListPrintoutRequest
{
    CorvanPriceList priceList;
    MergeEnvironment environment;
    QPointer<CorvanQueries> queries;
};

// The merge of a price list into a template, run on a worker thread of its
// own.
namespace PriceListPrintout {

// Fills the request with the list, the data layer and the workstation's
// values (CatalogueHost); false without a data layer or a stored price
// list. Runs no query: the main thread does not wait for the database.
bool prepare(PriceListPrintoutRequest &request, const CorvanPriceList &priceList, CorvanQueries *queries);
// The merge itself, on the calling thread: reads the products' names in
// every language, so that the items are printed under their names in the
// template's language, and merges. The merged file's path, empty when
// nothing was merged.
QString merge(const PriceListPrintoutRequest &request, const QString &templatePath,
              const QString &languageCode);

} // namespace PriceListPrintout
