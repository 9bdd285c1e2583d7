#pragma once

#include "catalogue/CatalogueNameInsertPanelOf.h"
#include "records/CorvanPriceListPackageGroup.h"

// The sheet that creates a package group, proposed as its default name; the sheet itself is the catalogue's
// name insert sheet.
class PriceListPackageGroupInsertPanelController
    : public CatalogueNameInsertPanelOf<PriceListPackageGroupInsertPanelController,
                                        CorvanPriceListPackageGroup>
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupInsertPanelController(QObject *parent = nullptr);
    ~PriceListPackageGroupInsertPanelController() override;

    const CorvanPriceListPackageGroup &priceListPackageGroup() const { return record(); }

    static bool insert(CorvanQueries &queries, const CorvanPriceListPackageGroup &row, QDError *error);
};
