// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// The kernel's lock that keeps two copies of the game from storing at once,
// and who holds it. The lock is flock(2) on a folder's descriptor: it goes
// with the copy that holds it, however that copy ends, and with the
// descriptor's last copy.
namespace recordlock {

enum class Outcome
{
    Locked,
    Unsupported,  // the file system has no such locks: store without one
    HeldByPlayer, // another copy of the player's held it for the whole wait
    HeldByOther,  // held for the whole wait, by a program not known to be the player's
    Failed,       // no lock could be taken, for another cause (interrupted throughout)
};

// Locks the folder `fd`, asking again while it is held, until `deadline`.
Outcome lock(int fd, std::chrono::steady_clock::time_point deadline);

} // namespace recordlock
