// SPDX-License-Identifier: GPL-3.0-or-later
#include "stderrline.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int g_standardError = STDERR_FILENO;

} // namespace

void keepStandardError()
{
    const int kept = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (kept >= 0)
        g_standardError = kept;
}

void writeWithoutWaiting(const char* text, std::size_t size)
{
    // A pipe or a terminal that reports room for PIPE_BUF bytes takes a
    // write of at most that many at once; the descriptor's own flags, which
    // whoever shares it relies on, stay as they are.
    while (size > 0) {
        pollfd room{g_standardError, POLLOUT, 0};
        if (::poll(&room, 1, 0) != 1 || !(room.revents & POLLOUT))
            return;
        const std::size_t chunk = size < PIPE_BUF ? size : PIPE_BUF;
        const ssize_t written = ::write(g_standardError, text, chunk);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= std::size_t(written);
    }
}

void sayOnStderr(const QString& line)
{
    const QByteArray bytes = (QStringLiteral("torgovant: ") + line + u'\n').toLocal8Bit();
    writeWithoutWaiting(bytes.constData(), std::size_t(bytes.size()));
}
