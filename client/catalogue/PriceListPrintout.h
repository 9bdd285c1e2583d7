#pragma once

#include "documents/MergeEnvironment.h"
#include "records/CorvanPriceList.h"

#include <QPointer>
#include <QString>

class CorvanQueries;

// Everything a price list's printout merges, taken on the main thread when
// the user chooses the template: the price list chosen then (not the one
// selected when the merge starts), the template and its language, the
// workstation's values with the products' names in every language, and
// the data layer.
struct PriceListPrintoutRequest
{
    QString templatePath;
    QString languageCode;
    CorvanPriceList priceList;
    MergeEnvironment environment;
    QPointer<CorvanQueries> queries;
};

// The merge of a price list into a template, run on a worker thread of its
// own.
namespace PriceListPrintout {

// Completes the request with the data layer, the workstation's values
// (CatalogueHost) and the names per language of the products; false
// without a data layer or a stored price list.
bool prepare(PriceListPrintoutRequest &request, CorvanQueries *queries);
// The merge itself, on the calling thread: the merged file's path, empty
// when nothing was merged.
QString merge(const PriceListPrintoutRequest &request);

} // namespace PriceListPrintout
