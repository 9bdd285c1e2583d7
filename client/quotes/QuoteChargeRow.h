#pragma once

#include "charges/ChargeRowDataObject.h"
#include "records/CorvanProduct.h"
#include "records/CorvanQuoteCharge.h"
#include "support/Decimal.h"
#include "uistrings/AttributedString.h"

#include <QImage>
#include <QString>

#include <optional>

// What a quote's charge shows, stored or still being entered: its unit
// taxes and total through the shared money calculator (the rebate comes off
// each unit before the taxes), its money, units, duration, collection and
// type texts and the three blocks a charge cell is made of. Both kinds of
// row compute through here, so a charge looks the same before and after it
// is saved; they differ only where a charge being entered has no stored
// record yet (no total is no value but 0, a missing product name says so).
class QuoteChargeRow : public ChargeRowDataObject
{
public:
    QuoteChargeRow();
    ~QuoteChargeRow() override;

    // The charge's values; an empty record for a row without them.
    virtual const CorvanQuoteCharge &values() const = 0;
    Money chargeMoney() const override;
    QString taxName(int tax) const override;
    // A charge being entered rather than a stored one.
    virtual bool isEntryRow() const = 0;

    // (unit charge - rebate + taxes of that) x units; no value without a
    // unit charge (0 for a charge being entered).
    std::optional<Decimal> totalAmount() const;
    // The to-collect flag is set and not 0.
    bool isToCollect() const { return values().toCollect.value_or(0) != 0; }

    std::optional<AttributedString> unitRebateAttrString() const override;
    std::optional<AttributedString> totalAmountAttrString() const;
    std::optional<AttributedString> totalAmountCollectionTypeAttrString() const;
    std::optional<QString> totalAmountCollectionTypeString() const;
    QString durationString() const;
    QString toCollectString() const;
    std::optional<AttributedString> multilineUnitsAndTotalAttrString() const;
    std::optional<QString> multilineUnitsAndTotalString() const;
    std::optional<QString> multilineCommentString() const;

    // The product's name; for a charge being entered "name not set" without
    // one.
    std::optional<QString> productName() const;
    QString unaccentedProductName() const;
    // Drawn in the disabled colour: the product has no name (it is gone).
    bool productNameIsMissing() const;
    // Hidden unless the row is selected and the user may change charges.
    bool editButtonHidden() const;

    QVariant valueForKey(const QString &key) const override;
};
