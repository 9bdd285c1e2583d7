/*
 * Turns one product count result into the values of a table row, reachable by accessor, by key or
 * as CSV fields. Key lookup and CSV export go through the accessors, which yield none when the row
 * holds no result, so neither has to test for the result itself.
 */
#include "chart/ProductChecklistTableView_DataObject.h"
#include "chart/OptionalRowValues.h"

#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

using namespace CorvanStringAdditions;

using namespace OptionalRowValues;

std::optional<qint64>
ProductChecklistTableView_DataObject::rowIDForResult(const CorvanAllMetablobProductCountResult &result)
{
    return optionalRowID(result.product.rowID);
}

std::optional<CorvanProduct> ProductChecklistTableView_DataObject::product() const
{
    return result() ? std::optional<CorvanProduct>(result()->product) : std::nullopt;
}

std::optional<QString> ProductChecklistTableView_DataObject::productNameString() const
{
    // None has two causes: the row has no result, or the product's own name is unset.
    return result() ? result()->product.name : std::nullopt;
}

std::optional<QString> ProductChecklistTableView_DataObject::unaccentedProductNameString() const
{
    // Derived from the name on each call, so it cannot go stale when the result changes.
    return corvanUnaccentedStringFromString(productNameString());
}

std::optional<qint64> ProductChecklistTableView_DataObject::count() const
{
    return result() ? result()->count : std::nullopt;
}

QVariant ProductChecklistTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("productNameString"))
        return optionalText(productNameString());
    if (key == QLatin1String("unaccentedProductNameString"))
        return optionalText(unaccentedProductNameString());
    if (key == QLatin1String("count"))
        return optionalNumber(count());
    if (key == QLatin1String("checkboxSelected"))
        return checkboxSelected();
    // Keys not matched above fall through to the base class.
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> ProductChecklistTableView_DataObject::csvFriendlyStringData() const
{
    // The list has three fields in a fixed order even when values are missing, so columns never
    // shift: no name and a count of 3 gives the row ID, an empty text and "3". A count of 0 is
    // written as "0"; only a missing count is empty.
    return QStringList {prefixedRowIDString().value_or(QString()), productNameString().value_or(QString()),
                        count() ? QString::number(*count()) : QString()};
}
