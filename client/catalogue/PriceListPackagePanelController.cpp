/*
 * Builds a window around a package browser laid out without margins and retitles it on a language
 * change, taking the holder widget stored by loadWindow as the sign that the window has its
 * content.
 */
#include "catalogue/PriceListPackagePanelController.h"

#include "catalogue/CataloguePanelLayout.h"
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
    m_browser = create<PriceListPackageBrowserViewController>(this);
    QWidget *holder = nullptr;
    CataloguePanelLayout::placeList(this, m_browser, &holder)->setContentsMargins(0, 0, 0, 0);
    m_holderView = holder;
}

void PriceListPackagePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // A language set before loadWindow has run skips the title here; the QPointer also reads null
    // once the holder widget is destroyed.
    if (m_holderView)
        window()->setWindowTitle(text("priceListPackagePanelTitle"));
}
