#pragma once

#include "catalogue/CatalogueListOf.h"
#include "catalogue/ProductTableViewController_DataObject.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanProduct.h"

#include <QHash>

#include <optional>

// The list of the office's goods and services, following the database:
// mark, name, code and, when asked, the names per language and the price
// lists that offer each product (one query of every priced item, matched to
// the rows by product). It can leave out the products already on one price
// list.
class ProductTableViewController : public CatalogueListOf<ProductTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit ProductTableViewController(QObject *parent = nullptr);
    ~ProductTableViewController() override;

    void refreshInterface() override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;

    std::optional<CorvanProduct> selectedProduct() const;

    // Runs the window of the names per language of the row that holds the
    // sender (the selected row for the button below the list) as a sheet on
    // the sender's window, for a user who may edit them.
    void showLocalizationPanel(QWidget *sender) override;

    // Shows only the products that are not items of the price list to
    // ignore (when one is set).
    bool showOnlyProductsNotOnPriceList() const { return m_onlyNotOnPriceList; }
    void setShowOnlyProductsNotOnPriceList(bool show);
    std::optional<qint32> priceListIDToIgnore() const { return m_priceListIDToIgnore; }
    void setPriceListIDToIgnore(std::optional<qint32> priceListID);

    bool showProductPriceListItemTableViewData() const { return m_showPriceListItems; }
    void setShowProductPriceListItemTableViewData(bool show);

signals:
    void selectedProductChanged();

protected:
    QList<KRTableColumn> columnsForFlags() const override;
    QStringList multiLineKeys() const override;
    void applyFlags(ProductTableViewController_DataObject &row) const override;
    void announceSelection() override { emit selectedProductChanged(); }

private:
    void priceListItemsChanged();

    QDTypedQuery<CorvanPriceListItemTableViewDataResult> m_priceListItems;
    // The priced items of each product, sorted by price-list name.
    QHash<qint64, ProductTableViewController_DataObject::PriceListItems> m_itemsByProduct;
    std::optional<qint32> m_priceListIDToIgnore;
    bool m_onlyNotOnPriceList = false;
    bool m_showPriceListItems = false;
};
