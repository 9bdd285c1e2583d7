#pragma once

#include "catalogue/ProductTableViewController.h"
#include "ui/KRWindowController.h"

#include <QPointer>

class ProductPriceListItemSummaryTableViewController;

// The product window: the product list with the names per language and the
// price lists of every product; below it the price-list items of the
// selected product, to show, edit, delete or add to another price list. Shown from the Tools menu as an
// ordinary window, and as a sheet by a product pop-up's add item, which then takes the selected product.
class ProductPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit ProductPanelController(QObject *parent = nullptr);
    ~ProductPanelController() override;

    ProductTableViewController *productTableViewController() const;
    ProductPriceListItemSummaryTableViewController *productPriceListItemSummaryTableViewController() const;
    QWidget *holderView() const { return m_holderView; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    QPointer<ProductTableViewController> m_list;
    QPointer<ProductPriceListItemSummaryTableViewController> m_summary;
    QWidget *m_holderView = nullptr;
};
