// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The game window's two variables. They belong to the game, not to one opening
// of its window: whoever opens the window keeps this object for the whole run.
struct GameState
{
    qint16 koef = 0; // koeffitsient: the production factor, 0..4
    // pribyl (profit): the last production gain. A whole number, kept in a
    // double so that a gain beyond 32 bits is paid and stored in full.
    double pribyl = 0;
};
