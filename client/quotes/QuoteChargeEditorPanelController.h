#pragma once

#include "charges/ChargeEditorPanelController.h"
#include "quotes/QuoteChargeEditorViewController.h"

// The quote charge editor in a sheet of its own, for a product just added
// to a list: it closes with 1 on the editor's accept, 0 on its cancel; the
// list decides what becomes of the charge. Callers set the editor's product
// on quoteChargeEditorViewController() and load it there.
class QuoteChargeEditorPanelController : public ChargeEditorPanelController
{
    Q_OBJECT

public:
    explicit QuoteChargeEditorPanelController(QObject *parent = nullptr);
    ~QuoteChargeEditorPanelController() override;

    QuoteChargeEditorViewController *quoteChargeEditorViewController() const
    {
        return qobject_cast<QuoteChargeEditorViewController *>(chargeEditorViewController());
    }

protected:
    ChargeEditorViewController *makeChargeEditor() const override;
};
