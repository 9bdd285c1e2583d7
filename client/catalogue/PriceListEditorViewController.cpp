#include "catalogue/PriceListEditorViewController.h"

PriceListEditorViewController::PriceListEditorViewController(QObject *parent)
    : CatalogueNameEditorOf(parent, QStringLiteral("PriceListEditorViewController"),
                            QStringLiteral("priceListName"))
{ }

PriceListEditorViewController::~PriceListEditorViewController() = default;

QDTypedQuery<CorvanPriceListResult>
PriceListEditorViewController::viewQuery(CorvanQueries &queries, const std::optional<qint32> &rowID)
{
    return queries.typedPriceListWithRowID(rowID, false);
}

std::optional<CorvanPriceList> PriceListEditorViewController::recordOf(const CorvanPriceListResult &row)
{
    return row.priceList();
}

std::optional<CorvanPriceList> PriceListEditorViewController::update(CorvanQueries &queries,
                                                                     const CorvanPriceList &fetched,
                                                                     const CorvanPriceList &edited,
                                                                     QDError *error)
{
    return queries.updateExistingPriceList(fetched, edited, error);
}
