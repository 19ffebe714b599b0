// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/windowsystem.h"

#include <QStringList>

#include <optional>

// The program's arguments as Qt reads them, the program's name first.
QStringList commandLineArguments(int argc, char* argv[]);

// Answers --help, --help-all and --version on the terminal, in the game's
// language, with no display needed: the exit status when one of them was
// asked for (1, with one line on stderr, when the answer could not be
// written), else nothing. Every other argument is left to Qt.
std::optional<int> answerCommandLine(int argc, char* argv[]);

// Once the application object has taken Qt's own options, and its platform
// its own: what is left is unknown, since the game takes no argument. Says
// so in one line on stderr and gives the usage error's status, 2; nothing
// when nothing is left.
std::optional<int> refuseUnknownArguments();

// The window system this process's environment and arguments choose, X asked
// through askXServer. When there is one worth trying it is given to Qt
// (applyWindowSystem, argc updated); when there is none, its `platforms` are
// empty and the problem has been said on stderr: the program ends, status 1.
WindowSystemChoice takeWindowSystem(int& argc, char* argv[]);
