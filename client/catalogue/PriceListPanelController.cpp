#include "catalogue/PriceListPanelController.h"

#include "catalogue/PriceListBrowserViewController.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

PriceListPanelController::PriceListPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PriceListPanelController::~PriceListPanelController() = default;

void PriceListPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PriceListPanelController"));
    panel->resize(900, 520);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_holderView = new QWidget(panel);
    layout->addWidget(m_holderView);
    auto *holderLayout = new QVBoxLayout(m_holderView);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_browser = create<PriceListBrowserViewController>(this);
    m_browser->view();
    m_browser->priceListItemTableViewController()->setShowSummarizedPriceListPackageItemData(true);
    // Copy takes the items chosen in the list beside it.
    m_browser->priceListTableViewController()->setItemTableViewController(
        m_browser->priceListItemTableViewController());
    holderLayout->addWidget(m_browser->view());
    setTitle(QString());
}
