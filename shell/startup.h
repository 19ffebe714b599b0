// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/recordfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The process-wide set-up of the program, made before anything else. A
// file-size limit then fails a write with an error the player is told of,
// instead of killing the program with SIGXFSZ.
void prepareProcess();

// Answers --help, --help-all and --version on the terminal, with no display
// needed: the exit status when one of them was asked for, else nothing. Every
// other argument is left to Qt.
std::optional<int> answerCommandLine(int argc, char* argv[]);

// What the window system is chosen from.
struct DisplayEnvironment
{
    QByteArray platform; // QT_QPA_PLATFORM
    QByteArray x;        // DISPLAY
    QByteArray wayland;  // WAYLAND_DISPLAY

    static DisplayEnvironment current();
};

// How an X display met a connection.
enum class XAnswer
{
    Answers,
    Refuses, // no server, or one that turned us away; the reason is its own words
    Silent,  // accepted and said nothing within kXAnswerMs
};
constexpr int kXAnswerMs = 5000;
using XProbe = std::function<XAnswer(const QByteArray& display, QString* reason)>;

struct WindowSystemChoice
{
    // The platforms Qt is to try in turn, in QT_QPA_PLATFORM's form; empty
    // when there is none worth trying.
    QByteArray platforms;
    // One line that says why the game cannot start: at once when `platforms`
    // is empty, else if Qt can start none of them (empty: Qt's own words).
    QString problem;
};

// The window system as Qt would choose it, from the -platform argument, else
// QT_QPA_PLATFORM, else Qt's list "xcb;wayland" with X first (it keeps the
// record window in its place and the menu out of the task bar). Only X is
// asked ahead, through `askX`: libxcb writes a server's refusal to stderr
// itself, and Qt's own connection would wait for ever on a server that never
// answers. A refused X is left out of the list; the rest is Qt's to try.
WindowSystemChoice chooseWindowSystem(const DisplayEnvironment& environment,
                                      const QStringList& arguments, const XProbe& askX);

// Asks the X server `display` names, on a thread, for at most kXAnswerMs.
XAnswer askXServer(const QByteArray& display, QString* reason);

// Gives Qt the chosen platforms: QT_QPA_PLATFORM, with any -platform argument
// taken out of argv (Qt would prefer it). Returns the new argc.
int applyWindowSystem(const WindowSystemChoice& choice, int argc, char* argv[]);

// While it lives (around the making of the application object), a fatal
// message from Qt, such as a window system it cannot start after all, ends the
// program with `problem` (or Qt's first sentence) on one line and status 1,
// instead of an abort and a core dump. Qt's other messages are held back
// meanwhile, and passed on when the guard goes.
class StartUpGuard
{
public:
    explicit StartUpGuard(const QString& problem = {});
    ~StartUpGuard();
    StartUpGuard(const StartUpGuard&) = delete;
    StartUpGuard& operator=(const StartUpGuard&) = delete;
};

// The names and the version the desktop, the terminal and the player's data
// folder know the program by. Call once the application object exists.
void nameApplication();

// The folder that holds the running program, as the bytes the system names it
// by; empty when it cannot be found.
QByteArray programFolder();

// The player's data folder for the program, as bytes: XDG_DATA_HOME when it
// is an absolute path, else ~/.local/share; empty when there is no home.
// Call once the application has its name.
QByteArray playersDataFolder();

// This player's record, its place decided at each read and store. In a
// distribution's install the record beside the program is the package's seed,
// which no player writes, root included; elsewhere it is the player's where
// the player may replace it.
RecordFile playersRecordFile();
RecordFile playersRecordFile(RecordFile::Beside beside);
