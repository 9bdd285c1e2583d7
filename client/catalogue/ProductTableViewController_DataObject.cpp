/*
 * Answers what a cell of the product list asks of its row: the picture and the price-list names
 * are worked out here, and other keys go to the named-row base under the "Product" key set.
 */
#include "catalogue/ProductTableViewController_DataObject.h"

#include "uiimages/KRDataToImage.h"

std::optional<qint64>
ProductTableViewController_DataObject::rowIDForResult(const CorvanSummarizedProductDataResult &result)
{
    return result.product.rowID ? std::optional<qint64>(*result.product.rowID) : std::nullopt;
}

std::optional<CorvanProduct> ProductTableViewController_DataObject::corvanProduct() const
{
    return result() ? std::optional<CorvanProduct>(result()->product) : std::nullopt;
}

QImage ProductTableViewController_DataObject::productImage() const
{
    if (!result())
        return QImage();
    // Without a picture ID, without a loader, or while the loader still gives a null picture, the
    // row falls through to the default thumbnail below.
    if (const std::optional<qint32> &pictureID = result()->product.imageMetablobID; pictureID && m_pictures)
        if (const QImage picture = m_pictures->picture(*pictureID); !picture.isNull())
            return picture;
    return KRDataToImage::defaultThumbnailForCorvanProduct(&result()->product);
}

QString ProductTableViewController_DataObject::priceListsString() const
{
    QStringList names;
    // A list without a name still takes its line: A, nameless, B gives A, an empty line, B.
    for (const auto &item : m_priceListItems)
        names << item->priceList.name.value_or(QString());
    return names.join(QLatin1Char('\n'));
}

QVariant ProductTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("nameStringImage"))
        return productImage();
    if (key == QLatin1String("priceListsString"))
        return priceListsString();
    static const KindKeys keys(QStringLiteral("Product"));
    return namedRowValueForKey(key, keys);
}
