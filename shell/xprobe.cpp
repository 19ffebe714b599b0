// SPDX-License-Identifier: GPL-3.0-or-later
#include "xprobe.h"

#ifdef TORGOVANT_HAVE_XCB
#include "records/descriptor.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <unistd.h>
#endif

XAnswer askXServer(const QByteArray& display, QString* reason)
{
#ifdef TORGOVANT_HAVE_XCB
    // On a thread of its own, with file descriptor 2 pointed at a pipe
    // meanwhile: libxcb writes a refusal's reason straight to it, and a server
    // that never answers keeps only that thread waiting, left behind for as
    // long as the process lives. Nothing else runs meanwhile that could write
    // to stderr. A thread rather than a forked child, which cost more than the
    // question itself.
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC | O_NONBLOCK) != 0)
        return XAnswer::Answers; // not asked: Qt's own connection will tell
    const Descriptor reading(channel[0]);
    Descriptor writing(channel[1]);
    Descriptor standardError(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
    if (!standardError.valid() || ::dup2(writing.get(), STDERR_FILENO) < 0)
        return XAnswer::Answers;
    writing = Descriptor(); // fd 2 is the pipe's only writing end now
    struct Question
    {
        QByteArray display;
        std::promise<bool> answered; // whether the server took us
    };
    auto question = std::make_shared<Question>();
    question->display = display;
    std::future<bool> answer = question->answered.get_future();
    bool asked = true;
    try {
        std::thread([question] {
            xcb_connection_t* connection = xcb_connect(question->display.constData(), nullptr);
            bool connected = !xcb_connection_has_error(connection);
            // A server can take the handshake and then answer nothing: Qt's
            // first request would wait for ever. One round trip tells.
            if (connected) {
                xcb_get_input_focus_reply_t* reply =
                    xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
                connected = reply != nullptr;
                free(reply);
            }
            xcb_disconnect(connection);
            question->answered.set_value(connected);
        }).detach();
    } catch (const std::system_error&) {
        asked = false; // no thread to be had: Qt's own connection will tell
    }
    const bool ended = asked && answer.wait_for(std::chrono::milliseconds(kXAnswerMs)) ==
                                    std::future_status::ready;
    // Closes the pipe's only writing end: what a server that answers too late
    // has libxcb write goes to stderr as it comes.
    ::dup2(standardError.get(), STDERR_FILENO);
    standardError = Descriptor();
    if (!asked)
        return XAnswer::Answers;
    QByteArray said;
    char buffer[512];
    ssize_t got;
    while (said.size() < 4096 && (got = ::read(reading.get(), buffer, sizeof buffer)) > 0)
        said.append(buffer, got);
    if (!ended)
        return XAnswer::Silent;
    if (answer.get())
        return XAnswer::Answers;
    *reason = QString::fromLocal8Bit(said).simplified();
    return XAnswer::Refuses;
#else
    // Without libxcb the question is left to Qt, and the start-up guard.
    Q_UNUSED(display);
    Q_UNUSED(reason);
    return XAnswer::Answers;
#endif
}
