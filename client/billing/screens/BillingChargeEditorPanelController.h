#pragma once

#include "billing/screens/BillingChargeEditorViewController.h"
#include "charges/ChargeEditorPanelController.h"

class BillingChargeEntryTableViewController_DataObject;

// The charge editor in a sheet of its own, for a product being added to the
// charge list: it closes with 1 on the editor's accept, 0 on its cancel;
// the list decides what becomes of the row.
class BillingChargeEditorPanelController : public ChargeEditorPanelController
{
    Q_OBJECT

public:
    explicit BillingChargeEditorPanelController(QObject *parent = nullptr);
    ~BillingChargeEditorPanelController() override;

    BillingChargeEditorViewController *billingChargeEditorViewController() const
    {
        return qobject_cast<BillingChargeEditorViewController *>(chargeEditorViewController());
    }

    void loadWithValuesFromDataObject(const BillingChargeEntryTableViewController_DataObject &row);
    void loadValuesToDataObject(BillingChargeEntryTableViewController_DataObject &row) const;

protected:
    ChargeEditorViewController *makeChargeEditor() const override;
};
