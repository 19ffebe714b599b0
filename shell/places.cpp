// SPDX-License-Identifier: GPL-3.0-or-later
#include "places.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <climits>
#include <pwd.h>
#include <unistd.h>

QByteArray programFolder()
{
#ifdef Q_OS_LINUX
    // Qt's applicationDirPath() is empty for a folder whose name is not valid
    // UTF-8: the link's bytes are taken as they are.
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    if (length > 0 && length < ssize_t(sizeof target)) {
        const QByteArray program(target, length);
        const qsizetype slash = program.lastIndexOf('/');
        return slash < 0 ? QByteArray() : program.left(std::max<qsizetype>(slash, 1));
    }
    // Without /proc (a namespace that has none mounted), Qt finds the program
    // from argv[0] and PATH, as a shell would have.
    return QFile::encodeName(QCoreApplication::applicationDirPath());
#else
    return QFile::encodeName(QCoreApplication::applicationDirPath());
#endif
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

RecordFile playersRecordFile()
{
#ifdef TORGOVANT_SHIPPED_RECORD_IS_SEED
    return playersRecordFile(RecordFile::Beside::Seed);
#else
    return playersRecordFile(RecordFile::Beside::Replaceable);
#endif
}

RecordFile playersRecordFile(RecordFile::Beside beside)
{
    return RecordFile::forPlayer(programFolder(), playersDataFolder(), beside);
}
