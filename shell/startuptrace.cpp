// SPDX-License-Identifier: GPL-3.0-or-later
#include "startuptrace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Lets the window handle its first exposure, which paints it and puts the
// picture on the screen, and only then traces the step.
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
    if (!startUpTraced() || !window->windowHandle())
        return;
    window->windowHandle()->installEventFilter(new FirstPaint(window));
}
