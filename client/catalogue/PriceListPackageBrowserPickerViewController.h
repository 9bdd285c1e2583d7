#pragma once

#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageItem.h"
#include "uilists/KRListPickerViewController.h"

#include <optional>

class PriceListPackageBrowserViewController;

// Picks a package (and the package item selected beside it) in the package
// browser, with the none and cancel rows; a double click in either list
// accepts.
class PriceListPackageBrowserPickerViewController : public KRListPickerViewController
{
    Q_OBJECT

public:
    explicit PriceListPackageBrowserPickerViewController(QObject *parent = nullptr);
    ~PriceListPackageBrowserPickerViewController() override;

    PriceListPackageBrowserViewController *priceListPackageBrowserViewController() const { return m_browser; }
    std::optional<CorvanPriceListPackage> selectedPriceListPackage() const;
    std::optional<CorvanPriceListPackageItem> selectedPriceListPackageItem() const;
    // Select exactly that row (none clears); a list without rows yet is
    // filled at once first.
    void selectPriceListPackageWithRowID(std::optional<qint64> rowID);
    void selectPriceListPackageItemWithRowID(std::optional<qint64> rowID);

signals:
    void selectedPriceListPackageChanged();
    void selectedPriceListPackageItemChanged();

protected:
    void loadView() override;
    // The package item, then the package.
    void clearChoice() override;

private:
    PriceListPackageBrowserViewController *m_browser = nullptr;
};
