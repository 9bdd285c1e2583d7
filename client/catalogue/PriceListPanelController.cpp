/*
 * Fills the price list window when the base class loads it: one browser holds both lists, and the
 * item list is handed to the price-list list so that copying works on the items chosen beside it.
 */
#include "catalogue/PriceListPanelController.h"

#include "catalogue/CataloguePanelLayout.h"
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
    m_browser = create<PriceListBrowserViewController>(this);
    // Loads the browser's view before its two lists are fetched and used below.
    m_browser->view();
    m_browser->priceListItemTableViewController()->setShowSummarizedPriceListPackageItemData(true);
    // Copy takes the items chosen in the list beside it.
    m_browser->priceListTableViewController()->setItemTableViewController(
        m_browser->priceListItemTableViewController());
    QWidget *holder = nullptr;
    CataloguePanelLayout::placeList(this, m_browser, &holder)->setContentsMargins(0, 0, 0, 0);
    // Kept in a QPointer, so holderView() gives null once the widget is destroyed.
    m_holderView = holder;
    setTitle(QString());
}
