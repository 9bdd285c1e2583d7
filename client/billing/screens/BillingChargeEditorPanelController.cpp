/*
 * Gives the sheet a BillingChargeEditorViewController as its content and passes rows to and from
 * it.
 */
#include "billing/screens/BillingChargeEditorPanelController.h"

BillingChargeEditorPanelController::BillingChargeEditorPanelController(QObject *parent)
    : ChargeEditorPanelController(parent)
{ }

BillingChargeEditorPanelController::~BillingChargeEditorPanelController() = default;

ChargeEditorViewController *BillingChargeEditorPanelController::makeChargeEditor() const
{
    return create<BillingChargeEditorViewController>();
}

void BillingChargeEditorPanelController::loadWithValuesFromDataObject(
    const BillingChargeEntryTableViewController_DataObject &row)
{
    // The cast gives null when the content is missing or of another type; then nothing is loaded,
    // and in loadValuesToDataObject the row keeps its values.
    if (BillingChargeEditorViewController *editor = billingChargeEditorViewController())
        editor->loadWithValuesFromDataObject(row);
}

void BillingChargeEditorPanelController::loadValuesToDataObject(
    BillingChargeEntryTableViewController_DataObject &row) const
{
    if (BillingChargeEditorViewController *editor = billingChargeEditorViewController())
        editor->loadValuesToDataObject(row);
}
