#include "catalogue/ProductTableViewController_DataObject.h"

#include "catalogue/CatalogueHost.h"
#include "catalogue/CatalogueRowTexts.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanStringAdditions.h"

using CorvanStringAdditions::corvanUnaccentedStringFromString;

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
    return result() ? KRDataToImage::defaultThumbnailForCorvanProduct(&result()->product) : QImage();
}

QString ProductTableViewController_DataObject::nameString() const
{
    return CatalogueRowTexts::nameString(*this, result() ? result()->product.name : std::nullopt);
}

QString ProductTableViewController_DataObject::codeString() const
{
    return CatalogueRowTexts::codeString(*this, result() ? result()->product.code : std::nullopt);
}

QColor ProductTableViewController_DataObject::nameFontColor() const
{
    return CatalogueRowTexts::missingValueColor(result() ? result()->product.name : std::nullopt);
}

QColor ProductTableViewController_DataObject::codeFontColor() const
{
    return CatalogueRowTexts::missingValueColor(result() ? result()->product.code : std::nullopt);
}

std::optional<QString> ProductTableViewController_DataObject::localizedProductString() const
{
    return result() ? result()->localizedProductString : std::nullopt;
}

std::optional<QString> ProductTableViewController_DataObject::unaccentedCorvanProductName() const
{
    return corvanUnaccentedStringFromString(result() ? result()->product.name : std::nullopt);
}

std::optional<QString> ProductTableViewController_DataObject::unaccentedCorvanProductCode() const
{
    return corvanUnaccentedStringFromString(result() ? result()->product.code : std::nullopt);
}

std::optional<QString> ProductTableViewController_DataObject::unaccentedLocalizedProductString() const
{
    return corvanUnaccentedStringFromString(localizedProductString());
}

QString ProductTableViewController_DataObject::priceListsString() const
{
    QStringList names;
    for (const auto &item : m_priceListItems)
        names << item->priceList.name.value_or(QString());
    return names.join(QLatin1Char('\n'));
}

bool ProductTableViewController_DataObject::editButtonHidden() const
{
    return !isSelected() || !CatalogueHost::shared().rights().editOfficeProduct;
}

bool ProductTableViewController_DataObject::localizationButtonHidden() const
{
    return editButtonHidden() || !m_showLocalizationButton;
}

std::optional<QStringList> ProductTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), nameString(), codeString()};
}

QVariant ProductTableViewController_DataObject::valueForKey(const QString &key) const
{
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("nameString"))
        return nameString();
    if (key == QLatin1String("codeString"))
        return codeString();
    if (key == QLatin1String("nameStringFontColor"))
        return nameFontColor();
    if (key == QLatin1String("codeStringFontColor"))
        return codeFontColor();
    if (key == QLatin1String("nameStringImage"))
        return productImage();
    if (key == QLatin1String("localizedProductString"))
        return optionalText(localizedProductString());
    if (key == QLatin1String("unaccentedCorvanProductName"))
        return optionalText(unaccentedCorvanProductName());
    if (key == QLatin1String("unaccentedCorvanProductCode"))
        return optionalText(unaccentedCorvanProductCode());
    if (key == QLatin1String("unaccentedLocalizedProductString"))
        return optionalText(unaccentedLocalizedProductString());
    if (key == QLatin1String("priceListsString"))
        return priceListsString();
    if (key == QLatin1String("bestHeight"))
        return m_bestHeight;
    return KRDataObject::valueForKey(key);
}
