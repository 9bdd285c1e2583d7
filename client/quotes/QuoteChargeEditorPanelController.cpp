/*
 * Makes the sheet's content a quote charge editor, the type that quoteChargeEditorViewController()
 * casts to in order to reach it.
 */
#include "quotes/QuoteChargeEditorPanelController.h"

QuoteChargeEditorPanelController::QuoteChargeEditorPanelController(QObject *parent)
    : ChargeEditorPanelController(parent)
{ }

QuoteChargeEditorPanelController::~QuoteChargeEditorPanelController() = default;

ChargeEditorViewController *QuoteChargeEditorPanelController::makeChargeEditor() const
{
    return create<QuoteChargeEditorViewController>();
}
