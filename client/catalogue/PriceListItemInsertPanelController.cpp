/*
 * Hosts one insert view in a window and forwards the price list and the product to it. The view is
 * created in loadWindow(), and until then the setters do nothing and the getters return no value.
 */
#include "catalogue/PriceListItemInsertPanelController.h"

#include "catalogue/PriceListItemInsertViewController.h"
#include "ui/KRViewController.h"
#include "ui/ViewSpace.h"
#include "ui/Window.h"

#include <QVBoxLayout>

PriceListItemInsertPanelController::PriceListItemInsertPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

// The insert view was created without a parent, so it is deleted here explicitly.
PriceListItemInsertPanelController::~PriceListItemInsertPanelController()
{
    deleteEmbeddedViewController(m_insertView);
}

void PriceListItemInsertPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PriceListItemInsertPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_insertView = create<PriceListItemInsertViewController>();
    m_insertView->setDelegate(this);
    m_viewSpace = addViewSpace(layout, m_insertView->view());
    // The size is fitted last, once the view's widgets are in the layout.
    panel->adjustSize();
}

// A list passed before loadWindow() has run is dropped, not kept for later.
void PriceListItemInsertPanelController::resetPanelWithPriceList(
    const std::optional<CorvanPriceList> &priceList)
{
    if (m_insertView)
        m_insertView->resetPanelWithPriceList(priceList);
}

std::optional<CorvanPriceList> PriceListItemInsertPanelController::currentPriceList() const
{
    return m_insertView ? m_insertView->currentPriceList() : std::nullopt;
}

void PriceListItemInsertPanelController::setCurrentPriceList(const std::optional<CorvanPriceList> &priceList)
{
    if (m_insertView)
        m_insertView->setCurrentPriceList(priceList);
}

// No value can mean no view yet, no product chosen, or a product without a row ID.
std::optional<qint32> PriceListItemInsertPanelController::currentProductID() const
{
    return m_insertView ? m_insertView->currentProductID() : std::nullopt;
}

void PriceListItemInsertPanelController::setCurrentProduct(const std::optional<CorvanProduct> &product)
{
    if (m_insertView)
        m_insertView->setCurrentProduct(product);
}
