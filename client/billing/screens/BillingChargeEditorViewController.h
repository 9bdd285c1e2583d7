#pragma once

#include "charges/ChargeEditorViewController.h"
#include "support/Decimal.h"

#include <QString>

#include <optional>

class BillingChargeEntryTableViewController_DataObject;

// Edits the money of one unsaved charge row: fee type, unit charge, the two
// taxes, units and comment, with the unit taxes and the total it gives. A
// typed total is turned into the unit charge whose total, taxed per unit as
// the row shows it, is the one typed whenever some unit charge gives it; the
// total shown is always the one the unit charge gives. A total nothing
// reaches (over 0 units, rates that add up to -100 or less) leaves the unit
// charge as it was and says why. It only loads a row and stores into one; it
// keeps no query.
class BillingChargeEditorViewController : public ChargeEditorViewController
{
    Q_OBJECT

public:
    explicit BillingChargeEditorViewController(QObject *parent = nullptr);
    ~BillingChargeEditorViewController() override;

    void loadWithValuesFromDataObject(const BillingChargeEntryTableViewController_DataObject &row);
    void loadValuesToDataObject(BillingChargeEntryTableViewController_DataObject &row) const;

    const QString &productName() const { return m_productName; }
    void setProductName(const QString &name);

    // 0 without a unit charge.
    Decimal totalAmount() const;
    // Sets the unit charge whose total is the typed one (or the first past
    // it); false, the unit charge kept and refusalText saying why, when no
    // unit charge reaches it.
    bool setTotalAmount(const Decimal &total) { return searchUnitChargeForTotal(total); }

    void resetPanel() override;

protected:
    QString shownProductName() const override { return m_productName; }
    std::optional<Decimal> shownTotal() const override { return totalAmount(); }
    QString taxName(int tax) const override;
    std::optional<Decimal> unitChargeForTypedTotal(const Decimal &total, QString *refusal) const override;

private:
    QString m_productName;
};
