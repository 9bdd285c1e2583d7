/*
 * Turns one result, a link row joined with its product, into what a list asks of a row: an
 * identity, a name found by key and the texts for a CSV export. Without a result the values are
 * empty.
 */
#include "chart/MetablobProductTableView_DataObject.h"
#include "chart/OptionalRowValues.h"

#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

using namespace CorvanStringAdditions;

using namespace OptionalRowValues;

std::optional<qint64>
MetablobProductTableView_DataObject::rowIDForResult(const CorvanMetablobProductTableViewDataResult &result)
{
    // The link's row ID identifies the row, not the product's, widened from 32 to 64 bits.
    return optionalRowID(result.metablobProduct.rowID);
}

std::optional<CorvanMetablobProduct> MetablobProductTableView_DataObject::metablobProduct() const
{
    return result() ? std::optional<CorvanMetablobProduct>(result()->metablobProduct) : std::nullopt;
}

std::optional<QString> MetablobProductTableView_DataObject::productNameString() const
{
    return result() ? result()->product.name : std::nullopt;
}

QVariant MetablobProductTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("productNameString"))
        return optionalText(productNameString());
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> MetablobProductTableView_DataObject::csvFriendlyStringData() const
{
    // Missing values become empty strings, so the row keeps its two columns.
    return QStringList {prefixedRowIDString().value_or(QString()), productNameString().value_or(QString())};
}
