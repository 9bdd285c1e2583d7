#pragma once

#include "records/CorvanProduct.h"
#include "uilists/KRListPickerViewController.h"

#include <optional>

class ProductTableViewController;

// Picks a product, or none (the none row), or nothing (the cancel row); a
// double click on a product accepts it. It can offer only the products not
// yet on one price list.
class ProductPickerViewController : public KRListPickerViewController
{
    Q_OBJECT

public:
    explicit ProductPickerViewController(QObject *parent = nullptr);
    ~ProductPickerViewController() override;

    ProductTableViewController *productTableViewController() const { return m_list; }
    std::optional<CorvanProduct> selectedProduct() const;
    // Selects exactly that product; none, or one not listed, leaves no row
    // selected. A list not loaded yet is filled at once first.
    void selectProductWithRowID(std::optional<qint64> rowID);

    bool showOnlyProductsNotOnPriceList() const { return m_onlyNotOnPriceList; }
    void setShowOnlyProductsNotOnPriceList(bool show);
    // The price list whose products are left out while the above is on.
    void setPriceListIDToIgnore(std::optional<qint32> priceListID);

signals:
    void selectedProductChanged();

protected:
    void loadView() override;

private:
    ProductTableViewController *m_list = nullptr;
    bool m_onlyNotOnPriceList = false;
    std::optional<qint32> m_priceListIDToIgnore;
};
