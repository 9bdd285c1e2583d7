#include "contacts/EditorPopoverController.h"

bool EditorPopoverController::popoverShouldClose(ResizingPopover *)
{
    return true;
}

void EditorPopoverController::popoverDidClose(ResizingPopover *)
{
    // Not closed through the content's own buttons: nothing is taken.
    if (!closeMessageSent())
        closeWithReturnCode(Cancel);
}
