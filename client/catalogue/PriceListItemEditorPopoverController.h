#pragma once

#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackageItem.h"
#include "ui/KRPopoverController.h"

class PriceListItemEditorViewController;

// The item editor in a popover that stays open until the editor's OK or
// Cancel. Setting an item clears the package item, and the reverse.
class PriceListItemEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListItemEditorPopoverController(QObject *parent = nullptr);
    ~PriceListItemEditorPopoverController() override;

    void setCurrentPriceListItem(const CorvanPriceListItem &item);
    void setCurrentPriceListPackageItem(const CorvanPriceListPackageItem &packageItem);
    PriceListItemEditorViewController *popoverPriceListItemEditorViewController() const { return m_editor; }

private:
    PriceListItemEditorViewController *m_editor = nullptr;
};
