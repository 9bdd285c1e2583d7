#pragma once

#include "charges/ChargeEditorPopoverController.h"
#include "records/CorvanQuoteCharge.h"
#include "support/Decimal.h"

#include <optional>

class QuoteChargeEditorViewController;
class QuoteChargeEntryTableViewController_DataObject;

// The quote charge editor in a popover, for a charge already in a list:
// completion 1 after the editor's accept, 0 after its cancel.
class QuoteChargeEditorPopoverController : public ChargeEditorPopoverController
{
    Q_OBJECT

public:
    explicit QuoteChargeEditorPopoverController(QObject *parent = nullptr);
    ~QuoteChargeEditorPopoverController() override;

    // The content when it is a quote charge editor.
    QuoteChargeEditorViewController *popoverQuoteChargeEditorViewController() const;

    void loadWithValuesFromChargeEntryDataObject(const QuoteChargeEntryTableViewController_DataObject &row,
                                                 const std::optional<Decimal> &currentQuoteTotalCharge);
    void loadValuesToChargeEntryDataObject(QuoteChargeEntryTableViewController_DataObject &row) const;
    void loadWithValuesFromQuoteCharge(const CorvanQuoteCharge &charge,
                                       const std::optional<Decimal> &currentQuoteTotalCharge);
    void loadValuesToQuoteCharge(CorvanQuoteCharge &charge) const;
};
