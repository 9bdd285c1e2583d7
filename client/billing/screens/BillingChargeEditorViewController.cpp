/*
 * Moves one row's charge values into the editor and back, and leaves the arithmetic between unit
 * charge and total to the shared MoneyCalculator. Both directions of that arithmetic use rate1(),
 * rate2() and units(), so a total typed and a total shown rest on the same taxes. Loading,
 * renaming and resetting each end in changedValues().
 */
#include "billing/screens/BillingChargeEditorViewController.h"

#include "billing/screens/BillingChargeEntryTableViewController_DataObject.h"
#include "billing/screens/BillingScreensHost.h"
#include "money/MoneyCalculator.h"
#include "support/QDError.h"

BillingChargeEditorViewController::BillingChargeEditorViewController(QObject *parent)
    : ChargeEditorViewController(parent)
{ }

BillingChargeEditorViewController::~BillingChargeEditorViewController() = default;

void BillingChargeEditorViewController::loadWithValuesFromDataObject(
    const BillingChargeEntryTableViewController_DataObject &row)
{
    // The name is only for showing: loadValuesToDataObject does not write it back to the row.
    m_productName = row.productNameString();
    loadChargeValues(row.unitCharge(), row.tax1Rate(), row.tax2Rate(), row.units(), row.comment(),
                     row.transactionType());
    changedValues();
}

void BillingChargeEditorViewController::loadValuesToDataObject(
    BillingChargeEntryTableViewController_DataObject &row) const
{
    row.setUnitCharge(unitCharge());
    // A tax switched off leaves no rate on the row, whatever rate is shown.
    row.setTax1Rate(rate1());
    row.setTax2Rate(rate2());
    row.setUnits(units());
    row.setComment(comment());
    row.setTransactionType(transactionType());
}

QString BillingChargeEditorViewController::taxName(int tax) const
{
    return BillingScreensHost::shared().taxName(tax);
}

void BillingChargeEditorViewController::setProductName(const QString &name)
{
    m_productName = name;
    changedValues();
}

Decimal BillingChargeEditorViewController::totalAmount() const
{
    // A calculation without a result is shown as 0, so callers get no sign of it here.
    return MoneyCalculator::sharedMoneyCalculator()
        .totalAmountValueForUnitChargeTax1Rate(unitCharge(), rate1(), rate2(), qint32(units()))
        .value_or(Decimal(0));
}

std::optional<Decimal> BillingChargeEditorViewController::unitChargeForTypedTotal(const Decimal &total,
                                                                                  QString *refusal) const
{
    // Compared as the row shows its total, taxed per unit: the total typed
    // is the one shown whenever some unit charge gives it.
    QDError error;
    const std::optional<Decimal> found =
        MoneyCalculator::sharedMoneyCalculator().closestUnitChargeValueForTotalAmountTaxedPerUnit(
            total, rate1(), rate2(), qint32(units()), &error);
    // The reason is written only when the search fails and the caller passed somewhere to put it;
    // on success refusal is left untouched.
    if (!found && refusal)
        *refusal = error.description();
    return found;
}

void BillingChargeEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    m_productName.clear();
    resetChargeValues();
    changedValues();
}
