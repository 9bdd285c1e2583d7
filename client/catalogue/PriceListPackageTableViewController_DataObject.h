#pragma once

#include "records/CorvanPriceListPackage.h"
#include "results/CorvanSummarizedPriceListPackageDataResult.h"
#include "uilists/KRDataObject.h"

#include <QColor>
#include <QString>

#include <optional>

// One package of the package list, with its group and its grand total as
// the database counts it. Read-only: it writes nothing.
class PriceListPackageTableViewController_DataObject
    : public KRDataObjectOf<PriceListPackageTableViewController_DataObject,
                            CorvanSummarizedPriceListPackageDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanSummarizedPriceListPackageDataResult &result);

    const CorvanSummarizedPriceListPackageDataResult *corvanSummarizedPriceListPackageDataResult() const
    {
        return result();
    }
    std::optional<CorvanPriceListPackage> corvanPriceListPackage() const;
    std::optional<QString> corvanPriceListPackageName() const;
    std::optional<QString> unaccentedCorvanPriceListPackageName() const;
    // The group's name; "Select Grouping" for a package without a group.
    QString priceListPackageGroupNameString() const;
    std::optional<QString> unaccentedPriceListPackageGroupNameString() const;
    // None for a package without items.
    std::optional<Decimal> grandTotal() const;
    // "Total: " and the amount; "No charges found" without a grand total.
    QString grandTotalString() const;
    // Invalid (the cell's own colour) when the value is there, else the
    // disabled-control text colour.
    QColor nameFontColor() const;
    QColor grandTotalFontColor() const;
    // Shown only on the selected row, for a member who may edit price lists.
    bool editButtonHidden() const;
    bool groupButtonEnabled() const;

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
