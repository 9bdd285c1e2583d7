#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class BillingChargeEditorViewController;
class BillingChargeEntryTableViewController_DataObject;

// The charge editor in a sheet of its own, for a product being added to the
// charge list: it closes with 1 on the editor's accept, 0 on its cancel;
// the list decides what becomes of the row.
class BillingChargeEditorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit BillingChargeEditorPanelController(QObject *parent = nullptr);
    ~BillingChargeEditorPanelController() override;

    BillingChargeEditorViewController *billingChargeEditorViewController() const { return m_editor; }
    QWidget *editorViewSpace() const { return m_editorViewSpace; }

    void loadWithValuesFromDataObject(const BillingChargeEntryTableViewController_DataObject &row);
    void loadValuesToDataObject(BillingChargeEntryTableViewController_DataObject &row) const;

protected:
    void loadWindow() override;

private:
    QPointer<BillingChargeEditorViewController> m_editor;
    QPointer<QWidget> m_editorViewSpace;
};
