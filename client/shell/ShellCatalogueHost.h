#pragma once

#include "catalogue/CatalogueHost.h"

class ShellCatalogueHost : public CatalogueHost
{
public:
    Rights rights() const override;
    MergeEnvironment mergeEnvironment() const override;
    QString taxName(int tax) const override;
    bool dragFromPriceListAlertSuppressed() const override;
    void setDragFromPriceListAlertSuppressed(bool suppressed) override;
};
