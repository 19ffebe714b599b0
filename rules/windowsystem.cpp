// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include <cstring>
#include <optional>

namespace {

// The value of the last `-name VALUE` (or `--name VALUE`) in `arguments`, as
// Qt reads its own options.
std::optional<QString> lastValue(const QStringList& arguments, const QString& name)
{
    // The scan starts past the program's name and stops one short of the end, so an option
    // standing last without a value is ignored. With "-display :0 -display :1" the second value
    // overwrites the first and ":1" is returned.
    std::optional<QString> found;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (argument.startsWith(QLatin1String("--")))
            argument.remove(0, 1);
        if (argument == u'-' + name)
            found = arguments[++i];
    }
    return found;
}

QString quoted(const QByteArray& name)
{
    return u'"' + QString::fromLocal8Bit(name) + u'"';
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

// A variable that is unset and one that is set but empty both count as empty in the choice.
DisplayEnvironment DisplayEnvironment::current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
}

// Walks the platform list in order, dropping entries that cannot work and noting why. The result
// can carry both platforms and a problem, since a Wayland display is not probed here and may still
// fail later.
WindowSystemChoice chooseWindowSystem(const DisplayEnvironment& environment,
                                      const QStringList& arguments, const XProbe& askX)
{
    const std::optional<QString> namedPlatform = lastValue(arguments, QStringLiteral("platform"));
    const std::optional<QString> namedDisplay = lastValue(arguments, QStringLiteral("display"));
    // A display named on the command line replaces DISPLAY even when its value is empty, and the
    // messages then name the option as the source.
    const QByteArray x = namedDisplay ? namedDisplay->toLocal8Bit() : environment.x;
    const QString xSource = namedDisplay ? QStringLiteral("-display") : QStringLiteral("DISPLAY");
    const bool ownList = !namedPlatform && environment.platform.isEmpty();
    if (ownList && x.isEmpty() && environment.wayland.isEmpty())
        return {{},
                QStringLiteral(
                    "no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set")};
    const QByteArray list = namedPlatform ? namedPlatform->toLocal8Bit()
                            : ownList     ? QByteArray("xcb;wayland")
                                          : environment.platform;

    QByteArrayList tried;
    QStringList reasons;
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
                    reasons.append(QStringLiteral("no X display to show the game on: DISPLAY is "
                                                  "unset"));
                continue;
            }
            if (!x11)
                x11 = askX(x, &xReason);
            if (*x11 == XAnswer::Answers) {
                tried.append(entry);
                onlyWayland = false;
            } else if (*x11 == XAnswer::Silent) {
                reasons.append(QStringLiteral("the X display %1 (%2) did not answer within %3 s")
                                   .arg(quoted(x), xSource)
                                   .arg(kXAnswerMs / 1000));
            } else {
                reasons.append(
                    QStringLiteral("cannot reach the X display %1 (%2)").arg(quoted(x), xSource) +
                    (xReason.isEmpty() ? QString() : QStringLiteral(": ") + xReason));
            }
        } else if (name.startsWith("wayland")) {
            // In the default list Wayland is left out when its variable is unset. If the user
            // named the platform, it is kept, because the default socket may still exist.
            if (environment.wayland.isEmpty() && ownList)
                continue;
            tried.append(entry);
            // Written before any failure is known; it reaches the player only if no other kind of
            // platform is left to try.
            reasons.append(
                environment.wayland.isEmpty()
                    ? QStringLiteral("cannot reach the Wayland display \"wayland-0\" (the default: "
                                     "WAYLAND_DISPLAY is unset)")
                    : QStringLiteral("cannot reach the Wayland display %1 (WAYLAND_DISPLAY)")
                          .arg(quoted(environment.wayland)));
        } else {
            tried.append(entry);
            onlyWayland = false;
        }
    }
    // A list such as "xcb;xcb" yields the same reason twice from the one answer.
    reasons.removeDuplicates();
    WindowSystemChoice choice{tried.join(';'), {}};
    // What Qt says of a failure is vaguer than this, except where it alone
    // knows: a platform other than Wayland, or an X that answered us.
    if (choice.platforms.isEmpty() || onlyWayland)
        choice.problem = reasons.join(QStringLiteral(", and "));
    // Reached when the list holds nothing but blank entries, such as ";", so that no entry left a
    // reason.
    if (choice.platforms.isEmpty() && choice.problem.isEmpty())
        choice.problem = QStringLiteral("no platform to show the game on in \"%1\"")
                             .arg(QString::fromLocal8Bit(list));
    return choice;
}

// Must run before the application object is built, as Qt reads both the variable and the arguments
// there. A "-platform" left in place would override the variable, so each one is removed with its
// value.
int applyWindowSystem(const WindowSystemChoice& choice, int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", choice.platforms);
    // Arguments are packed in place: "game -platform xcb -x" becomes "game -x" and 2 is returned.
    // Writing never overtakes reading, because `kept` is at most `i`.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strncmp(argument, "--", 2) == 0)
            ++argument;
        if (std::strcmp(argument, "-platform") == 0 && i + 1 < argc)
            ++i;
        else
            argv[kept++] = argv[i];
    }
    // Keeps the array null-terminated at its new, possibly shorter length.
    argv[kept] = nullptr;
    return kept;
}
