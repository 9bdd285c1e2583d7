#pragma once

#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageItem.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PriceListPackageBrowserPickerViewController;

// The package browser picker in a resizable popover, 640 wide, that does
// not close by itself; completion 1 after an accept, 0 after cancel.
class PriceListPackagePickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListPackagePickerPopoverController(QObject *parent = nullptr);
    ~PriceListPackagePickerPopoverController() override;

    PriceListPackageBrowserPickerViewController *priceListPackageBrowserPickerViewController() const
    {
        return m_picker;
    }
    std::optional<CorvanPriceListPackage> selectedPriceListPackage() const;
    std::optional<CorvanPriceListPackageItem> selectedPriceListPackageItem() const;
    void selectPriceListPackageWithRowID(std::optional<qint64> rowID);
    void selectPriceListPackageItemWithRowID(std::optional<qint64> rowID);

private:
    PriceListPackageBrowserPickerViewController *m_picker = nullptr;
};
