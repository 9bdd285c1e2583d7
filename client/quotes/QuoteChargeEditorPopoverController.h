#pragma once

#include "charges/ChargeEditorPopoverController.h"

class QuoteChargeEditorViewController;

// The quote charge editor in a popover, for a charge already in a list:
// completion 1 after the editor's accept, 0 after its cancel.
class QuoteChargeEditorPopoverController : public ChargeEditorPopoverController
{
    Q_OBJECT

public:
    explicit QuoteChargeEditorPopoverController(QObject *parent = nullptr);
    ~QuoteChargeEditorPopoverController() override;

    // The content when it is a quote charge editor: the lists load their
    // charge into it and read the edits back from it.
    QuoteChargeEditorViewController *popoverQuoteChargeEditorViewController() const;
};
