// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boxes.h"
#include "game/randomsource.h"
#include "menuwindow.h"
#include "programwindows.h"
#include "startup.h"
#include "startuptrace.h"
#include "translations.h"
#include "ui/design.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    // The order matters. The signals' set-up comes first, while the process
    // has one thread, so that every thread after it shares it. The command
    // line is answered before any window system is chosen, so that --help and
    // --version need no display. The window system is chosen before the
    // application object, whose constructor connects to it. The guard lives
    // around that constructor alone, as it holds Qt's messages back. The
    // names follow the application object, which they belong to, and the
    // record's place comes after the names, since the data folder is named
    // after the program. Each step's end is traced for the bench.
    traceStartUp("main");
    prepareProcess();
    if (const std::optional<int> status = answerCommandLine(argc, argv))
        return *status;
    traceStartUp("command line");
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const WindowSystemChoice windowSystem =
        chooseWindowSystem(DisplayEnvironment::current(), arguments, askXServer);
    if (windowSystem.platforms.isEmpty()) {
        std::fprintf(stderr, "torgovant: %s\n", qPrintable(windowSystem.problem));
        return 1;
    }
    argc = applyWindowSystem(windowSystem, argc, argv);
    traceStartUp("platform");
    auto guard = std::make_unique<StartUpGuard>(windowSystem.problem);
    QApplication app(argc, argv);
    guard.reset();
    nameApplication();
    // Only the menu ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    traceStartUp("application");
    design::installFontSubstitutes();
    traceStartUp("fonts");
    // Before the first window, which takes its texts when it is built.
    const std::unique_ptr<LanguageTranslators> language = installDesktopLanguage();
    traceStartUp("translator");

    DefaultRandomSource random;
    QtBoxes boxes;
    const RecordFile records = playersRecordFile();
    traceStartUp("record's place");
    ProgramWindows windows(random, boxes, records);
    windows.showMenu();
    traceStartUp("menu");
    traceFirstPaint(windows.menu());
    return app.exec();
}
