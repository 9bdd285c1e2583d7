#include "catalogue/ProductPanelController.h"

#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/ProductPriceListItemSummaryTableViewController.h"
#include "catalogue/ProductTableViewController.h"
#include "ui/Window.h"

#include <QSplitter>
#include <QVBoxLayout>

ProductTableViewController *ProductPanelController::productTableViewController() const
{
    return m_list;
}

ProductPanelController::ProductPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ProductPanelController::~ProductPanelController() = default;

ProductPriceListItemSummaryTableViewController *
ProductPanelController::productPriceListItemSummaryTableViewController() const
{
    return m_summary;
}

void ProductPanelController::loadWindow()
{
    m_list = create<ProductTableViewController>();
    m_list->setParent(this);
    m_list->setShowLocalizationString(true);
    m_list->setShowLocalizationButton(true);
    m_list->setShowProductPriceListItemTableViewData(true);
    // The window adds, edits and deletes products; pickers only pick.
    m_list->setCanEditProducts(true);
    QVBoxLayout *layout = CataloguePanelLayout::placeList(this, m_list, &m_holderView);
    // The selected product's price-list items, below the products.
    m_summary = create<ProductPriceListItemSummaryTableViewController>();
    m_summary->setParent(this);
    auto *splitter = new QSplitter(Qt::Vertical, m_holderView);
    splitter->setChildrenCollapsible(false);
    m_holderView->layout()->addWidget(splitter);
    splitter->addWidget(m_list->view());
    splitter->addWidget(m_summary->view());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    connect(m_list, &ProductTableViewController::selectedProductChanged, this,
            [this] { m_summary->setCurrentProduct(m_list->selectedProduct()); });
    // The summary's add button puts the selected product on a price list.
    connect(m_summary, &ProductPriceListItemSummaryTableViewController::addToPriceListPressed, m_list,
            &ProductTableViewController::showPriceListItemEntryPopover);
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    window()->resize(620, 620);
    setTitle(QString());
}

void ProductPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("productPanelTitle"));
}
