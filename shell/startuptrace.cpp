// SPDX-License-Identifier: GPL-3.0-or-later
#include "startuptrace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <unistd.h>

namespace {

// What the start was doing after each step, for the one line of a start that
// ends there. The lines are made whole when the watchdog is armed, so that a
// step only names one and the alarm's handler only writes it.
struct StepAfter
{
    const char* step;
    const char* doing;
};
constexpr StepAfter kStepsAfter[] = {
    {"main", "answering the command line"},
    {"command line", "choosing the window system"},
    {"platform", "connecting to the window system"},
    {"application", "loading the fonts"},
    {"fonts", "loading the translation"},
    {"translator", "finding the record"},
    {"record's place", "showing the menu to the window system and the accessibility bus"},
    {"menu", "waiting for the window system to draw the menu"},
};
constexpr std::size_t kSteps = std::size(kStepsAfter);
constexpr std::size_t kLineSize = 160;

unsigned watchdogSeconds = 0;
char stuckLines[kSteps][kLineSize] = {};
std::size_t stuckLengths[kSteps] = {};
std::atomic<std::size_t> stuckStep{0};

extern "C" void endStuckStart(int)
{
    const std::size_t step = stuckStep.load();
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, stuckLines[step], stuckLengths[step]);
    ::_exit(1);
}

void watchStep(const char* step)
{
    for (std::size_t i = 0; i < kSteps; ++i)
        if (std::strcmp(kStepsAfter[i].step, step) == 0)
            stuckStep.store(i);
}

void disarmStartUpWatchdog()
{
    if (watchdogSeconds == 0)
        return;
    ::alarm(0);
    watchdogSeconds = 0;
}

// Lets the window handle its first exposure, which paints it and puts the
// picture on the screen, and only then takes the step.
class FirstPaint final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || !static_cast<QWindow*>(watched)->isExposed())
            return false;
        watched->removeEventFilter(this);
        watched->event(event);
        disarmStartUpWatchdog();
        traceStartUp("painted");
        deleteLater();
        return true;
    }
};

} // namespace

bool startUpTraced()
{
    static const bool traced = std::getenv("TORGOVANT_STARTUP_TRACE") != nullptr;
    return traced;
}

void traceStartUp(const char* step)
{
    watchStep(step);
    if (!startUpTraced())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "torgovant-trace %s %lld\n", step,
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}

void traceFirstPaint(QWidget* window)
{
    if (!window->windowHandle()) {
        disarmStartUpWatchdog();
        return;
    }
    window->windowHandle()->installEventFilter(new FirstPaint(window));
}

void armStartUpWatchdog(unsigned seconds)
{
    struct sigaction action = {};
    action.sa_handler = endStuckStart;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGALRM, &action, nullptr) != 0)
        return;
    // Every thread started after this one inherits an open SIGALRM.
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    for (std::size_t i = 0; i < kSteps; ++i) {
        const int length = std::snprintf(stuckLines[i], kLineSize,
                                         "torgovant: no menu after %u s: the start was stuck %s\n",
                                         seconds, kStepsAfter[i].doing);
        stuckLengths[i] = std::min(std::size_t(std::max(length, 0)), kLineSize - 1);
    }
    watchdogSeconds = seconds;
    ::alarm(seconds);
}
