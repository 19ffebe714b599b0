// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// While it lives (from the making of the application object until the start
// is over), Qt's messages are held back, and passed on when it goes: a start
// that cannot go on says its own one line alone. A fatal message from Qt, such
// as a window system it cannot start after all, ends the program with
// `problem` on one line and status 1, instead of an abort and a core dump;
// with no problem of ours to say, with `qtSays`, where %1 stands for Qt's
// first sentence.
class StartUpGuard
{
public:
    explicit StartUpGuard(const QString& problem = {},
                          const QString& qtSays = QStringLiteral("%1"));
    ~StartUpGuard();
    StartUpGuard(const StartUpGuard&) = delete;
    StartUpGuard& operator=(const StartUpGuard&) = delete;
};

// Qt's messages on standard error without ever waiting on it (stderrline.h),
// formatted as Qt formats them: a pipe that no one reads holds no start and
// no end of the program. Installed once, first thing.
void writeQtMessagesWithoutWaiting();
