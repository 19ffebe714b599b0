// SPDX-License-Identifier: GPL-3.0-or-later
#include "places.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace {

// The program's own path, as the kernel knows it: the file it runs, else,
// without /proc (a namespace that has none mounted), the name it was
// executed by, resolved as the kernel resolved it then. Never argv[0], which
// the caller chooses, nor a search of PATH. Empty when neither tells.
QByteArray programPath()
{
    // Qt's applicationDirPath() is empty for a folder whose name is not valid
    // UTF-8: the link's bytes are taken as they are.
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    if (length > 0 && length < ssize_t(sizeof target))
        return QByteArray(target, length);
    const auto* executed = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (!executed || !*executed)
        return {};
    char* resolved = ::realpath(executed, nullptr);
    if (!resolved)
        return {};
    const QByteArray path(resolved);
    std::free(resolved);
    return path;
}

} // namespace

HeldFolder programFolder()
{
    const QByteArray program = programPath();
    const qsizetype slash = program.lastIndexOf('/');
    if (slash < 0)
        return {};
    return HeldFolder::open(program.left(std::max<qsizetype>(slash, 1)));
}

QByteArray playersDataFolder()
{
    // From the environment's bytes, not QStandardPaths: Qt takes a relative
    // XDG_DATA_HOME as it stands (a record below the working directory) and
    // carries HOME through QString, which mangles a name that is not UTF-8.
    QByteArray base = qgetenv("XDG_DATA_HOME");
    if (!base.startsWith('/')) {
        base = qgetenv("HOME");
        if (!base.startsWith('/')) {
            const passwd* user = ::getpwuid(::geteuid());
            base = user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
        }
        if (!base.startsWith('/'))
            return {};
        base += "/.local/share";
    }
    return base + '/' + QFile::encodeName(QCoreApplication::applicationName());
}

RecordFile playersRecordFile(const HeldFolder& folder)
{
#ifdef TORGOVANT_SHIPPED_RECORD_IS_SEED
    return playersRecordFile(folder, RecordFile::Beside::Seed);
#else
    return playersRecordFile(folder, RecordFile::Beside::Replaceable);
#endif
}

RecordFile playersRecordFile(const HeldFolder& folder, RecordFile::Beside beside)
{
    return RecordFile::forPlayer(folder, playersDataFolder(), beside);
}
