#include "contacts/TextEditorPopoverController.h"

#include <QLabel>

bool TextEditorPopoverController::popoverShouldClose(ResizingPopover *)
{
    // Closed only through its own buttons or Escape.
    return false;
}
