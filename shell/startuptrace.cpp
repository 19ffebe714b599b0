// SPDX-License-Identifier: GPL-3.0-or-later
#include "startuptrace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

std::atomic<void (*)(StartUpStep)> g_watcher{nullptr};

// The start is over: whatever waits for its end hears of it.
void endStartUp(const std::function<void()>& done)
{
    traceStartUp(StartUpStep::Painted);
    if (done)
        done();
}

// Lets the window handle its first exposure, which paints it and puts the
// picture on the screen, and only then takes the step.
class FirstPaint final : public QObject
{
public:
    FirstPaint(QObject* parent, std::function<void()> done)
        : QObject(parent), m_done(std::move(done))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || !static_cast<QWindow*>(watched)->isExposed())
            return false;
        watched->removeEventFilter(this);
        watched->event(event);
        endStartUp(m_done);
        deleteLater();
        return true;
    }

private:
    std::function<void()> m_done;
};

} // namespace

bool startUpTraced()
{
    static const bool traced = std::getenv("TORGOVANT_STARTUP_TRACE") != nullptr;
    return traced;
}

void watchStartUpSteps(void (*watcher)(StartUpStep))
{
    g_watcher.store(watcher);
}

void traceStartUp(StartUpStep step)
{
    if (void (*watcher)(StartUpStep) = g_watcher.load())
        watcher(step);
    if (!startUpTraced())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "torgovant-trace %s %lld\n", startUpStepText(step).traced,
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}

void traceFirstPaint(QWidget* window, std::function<void()> done)
{
    if (!window->windowHandle()) {
        endStartUp(done);
        return;
    }
    window->windowHandle()->installEventFilter(new FirstPaint(window, std::move(done)));
}
