// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"
#include "game/boxes.h"
#include "menuwindow.h"
#include "places.h"
#include "programwindows.h"
#include "rules/randomsource.h"
#include "setup.h"
#include "startuptrace.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The order matters. The process's set-up comes first, while the process
    // has one thread and no file of its own open, so that every thread after
    // it shares its signals and nothing is opened on a closed descriptor 2.
    // The watchdog is armed before anything can wait for ever. The command
    // line is answered before any window system is chosen, so that --help and
    // --version need no display. The window system is chosen before the
    // application object, whose constructor connects to it. Each step's end
    // is traced for the bench.
    prepareProcess();
    const HeldFolder folder = programFolder();
    armStartUpWatchdog();
    traceStartUp("main");
    if (const std::optional<int> status = answerCommandLine(argc, argv))
        return *status;
    traceStartUp("command line");
    const WindowSystemChoice windowSystem = takeWindowSystem(argc, argv);
    if (windowSystem.platforms.isEmpty())
        return 1;
    traceStartUp("platform");
    const ProgramSetUp program(
        argc, argv, {.problem = windowSystem.problem, .recordFolder = {}, .programFolder = folder});
    if (const std::optional<int> status = refuseUnknownArguments())
        return *status;

    DefaultRandomSource random;
    QtBoxes boxes;
    ProgramWindows windows(random, boxes, program.records());
    windows.showMenu();
    traceStartUp("menu");
    traceFirstPaint(windows.menu());
    return QApplication::exec();
}
