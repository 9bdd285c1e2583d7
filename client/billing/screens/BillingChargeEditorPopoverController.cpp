/*
 * Puts a BillingChargeEditorViewController into the popover and hands rows through to it in both
 * directions; if the content is not such an editor, neither call does anything.
 */
#include "billing/screens/BillingChargeEditorPopoverController.h"

#include "billing/screens/BillingChargeEditorViewController.h"

// The base takes its content as a constructor argument, so the editor is made here and not in an
// overridden factory method, as the sheet does with makeChargeEditor.
BillingChargeEditorPopoverController::BillingChargeEditorPopoverController(QObject *parent)
    : ChargeEditorPopoverController(create<BillingChargeEditorViewController>(), parent)
{ }

BillingChargeEditorPopoverController::~BillingChargeEditorPopoverController() = default;

BillingChargeEditorViewController *
BillingChargeEditorPopoverController::popoverBillingChargeEditorViewController() const
{
    return qobject_cast<BillingChargeEditorViewController *>(popoverViewController());
}

void BillingChargeEditorPopoverController::loadWithValuesFromDataObject(
    const BillingChargeEntryTableViewController_DataObject &row)
{
    if (BillingChargeEditorViewController *editor = popoverBillingChargeEditorViewController())
        editor->loadWithValuesFromDataObject(row);
}

void BillingChargeEditorPopoverController::loadValuesToDataObject(
    BillingChargeEntryTableViewController_DataObject &row) const
{
    if (BillingChargeEditorViewController *editor = popoverBillingChargeEditorViewController())
        editor->loadValuesToDataObject(row);
}
