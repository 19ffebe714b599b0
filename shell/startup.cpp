// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <QApplication>
#include <QCommandLineParser>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef TORGOVANT_HAVE_XCB
#include <xcb/xcb.h>
#endif

void prepareProcess()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -display): each one
    // is read whole, never as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(TORGOVANT_DESCRIPTION));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Which of Qt's options there are is known only to an application
    // object, so what else is given is no error here: it is left to Qt.
    parser.parse(arguments);
    if (!parser.isSet(help) && !parser.isSet(QStringLiteral("help-all")) && !parser.isSet(version))
        return std::nullopt;

    // Qt lists its own options for --help-all from an application object of
    // the widgets' kind; the minimal platform needs no display.
    std::vector<char*> helpArguments(argv, argv + argc);
    static char platformOption[] = "-platform";
    static char minimal[] = "minimal";
    helpArguments.push_back(platformOption);
    helpArguments.push_back(minimal);
    int count = int(helpArguments.size());
    helpArguments.push_back(nullptr);
    // The terminal gets the answer alone, without Qt's remarks on the session.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                qt_message_output(type, context, text);
        });
    QApplication application(count, helpArguments.data());
    nameApplication();
    parser.process(application); // answers, and ends the program
    return 0;
}

namespace {

// The value of the last `-name VALUE` (or `--name VALUE`) in `arguments`, as
// Qt reads its own options.
std::optional<QString> lastValue(const QStringList& arguments, const QString& name)
{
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
    const qsizetype colon = entry.indexOf(':');
    return (colon < 0 ? entry : entry.left(colon)).trimmed().toLower();
}

} // namespace

DisplayEnvironment DisplayEnvironment::current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
}

WindowSystemChoice chooseWindowSystem(const DisplayEnvironment& environment,
                                      const QStringList& arguments, const XProbe& askX)
{
    const std::optional<QString> namedPlatform = lastValue(arguments, QStringLiteral("platform"));
    const std::optional<QString> namedDisplay = lastValue(arguments, QStringLiteral("display"));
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
            if (environment.wayland.isEmpty() && ownList)
                continue;
            tried.append(entry);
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
    reasons.removeDuplicates();
    WindowSystemChoice choice{tried.join(';'), {}};
    // What Qt says of a failure is vaguer than this, except where it alone
    // knows: a platform other than Wayland, or an X that answered us.
    if (choice.platforms.isEmpty() || onlyWayland)
        choice.problem = reasons.join(QStringLiteral(", and "));
    if (choice.platforms.isEmpty() && choice.problem.isEmpty())
        choice.problem = QStringLiteral("no platform to show the game on in \"%1\"")
                             .arg(QString::fromLocal8Bit(list));
    return choice;
}

XAnswer askXServer(const QByteArray& display, QString* reason)
{
#ifdef TORGOVANT_HAVE_XCB
    // On a thread of its own, with file descriptor 2 pointed at a pipe
    // meanwhile: libxcb writes a refusal's reason straight to it, and a server
    // that never answers keeps only that thread waiting, left behind for as
    // long as the process lives. Nothing else runs meanwhile that could write
    // to stderr. A thread rather than a forked child, which cost more than the
    // question itself.
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC | O_NONBLOCK) != 0)
        return XAnswer::Answers; // not asked: Qt's own connection will tell
    const int standardError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (standardError < 0 || ::dup2(channel[1], STDERR_FILENO) < 0) {
        for (const int fd : {channel[0], channel[1], standardError})
            if (fd >= 0)
                ::close(fd);
        return XAnswer::Answers;
    }
    ::close(channel[1]);
    struct Question
    {
        QByteArray display;
        std::promise<bool> answered; // whether the server took us
    };
    auto question = std::make_shared<Question>();
    question->display = display;
    std::future<bool> answer = question->answered.get_future();
    bool asked = true;
    try {
        std::thread([question] {
            xcb_connection_t* connection = xcb_connect(question->display.constData(), nullptr);
            const bool connected = !xcb_connection_has_error(connection);
            xcb_disconnect(connection);
            question->answered.set_value(connected);
        }).detach();
    } catch (const std::system_error&) {
        asked = false; // no thread to be had: Qt's own connection will tell
    }
    const bool ended = asked && answer.wait_for(std::chrono::milliseconds(kXAnswerMs)) ==
                                    std::future_status::ready;
    // Closes the pipe's only writing end: what a server that answers too late
    // has libxcb write goes to stderr as it comes.
    ::dup2(standardError, STDERR_FILENO);
    ::close(standardError);
    if (!asked) {
        ::close(channel[0]);
        return XAnswer::Answers;
    }
    QByteArray said;
    char buffer[512];
    ssize_t got;
    while (said.size() < 4096 && (got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, got);
    ::close(channel[0]);
    if (!ended)
        return XAnswer::Silent;
    if (answer.get())
        return XAnswer::Answers;
    *reason = QString::fromLocal8Bit(said).simplified();
    return XAnswer::Refuses;
#else
    // Without libxcb the question is left to Qt, and the start-up guard.
    Q_UNUSED(display);
    Q_UNUSED(reason);
    return XAnswer::Answers;
#endif
}

int applyWindowSystem(const WindowSystemChoice& choice, int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", choice.platforms);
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
    argv[kept] = nullptr;
    return kept;
}

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler previousHandler = nullptr;
QByteArray fatalLine;
// Qt logs from the threads it starts as well (the X connection reads its
// events on one of its own), so the list is shared.
std::mutex heldLock;
bool holding = false;
QList<HeldMessage> heldMessages;

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (previousHandler)
        previousHandler(type, context, text);
    else
        qt_message_output(type, context, text);
}

void guardStartUp(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // One line: Qt's first sentence says what went wrong, where we cannot.
        const QByteArray line =
            fatalLine.isEmpty()
                ? "no usable display: " +
                      text.section(u'\n', 0, 0).section(QLatin1String(". "), 0, 0).toLocal8Bit()
                : fatalLine;
        std::fprintf(stderr, "torgovant: %s\n", line.constData());
        std::fflush(stderr);
        ::_exit(1);
    }
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        if (holding) {
            heldMessages.append({type, QByteArray(context.category), text});
            return;
        }
    }
    // A message that came while the guard was going.
    passOn(type, context, text);
}

} // namespace

StartUpGuard::StartUpGuard(const QString& problem)
{
    fatalLine = problem.toLocal8Bit();
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        holding = true;
    }
    previousHandler = qInstallMessageHandler(guardStartUp);
}

StartUpGuard::~StartUpGuard()
{
    qInstallMessageHandler(previousHandler);
    QList<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        holding = false;
        held.swap(heldMessages);
    }
    for (const HeldMessage& message : std::as_const(held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        passOn(message.type, context, message.text);
    }
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("torgovant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TORGOVANT_VERSION));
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
