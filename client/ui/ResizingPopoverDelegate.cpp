/*
 * Supplies what a popover gets from an owner that overrides nothing: closing is allowed, tear-off
 * has no window to go to, notifications are ignored, and Escape closes the widget.
 */
#include "ui/ResizingPopoverDelegate.h"

#include "ui/ResizingPopover.h"

bool ResizingPopoverDelegate::popoverShouldClose(ResizingPopover *)
{
    return true;
}

void ResizingPopoverDelegate::popoverDidClose(ResizingPopover *)
{ }

QWidget *ResizingPopoverDelegate::detachableWindowForPopover(ResizingPopover *)
{
    return nullptr;
}

void ResizingPopoverDelegate::popoverCancelPressed(ResizingPopover *popover)
{
    popover->close();
}

void ResizingPopoverDelegate::resizingPopoverDidDragMouseToSize(ResizingPopover *, const QSize &)
{ }
