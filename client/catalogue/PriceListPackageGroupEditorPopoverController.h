#pragma once

#include "records/CorvanPriceListPackageGroup.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PriceListPackageGroupEditorViewController;

// The name editor of a package group in a popover that stays open until its
// OK or Cancel.
class PriceListPackageGroupEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupEditorPopoverController(QObject *parent = nullptr);
    ~PriceListPackageGroupEditorPopoverController() override;

    std::optional<CorvanPriceListPackageGroup> currentPriceListPackageGroup() const;
    void setCurrentPriceListPackageGroup(const std::optional<CorvanPriceListPackageGroup> &group);
    PriceListPackageGroupEditorViewController *popoverPriceListPackageGroupEditorViewController() const
    {
        return m_editor;
    }

private:
    PriceListPackageGroupEditorViewController *m_editor = nullptr;
};
