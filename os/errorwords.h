// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The player's words for an error of the device a file is written to: no
// space, a file too large, a disk that is read only or failing; in the game's
// language. Empty for any other error, which each caller words itself.
QString deviceErrorWords(int error);
