// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>

// The program's own lines on standard error, which never wait on it: what a
// pipe that no one reads, or a terminal held still, cannot take at once is
// dropped, so that no end of the program waits on its error output. They go
// to standard error as the program found it at its start, also while
// descriptor 2 is lent to something else (the X probe).

// Takes the standard error the program was started with: call first thing.
void keepStandardError();

// Writes `size` bytes of `text` without waiting. Async-signal-safe.
void writeWithoutWaiting(const char* text, std::size_t size);

// "torgovant: LINE" and a line end.
void sayOnStderr(const QString& line);
