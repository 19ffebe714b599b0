// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// While it lives (around the making of the application object), a fatal
// message from Qt, such as a window system it cannot start after all, ends the
// program with `problem` (or Qt's first sentence) on one line and status 1,
// instead of an abort and a core dump. Qt's other messages are held back
// meanwhile, and passed on when the guard goes.
class StartUpGuard
{
public:
    explicit StartUpGuard(const QString& problem = {});
    ~StartUpGuard();
    StartUpGuard(const StartUpGuard&) = delete;
    StartUpGuard& operator=(const StartUpGuard&) = delete;
};
