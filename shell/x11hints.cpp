// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11hints.h"

#include <QWidget>

#ifdef TORGOVANT_HAVE_XCB
#include <QEvent>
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

// Lists the window in the task bar while it is minimised, and takes it out
// again once it is shown: the window manager is asked, as a mapped window's
// state is changed (EWMH's _NET_WM_STATE message to the root window).
class ListedWhileMinimised final : public QObject
{
public:
    ListedWhileMinimised(QWidget* window, xcb_connection_t* connection, xcb_atom_t state,
                         xcb_atom_t skipTaskBar)
        : QObject(window), m_window(window), m_connection(connection), m_state(state),
          m_skipTaskBar(skipTaskBar)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        const bool minimised = m_window->isMinimized();
        if (minimised != m_listed)
            ask(minimised ? kRemove : kAdd);
        m_listed = minimised;
        return false;
    }

private:
    static constexpr uint32_t kRemove = 0;
    static constexpr uint32_t kAdd = 1;
    static constexpr uint32_t kFromAnApplication = 1;

    void ask(uint32_t action)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(m_window->winId());
        message.type = m_state;
        message.data.data32[0] = action;
        message.data.data32[1] = m_skipTaskBar;
        message.data.data32[3] = kFromAnApplication;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_send_event(m_connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

    QWidget* m_window;
    xcb_connection_t* m_connection;
    xcb_atom_t m_state;
    xcb_atom_t m_skipTaskBar;
    bool m_listed = false;
};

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
    new ListedWhileMinimised(window, connection, state, skipTaskBar);
}

#else

// Built without X11: there is no window manager to ask.
void keepOutOfTaskBar(QWidget*) {}

#endif
