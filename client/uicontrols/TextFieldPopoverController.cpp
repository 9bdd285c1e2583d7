/*
 * Answers every close question with no, whichever popover asks.
 */
#include "uicontrols/TextFieldPopoverController.h"

// Popover.

bool TextFieldPopoverController::popoverShouldClose(ResizingPopover *)
{
    return false;
}
