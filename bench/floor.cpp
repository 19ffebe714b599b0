// SPDX-License-Identifier: GPL-3.0-or-later
// The floors the game's start-up and memory are measured against: plain Qt
// programs that show what the game must show and nothing of its own.
//   torgovant-floor menu     a window of the menu's size with its four captioned buttons
//   torgovant-floor empty    an empty window of the same size
//   torgovant-floor default  an empty window of Qt's own first size, 640 by 480
// Each traces its start-up as the game does, with TORGOVANT_STARTUP_TRACE set.
#include "shell/startuptrace.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    traceStartUp(StartUpStep::Main);
    const bool menu = argc > 1 && std::strcmp(argv[1], "menu") == 0;
    const bool ownSize = argc > 1 && std::strcmp(argv[1], "default") == 0;
    if (argc < 2 || (!menu && !ownSize && std::strcmp(argv[1], "empty") != 0)) {
        std::fputs("usage: torgovant-floor menu|empty|default\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    traceStartUp(StartUpStep::Application);
    QWidget window;
    if (!ownSize)
        window.resize(322, 265);
    if (menu) {
        const char* captions[] = {"Начать игру", "Помощь", "Рекордсмен", "Выход"};
        int top = 8;
        for (const char* caption : captions) {
            auto* button = new QPushButton(QString::fromUtf8(caption), &window);
            button->setGeometry(8, top, 305, 57);
            top += 64;
        }
    }
    window.show();
    traceStartUp(StartUpStep::Menu);
    traceFirstPaint(&window);
    return app.exec();
}
