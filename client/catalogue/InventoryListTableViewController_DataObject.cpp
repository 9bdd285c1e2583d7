/*
 * Supplies the rows of the short inventory list with their export texts and with the money values
 * that the shared row class does not look up by key.
 */
#include "catalogue/InventoryListTableViewController_DataObject.h"

std::optional<QStringList> InventoryListTableViewController_DataObject::csvFriendlyStringData() const
{
    // Missing texts become empty strings, so both columns are present in each exported row.
    return QStringList {prefixedRowIDString().value_or(QString()), productNameString().value_or(QString())};
}

QVariant InventoryListTableViewController_DataObject::valueForKey(const QString &key) const
{
    const auto text = [](const std::optional<AttributedString> &money) {
        return money ? QVariant(money->string()) : QVariant();
    };
    if (key == QLatin1String("stockPriceString"))
        return text(stockPriceString());
    if (key == QLatin1String("salePriceString"))
        return text(salePriceString());
    return InventoryRowOf::valueForKey(key);
}
