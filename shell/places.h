// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/recordfile.h"

#include <QByteArray>

// The folder that holds the running program, as the bytes the system names it
// by; empty when it cannot be found. Without /proc it needs the application
// object, whose arguments name the program.
QByteArray programFolder();

// The player's data folder for the program, as bytes: XDG_DATA_HOME when it
// is an absolute path, else ~/.local/share; empty when there is no home.
// Call once the application has its name.
QByteArray playersDataFolder();

// This player's record, its place decided at each read and store. In a
// distribution's install the record beside the program is the package's seed,
// which no player writes, root included; elsewhere it is the player's where
// the player may replace it.
RecordFile playersRecordFile();
RecordFile playersRecordFile(RecordFile::Beside beside);
