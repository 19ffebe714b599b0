// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordlock.h"

#include <QByteArrayList>
#include <QFile>

#include <cerrno>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

// Below QLockFile, on purpose. QLockFile opens whatever stands at its name (a
// FIFO hangs it, a link to /dev/zero spins), guesses at stale locks, and
// reports a full disk as a lock it could not get.

namespace recordlock {

namespace {

// How often the lock is asked for while another copy holds it.
constexpr int kLockPollMs = 10;

// The process that holds the kernel's lock on the folder `fd`, if /proc
// tells: its user, or none.
std::optional<uid_t> holdersUser(int fd)
{
    struct stat folder = {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (::fstat(fd, &folder) != 0 || !locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray inode =
        QByteArray::number(quint64(major(folder.st_dev)), 16).rightJustified(2, '0') + ':' +
        QByteArray::number(quint64(minor(folder.st_dev)), 16).rightJustified(2, '0') + ':' +
        QByteArray::number(quint64(folder.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QByteArrayList fields = line.simplified().split(' ');
        // "1: FLOCK ADVISORY WRITE PID MAJOR:MINOR:INODE 0 EOF"; waiters have "->".
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[5] != inode)
            continue;
        struct stat process = {};
        if (::stat(("/proc/" + fields[4]).constData(), &process) != 0)
            return std::nullopt;
        return process.st_uid;
    }
    return std::nullopt;
}

} // namespace

Outcome lock(int fd, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Outcome::Locked;
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            return Outcome::Unsupported;
        // Counted in time, whatever the call returns.
        if (std::chrono::steady_clock::now() >= deadline) {
            if (error != EWOULDBLOCK)
                return Outcome::Failed;
            // Another copy of the game is named only when it can be known to
            // be one of the player's own.
            const std::optional<uid_t> holder = holdersUser(fd);
            return holder && *holder == ::geteuid() ? Outcome::HeldByPlayer : Outcome::HeldByOther;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
    }
}

} // namespace recordlock
