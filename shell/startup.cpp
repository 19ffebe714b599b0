// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <climits>
#include <csignal>
#include <unistd.h>

void prepareProcess()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("torgovant"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.torgovant.Torgovant"));
}

QByteArray programFolder()
{
#ifdef Q_OS_LINUX
    // Qt's applicationDirPath() is empty for a folder whose name is not valid
    // UTF-8: the link's bytes are taken as they are.
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    if (length <= 0 || length >= ssize_t(sizeof target))
        return {};
    const QByteArray program(target, length);
    const qsizetype slash = program.lastIndexOf('/');
    return slash < 0 ? QByteArray() : program.left(std::max<qsizetype>(slash, 1));
#else
    return QFile::encodeName(QCoreApplication::applicationDirPath());
#endif
}

RecordFile playersRecordFile()
{
    return RecordFile::forPlayer(programFolder(),
                                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}
