// SPDX-License-Identifier: GPL-3.0-or-later
#include "startupwatchdog.h"

#include "startuptrace.h"
#include "stderrline.h"
#include "translations.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

using Ns = long long;
constexpr Ns kSecondNs = 1'000'000'000LL;
// Processor time that is work: far above what the ticks cost in a bound
// (each wakes the process for some 0.1 ms) and what a start stuck on a
// timeout of D-Bus takes (0.4 ms in 25 s), far below what a start on an X
// link 300 ms away takes (7 ms in 30 s).
constexpr Ns kWorkNs = 1'000'000;
// A tick a third of itself late is a start starved of the processor, or
// stopped and continued, not one stuck: a stuck start wakes for its tick at
// once.
constexpr int kLatePart = 3;

constexpr std::size_t kLineSize = 320;
char g_lines[kStartUpStepCount][kLineSize] = {};
std::size_t g_lengths[kStartUpStepCount] = {};

// Armed from its arming to the first paint. A tick that runs on another
// thread as the watchdog is disarmed is waited for, so that no alarm is left
// to a SIGALRM that means again what it means to any program.
std::atomic<bool> g_armed{false};
std::atomic<int> g_ticking{0};
std::atomic<std::size_t> g_step{0};

// Kept by the ticks alone.
unsigned g_tickS = 1;
unsigned g_ticksInBound = 1;
Ns g_boundNs = 0;
std::size_t g_seenStep = 0;
unsigned g_stillTicks = 0;
Ns g_work = 0;      // processor time not taken by the ticks, at the last progress
Ns g_ticksTook = 0; // processor time the ticks took
Ns g_stepWork = 0;  // processor time at the step
Ns g_dueNs = 0;     // when the tick is due

Ns now(clockid_t clock)
{
    timespec time{};
    ::clock_gettime(clock, &time);
    return static_cast<Ns>(time.tv_sec) * kSecondNs + time.tv_nsec;
}

extern "C" void onTick(int)
{
    ++g_ticking;
    if (!g_armed.load()) {
        --g_ticking;
        return;
    }
    const int saved = errno;
    const Ns entered = now(CLOCK_PROCESS_CPUTIME_ID);
    const Ns work = entered - g_ticksTook;
    const Ns late = now(CLOCK_MONOTONIC) - g_dueNs;
    const Ns tickNs = Ns(g_tickS) * kSecondNs;
    const std::size_t step = g_step.load();
    bool progress = true;
    if (step != g_seenStep) {
        g_seenStep = step;
        g_stepWork = work;
    } else if (late < tickNs / kLatePart &&
               (work - g_work < kWorkNs || work - g_stepWork >= g_boundNs)) {
        progress = false;
    }
    if (progress) {
        g_stillTicks = 0;
        g_work = work;
    } else if (++g_stillTicks >= g_ticksInBound) {
        writeWithoutWaiting(g_lines[step], g_lengths[step]);
        ::_exit(1);
    }
    ::alarm(g_tickS);
    g_dueNs = now(CLOCK_MONOTONIC) + tickNs;
    g_ticksTook += now(CLOCK_PROCESS_CPUTIME_ID) - entered;
    errno = saved;
    --g_ticking;
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// The start is over: SIGALRM goes back to what it means to any program.
void disarm()
{
    g_armed.store(false);
    while (g_ticking.load() != 0) {
    }
    ::alarm(0);
    watchStartUpSteps(nullptr);
    handle(SIGALRM, SIG_DFL);
}

void watch(StartUpStep step)
{
    if (step == StartUpStep::Painted)
        disarm();
    else
        g_step.store(std::size_t(step));
}

} // namespace

void armStartUpWatchdog(const EarlyWords& words, unsigned seconds)
{
    for (std::size_t i = 0; i < kStartUpStepCount; ++i) {
        const char* doing = kStartUpSteps[i].doingNext;
        const QByteArray line =
            (QStringLiteral("torgovant: ") +
             words("StartUp", QT_TRANSLATE_NOOP("StartUp", "нет меню: запуск стоял %1 с, %2"))
                 .arg(seconds)
                 .arg(doing ? words("StartUp", doing) : QString()) +
             u'\n')
                .toLocal8Bit();
        g_lengths[i] = std::min(std::size_t(line.size()), kLineSize);
        std::memcpy(g_lines[i], line.constData(), g_lengths[i]);
    }
    // A tick a third of the bound: a start stuck is ended within a bound and
    // a tick, and the ticks cost the process next to nothing.
    seconds = std::max(seconds, 1U);
    g_tickS = std::max(1U, (seconds + 2) / 3);
    g_ticksInBound = (seconds + g_tickS - 1) / g_tickS;
    g_boundNs = Ns(seconds) * kSecondNs;
    g_seenStep = g_step.load();
    g_stillTicks = 0;
    g_ticksTook = 0;
    g_work = g_stepWork = now(CLOCK_PROCESS_CPUTIME_ID);
    g_armed.store(true);
    watchStartUpSteps(watch);
    handle(SIGALRM, onTick);
    // Every thread started after this one inherits the signal open.
    sigset_t watched;
    sigemptyset(&watched);
    sigaddset(&watched, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
    g_dueNs = now(CLOCK_MONOTONIC) + Ns(g_tickS) * kSecondNs;
    ::alarm(g_tickS);
}
