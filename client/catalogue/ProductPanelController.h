#pragma once

#include "catalogue/ProductTableViewController.h"
#include "ui/KRWindowController.h"

#include <QPointer>

// The product window: the product list with the names per language and the
// price-list items of every product in its row, to show, edit, delete or put
// the product on another price list. Shown from the Tools menu as an
// ordinary window, and as a sheet by a product pop-up's add item, which then takes the selected product.
class ProductPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit ProductPanelController(QObject *parent = nullptr);
    ~ProductPanelController() override;

    ProductTableViewController *productTableViewController() const;
    QWidget *holderView() const { return m_holderView; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    QPointer<ProductTableViewController> m_list;
    QWidget *m_holderView = nullptr;
};
