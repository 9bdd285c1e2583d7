/*
 * Asks for each window to come to the front in list order, so that the last one is meant to end on
 * top and active. Under X11 each window gets a _NET_ACTIVE_WINDOW message to the window manager;
 * without an X11 connection or that atom, Qt's own raise and activation are used.
 */
#include "platform/WindowActivation.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The source indication of a request that represents a direct user action.
constexpr quint32 UserActionSource = 2;

xcb_atom_t internedAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE stands for a
    // failed request.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // The caller owns xcb's reply; free() also takes the null of a failure.
    std::free(reply);
    return atom;
}

} // namespace

void WindowActivation::bringToFrontInOrder(const QList<QWindow *> &windows)
{
    if (windows.isEmpty())
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    const xcb_atom_t activeWindow =
        connection ? internedAtom(connection, "_NET_ACTIVE_WINDOW") : xcb_atom_t(XCB_ATOM_NONE);
    if (activeWindow == XCB_ATOM_NONE) {
        for (QWindow *window : windows)
            window->raise();
        windows.last()->requestActivate();
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QWindow *focused = QGuiApplication::focusWindow();
    for (QWindow *window : windows) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window->winId());
        event.type = activeWindow;
        event.data.data32[0] = UserActionSource;
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = focused ? xcb_window_t(focused->winId()) : xcb_window_t(XCB_NONE);
        // The message goes to the root window with the substructure masks because the window
        // manager listens there.
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
    }
    // xcb only queues the events; unflushed, they could wait until something else writes to the
    // connection.
    xcb_flush(connection);
}
