#pragma once

#include "charges/ChargeEditorPopoverController.h"

class BillingChargeEditorViewController;
class BillingChargeEntryTableViewController_DataObject;

// The charge editor in a popover, for a row already in the charge list:
// completion 1 after the editor's accept, 0 after its cancel.
class BillingChargeEditorPopoverController : public ChargeEditorPopoverController
{
    Q_OBJECT

public:
    explicit BillingChargeEditorPopoverController(QObject *parent = nullptr);
    ~BillingChargeEditorPopoverController() override;

    // The content when it is a charge editor.
    BillingChargeEditorViewController *popoverBillingChargeEditorViewController() const;

    void loadWithValuesFromDataObject(const BillingChargeEntryTableViewController_DataObject &row);
    void loadValuesToDataObject(BillingChargeEntryTableViewController_DataObject &row) const;
};
