// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/heldfolder.h"
#include "records/recordfile.h"

#include <QByteArray>

// The folder that holds the running program, held from this call on, so
// that a rename of it, or of a folder above it, meanwhile does not send the
// record elsewhere: call it as soon as the program starts. Its path is the
// bytes the system names it by; it holds nothing when it cannot be found.
HeldFolder programFolder();

// The player's data folder for the program, as bytes: XDG_DATA_HOME when it
// is an absolute path, else ~/.local/share; empty when there is no home.
// Call once the application has its name.
QByteArray playersDataFolder();

// This player's record, its place decided at each read and store, beside the
// program in `folder`. In a distribution's install the record beside the
// program is the package's seed, which no player writes, root included;
// elsewhere it is the player's where the player may replace it.
RecordFile playersRecordFile(const HeldFolder& folder);
RecordFile playersRecordFile(const HeldFolder& folder, RecordFile::Beside beside);
