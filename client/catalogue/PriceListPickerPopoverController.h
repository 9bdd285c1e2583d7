#pragma once

#include "records/CorvanPriceList.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PriceListPickerViewController;

// The price-list picker in a popover that does not close by itself;
// completion 1 after an accept, 0 after cancel.
class PriceListPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListPickerPopoverController(QObject *parent = nullptr);
    ~PriceListPickerPopoverController() override;

    PriceListPickerViewController *priceListPickerViewController() const { return m_picker; }
    std::optional<CorvanPriceList> selectedPriceList() const;
    // Selects exactly that price list; none, or one not listed, leaves no
    // row selected. A list not loaded yet is filled at once first.
    void selectItemWithRowID(std::optional<qint64> rowID);

private:
    PriceListPickerViewController *m_picker = nullptr;
};
