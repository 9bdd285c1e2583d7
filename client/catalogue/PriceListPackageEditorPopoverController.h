#pragma once

#include "records/CorvanPriceListPackage.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PriceListPackageEditorViewController;

// The name editor of a package in a popover that stays open until its
// OK or Cancel.
class PriceListPackageEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListPackageEditorPopoverController(QObject *parent = nullptr);
    ~PriceListPackageEditorPopoverController() override;

    std::optional<CorvanPriceListPackage> currentPriceListPackage() const;
    void setCurrentPriceListPackage(const std::optional<CorvanPriceListPackage> &package);
    PriceListPackageEditorViewController *popoverPriceListPackageEditorViewController() const
    {
        return m_editor;
    }

private:
    PriceListPackageEditorViewController *m_editor = nullptr;
};
