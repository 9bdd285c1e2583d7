#pragma once

class QSize;
class QWidget;
class ResizingPopover;

// What a popover asks of its owner. Every answer has a default, so an owner
// overrides only what it cares about.
class ResizingPopoverDelegate
{
public:
    // A close that the owner did not ask for (a click outside the popover,
    // or the platform closing all popups) happens only when this answers
    // true.
    virtual bool popoverShouldClose(ResizingPopover *popover);
    // The popover has been hidden, for whatever reason.
    virtual void popoverDidClose(ResizingPopover *popover);
    // The window the popover's content moves into when the user drags the
    // popover away; null when it cannot be torn off.
    virtual QWidget *detachableWindowForPopover(ResizingPopover *popover);
    // Escape was pressed and nothing inside the popover took it; by default
    // the popover closes as though clicked outside.
    virtual void popoverCancelPressed(ResizingPopover *popover);
    // The user drags an edge: the content size that the drag asks for,
    // measured from the start of the drag and not limited in any way (a
    // height can be negative); the owner applies what it accepts.
    virtual void resizingPopoverDidDragMouseToSize(ResizingPopover *popover, const QSize &size);

protected:
    ~ResizingPopoverDelegate() = default;
};
