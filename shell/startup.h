// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/recordfile.h"

#include <QByteArray>

// The process-wide set-up of the program, made before anything else. A
// file-size limit then fails a write with an error the player is told of,
// instead of killing the program with SIGXFSZ.
void prepareProcess();

// Chooses the window system before the application object is made: X11 where
// a display answers (it keeps the record window in its place and the menu out
// of the task bar), else Wayland where a compositor answers. A platform the
// user named is left to Qt. False, with the reason in `problem`, when there is
// no display to show the game on.
bool chooseWindowSystem(QString* problem);

// While it lives (around the making of the application object), a fatal
// message from Qt, such as a window system it cannot start after all, ends the
// program with one line that says so and status 1 instead of an abort and a
// core dump. Qt's other messages are held back meanwhile, and passed on when
// the guard goes.
class StartUpGuard
{
public:
    StartUpGuard();
    ~StartUpGuard();
    StartUpGuard(const StartUpGuard&) = delete;
    StartUpGuard& operator=(const StartUpGuard&) = delete;
};

// The names the desktop and the player's data folder know the program by.
// Call once the application object exists.
void nameApplication();

// The folder that holds the running program, as the bytes the system names it
// by; empty when it cannot be found.
QByteArray programFolder();

// The player's data folder for the program, as bytes: XDG_DATA_HOME when it
// is an absolute path, else ~/.local/share; empty when there is no home.
// Call once the application has its name.
QByteArray playersDataFolder();

// Where this player's record lives, chosen once at start-up. In a
// distribution's install the record beside the program is the package's seed,
// which no player writes, root included; elsewhere it is the player's where
// the player may replace it.
RecordFile playersRecordFile();
RecordFile playersRecordFile(RecordFile::Beside beside);
