#pragma once

#include "results/CorvanPriceListItemTableViewDataResult.h"
#include "results/CorvanSummarizedProductDataResult.h"
#include "uilists/KRDataObject.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// One row of the product list: a good or a service with its names in every
// language, as the list's summary query gives it, and the price-list items
// of the product that the list hands it. Texts fall back to "name not set"
// and "code not set", shown in the disabled text colour; a product without
// a picture of its own shows the goods or the service mark.
class ProductTableViewController_DataObject
    : public KRDataObjectOf<ProductTableViewController_DataObject, CorvanSummarizedProductDataResult>
{
public:
    using PriceListItems = QList<std::shared_ptr<const CorvanPriceListItemTableViewDataResult>>;

    static std::optional<qint64> rowIDForResult(const CorvanSummarizedProductDataResult &result);

    const CorvanSummarizedProductDataResult *summarizedProductDataResult() const { return result(); }
    std::optional<CorvanProduct> corvanProduct() const;

    // The goods mark for type 1, the service mark for any other type; null
    // without a product.
    QImage productImage() const;
    QString nameString() const;
    QString codeString() const;
    QColor nameFontColor() const;
    QColor codeFontColor() const;
    std::optional<QString> localizedProductString() const;
    std::optional<QString> unaccentedCorvanProductName() const;
    std::optional<QString> unaccentedCorvanProductCode() const;
    std::optional<QString> unaccentedLocalizedProductString() const;

    // Shown only on the selected row, to a user who may edit the office's
    // products (the localisation button also only when the list asks).
    bool editButtonHidden() const;
    bool localizationButtonHidden() const;

    bool showLocalizationButton() const { return m_showLocalizationButton; }
    void setShowLocalizationButton(bool show) { m_showLocalizationButton = show; }
    bool showLocalizationString() const { return m_showLocalizationString; }
    void setShowLocalizationString(bool show) { m_showLocalizationString = show; }
    bool showProductPriceListItemTableViewData() const { return m_showPriceListItems; }
    void setShowProductPriceListItemTableViewData(bool show) { m_showPriceListItems = show; }
    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }

    // The product's items on every price list, sorted by price-list name.
    const PriceListItems &corvanPriceListItemTableViewDataResults() const { return m_priceListItems; }
    void setCorvanPriceListItemTableViewDataResults(const PriceListItems &items) { m_priceListItems = items; }
    // The names of those price lists, one per line; empty without items.
    QString priceListsString() const;

    // Record number, name, code.
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;

private:
    PriceListItems m_priceListItems;
    bool m_showLocalizationButton = false;
    bool m_showLocalizationString = false;
    bool m_showPriceListItems = false;
    double m_bestHeight = 0;
};
