// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How long a start may take to its menu's first paint before its watchdog
// ends it (startuptrace.h). A start on a loaded machine, sanitizers and all,
// takes a few seconds, the X server's 5 s for an answer included; anything
// longer waits on something that will not come. A header of its own, so that
// the end-to-end harness reads the bound without any of the program's code.
constexpr unsigned kStartUpLimitS = 30;
