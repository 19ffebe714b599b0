// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef TORGOVANT_HAVE_XCB
#include <xcb/xcb.h>
#endif

void prepareProcess()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

namespace {

// Whether a Wayland compositor listens on the socket `display` names.
bool waylandAnswers(const QByteArray& display)
{
    QByteArray path = display;
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + display;
    }
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answered =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answered;
}

// Whether the X server `display` names lets us in.
bool xAnswers(const QByteArray& display)
{
#ifdef TORGOVANT_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answered = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return answered;
#else
    // Without libxcb the question is left to Qt, and the start-up guard.
    return !display.isEmpty();
#endif
}

QString quoted(const QByteArray& name)
{
    return u'"' + QString::fromLocal8Bit(name) + u'"';
}

} // namespace

bool chooseWindowSystem(QString* problem)
{
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    const QByteArray x = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QString noX = QStringLiteral("cannot reach the X display %1 (DISPLAY)").arg(quoted(x));
    const QString noWayland =
        QStringLiteral("cannot reach the Wayland display %1 (WAYLAND_DISPLAY)")
            .arg(quoted(wayland));
    if (named == "xcb") {
        *problem = noX;
        return xAnswers(x);
    }
    if (named.startsWith("wayland")) {
        *problem = noWayland;
        return waylandAnswers(wayland);
    }
    if (!named.isEmpty())
        return true;

    if (!x.isEmpty() && xAnswers(x)) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    if (!wayland.isEmpty() && waylandAnswers(wayland)) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    if (x.isEmpty() && wayland.isEmpty())
        *problem = QStringLiteral(
            "no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    else if (wayland.isEmpty())
        *problem = noX;
    else if (x.isEmpty())
        *problem = noWayland;
    else
        *problem = noX + QStringLiteral(", and ") + noWayland;
    return false;
}

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> heldMessages;

void guardStartUp(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // One line: Qt's first sentence says what went wrong.
        const QString first = text.section(u'\n', 0, 0).section(QLatin1String(". "), 0, 0);
        std::fprintf(stderr, "torgovant: no usable display: %s\n", qPrintable(first));
        std::fflush(stderr);
        ::_exit(1);
    }
    heldMessages.append({type, QByteArray(context.category), text});
}

} // namespace

StartUpGuard::StartUpGuard()
{
    previousHandler = qInstallMessageHandler(guardStartUp);
}

StartUpGuard::~StartUpGuard()
{
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (previousHandler)
            previousHandler(message.type, context, message.text);
        else
            qt_message_output(message.type, context, message.text);
    }
    heldMessages.clear();
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("torgovant"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.torgovant.Torgovant"));
}

QByteArray programFolder()
{
#ifdef Q_OS_LINUX
    // Qt's applicationDirPath() is empty for a folder whose name is not valid
    // UTF-8: the link's bytes are taken as they are.
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    if (length <= 0 || length >= ssize_t(sizeof target))
        return {};
    const QByteArray program(target, length);
    const qsizetype slash = program.lastIndexOf('/');
    return slash < 0 ? QByteArray() : program.left(std::max<qsizetype>(slash, 1));
#else
    return QFile::encodeName(QCoreApplication::applicationDirPath());
#endif
}

QByteArray playersDataFolder()
{
    // From the environment's bytes, not QStandardPaths: Qt takes a relative
    // XDG_DATA_HOME as it stands (a record below the working directory) and
    // carries HOME through QString, which mangles a name that is not UTF-8.
    QByteArray base = qgetenv("XDG_DATA_HOME");
    if (!base.startsWith('/')) {
        base = qgetenv("HOME");
        if (!base.startsWith('/')) {
            const passwd* user = ::getpwuid(::geteuid());
            base = user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
        }
        if (!base.startsWith('/'))
            return {};
        base += "/.local/share";
    }
    return base + '/' + QFile::encodeName(QCoreApplication::applicationName());
}

RecordFile playersRecordFile()
{
#ifdef TORGOVANT_SHIPPED_RECORD_IS_SEED
    return playersRecordFile(RecordFile::Beside::Seed);
#else
    return playersRecordFile(RecordFile::Beside::Replaceable);
#endif
}

RecordFile playersRecordFile(RecordFile::Beside beside)
{
    return RecordFile::forPlayer(programFolder(), playersDataFolder(), beside);
}
