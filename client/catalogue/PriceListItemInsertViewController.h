#pragma once

#include "catalogue/CatalogueEditorViewController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanProduct.h"

#include <QPointer>
#include <QSet>

#include <optional>

class CorvanProductResult;
class PriceListItemFields;

class QLabel;
class QPushButton;

// The view that adds a product to a price list: the item's fields, reset
// for a new item of the list. It follows the products the list does not
// price yet, and until that query has answered it takes no product at all;
// Accept then validates and inserts the item, resets the view for the same
// list and tells its delegate.
class PriceListItemInsertViewController : public CatalogueEditorViewController
{
    Q_OBJECT

public:
    explicit PriceListItemInsertViewController(QObject *parent = nullptr);
    ~PriceListItemInsertViewController() override;

    void refreshInterface() override;
    void resetPanel() override;

    void resetPanelWithPriceList(const std::optional<CorvanPriceList> &priceList);
    const std::optional<CorvanPriceList> &currentPriceList() const { return m_currentPriceList; }
    // Follows the products that list does not price yet (a new query on
    // every call).
    void setCurrentPriceList(const std::optional<CorvanPriceList> &priceList);
    const std::optional<CorvanProduct> &currentProduct() const { return m_currentProduct; }
    std::optional<qint32> currentProductID() const;
    // A service is billed as "Fee: Service" (1), any other typed product as
    // "Fee: Item" (2); a product without a type leaves the type as it is.
    void setCurrentProduct(const std::optional<CorvanProduct> &product);

    // "Add Product To Price List '…'", nothing without a list.
    QString title() const;
    // "Select Goods/Service" without a product, else "Goods/Service: name".
    QString productButtonTitle() const;
    // True for a product the list already prices, and for every product
    // until the list's products are known; false without a product.
    bool productAlreadyInPriceList() const;

    // Picks the product in the product picker, which offers the products
    // the list does not price yet.
    void showProductPicker();

    bool canAccept() const override;
    // True when the item was written (the view is then reset for the list).
    bool saveChangesToDatabase() override;

    void setCurrentLanguageCode(const QString &languageCode) override;

    PriceListItemFields *fields() const { return m_fields; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *productLabel() const { return m_productLabel; }
    QPushButton *productPickerButton() const { return m_productPickerButton; }
    ProductPickerPopoverController *productPickerPopover() const { return m_productPicker; }

signals:
    void currentPriceListChanged();
    void currentProductChanged();

protected:
    void loadView() override;

private:
    void showValues();
    void setProductsNotInPriceList(const QSet<qint64> &productIDs, bool delivered);

    std::optional<CorvanPriceList> m_currentPriceList;
    std::optional<CorvanProduct> m_currentProduct;
    QDTypedQuery<CorvanProductResult> m_productsNotInPriceListQuery;
    QSet<qint64> m_productsNotInPriceList;
    bool m_productsNotInPriceListDelivered = false;
    PriceListItemFields *m_fields = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_productLabel = nullptr;
    QPushButton *m_productPickerButton = nullptr;
    QPointer<ProductPickerPopoverController> m_productPicker;
};
