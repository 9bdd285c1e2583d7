#pragma once

#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageItem.h"
#include "results/CorvanSummarizedPriceListPackageItemDataResult.h"
#include "uilists/KRDataObject.h"
#include "uistrings/AttributedString.h"

#include <QString>

#include <optional>

// One package that holds a given price-list item, with the units in which
// it holds it. Read-only.
class PriceListItemPackageSummaryTableViewController_DataObject
    : public KRDataObjectOf<PriceListItemPackageSummaryTableViewController_DataObject,
                            CorvanSummarizedPriceListPackageItemDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanSummarizedPriceListPackageItemDataResult &result);

    const CorvanSummarizedPriceListPackageItemDataResult *summarizedPriceListPackageItemDataResult() const
    {
        return result();
    }
    std::optional<CorvanPriceListPackageItem> priceListPackageItem() const;
    std::optional<CorvanPriceListPackage> priceListPackage() const;
    // The package's name; "name not set" without one.
    QString packageName() const;
    std::optional<QString> unaccentedPackageName() const;
    // "Units: 3".
    AttributedString unitsAttrString() const;
    QString unitsString() const { return unitsAttrString().string(); }

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
