// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/windowsystem.h"

class EarlyWords;

// This process's environment, as the window system is chosen from it.
DisplayEnvironment currentDisplayEnvironment();

// The one line that says why the game cannot start on `choice`'s window
// system, in the words `words` gives: every obstacle, in the list's order.
QString windowSystemProblem(const WindowSystemChoice& choice, const EarlyWords& words);

// The line of a start that Qt cannot make on the chosen window system after
// all, when the obstacles tell no more than Qt: %1 stands for Qt's first
// sentence.
QString qtCannotStartLine(const EarlyWords& words);

// The window system this process's environment and arguments choose, X asked
// through askXServer. When there is one worth trying it is given to Qt:
// QT_QPA_PLATFORM is set, any -platform argument taken out of argv (Qt would
// prefer it) and argc updated. When there is none, its `platforms` are empty
// and its problem has been said on stderr: the program ends, status 1.
WindowSystemChoice takeWindowSystem(int& argc, char* argv[], const EarlyWords& words);
