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

void QuoteChargeEditorPopoverController::loadWithValuesFromChargeEntryDataObject(
    const QuoteChargeEntryTableViewController_DataObject &row,
    const std::optional<Decimal> &currentQuoteTotalCharge)
{
    if (QuoteChargeEditorViewController *editor = popoverQuoteChargeEditorViewController())
        editor->loadWithValuesFromChargeEntryDataObject(row, currentQuoteTotalCharge);
}

void QuoteChargeEditorPopoverController::loadValuesToChargeEntryDataObject(
    QuoteChargeEntryTableViewController_DataObject &row) const
{
    if (QuoteChargeEditorViewController *editor = popoverQuoteChargeEditorViewController())
        editor->loadValuesToChargeEntryDataObject(row);
}

void QuoteChargeEditorPopoverController::loadWithValuesFromQuoteCharge(
    const CorvanQuoteCharge &charge, const std::optional<Decimal> &currentQuoteTotalCharge)
{
    if (QuoteChargeEditorViewController *editor = popoverQuoteChargeEditorViewController())
        editor->loadWithValuesFromQuoteCharge(charge, currentQuoteTotalCharge);
}

void QuoteChargeEditorPopoverController::loadValuesToQuoteCharge(CorvanQuoteCharge &charge) const
{
    if (QuoteChargeEditorViewController *editor = popoverQuoteChargeEditorViewController())
        editor->loadValuesToQuoteCharge(charge);
}
