// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whose folder holds the record: the reasons a player is given name it, and
// only the player's data folder is ever created.
enum class RecordPlace
{
    ProgramFolder,
    DataFolder,
};
