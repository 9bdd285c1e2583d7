#include "catalogue/PriceListBrowserViewController.h"

#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/CatalogueRowFilters.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"

PriceListBrowserViewController::PriceListBrowserViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PriceListBrowserViewController::~PriceListBrowserViewController() = default;

void PriceListBrowserViewController::loadView()
{
    view()->setObjectName(QStringLiteral("PriceListBrowserViewController"));
    m_priceLists = create<PriceListTableViewController>(this);
    m_items = create<PriceListItemTableViewController>(this);
    CataloguePanelLayout::placeBrowserLists(this, m_priceLists, m_items, 2);
    // The items follow the price list chosen on the left.
    connect(m_priceLists, &PriceListTableViewController::selectedPriceListChanged, this, [this] {
        const std::optional<CorvanPriceList> priceList = m_priceLists->selectedPriceList();
        const std::optional<CorvanPriceList> shown = m_items->currentPriceList();
        if (CatalogueRowFilters::isAnotherRow(priceList, shown))
            m_items->setCurrentPriceList(priceList);
        emit selectedPriceListChanged();
    });
    connect(m_items, &PriceListItemTableViewController::selectedPriceListItemChanged, this,
            &PriceListBrowserViewController::selectedPriceListItemChanged);
}

std::optional<CorvanPriceList> PriceListBrowserViewController::selectedPriceList() const
{
    return m_priceLists ? m_priceLists->selectedPriceList() : std::nullopt;
}

std::optional<CorvanPriceListItem> PriceListBrowserViewController::selectedPriceListItem() const
{
    return m_items ? m_items->selectedPriceListItem() : std::nullopt;
}
