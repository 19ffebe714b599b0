// SPDX-License-Identifier: GPL-3.0-or-later
#include "programwindows.h"

#include "game/gamewindow.h"
#include "helpwindow.h"
#include "menuwindow.h"
#include "records/recordwindow.h"
#include "x11hints.h"

#include <QCoreApplication>

// Opens each window on demand and takes them all down together. A show method hands open() a
// QPointer and a builder, which runs only while that pointer is null; closing a window destroys it
// and so nulls the pointer. The menu's signals lead back into these methods. The references passed
// in must outlive this object.
ProgramWindows::ProgramWindows(RandomSource& random, Boxes& boxes, const RecordFile& records)
    : m_random(random), m_boxes(boxes), m_recordFile(records)
{
}

// The body runs before the members go, so m_gameState still exists while the game window is
// destroyed. Deleting a null pointer does nothing, so closed windows need no check.
ProgramWindows::~ProgramWindows()
{
    // Top-level windows have no parent to take them down.
    delete m_game.data();
    delete m_help.data();
    delete m_records.data();
    delete m_menu.data();
}

MenuWindow* ProgramWindows::menu() const
{
    return m_menu;
}

GameWindow* ProgramWindows::game() const
{
    return m_game;
}

HelpWindow* ProgramWindows::help() const
{
    return m_help;
}

RecordWindow* ProgramWindows::records() const
{
    return m_records;
}

template <typename Window>
void ProgramWindows::open(QPointer<Window>& window, const std::function<Window*()>& build)
{
    if (!window) {
        window = build();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    } else {
        // Clears the minimized bit alone: a maximized window that was minimized (2 | 1 = 3) comes
        // back maximized (2).
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    window->raise();
    window->activateWindow();
}

void ProgramWindows::showMenu()
{
    open<MenuWindow>(m_menu, [this] {
        auto* menu = new MenuWindow;
        connect(menu, &MenuWindow::startGame, this, &ProgramWindows::showGame);
        connect(menu, &MenuWindow::showHelp, this, &ProgramWindows::showHelp);
        connect(menu, &MenuWindow::showRecords, this, &ProgramWindows::showRecords);
        connect(menu, &MenuWindow::endProgram, this, &ProgramWindows::endProgram);
        // The builder runs before open() calls show(), so this comes ahead of the menu's first
        // appearance.
        keepOutOfTaskBar(menu);
        return menu;
    });
}

void ProgramWindows::showGame()
{
    open<GameWindow>(m_game, [this] {
        return new GameWindow(m_gameState, m_random, m_boxes, m_recordFile,
                              [this] { showRecords(); });
    });
}

void ProgramWindows::showHelp()
{
    open<HelpWindow>(m_help, [] { return new HelpWindow; });
}

void ProgramWindows::showRecords()
{
    open<RecordWindow>(m_records, [this] {
        auto* window = new RecordWindow(m_recordFile);
        keepOutOfTaskBar(window);
        return window;
    });
}

void ProgramWindows::endProgram()
{
    // Hidden rather than closed: closing the menu would emit endProgram again from its closeEvent.
    for (QWidget* window : std::initializer_list<QWidget*>{m_game, m_help, m_records, m_menu}) {
        if (window)
            window->hide();
    }
    // Also ends the loop of a box that is open: its handler then goes no further.
    QCoreApplication::exit(0);
}
