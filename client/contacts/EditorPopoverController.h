#pragma once

#include "ui/KRPopoverController.h"

// The base of the popovers that edit or send something: only their own
// accept (OK, Send) hands anything on. Escape and a click outside close them
// as cancel, so that a stray click neither stores a half-typed value nor
// sends a half-written message.
class EditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    using KRPopoverController::KRPopoverController;

    bool popoverShouldClose(ResizingPopover *popover) override;
    void popoverDidClose(ResizingPopover *popover) override;
};
