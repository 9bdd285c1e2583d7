#pragma once

#include "catalogue/CatalogueNameInsertPanelOf.h"
#include "records/CorvanPriceList.h"

// The sheet that creates a price list, proposed as "New Price List"; the sheet itself is the catalogue's
// name insert sheet.
class PriceListInsertPanelController
    : public CatalogueNameInsertPanelOf<PriceListInsertPanelController, CorvanPriceList>
{
    Q_OBJECT

public:
    explicit PriceListInsertPanelController(QObject *parent = nullptr);
    ~PriceListInsertPanelController() override;

    const CorvanPriceList &priceList() const { return record(); }

    static bool insert(CorvanQueries &queries, const CorvanPriceList &row, QDError *error);
};
