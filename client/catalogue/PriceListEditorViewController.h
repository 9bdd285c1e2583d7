#pragma once

#include "access/CorvanPriceListResult.h"
#include "catalogue/CatalogueNameEditorOf.h"
#include "records/CorvanPriceList.h"

// Renames one price list; the editing itself is the catalogue's name editor.
class PriceListEditorViewController
    : public CatalogueNameEditorOf<PriceListEditorViewController, CorvanPriceList, CorvanPriceListResult>
{
    Q_OBJECT

public:
    explicit PriceListEditorViewController(QObject *parent = nullptr);
    ~PriceListEditorViewController() override;

    const std::optional<CorvanPriceList> &currentPriceList() const { return currentRecord(); }
    void setCurrentPriceList(const std::optional<CorvanPriceList> &priceList) { setCurrentRecord(priceList); }
    const std::optional<CorvanPriceList> &fetchedPriceList() const { return fetchedRecord(); }
    const std::optional<CorvanPriceList> &editedPriceList() const { return editedRecord(); }

    static QDTypedQuery<CorvanPriceListResult> viewQuery(CorvanQueries &queries,
                                                         const std::optional<qint32> &rowID);
    static std::optional<CorvanPriceList> recordOf(const CorvanPriceListResult &row);
    static std::optional<CorvanPriceList> update(CorvanQueries &queries, const CorvanPriceList &fetched,
                                                 const CorvanPriceList &edited, QDError *error);
};
