// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/windowsystem.h"

#include <QString>
#include <QStringList>

#include <optional>

class EarlyWords;

// The program's arguments as Qt reads them, the program's name first.
QStringList commandLineArguments(int argc, char* argv[]);

// What the command line asks of the program, read before anything else is
// chosen, display or none. The game takes no argument of its own but --help,
// --help-all and --version; every other one must be Qt's (commandline.cpp
// lists them), and is left to Qt.
class CommandLine
{
public:
    CommandLine(int argc, char* argv[]);

    // Ends the start when the command line asks it to: an argument that is
    // neither the game's nor Qt's ends it with one line on stderr that names
    // it as typed, and the usage error's status, 2; --help, --help-all and
    // --version are answered on the terminal, in the game's language, with
    // status 0 (1, with one line on stderr, when the answer could not be
    // written). Nothing when the start goes on.
    std::optional<int> answer(int argc, char* argv[], const EarlyWords& words) const;

    // Once the window system is chosen: an option of X11's own (-display,
    // -geometry...) where no X11 is to be tried is unknown there, and ends the
    // start as any unknown option does.
    std::optional<int> refuseOutsideX(const WindowSystemChoice& choice,
                                      const EarlyWords& words) const;

private:
    QStringList m_arguments;
    QString m_refused;      // the first argument that is neither ours nor Qt's, as typed
    bool m_extra = false;   // it is no option at all
    bool m_noValue = false; // it is Qt's, and lacks the value it takes
    bool m_asked = false;   // --help, --help-all or --version
    QString m_xOnly;        // the first option of X11's own, as typed
};

// The window system this process's environment and arguments choose, X asked
// through askXServer. When there is one worth trying it is given to Qt
// (QT_QPA_PLATFORM, argc updated); when there is none, its `platforms` are
// empty and the problem has been said on stderr, in the game's language: the
// program ends, status 1.
WindowSystemChoice takeWindowSystem(int& argc, char* argv[], const EarlyWords& words);
