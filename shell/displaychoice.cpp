// SPDX-License-Identifier: GPL-3.0-or-later
#include "displaychoice.h"

#include "commandline.h"
#include "translations.h"
#include "xprobe.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Turns the choice of a window system into what the rest of the start needs: changed process state
// for Qt, or a sentence for the player. The environment and the arguments go to the chooser, which
// can ask the X server. The obstacles it returns become one translated line, and a usable choice
// is written to the environment and to argv. This must run before the application object is built,
// since Qt reads both then.
constexpr char kContext[] = "WindowSystem";

QString quoted(const QByteArray& name)
{
    return u'"' + QString::fromLocal8Bit(name) + u'"';
}

QString obstacle(const Obstacle& what, const EarlyWords& said)
{
    using Kind = Obstacle::Kind;
    // For the X kinds `named` tells a display given by option from one out of the environment;
    // NoWayland uses the same flag for whether WAYLAND_DISPLAY names the display.
    const QString source = what.named ? QStringLiteral("-display") : QStringLiteral("DISPLAY");
    switch (what.kind) {
    case Kind::NoDisplay:
        // The context is spelt out again because lupdate collects literals from the source; the
        // lookup through kContext finds a translation only while the two agree.
        return said(kContext, QT_TRANSLATE_NOOP("WindowSystem",
                                                "нет дисплея, на котором показать игру: не заданы "
                                                "ни DISPLAY, ни WAYLAND_DISPLAY"));
    case Kind::NoX:
        return said(kContext,
                    QT_TRANSLATE_NOOP("WindowSystem", "нет дисплея X, на котором показать игру: "
                                                      "DISPLAY не задан"));
    case Kind::XSilent:
        return said(kContext,
                    QT_TRANSLATE_NOOP("WindowSystem", "дисплей X %1 (%2) не ответил за %3 с"))
            .arg(quoted(what.display), source)
            .arg(kXAnswerMs / 1000);
    case Kind::XRefused: {
        const QString line =
            said(kContext,
                 QT_TRANSLATE_NOOP("WindowSystem", "не удаётся подключиться к дисплею X %1 (%2)"))
                .arg(quoted(what.display), source);
        // The reason is appended, not passed through arg(), so a percent sign in it stays as it
        // is.
        return what.reason.isEmpty() ? line : line + QStringLiteral(": ") + what.reason;
    }
    case Kind::NoWayland:
        return what.named
                   ? said(kContext, QT_TRANSLATE_NOOP("WindowSystem",
                                                      "не удаётся подключиться к дисплею Wayland "
                                                      "%1 (WAYLAND_DISPLAY)"))
                         .arg(quoted(what.display))
                   : said(kContext, QT_TRANSLATE_NOOP("WindowSystem",
                                                      "не удаётся подключиться к дисплею Wayland "
                                                      "\"wayland-0\" (по умолчанию: "
                                                      "WAYLAND_DISPLAY не задан)"));
    case Kind::NoPlatform:
        break;
    }
    return said(kContext, QT_TRANSLATE_NOOP("WindowSystem", "нет платформы для показа игры в %1"))
        .arg(quoted(what.display));
}

} // namespace

DisplayEnvironment currentDisplayEnvironment()
{
    // Matched to the fields by position. takeWindowSystem overwrites QT_QPA_PLATFORM later, so a
    // call after it no longer sees the player's own value.
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
}

QString windowSystemProblem(const WindowSystemChoice& choice, const EarlyWords& words)
{
    QStringList said;
    for (const Obstacle& each : choice.obstacles)
        said.append(obstacle(each, words));
    return said.join(words(kContext, QT_TRANSLATE_NOOP("WindowSystem", ", а также ")));
}

QString qtCannotStartLine(const EarlyWords& words)
{
    return words(kContext, QT_TRANSLATE_NOOP("WindowSystem", "нет пригодного дисплея: %1"));
}

WindowSystemChoice takeWindowSystem(int& argc, char* argv[], const EarlyWords& words)
{
    const QStringList arguments = commandLineArguments(argc, argv);
    WindowSystemChoice choice =
        chooseWindowSystem(currentDisplayEnvironment(), arguments, askXServer);
    // Replaced before the test below, so that stderr and the caller get the same text.
    if (choice.ourWordsTellMore)
        choice.problem = windowSystemProblem(choice, words);
    if (choice.platforms.isEmpty()) {
        std::fprintf(stderr, "torgovant: %s\n", qPrintable(choice.problem));
        return choice;
    }
    qputenv("QT_QPA_PLATFORM", choice.platforms);
    const QList<qsizetype> kept = argumentsLeftForQt(arguments);
    // Moves the kept pointers down in place, which needs ascending indices: with 0, 3, 4 kept of
    // five, argv[1] takes argv[3] and argv[2] takes argv[4], none overwritten before it is read.
    for (qsizetype i = 0; i < kept.size(); ++i)
        argv[i] = argv[kept[i]];
    argc = int(kept.size());
    argv[argc] = nullptr;
    return choice;
}
