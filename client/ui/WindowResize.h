#pragma once

class QWidget;

// Geometry changes that panels make when they put a controller's view into a
// placeholder of their window: the window (or the placeholder's parent) grows
// or shrinks by the difference between the embedded view and the placeholder,
// so the embedded view gets exactly its own size. Also a fade in and out of a
// child view.
namespace WindowResize {

// Resizes the window of placeholder by view's size minus placeholder's size;
// the window's top-left corner stays. Does nothing when view is null or the
// placeholder is in no window. With animate the window glides to the new
// size (callers animate only a visible window); display is kept for callers
// that ask for an immediate repaint, which Qt schedules anyway.
void resizeViewWindowToFitView(QWidget *placeholder, QWidget *view, bool display, bool animate);

// The same for the placeholder's parent widget; does nothing when view is
// null or the placeholder has no parent.
void resizeSuperviewToFitView(QWidget *placeholder, QWidget *view);

// Makes view a child of parent at (0, 0) and fades it in: at once when not
// animated, else over 0.25 s, or 1 s while Shift is held.
void addSubviewAnimated(QWidget *parent, QWidget *view, bool animated);

// Fades view out (same durations) and then takes it out of its parent. The
// view is hidden and parentless afterwards, not deleted: whoever made it (its
// controller) still owns it.
void removeFromSuperviewAnimated(QWidget *view, bool animated);

} // namespace WindowResize
