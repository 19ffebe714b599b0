// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boxes.h"
#include "game/randomsource.h"
#include "programwindows.h"
#include "startup.h"
#include "translations.h"
#include "ui/design.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    prepareProcess();
    // Fixed window positions and task-bar hints need X11: on a Wayland desktop
    // that also runs XWayland, prefer it unless the user chose otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY") &&
        (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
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
