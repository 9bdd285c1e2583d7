/*
 * Declares the row object of the package-group list, which reads its values from the query result
 * kept by the base template.
 */
#pragma once

#include "access/CorvanPriceListPackageGroupResult.h"
#include "records/CorvanPriceListPackageGroup.h"
#include "uilists/KRDataObject.h"

#include <QString>

#include <optional>

// One package group of the group list: a flat, named group.
class PriceListPackageGroupTableViewController_DataObject
    : public KRDataObjectOf<PriceListPackageGroupTableViewController_DataObject,
                            CorvanPriceListPackageGroupResult>
{
public:
    // Static because it needs only the result, not a row object.
    static std::optional<qint64> rowIDForResult(const CorvanPriceListPackageGroupResult &result);

    std::optional<CorvanPriceListPackageGroup> priceListPackageGroup() const;
    std::optional<QString> nameString() const;
    std::optional<QString> unaccentedNameString() const;
    // True unless the row is selected and the user may edit the price list.
    bool editButtonHidden() const;

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
