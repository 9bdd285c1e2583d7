#include "catalogue/PriceListBrowserViewController.h"

#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"

#include <QSplitter>
#include <QVBoxLayout>

PriceListBrowserViewController::PriceListBrowserViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PriceListBrowserViewController::~PriceListBrowserViewController() = default;

void PriceListBrowserViewController::loadView()
{
    view()->setObjectName(QStringLiteral("PriceListBrowserViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, view());
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);
    m_priceLists = create<PriceListTableViewController>(this);
    m_items = create<PriceListItemTableViewController>(this);
    splitter->addWidget(m_priceLists->view());
    splitter->addWidget(m_items->view());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    // The items follow the price list chosen on the left.
    connect(m_priceLists, &PriceListTableViewController::selectedPriceListChanged, this, [this] {
        const std::optional<CorvanPriceList> priceList = m_priceLists->selectedPriceList();
        const std::optional<CorvanPriceList> shown = m_items->currentPriceList();
        if ((priceList ? priceList->rowID : std::nullopt) != (shown ? shown->rowID : std::nullopt))
            m_items->setCurrentPriceList(priceList);
        emit selectedPriceListChanged();
    });
    connect(m_items, &PriceListItemTableViewController::selectedPriceListItemChanged, this,
            &PriceListBrowserViewController::selectedPriceListItemChanged);
    for (KRTableViewController *list :
         {static_cast<KRTableViewController *>(m_priceLists), static_cast<KRTableViewController *>(m_items)})
        connect(list, &KRTableViewController::controllerTableViewDoubleClicked, this,
                &PriceListBrowserViewController::controllerTableViewDoubleClicked);
}

std::optional<CorvanPriceList> PriceListBrowserViewController::selectedPriceList() const
{
    return m_priceLists ? m_priceLists->selectedPriceList() : std::nullopt;
}

std::optional<CorvanPriceListItem> PriceListBrowserViewController::selectedPriceListItem() const
{
    return m_items ? m_items->selectedPriceListItem() : std::nullopt;
}
