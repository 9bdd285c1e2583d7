#include "catalogue/PriceListPackageBrowserViewController.h"

#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListPackageTableViewController.h"

#include <QSplitter>
#include <QVBoxLayout>

PriceListPackageBrowserViewController::PriceListPackageBrowserViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PriceListPackageBrowserViewController::~PriceListPackageBrowserViewController() = default;

void PriceListPackageBrowserViewController::loadView()
{
    view()->setObjectName(QStringLiteral("PriceListPackageBrowserViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, view());
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);
    m_packages = create<PriceListPackageTableViewController>(this);
    m_items = create<PriceListPackageItemTableViewController>(this);
    splitter->addWidget(m_packages->view());
    splitter->addWidget(m_items->view());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // The items follow the package chosen on the left.
    connect(m_packages, &PriceListPackageTableViewController::selectedPriceListPackageChanged, this, [this] {
        const std::optional<CorvanPriceListPackage> package = m_packages->selectedPriceListPackage();
        const std::optional<CorvanPriceListPackage> &shown = m_items->currentPriceListPackage();
        if ((package ? package->rowID : std::nullopt) != (shown ? shown->rowID : std::nullopt))
            m_items->setCurrentPriceListPackage(package);
        emit selectedPriceListPackageChanged();
    });
    connect(m_items, &PriceListPackageItemTableViewController::selectedPriceListPackageItemChanged, this,
            &PriceListPackageBrowserViewController::selectedPriceListPackageItemChanged);
    for (KRTableViewController *list :
         {static_cast<KRTableViewController *>(m_packages), static_cast<KRTableViewController *>(m_items)})
        connect(list, &KRTableViewController::controllerTableViewDoubleClicked, this,
                &PriceListPackageBrowserViewController::controllerTableViewDoubleClicked);
}

std::optional<CorvanPriceListPackage> PriceListPackageBrowserViewController::selectedPriceListPackage() const
{
    return m_packages ? m_packages->selectedPriceListPackage() : std::nullopt;
}

std::optional<CorvanPriceListPackageItem>
PriceListPackageBrowserViewController::selectedPriceListPackageItem() const
{
    return m_items ? m_items->selectedPriceListPackageItem() : std::nullopt;
}
