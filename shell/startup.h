// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/recordfile.h"

#include <QByteArray>

// The process-wide set-up of the program, made before anything else. A
// file-size limit then fails a write with an error the player is told of,
// instead of killing the program with SIGXFSZ.
void prepareProcess();

// The names the desktop and the player's data folder know the program by.
// Call once the application object exists.
void nameApplication();

// The folder that holds the running program, as the bytes the system names it
// by; empty when it cannot be found.
QByteArray programFolder();

// Where this player's record lives, chosen once at start-up: beside the
// program, or the player's data folder where the program's folder is not the
// player's to write.
RecordFile playersRecordFile();
