#pragma once

#include "records/CorvanProduct.h"
#include "support/Decimal.h"
#include "uilists/KRDataObject.h"
#include "uistrings/AttributedString.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class MetablobDataObject;

// What every charge row shows the same way, whatever it is charged on (a
// visit's ledger or a quote): the tax of one unit at each rate (on the unit
// charge before any rebate), the money, units and fee type texts, the lines
// of a charge cell, and the product's picture. A row hands in its money and
// its product; the rest is computed here, so a charge reads alike on every
// list.
class ChargeRowDataObject : public KRDataObject
{
public:
    // The money of the charge as the row keeps it.
    struct Money
    {
        std::optional<Decimal> unitCharge;
        std::optional<Decimal> tax1Rate;
        std::optional<Decimal> tax2Rate;
        std::optional<qint64> units;
        std::optional<qint32> transactionType;
    };

    ChargeRowDataObject();
    ~ChargeRowDataObject() override;

    virtual Money chargeMoney() const = 0;
    // The name of tax 1 or 2 as the office calls it.
    virtual QString taxName(int tax) const = 0;
    // The charge's product as far as the row knows it.
    virtual std::optional<CorvanProduct> product() const = 0;

    // Tax of one unit at the rate, on the unit charge; none without a unit
    // charge or without the rate.
    std::optional<Decimal> unitTax1Charge() const;
    std::optional<Decimal> unitTax2Charge() const;

    AttributedString unitChargeAttrString() const;
    // The rebate line of the charges cell; none on rows without rebates.
    virtual std::optional<AttributedString> unitRebateAttrString() const { return std::nullopt; }
    std::optional<AttributedString> tax1AttrString() const;
    std::optional<AttributedString> tax2AttrString() const;
    AttributedString unitsString() const;
    QString transactionTypeString() const;
    // The unit charge, the rebate, then each tax that is not exactly 0.
    std::optional<AttributedString> multilineChargesAttrString() const;
    std::optional<QString> multilineChargesString() const;

    std::optional<qint32> productImageMetablobID() const;
    MetablobDataObject *imageMetablobDataObject() const { return m_image.get(); }
    QImage productImage() const;

protected:
    // Keeps, replaces or drops the picture after the product may have
    // changed.
    void refreshProductImage();
    QString text(const char *key) const;
    QString language() const;
    // "Label: " in the language's placeholder form.
    static QString prefixed(const QString &label);
    static std::optional<QString> plainText(const std::optional<AttributedString> &text);
    static QVariant textValue(const std::optional<QString> &text);

private:
    std::unique_ptr<MetablobDataObject> m_image;
};
