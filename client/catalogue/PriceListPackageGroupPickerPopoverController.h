#pragma once

#include "records/CorvanPriceListPackageGroup.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PriceListPackageGroupPickerViewController;

// The group picker in a popover that does not close by itself; its
// completion hears 1 after an accept (a double click, the none row) and 0
// after cancel, and the caller then reads selectedPriceListPackageGroup.
class PriceListPackageGroupPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupPickerPopoverController(QObject *parent = nullptr);
    ~PriceListPackageGroupPickerPopoverController() override;

    PriceListPackageGroupPickerViewController *priceListPackageGroupPickerViewController() const
    {
        return m_picker;
    }
    std::optional<CorvanPriceListPackageGroup> selectedPriceListPackageGroup() const;
    // Selects exactly that group; none, or a group not listed, leaves no row
    // selected.
    void selectItemWithRowID(std::optional<qint64> rowID);

private:
    PriceListPackageGroupPickerViewController *m_picker = nullptr;
};
