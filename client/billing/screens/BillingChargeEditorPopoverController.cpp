#include "billing/screens/BillingChargeEditorPopoverController.h"

#include "billing/screens/BillingChargeEditorViewController.h"

BillingChargeEditorPopoverController::BillingChargeEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    auto *editor = create<BillingChargeEditorViewController>();
    editor->setParent(this);
    setPopoverViewController(editor);
}

BillingChargeEditorPopoverController::~BillingChargeEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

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
