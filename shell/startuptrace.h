// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The start-up's steps, timed for the bench. With TORGOVANT_STARTUP_TRACE set
// in the environment each step writes one line to stderr,
// "torgovant-trace STEP NANOSECONDS", the time on CLOCK_MONOTONIC, which the
// bench shares with the program; unset, a step costs one test of a flag.
bool startUpTraced();
void traceStartUp(const char* step);

// Traces the step "painted" once `window`, shown, has been exposed and has
// painted itself for the first time. Nothing unless the start-up is traced.
void traceFirstPaint(QWidget* window);
