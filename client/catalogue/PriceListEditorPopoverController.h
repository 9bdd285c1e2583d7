#pragma once

#include "records/CorvanPriceList.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PriceListEditorViewController;

// The rename editor of a price list in a popover that stays open until its
// OK or Cancel.
class PriceListEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListEditorPopoverController(QObject *parent = nullptr);
    ~PriceListEditorPopoverController() override;

    std::optional<CorvanPriceList> currentPriceList() const;
    void setCurrentPriceList(const std::optional<CorvanPriceList> &priceList);
    PriceListEditorViewController *popoverPriceListEditorViewController() const { return m_editor; }

private:
    PriceListEditorViewController *m_editor = nullptr;
};
