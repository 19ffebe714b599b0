// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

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

// Gives Qt the chosen platforms: QT_QPA_PLATFORM, with any -platform argument
// taken out of argv (Qt would prefer it). Returns the new argc.
int applyWindowSystem(const WindowSystemChoice& choice, int argc, char* argv[]);
