#pragma once

#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PriceListBrowserPickerViewController;

// The price-list browser picker in a resizable popover that does not close
// by itself; completion 1 after an accept, 0 after cancel.
class PriceListItemPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListItemPickerPopoverController(QObject *parent = nullptr);
    ~PriceListItemPickerPopoverController() override;

    PriceListBrowserPickerViewController *priceListBrowserPickerViewController() const { return m_picker; }
    std::optional<CorvanPriceList> selectedPriceList() const;
    std::optional<CorvanPriceListItem> selectedPriceListItem() const;
    void selectPriceListWithRowID(std::optional<qint64> rowID);
    void selectPriceListItemWithRowID(std::optional<qint64> rowID);

private:
    PriceListBrowserPickerViewController *m_picker = nullptr;
};
