#pragma once

#include "catalogue/ProductPickerPopoverController.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "ui/KRViewController.h"

#include <QPointer>

#include <optional>

class PriceListItemFields;

class QLabel;
class QPushButton;

// The view that adds a product to a price list: the item's fields, reset
// for a new item of the list; Accept refuses a product the list already
// prices, otherwise validates and inserts the item, resets itself for the
// same list and tells its delegate.
class PriceListItemInsertViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PriceListItemInsertViewController(QObject *parent = nullptr);
    ~PriceListItemInsertViewController() override;

    void resetPanelWithPriceList(const std::optional<CorvanPriceList> &priceList);
    const std::optional<CorvanPriceList> &currentPriceList() const { return m_currentPriceList; }
    void setCurrentPriceList(const std::optional<CorvanPriceList> &priceList);
    std::optional<qint32> currentProductID() const;
    void setCurrentProductID(const std::optional<qint32> &productID);

    // Picks the product in the product picker, which offers the products
    // the list does not price yet.
    void showProductPicker();

    bool canAccept() const override;
    // True when the item was written.
    bool acceptPressed();
    void cancelPressed();

    void setCurrentLanguageCode(const QString &languageCode) override;

    PriceListItemFields *fields() const { return m_fields; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *productPickerButton() const { return m_productPickerButton; }
    ProductPickerPopoverController *productPickerPopover() const { return m_productPicker; }

signals:
    void currentPriceListChanged();
    void currentProductChanged();

protected:
    void loadView() override;

private:
    void showValues();

    std::optional<CorvanPriceList> m_currentPriceList;
    PriceListItemFields *m_fields = nullptr;
    QLabel *m_priceListLabel = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_productPickerButton = nullptr;
    QPointer<ProductPickerPopoverController> m_productPicker;
};
