// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "startuplimit.h"

class QWidget;

// The start-up's steps, timed for the bench. With TORGOVANT_STARTUP_TRACE set
// in the environment each step writes one line to stderr,
// "torgovant-trace STEP NANOSECONDS", the time on CLOCK_MONOTONIC, which the
// bench shares with the program; unset, a step costs one test of a flag. The
// watchdog below is told of each step all the same.
bool startUpTraced();
void traceStartUp(const char* step);

// Traces the step "painted" once `window`, shown, has been exposed and has
// painted itself for the first time, and disarms the start-up's watchdog then.
void traceFirstPaint(QWidget* window);

// Ends a start that never shows its menu, however it is stuck: unless the
// menu is painted first (traceFirstPaint), the process ends `seconds` from
// now with one line that names the step it was in, and status 1. It needs no
// thread, no memory and no event loop (alarm, write and _exit), since what it
// guards against includes a process that can start no thread.
void armStartUpWatchdog(unsigned seconds = kStartUpLimitS);
