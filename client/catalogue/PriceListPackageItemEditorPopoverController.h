#pragma once

#include "records/CorvanPriceListPackageItem.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PriceListPackageItemEditorViewController;

// The units editor of a package item in a popover that stays open until
// its OK or Cancel.
class PriceListPackageItemEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListPackageItemEditorPopoverController(QObject *parent = nullptr);
    ~PriceListPackageItemEditorPopoverController() override;

    std::optional<CorvanPriceListPackageItem> currentPriceListPackageItem() const;
    void setCurrentPriceListPackageItem(const std::optional<CorvanPriceListPackageItem> &item);
    PriceListPackageItemEditorViewController *popoverPriceListPackageItemEditorViewController() const
    {
        return m_editor;
    }

private:
    PriceListPackageItemEditorViewController *m_editor = nullptr;
};
