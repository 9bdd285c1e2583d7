/*
 * Gives the base popover a new quote charge editor as its content; the accessor casts that content
 * back and returns null if it is of another type.
 */
#include "quotes/QuoteChargeEditorPopoverController.h"

#include "quotes/QuoteChargeEditorViewController.h"

QuoteChargeEditorPopoverController::QuoteChargeEditorPopoverController(QObject *parent)
    : ChargeEditorPopoverController(create<QuoteChargeEditorViewController>(), parent)
{ }

QuoteChargeEditorPopoverController::~QuoteChargeEditorPopoverController() = default;

QuoteChargeEditorViewController *
QuoteChargeEditorPopoverController::popoverQuoteChargeEditorViewController() const
{
    return qobject_cast<QuoteChargeEditorViewController *>(popoverViewController());
}
