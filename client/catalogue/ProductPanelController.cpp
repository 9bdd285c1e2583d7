/*
 * Gives the product table a window of its own. loadWindow creates the table, switches on its
 * editing and per-row extras, and then lays it out above the sheet buttons; the table does the
 * rest of the work.
 */
#include "catalogue/ProductPanelController.h"

#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/ProductTableViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

// Null until loadWindow has run, and again once the list is destroyed, because m_list is a
// QPointer.
ProductTableViewController *ProductPanelController::productTableViewController() const
{
    return m_list;
}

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
    // The window adds, edits and deletes products; pickers only pick.
    m_list->setCanEditProducts(true);
    // Each row shows its product's price-list items with their buttons.
    QVBoxLayout *layout = CataloguePanelLayout::placeList(this, m_list, &m_holderView);
    // No accept action is passed, as this controller holds no edits of its own to save.
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    window()->resize(820, 620);
    setTitle(QString());
}

void ProductPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("productPanelTitle"));
}
