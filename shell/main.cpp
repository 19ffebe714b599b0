// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"
#include "displaychoice.h"
#include "game/boxes.h"
#include "menuwindow.h"
#include "places.h"
#include "programwindows.h"
#include "rules/randomsource.h"
#include "setup.h"
#include "startupguard.h"
#include "startuptrace.h"
#include "startupwatchdog.h"
#include "translations.h"
#include "xprobe.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The order matters. The process's set-up and the program's folder come
    // first, before anything can move or open a file; the watchdog is armed
    // before anything can wait for ever. The command line is answered before
    // any window system is chosen, so that it needs no display, and the
    // window system is chosen before the application object, whose
    // constructor connects to it. Each step's end is traced for the bench.
    prepareProcess();
    writeQtMessagesWithoutWaiting();
    const HeldFolder folder = programFolder();
    const EarlyWords words;
    armStartUpWatchdog(words);
    traceStartUp(StartUpStep::Main);
    const CommandLine commandLine(argc, argv);
    if (const std::optional<int> status = commandLine.answer(argc, argv, words))
        return *status;
    traceStartUp(StartUpStep::CommandLine);
    const WindowSystemChoice windowSystem = takeWindowSystem(argc, argv, words);
    if (windowSystem.platforms.isEmpty())
        return 1;
    if (const std::optional<int> status = commandLine.refuseOutsideX(windowSystem, words))
        return *status;
    traceStartUp(StartUpStep::Platform);
    ProgramSetUp program(argc, argv,
                         {.problem = windowSystem.problem,
                          .qtSays = qtCannotStartLine(words),
                          .recordFolder = {},
                          .programFolder = folder});
    // Qt's own connection is made: the X server has a client all the while.
    letGoOfXServer();

    DefaultRandomSource random;
    QtBoxes boxes;
    ProgramWindows windows(random, boxes, program.records());
    windows.showMenu();
    traceStartUp(StartUpStep::Menu);
    traceFirstPaint(windows.menu(), [&program] { program.startUpIsOver(); });
    return QApplication::exec();
}
