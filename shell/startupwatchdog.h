// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "startuplimit.h"
#include "startupsteps.h"

class EarlyWords;

// Ends a start that is stuck, and spares one that is slow. From its arming
// until the menu is painted, the start must show progress within every
// `seconds`: a step taken (traceStartUp), or the process at work, which a
// start that waits on a slow link or is starved of the processor still is:
// its processor time grows, or its ticks come late. A start
// that shows none, or whose work since its last step took `seconds` of
// processor time (one that spins), ends with one line that names what it was
// doing, in the game's language, and status 1. Time the process spends
// stopped does not count: a continued process gets its bound afresh, as its
// tick comes late.
//
// It needs no thread, no memory and no event loop (an alarm a third of the
// bound, the process's clocks, a write that never waits, and _exit), since
// what it guards against includes a process that can start no thread. Once
// the menu is painted, SIGALRM means again what it means to any program.
void armStartUpWatchdog(const EarlyWords& words, unsigned seconds = kStartUpLimitS);
