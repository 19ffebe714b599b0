// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11hints.h"

#include <QWidget>

#ifdef TORGOVANT_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <utility>

namespace {

// Both atoms asked for at once: one round trip to the server, not two.
std::pair<xcb_atom_t, xcb_atom_t> atoms(xcb_connection_t* connection, const char* first,
                                        const char* second)
{
    const auto firstCookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(first)), first);
    const auto secondCookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(second)), second);
    auto take = [connection](xcb_intern_atom_cookie_t cookie) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    };
    const xcb_atom_t firstAtom = take(firstCookie);
    return {firstAtom, take(secondCookie)};
}

} // namespace

void keepOutOfTaskBar(QWidget* window)
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto [state, skipTaskBar] =
        atoms(connection, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE)
        return;
    // Qt keeps the states it finds on a window that is not yet mapped.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()), state,
                        XCB_ATOM_ATOM, 32, 1, &skipTaskBar);
    xcb_flush(connection);
}

#else

// Built without X11: there is no window manager to ask.
void keepOutOfTaskBar(QWidget*) {}

#endif
