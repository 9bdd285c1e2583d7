#include "catalogue/PriceListPackagePanelController.h"

#include "catalogue/PriceListPackageBrowserViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

PriceListPackagePanelController::PriceListPackagePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PriceListPackagePanelController::~PriceListPackagePanelController() = default;

void PriceListPackagePanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PriceListPackagePanelController"));
    panel->resize(820, 480);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_holderView = new QWidget(panel);
    layout->addWidget(m_holderView);
    auto *holderLayout = new QVBoxLayout(m_holderView);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_browser = create<PriceListPackageBrowserViewController>(this);
    holderLayout->addWidget(m_browser->view());
}

void PriceListPackagePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (m_holderView)
        window()->setWindowTitle(text("priceListPackagePanelTitle"));
}
