#include "catalogue/ProductPanelController.h"

#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/ProductTableViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

ProductPanelController::ProductPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ProductPanelController::~ProductPanelController() = default;

void ProductPanelController::loadWindow()
{
    m_list = create<ProductTableViewController>();
    m_list->setParent(this);
    m_list->setShowLocalizationString(true);
    m_list->setShowLocalizationButton(true);
    m_list->setShowProductPriceListItemTableViewData(true);
    QVBoxLayout *layout = CataloguePanelLayout::placeList(this, m_list, &m_holderView);
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    window()->resize(620, 460);
    setTitle(QString());
}

void ProductPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("productPanelTitle"));
}
