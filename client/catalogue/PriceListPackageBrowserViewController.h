#pragma once

#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageItem.h"
#include "ui/KRViewController.h"

#include <optional>

class KRTableViewController;
class PriceListPackageItemTableViewController;
class PriceListPackageTableViewController;

// The packages beside the items of the package selected on the left; the
// right list follows the left one's selection at every change. A double
// click in either list is passed on as doubleClicked.
class PriceListPackageBrowserViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PriceListPackageBrowserViewController(QObject *parent = nullptr);
    ~PriceListPackageBrowserViewController() override;

    PriceListPackageTableViewController *priceListPackageTableViewController() const { return m_packages; }
    PriceListPackageItemTableViewController *priceListPackageItemTableViewController() const
    {
        return m_items;
    }
    std::optional<CorvanPriceListPackage> selectedPriceListPackage() const;
    std::optional<CorvanPriceListPackageItem> selectedPriceListPackageItem() const;

signals:
    void selectedPriceListPackageChanged();
    void selectedPriceListPackageItemChanged();
    void controllerTableViewDoubleClicked(KRTableViewController *controller);

protected:
    void loadView() override;

private:
    PriceListPackageTableViewController *m_packages = nullptr;
    PriceListPackageItemTableViewController *m_items = nullptr;
};
