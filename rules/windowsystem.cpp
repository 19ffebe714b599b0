// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include <optional>

namespace {

// An argument as Qt reads its own options: "--name" as "-name".
QString asQtReadsIt(QString argument)
{
    if (argument.startsWith(QLatin1String("--")))
        argument.remove(0, 1);
    return argument;
}

// The value of the last `-name VALUE` (or `--name VALUE`) in `arguments`, as
// Qt reads its own options.
std::optional<QString> lastValue(const QStringList& arguments, const QString& name)
{
    std::optional<QString> found;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (asQtReadsIt(arguments[i]) == u'-' + name)
            found = arguments[++i];
    }
    return found;
}

// The platform's name in one entry of the list, without its arguments.
QByteArray platformName(const QByteArray& entry)
{
    // The name serves only for comparing: "XCB:a=b" gives "xcb", while the caller passes the whole
    // entry on, arguments included.
    const qsizetype colon = entry.indexOf(':');
    return (colon < 0 ? entry : entry.left(colon)).trimmed().toLower();
}

} // namespace

WindowSystemChoice chooseWindowSystem(const DisplayEnvironment& environment,
                                      const QStringList& arguments, const XProbe& askX)
{
    using Kind = Obstacle::Kind;
    const std::optional<QString> namedPlatform = lastValue(arguments, QStringLiteral("platform"));
    const std::optional<QString> namedDisplay = lastValue(arguments, QStringLiteral("display"));
    const QByteArray x = namedDisplay ? namedDisplay->toLocal8Bit() : environment.x;
    const bool ownList = !namedPlatform && environment.platform.isEmpty();
    if (ownList && x.isEmpty() && environment.wayland.isEmpty())
        return {{}, {{Kind::NoDisplay, {}, false, {}}}, true, {}};
    const QByteArray list = namedPlatform ? namedPlatform->toLocal8Bit()
                            : ownList     ? QByteArray("xcb;wayland")
                                          : environment.platform;

    QByteArrayList tried;
    QList<Obstacle> obstacles;
    auto add = [&obstacles](const Obstacle& obstacle) {
        if (!obstacles.contains(obstacle))
            obstacles.append(obstacle);
    };
    bool onlyWayland = true;
    std::optional<XAnswer> x11; // asked once, however often the list names X
    QString xReason;
    for (const QByteArray& entry : list.split(';')) {
        const QByteArray name = platformName(entry);
        if (name.isEmpty())
            continue;
        if (name == "xcb") {
            if (x.isEmpty()) {
                // Qt's own list tries only what the environment names.
                if (!ownList)
                    add({Kind::NoX, {}, false, {}});
                continue;
            }
            if (!x11)
                x11 = askX(x, &xReason);
            if (*x11 == XAnswer::Answers) {
                tried.append(entry);
                onlyWayland = false;
            } else if (*x11 == XAnswer::Silent) {
                add({Kind::XSilent, x, namedDisplay.has_value(), {}});
            } else {
                add({Kind::XRefused, x, namedDisplay.has_value(), xReason});
            }
        } else if (name.startsWith("wayland")) {
            if (environment.wayland.isEmpty() && ownList)
                continue;
            tried.append(entry);
            add({Kind::NoWayland, environment.wayland, !environment.wayland.isEmpty(), {}});
        } else {
            tried.append(entry);
            onlyWayland = false;
        }
    }
    WindowSystemChoice choice{tried.join(';'), obstacles, false, {}};
    if (choice.platforms.isEmpty() && choice.obstacles.isEmpty())
        choice.obstacles.append({Kind::NoPlatform, list, false, {}});
    // What Qt says of a failure is vaguer than this, except where it alone
    // knows: a platform other than Wayland, or an X that answered us.
    choice.ourWordsTellMore = choice.platforms.isEmpty() || onlyWayland;
    return choice;
}

QList<qsizetype> argumentsLeftForQt(const QStringList& arguments)
{
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i > 0 && asQtReadsIt(arguments[i]) == QLatin1String("-platform") &&
            i + 1 < arguments.size())
            ++i;
        else
            kept.append(i);
    }
    return kept;
}
