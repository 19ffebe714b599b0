// SPDX-License-Identifier: GPL-3.0-or-later
#include "xprobe.h"

#ifdef TORGOVANT_HAVE_XCB
#include "os/descriptor.h"

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// How often the wait looks at the question's thread.
constexpr int kLookMs = 50;

struct Question
{
    QByteArray display;
    std::mutex lock;
    std::condition_variable done;
    bool ended = false;     // the thread is done asking
    bool connected = false; // the server took us and answered
    bool abandoned = false; // nobody waits any more: the thread cleans up
    xcb_connection_t* connection = nullptr;
};

// The connection of the question that was answered, kept until Qt has its own.
xcb_connection_t* g_kept = nullptr;

void ask(const std::shared_ptr<Question>& question)
{
    xcb_connection_t* connection = xcb_connect(question->display.constData(), nullptr);
    bool connected = !xcb_connection_has_error(connection);
    // A server can take the handshake and then answer nothing: Qt's first
    // request would wait for ever. One round trip tells.
    if (connected) {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        connected = reply != nullptr;
        free(reply);
    }
    const std::lock_guard<std::mutex> hold(question->lock);
    question->ended = true;
    question->connected = connected;
    if (question->abandoned || !connected)
        xcb_disconnect(connection);
    else
        question->connection = connection;
    question->done.notify_all();
}

// The processor time a thread has taken, or none.
std::optional<long long> threadNs(std::optional<clockid_t> clock)
{
    timespec now{};
    if (!clock || ::clock_gettime(*clock, &now) != 0)
        return std::nullopt;
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

} // namespace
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
    auto question = std::make_shared<Question>();
    question->display = display;
    bool asked = true;
    std::optional<clockid_t> clock;
    try {
        std::thread thread([question] { ask(question); });
        // The thread's processor time tells a question at work from one that
        // waits on the server.
        clockid_t id = 0;
        if (::pthread_getcpuclockid(thread.native_handle(), &id) == 0)
            clock = id;
        thread.detach();
    } catch (const std::system_error&) {
        asked = false; // no thread to be had: Qt's own connection will tell
    }
    bool ended = false;
    if (asked) {
        using Clock = std::chrono::steady_clock;
        auto still = Clock::duration::zero();
        std::optional<long long> work = threadNs(clock);
        auto looked = Clock::now();
        std::unique_lock<std::mutex> hold(question->lock);
        while (!question->ended && still < std::chrono::milliseconds(kXAnswerMs)) {
            question->done.wait_for(hold, std::chrono::milliseconds(kLookMs));
            const auto now = Clock::now();
            const std::optional<long long> worked = threadNs(clock);
            if (worked && work && *worked != *work)
                still = Clock::duration::zero();
            else
                still += now - looked;
            work = worked;
            looked = now;
        }
        ended = question->ended;
        question->abandoned = !ended;
    }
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
    if (question->connected) {
        const std::lock_guard<std::mutex> hold(question->lock);
        g_kept = question->connection;
        return XAnswer::Answers;
    }
    *reason = QString::fromLocal8Bit(said).simplified();
    return XAnswer::Refuses;
#else
    // Without libxcb the question is left to Qt, and the watchdog.
    Q_UNUSED(display);
    Q_UNUSED(reason);
    return XAnswer::Answers;
#endif
}

void letGoOfXServer()
{
#ifdef TORGOVANT_HAVE_XCB
    if (g_kept)
        xcb_disconnect(g_kept);
    g_kept = nullptr;
#endif
}
