#pragma once

#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackageItem.h"
#include "results/CorvanSummarizedPriceListPackageItemDataResult.h"
#include "uilists/KRDataObject.h"
#include "uistrings/AttributedString.h"

#include <QColor>
#include <QString>

#include <optional>

// One item of a package: its product and price list, what one unit of its
// price-list item costs with both taxes, its units and what they come to.
// The row prices the item itself through the shared MoneyCalculator, from
// the price-list item record, at the office's rates of the moment.
// Read-only: it writes nothing.
class PriceListPackageItemTableViewController_DataObject
    : public KRDataObjectOf<PriceListPackageItemTableViewController_DataObject,
                            CorvanSummarizedPriceListPackageItemDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanSummarizedPriceListPackageItemDataResult &result);

    const CorvanSummarizedPriceListPackageItemDataResult *summarizedPriceListPackageItemDataResult() const
    {
        return result();
    }
    std::optional<CorvanPriceListItem> corvanPriceListItem() const;
    std::optional<CorvanPriceListPackageItem> corvanPriceListPackageItem() const;

    // "Price List: name"; "name not set" alone for a price list without one.
    QString priceListName() const;
    std::optional<QString> unaccentedPriceListName() const;
    // The product's name; "name not set" without one.
    QString productName() const;
    std::optional<QString> unaccentedProductName() const;
    // "1hr 30min", "0min"; "duration not set" without a duration.
    QString durationString() const;

    std::optional<Decimal> unitCharge() const;
    // None when the item's tax status is none, 0 when the tax does not
    // apply, else the tax of one unit at the office's rate.
    std::optional<Decimal> unitTax1() const;
    std::optional<Decimal> unitTax2() const;
    std::optional<Decimal> unitTotalAmount() const;
    std::optional<qint32> units() const;
    // (unit charge + taxes) x units; none without units or unit charge.
    std::optional<Decimal> grandTotal() const;

    AttributedString unitChargeAttrString() const;
    // None when the unit tax is none; the office's tax name as prefix.
    std::optional<AttributedString> tax1AttrString() const;
    std::optional<AttributedString> tax2AttrString() const;
    AttributedString unitTotalAmountAttrString() const;
    AttributedString unitsAttrString() const;
    AttributedString grandTotalAttrString() const;
    QString transactionTypeString() const;
    QString toCollectString() const;
    std::optional<QString> commentString() const;

    // The unit charge, then each tax line whose amount is not 0, one a line.
    AttributedString multilineChargesAttrString() const;
    QString multilineChargesString() const { return multilineChargesAttrString().string(); }
    AttributedString multilineUnitsAndTotalAttrString() const;
    QString multilineUnitsAndTotalString() const { return multilineUnitsAndTotalAttrString().string(); }
    // Duration, transaction type, collection and comment, those present,
    // filled to four lines from the bottom; none when none is present.
    std::optional<QString> multilineCommentString() const;

    QColor productNameFontColor() const;
    bool editButtonHidden() const;

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    std::optional<AttributedString> taxAttrString(const std::optional<Decimal> &amount,
                                                  const std::optional<QString> &taxName) const;
};
