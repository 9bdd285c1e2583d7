/*
 * Turns the product table into a picker. Filter settings are kept in members as well as in the
 * table: those made before the view is loaded wait there until loadView applies them, and later
 * ones are also passed on at once.
 */
#include "catalogue/ProductPickerViewController.h"

#include "catalogue/ProductTableViewController.h"

ProductPickerViewController::ProductPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{
    // Its popover then stays open until an accept or a cancel.
    setRespondsToDatabaseUpdates(true);
}

ProductPickerViewController::~ProductPickerViewController() = default;

void ProductPickerViewController::loadView()
{
    m_list = create<ProductTableViewController>(this);
    m_list->setShowAddButton(false);
    // Both settings may have been made before the table existed, so they are applied here.
    m_list->setPriceListIDToIgnore(m_priceListIDToIgnore);
    m_list->setShowOnlyProductsNotOnPriceList(m_onlyNotOnPriceList);
    connect(m_list, &ProductTableViewController::selectedProductChanged, this,
            &ProductPickerViewController::selectedProductChanged);
    loadPickerView(m_list, QStringLiteral("ProductPickerViewController"), QSize(360, 420));
}

std::optional<CorvanProduct> ProductPickerViewController::selectedProduct() const
{
    return m_list ? m_list->selectedProduct() : std::nullopt;
}

void ProductPickerViewController::selectProductWithRowID(std::optional<qint64> rowID)
{
    // Called for its effect: it makes sure the view is loaded, and with it the list, before a row
    // is selected in it.
    view();
    selectRowIDInList(m_list, rowID);
}

void ProductPickerViewController::setShowOnlyProductsNotOnPriceList(bool show)
{
    m_onlyNotOnPriceList = show;
    if (m_list)
        m_list->setShowOnlyProductsNotOnPriceList(show);
}

void ProductPickerViewController::setPriceListIDToIgnore(std::optional<qint32> priceListID)
{
    m_priceListIDToIgnore = priceListID;
    if (m_list)
        m_list->setPriceListIDToIgnore(priceListID);
}
