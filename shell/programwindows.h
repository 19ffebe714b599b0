// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/gamestate.h"

#include <QObject>
#include <QPointer>
#include <functional>

class Boxes;
class GameWindow;
class MenuWindow;
class QWidget;
class RandomSource;
class RecordFile;
class RecordWindow;
class HelpWindow;

// The one way to open a window and to end the program. At most one of each
// window exists: opening an open window only raises and activates it; a closed
// window is destroyed and built afresh from its design on the next opening.
class ProgramWindows : public QObject
{
    Q_OBJECT
public:
    ProgramWindows(RandomSource& random, Boxes& boxes, const RecordFile& records);
    ~ProgramWindows() override;

    void showMenu();
    void showGame();
    void showHelp();
    void showRecords();
    // Every window goes at once, nothing is asked or saved; the event loop ends with 0.
    void endProgram();

    // The open windows, or null.
    MenuWindow* menu() const;
    GameWindow* game() const;
    HelpWindow* help() const;
    RecordWindow* records() const;
    const GameState& gameState() const { return m_gameState; }

private:
    template <typename Window>
    void open(QPointer<Window>& window, const std::function<Window*()>& build);

    RandomSource& m_random;
    Boxes& m_boxes;
    const RecordFile& m_recordFile;
    GameState m_gameState;
    QPointer<MenuWindow> m_menu;
    QPointer<GameWindow> m_game;
    QPointer<HelpWindow> m_help;
    QPointer<RecordWindow> m_records;
};
