/*
 * Turns one package-group query result into the texts a list row shows, sorts by and exports. The
 * name and its unaccented form both start from priceListPackageGroup(), and valueForKey() hands
 * them out to callers that ask by key.
 */
#include "catalogue/PriceListPackageGroupTableViewController_DataObject.h"

#include "catalogue/CatalogueRowTexts.h"
#include "uistrings/CorvanStringAdditions.h"

using namespace CatalogueRowTexts;

std::optional<qint64> PriceListPackageGroupTableViewController_DataObject::rowIDForResult(
    const CorvanPriceListPackageGroupResult &result)
{
    // Both the record and its row ID can be absent; either gap gives no ID.
    if (result.record() && result.record()->rowID)
        return *result.record()->rowID;
    return std::nullopt;
}

std::optional<CorvanPriceListPackageGroup>
PriceListPackageGroupTableViewController_DataObject::priceListPackageGroup() const
{
    return result() ? result()->record() : std::nullopt;
}

std::optional<QString> PriceListPackageGroupTableViewController_DataObject::nameString() const
{
    const std::optional<CorvanPriceListPackageGroup> group = priceListPackageGroup();
    return group ? group->name : std::nullopt;
}

std::optional<QString> PriceListPackageGroupTableViewController_DataObject::unaccentedNameString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(nameString());
}

bool PriceListPackageGroupTableViewController_DataObject::editButtonHidden() const
{
    // Takes both conditions: a selected row still hides its button from a user who may not edit
    // the price list.
    return !(isSelected() && canEditOfficePriceList());
}

QVariant PriceListPackageGroupTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("nameString"))
        return textValue(nameString());
    if (key == QLatin1String("unaccentedNameString"))
        return textValue(unaccentedNameString());
    if (key == QLatin1String("editButtonHidden"))
        return editButtonHidden();
    // Keys not known here are left to the base class.
    return KRDataObjectOf::valueForKey(key);
}

std::optional<QStringList> PriceListPackageGroupTableViewController_DataObject::csvFriendlyStringData() const
{
    // Two columns in any case: a missing ID becomes an empty string, so the name stays in second
    // place.
    return QStringList {prefixedRowIDString().value_or(QString()), nameString().value_or(QString())};
}
