#pragma once

#include "catalogue/CatalogueNamedRowOf.h"
#include "contacts/PersonPictureLoader.h"
#include "results/CorvanPriceListItemTableViewDataResult.h"
#include "results/CorvanSummarizedProductDataResult.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// One row of the product list: a good or a service with its names in every
// language, as the list's summary query gives it, and the price-list items
// of the product that the list hands it. A product without a picture of its
// own shows the goods or the service mark.
class ProductTableViewController_DataObject
    : public CatalogueNamedRowOf<ProductTableViewController_DataObject, CorvanSummarizedProductDataResult>
{
public:
    using PriceListItems = QList<std::shared_ptr<const CorvanPriceListItemTableViewDataResult>>;

    static std::optional<qint64> rowIDForResult(const CorvanSummarizedProductDataResult &result);
    static const CorvanProduct &record(const CorvanSummarizedProductDataResult &result)
    {
        return result.product;
    }
    static std::optional<QString> localizedString(const CorvanSummarizedProductDataResult &result)
    {
        return result.localizedProductString;
    }
    static bool mayEdit(const CatalogueHost::Rights &rights) { return rights.editOfficeProduct; }
    using CatalogueNamedRowOf::localizedString;

    const CorvanSummarizedProductDataResult *summarizedProductDataResult() const { return result(); }
    std::optional<CorvanProduct> corvanProduct() const;

    // The product's own picture once its list has it; until then, and for a
    // product without one, the goods mark for type 1, the service mark for
    // any other type; null without a product.
    QImage productImage() const;
    // Where the row finds the decoded pictures of its list (none: the marks).
    void setPictureSource(const PersonPictureLoader *pictures) { m_pictures = pictures; }
    std::optional<QString> localizedProductString() const { return localizedString(); }

    bool showProductPriceListItemTableViewData() const { return m_showPriceListItems; }
    void setShowProductPriceListItemTableViewData(bool show) { m_showPriceListItems = show; }

    // The product's items on every price list, sorted by price-list name.
    const PriceListItems &corvanPriceListItemTableViewDataResults() const { return m_priceListItems; }
    void setCorvanPriceListItemTableViewDataResults(const PriceListItems &items) { m_priceListItems = items; }
    // The names of those price lists, one per line; empty without items.
    QString priceListsString() const;

    QVariant valueForKey(const QString &key) const override;

private:
    QPointer<const PersonPictureLoader> m_pictures;
    PriceListItems m_priceListItems;
    bool m_showPriceListItems = false;
};
