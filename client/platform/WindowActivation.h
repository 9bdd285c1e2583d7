#pragma once

#include <QList>

class QWindow;

// Bringing the program's own windows to the front because the user asked
// for it (a menu command). A window manager that keeps programs from putting
// their windows over the active one (focus-stealing prevention) turns down a
// plain raise or activation of a window that is not active; it honours a
// request that says it comes from a direct user action. Under X11 each window
// is activated in turn through _NET_ACTIVE_WINDOW with that source, so that
// the last ends on top and active; elsewhere (offscreen, Wayland) each is
// raised and the last activated.
namespace WindowActivation {

void bringToFrontInOrder(const QList<QWindow *> &windows);

} // namespace WindowActivation
