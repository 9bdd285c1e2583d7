/*
 * Places the package list beside the item list and keeps the second on the package selected in the
 * first. A change on the left goes to the item list first and then out as this controller's own
 * signal; a change on the right is relayed unchanged.
 */
#include "catalogue/PriceListPackageBrowserViewController.h"

#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/CatalogueRowFilters.h"
#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListPackageTableViewController.h"

PriceListPackageBrowserViewController::PriceListPackageBrowserViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PriceListPackageBrowserViewController::~PriceListPackageBrowserViewController() = default;

void PriceListPackageBrowserViewController::loadView()
{
    view()->setObjectName(QStringLiteral("PriceListPackageBrowserViewController"));
    m_packages = create<PriceListPackageTableViewController>(this);
    m_items = create<PriceListPackageItemTableViewController>(this);
    CataloguePanelLayout::placeBrowserLists(this, m_packages, m_items, 1);
    // The items follow the package chosen on the left.
    connect(m_packages, &PriceListPackageTableViewController::selectedPriceListPackageChanged, this, [this] {
        const std::optional<CorvanPriceListPackage> package = m_packages->selectedPriceListPackage();
        const std::optional<CorvanPriceListPackage> &shown = m_items->currentPriceListPackage();
        // The item list is set again only when isAnotherRow tells the two packages apart, so a
        // repeated signal for the package already shown leaves it alone.
        if (CatalogueRowFilters::isAnotherRow(package, shown))
            m_items->setCurrentPriceListPackage(package);
        // Emitted after the item list has been given its package, and also when no switch was
        // needed, so listeners hear of each change on the left.
        emit selectedPriceListPackageChanged();
    });
    connect(m_items, &PriceListPackageItemTableViewController::selectedPriceListPackageItemChanged, this,
            &PriceListPackageBrowserViewController::selectedPriceListPackageItemChanged);
}

std::optional<CorvanPriceListPackage> PriceListPackageBrowserViewController::selectedPriceListPackage() const
{
    // Both lists are created in loadView; asked earlier, this reports no selection.
    return m_packages ? m_packages->selectedPriceListPackage() : std::nullopt;
}

std::optional<CorvanPriceListPackageItem>
PriceListPackageBrowserViewController::selectedPriceListPackageItem() const
{
    return m_items ? m_items->selectedPriceListPackageItem() : std::nullopt;
}
