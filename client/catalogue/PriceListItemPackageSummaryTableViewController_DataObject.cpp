/*
 * Turns one query result into the texts and values by which a package line is shown, sorted and
 * exported. Each accessor reads result() anew and copes with its absence: the records come back
 * empty and the name becomes a placeholder. valueForKey() leads the column and sort keys to these
 * accessors, so its key strings must match those the table controller names.
 */
#include "catalogue/PriceListItemPackageSummaryTableViewController_DataObject.h"

#include "catalogue/CatalogueRowTexts.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

using namespace CatalogueRowTexts;

std::optional<qint64> PriceListItemPackageSummaryTableViewController_DataObject::rowIDForResult(
    const CorvanSummarizedPriceListPackageItemDataResult &result)
{
    // The line is known by the row ID of the package item, not by that of the package.
    if (result.priceListPackageItem.rowID)
        return *result.priceListPackageItem.rowID;
    return std::nullopt;
}

std::optional<CorvanPriceListPackageItem>
PriceListItemPackageSummaryTableViewController_DataObject::priceListPackageItem() const
{
    return result() ? std::optional(result()->priceListPackageItem) : std::nullopt;
}

std::optional<CorvanPriceListPackage>
PriceListItemPackageSummaryTableViewController_DataObject::priceListPackage() const
{
    return result() ? std::optional(result()->priceListPackage) : std::nullopt;
}

QString PriceListItemPackageSummaryTableViewController_DataObject::packageName() const
{
    // Only a missing name is replaced; a name that is set but empty is returned as it is.
    if (!result() || !result()->priceListPackage.name)
        return text("nameNotSet");
    return *result()->priceListPackage.name;
}

std::optional<QString>
PriceListItemPackageSummaryTableViewController_DataObject::unaccentedPackageName() const
{
    // Made from packageName(), so a package without a name sorts under the placeholder text.
    return CorvanStringAdditions::corvanUnaccentedStringFromString(packageName());
}

AttributedString PriceListItemPackageSummaryTableViewController_DataObject::unitsAttrString() const
{
    // No result and a result without units both end as no value, which the formatter receives as
    // such and not as 0.
    const std::optional<qint32> units = result() ? result()->priceListPackageItem.units : std::nullopt;
    return KRDataToString::sharedInstance().unitsStringWithPrefix(
        prefix("units"), units ? std::optional(Decimal(qint64(*units))) : std::nullopt);
}

QVariant PriceListItemPackageSummaryTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("packageName"))
        return packageName();
    if (key == QLatin1String("unaccentedPackageName"))
        return textValue(unaccentedPackageName());
    if (key == QLatin1String("unitsString"))
        return unitsString();
    // Keys not handled here are left to the base class.
    return KRDataObjectOf::valueForKey(key);
}

std::optional<QStringList>
PriceListItemPackageSummaryTableViewController_DataObject::csvFriendlyStringData() const
{
    // A missing row ID becomes an empty field, so the name and the units keep their places in the
    // CSV line.
    return QStringList {prefixedRowIDString().value_or(QString()), packageName(), unitsString()};
}
