// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "startupsteps.h"

#include <functional>

class QWidget;

// The start-up's steps, timed for the bench. With TORGOVANT_STARTUP_TRACE set
// in the environment each step writes one line to stderr,
// "torgovant-trace STEP NANOSECONDS", the time on CLOCK_MONOTONIC, which the
// bench shares with the program; unset, a step costs one test of a flag. The
// watcher, when one is set (the watchdog, startupwatchdog.h), is told of each
// step all the same.
bool startUpTraced();
void traceStartUp(StartUpStep step);
void watchStartUpSteps(void (*watcher)(StartUpStep));

// Traces the step "painted" once `window`, shown, has been exposed and has
// painted itself for the first time: the start is over. Then `done` is called.
void traceFirstPaint(QWidget* window, std::function<void()> done = {});
