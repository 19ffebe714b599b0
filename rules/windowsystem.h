// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the window system is chosen from: QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY, as the environment holds them.
struct DisplayEnvironment
{
    QByteArray platform;
    QByteArray x;
    QByteArray wayland;
};

// How an X display met a connection.
enum class XAnswer
{
    Answers,
    Refuses, // no server, or one that turned us away; the reason is its own words
    Silent,  // accepted and said nothing within kXAnswerMs
};
// How long an X display is given to answer, counted while the question waits
// on the server alone.
constexpr int kXAnswerMs = 5000;
using XProbe = std::function<XAnswer(const QByteArray& display, QString* reason)>;

// Why a platform the game could try cannot show it.
struct Obstacle
{
    enum class Kind
    {
        NoDisplay, // nothing named: neither DISPLAY nor WAYLAND_DISPLAY
        NoX,       // X named, DISPLAY unset
        XRefused,  // the X display turned us away, or is not there
        XSilent,   // the X display did not answer within kXAnswerMs
        NoWayland, // a Wayland display that may not be there, as Qt cannot tell ahead
        NoPlatform,
    };
    Kind kind;
    QByteArray display; // the X or Wayland display; for NoPlatform, the list
    bool named = false; // the X display came from -display, not DISPLAY; the
                        // Wayland one from WAYLAND_DISPLAY, not the default
    QString reason;     // what a refusing X server said, if anything

    bool operator==(const Obstacle&) const = default;
};

struct WindowSystemChoice
{
    // The platforms Qt is to try in turn, in QT_QPA_PLATFORM's form; empty
    // when there is none worth trying.
    QByteArray platforms;
    // What stands in the way, in the list's order: the program's one line
    // says it at once when `platforms` is empty, and if Qt can start none
    // of them, when `obstacles` tell more than Qt would.
    QList<Obstacle> obstacles;
    bool ourWordsTellMore = false;
    // That line, in the game's language, as the start-up words it.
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

// Which of `arguments` (the program's name first) are left for Qt once the
// chosen platforms are given to it through QT_QPA_PLATFORM, by their index:
// all but any -platform option and its value, which Qt would prefer.
QList<qsizetype> argumentsLeftForQt(const QStringList& arguments);
