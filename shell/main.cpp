// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boxes.h"
#include "game/randomsource.h"
#include "programwindows.h"
#include "startup.h"
#include "translations.h"
#include "ui/design.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    prepareProcess();
    if (QString problem; !chooseWindowSystem(&problem)) {
        std::fprintf(stderr, "torgovant: %s\n", qPrintable(problem));
        return 1;
    }
    auto guard = std::make_unique<StartUpGuard>();
    QApplication app(argc, argv);
    guard.reset();
    nameApplication();
    // Only the menu ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    design::installFontSubstitutes();
    installRussianTranslations(app);

    DefaultRandomSource random;
    QtBoxes boxes;
    const RecordFile records = playersRecordFile();
    ProgramWindows windows(random, boxes, records);
    windows.showMenu();
    return app.exec();
}
