// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a real X server, driven only as a player can: mouse and
// keyboard through the server, eyes through screenshots.
#include "shell/startupsteps.h"
#include "tests/cp1251.h"
#include "tests/designoracle.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

constexpr int kPollMs = 25;
constexpr int kWindowWaitMs = 10000;
// How long a start may show no progress before its watchdog ends it, as the
// README promises it: typed in here, never read from the program.
constexpr int kPromisedBoundS = 30;
// An X link slow enough that a whole start over it takes longer than that
// bound, on every Qt the game builds with: 200 ms took 33 s on Qt 6.4 and
// 29 s on Qt 6.8.
constexpr int kSlowLinkMs = 250;

const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kOrange(0xFF, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kPurple(0x80, 0x00, 0x80);
const QColor kRest(0x00, 0x00, 0x40);

// Every child dies with the test, also when the test itself crashes.
void dieWithParent(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    dieWithParent(process);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The program to drive, as CTest names each build's: the harness links none
// of its code, and one harness drives the program of every build.
QString programUnderTest()
{
    const QString program = qEnvironmentVariable("TORGOVANT_PROGRAM");
    if (program.isEmpty())
        qFatal("TORGOVANT_PROGRAM names no program to drive");
    return program;
}

// The environment of a command line given in `language` (LANGUAGE), on a
// locale every system has, with no display named; for "C", on the locale of
// a minimal system, where nothing names one.
QProcessEnvironment commandLineEnvironment(const QString& language)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("LC_")))
            environment.remove(name);
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LANG"})
        environment.remove(QLatin1String(name));
    if (language == QLatin1String("C"))
        return environment;
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), language);
    return environment;
}

// Where the screenshots are kept: the driven build's folder, as CTest names it.
QString screenshotFolder()
{
    return qEnvironmentVariable("TORGOVANT_SCREENSHOTS", QStringLiteral("screenshots"));
}

template <typename Predicate> bool waitFor(Predicate done, int timeoutMs = kWindowWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(kPollMs);
    }
    return true;
}

// Boxes of the controls in client coordinates, from the design.
namespace game {
QRect box(const char* control)
{
    return oracle::controlBox("Form1", control);
}
const QRect gkredit = box("gkredit"), gac = box("gac"), hac = box("hac"), proz = box("proz");
const QRect Label9 = box("Label9"), Label8 = box("Label8"), Label10 = box("Label10");
const QRect Text1 = box("Text1");
const QRect Label1 = box("Label1"), denga = box("denga"), Label2 = box("Label2"),
            dolg = box("dolg");
const QRect Label5 = box("Label5"), ac = box("ac"), Label6 = box("Label6"), prac = box("prac");
const QRect time = box("time");
const QRect Image1 = box("Image1");
const QList<QRect> all = oracle::controlBoxes("Form1");
} // namespace game
const QList<QRect> kMenuButtons = oracle::controlBoxes("Form2");
const QRect kNik = oracle::controlBox("Form3", "nik"),
            kRecordMoney = oracle::controlBox("Form3", "Label1");
const QSize kGameSize = oracle::windowSize("Form1"), kMenuSize = oracle::windowSize("Form2"),
            kRecordSize = oracle::windowSize("Form3"), kHelpSize = oracle::windowSize("Form4");

bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Red text on yellow: its smoothed edges keep far less green than the yellow around.
bool redInk(const QColor& c)
{
    return c.red() > 200 && c.green() < 140 && c.blue() < 80;
}

int countRedInk(const QImage& image, const QRect& box)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.rect().contains(x, y) && redInk(image.pixelColor(x, y)))
                ++n;
    return n;
}

int countPixels(const QImage& image, const QRect& box, const QColor& colour, int tolerance = 24)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.rect().contains(x, y) && near(image.pixelColor(x, y), colour, tolerance))
                ++n;
    return n;
}

// Pixels of `image` (a client area) that are not `background` and lie in none of `boxes`.
QString strayPixels(const QImage& image, const QColor& background, const QList<QRect>& boxes)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == background)
                continue;
            bool inside = false;
            for (const QRect& box : boxes)
                inside = inside || box.contains(x, y);
            if (!inside)
                return QStringLiteral("stray %1 at %2,%3")
                    .arg(image.pixelColor(x, y).name())
                    .arg(x)
                    .arg(y);
        }
    }
    return {};
}

QString changedOutside(const QImage& before, const QImage& after, const QList<QRect>& boxes)
{
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            bool inside = false;
            for (const QRect& box : boxes)
                inside = inside || box.contains(x, y);
            if (!inside)
                return QStringLiteral("changed at %1,%2").arg(x).arg(y);
        }
    }
    return {};
}

// The rightmost column in `box` holding a pixel near `colour`, or -1.
int rightmostColumn(const QImage& image, const QRect& box, const QColor& colour, int tolerance)
{
    for (int x = box.right(); x >= box.left(); --x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (near(image.pixelColor(x, y), colour, tolerance))
                return x;
    return -1;
}

struct Window
{
    QString id;
    QString name;
    QRect client; // on the screen
    QSize minimum;
    QSize maximum;
    QStringList states;
    bool managed = false; // framed and placed by the window manager
};

// The harness's scripts (tests/e2e/), as CTest names their folder.
QString scriptsFolder()
{
    const QString folder = qEnvironmentVariable("TORGOVANT_E2E_SCRIPTS");
    if (folder.isEmpty())
        qFatal("TORGOVANT_E2E_SCRIPTS names no folder of the harness's scripts");
    return folder;
}

// A private X server with a window manager, started by the tests' one
// launcher (tests/e2e/desktop.sh serve) and torn down with the test: the
// launcher is the harness's child and dies with it, and its servers with it.
class Desktop
{
public:
    ~Desktop() { stop(); }

    // Starts the server, with `xvfb` arguments for it and, unless `bare`, a
    // window manager; the display, ":N", once both are ready, or empty.
    QString start(const QStringList& xvfb = {}, bool bare = false)
    {
        if (!m_runtime.isValid())
            return {};
        dieWithParent(m_launcher);
        m_launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_launcher.start(QStringLiteral("bash"),
                         QStringList{scriptsFolder() + QStringLiteral("/desktop.sh"),
                                     QStringLiteral("serve"), m_runtime.path()} +
                             (bare ? QStringList{QStringLiteral("--bare")} : QStringList{}) + xvfb);
        if (!m_launcher.waitForStarted())
            return {};
        waitFor([&] { return m_launcher.canReadLine() || m_launcher.state() != QProcess::Running; },
                120000);
        const QString said = QString::fromLocal8Bit(m_launcher.readLine()).trimmed();
        if (!said.startsWith(QLatin1String("DISPLAY=:"))) {
            qWarning().noquote() << "the desktop did not start:" << said << windowManagerState();
            return {};
        }
        return said.mid(8);
    }

    // Its servers end once the launcher's input does.
    void stop()
    {
        if (m_launcher.state() == QProcess::NotRunning)
            return;
        m_launcher.closeWriteChannel();
        if (!m_launcher.waitForFinished(10000)) {
            m_launcher.kill();
            m_launcher.waitForFinished();
        }
    }

    QString windowManagerState() const
    {
        QFile log(m_runtime.filePath(QStringLiteral("openbox.log")));
        return QStringLiteral("openbox: %1")
            .arg(QString::fromLocal8Bit(log.open(QIODevice::ReadOnly) ? log.readAll()
                                                                      : QByteArray()));
    }

    // The screen as the X server holds it, asked of it directly: ImageMagick's
    // import costs a process and a PNG written and read back for each shot
    // (50 ms on an idle machine), and the harness takes many.
    static QImage screenshot()
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        QImage shot;
        if (!xcb_connection_has_error(connection)) {
            const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
            xcb_get_image_reply_t* image = xcb_get_image_reply(
                connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                              screen->width_in_pixels, screen->height_in_pixels, ~0U),
                nullptr);
            // A screen of 24 bits a pixel, each in 32 bits: Qt's RGB32 as it lies in memory.
            const int width = screen->width_in_pixels, height = screen->height_in_pixels;
            if (image && image->depth == 24 &&
                xcb_get_image_data_length(image) == width * height * 4) {
                shot = QImage(xcb_get_image_data(image), width, height, width * 4,
                              QImage::Format_RGB32)
                           .copy();
            }
            free(image);
        }
        xcb_disconnect(connection);
        return shot;
    }

    static void clickAt(QPoint screen, const QString& button = QStringLiteral("1"))
    {
        // No --sync: it waits for a motion that never comes when the pointer is there already.
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
             QStringLiteral("click"), button});
    }

    static void xdotool(const QStringList& arguments) { run(QStringLiteral("xdotool"), arguments); }

    // Presses and releases one key, by xdotool's name for it, in the focused window.
    static void key(const char* name) { xdotool({QStringLiteral("key"), QLatin1String(name)}); }

    // Closes the window as a window manager does for its close box: the
    // WM_DELETE_WINDOW message of WM_PROTOCOLS. Asking openbox itself (Alt+F4,
    // _NET_CLOSE_WINDOW) now and then goes unanswered on a loaded machine.
    static bool closeAsTheWindowManagerDoes(const QString& id)
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return false;
        }
        auto atom = [connection](const char* name) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
            const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            free(reply);
            return result;
        };
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(id.toULong());
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        // A round trip before leaving, as XCloseDisplay makes: a request still
        // unread when the connection closes may never be carried out.
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        xcb_disconnect(connection);
        return event.type != XCB_ATOM_NONE && event.data.data32[0] != XCB_ATOM_NONE;
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_launcher;
};

// How the program is started beyond its record: its arguments, and the
// environment's changes (an empty value takes the variable away).
struct Launch
{
    QStringList arguments;
    QList<std::pair<QString, QString>> environment;
    // A command the program runs under; "%RECORD%" in it stands for the
    // record's path.
    QStringList wrapper = {};
};

// The program, run from a temporary copy of its folder.
class Program
{
public:
    ~Program() { kill(); }

    // `record`: the record file put beside the program; nullopt: none.
    // `launcher`: start an installed program through it instead of a copy.
    // `asPlayer`: as an unprivileged user (nobody), when the test runs as root.
    bool start(const std::optional<QByteArray>& record, const QString& launcher = {},
               bool asPlayer = false, const Launch& launch = {})
    {
        if (!m_folder.isValid() || !m_workingDirectory.isValid())
            return false;
        if (launcher.isEmpty()) {
            m_executable = m_folder.filePath(QStringLiteral("torgovant"));
            m_recordPath = m_folder.filePath(QStringLiteral("ntgv.tgv"));
            if (!QFile::copy(programUnderTest(), m_executable))
                return false;
        } else {
            m_executable = launcher;
            const QFileInfo real(
                QFileInfo(launcher).dir().filePath(QStringLiteral("../lib/torgovant/torgovant")));
            m_recordPath = real.dir().filePath(QStringLiteral("ntgv.tgv"));
        }
        if (record && !writeFile(recordPath(), *record))
            return false;
        // A record in the working directory must never be the one read.
        writeFile(QDir(m_workingDirectory.path()).filePath(QStringLiteral("ntgv.tgv")),
                  "Decoy holder with a long name\r\n 999999\r\n");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // A desktop of no language of its own, where the game speaks Russian,
        // its texts' own, whatever the machine's: a scenario that wants
        // another language says so in its launch.
        for (const QString& name : environment.keys()) {
            if (name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
                environment.remove(name);
        }
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_workingDirectory.path());
        for (const auto& [name, value] : launch.environment) {
            if (value.isEmpty())
                environment.remove(name);
            else
                environment.insert(name, value);
        }
        QString program = m_executable;
        QStringList arguments = launch.arguments;
        if (asPlayer && geteuid() == 0) {
            // A home and a runtime folder of the player's own, where it can reach them.
            char home[] = "/tmp/torgovant-player-XXXXXX";
            if (!mkdtemp(home) || chown(home, 65534, 65534) != 0)
                return false;
            m_playerHome = QString::fromLocal8Bit(home);
            environment.insert(QStringLiteral("HOME"), m_playerHome);
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_playerHome);
            environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
            program = QStringLiteral("setpriv");
            arguments =
                QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral("--"), m_executable} +
                launch.arguments;
        }
        if (!launch.wrapper.isEmpty()) {
            arguments.prepend(program);
            for (const QString& word : launch.wrapper)
                arguments.insert(arguments.size() - launch.arguments.size() - 1,
                                 QString(word).replace(QLatin1String("%RECORD%"), recordPath()));
            program = arguments.takeFirst();
        }
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_workingDirectory.path());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        dieWithParent(m_process);
        m_process.start(program, arguments);
        return m_process.waitForStarted();
    }

    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        if (!m_playerHome.isEmpty())
            QDir(m_playerHome).removeRecursively();
    }

    QProcess& process() { return m_process; }
    QString recordPath() const { return m_recordPath; }

    QList<Window> windows() const
    {
        QList<Window> found;
        const QString ids =
            run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(m_process.processId()), QStringLiteral(".")});
        for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            found.append(describe(id.trimmed()));
        return found;
    }

    std::optional<Window> window(const QString& name) const
    {
        for (const Window& w : windows())
            if (w.name == name && w.client.size() != QSize(1, 1))
                return w;
        return std::nullopt;
    }

    // Waits until the program shows `count` windows, the last opened of them
    // named `name` and of `size`, placed by the window manager where it stays.
    std::optional<Window> waitForWindow(const QString& name, int count, QSize size = {}) const
    {
        std::optional<Window> result;
        QRect previous;
        waitFor([&] {
            const QList<Window> all = windows();
            result.reset();
            for (const Window& w : all)
                if (w.name == name && w.managed && (size.isEmpty() || w.client.size() == size))
                    result = w;
            if (all.size() != count || !result)
                return false;
            const bool settled = result->client == previous;
            previous = result->client;
            return settled;
        });
        if (!result) {
            for (const Window& w : windows())
                qWarning() << "window" << w.name << w.client << "managed" << w.managed;
        }
        return result;
    }

private:
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static Window describe(const QString& id)
    {
        Window w;
        w.id = id;
        w.name = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).trimmed();
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        auto number = [&](const char* label) {
            const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        w.client = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                         number("Width"), number("Height"));
        const QString hints =
            run(QStringLiteral("xprop"),
                {QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS"),
                 QStringLiteral("_NET_WM_STATE"), QStringLiteral("_NET_FRAME_EXTENTS")});
        auto size = [&](const char* label) {
            const auto m =
                QRegularExpression(QLatin1String(label) + QStringLiteral(": (\\d+) by (\\d+)"))
                    .match(hints);
            return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
        };
        w.minimum = size("program specified minimum size");
        w.maximum = size("program specified maximum size");
        const auto states =
            QRegularExpression(QStringLiteral("_NET_WM_STATE\\(ATOM\\) = (.*)")).match(hints);
        w.states = states.captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
        w.managed = hints.contains(QLatin1String("_NET_FRAME_EXTENTS(CARDINAL)"));
        return w;
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_workingDirectory;
    QString m_executable;
    QString m_recordPath;
    QString m_playerHome;
    QProcess m_process;
};

} // namespace

Q_DECLARE_METATYPE(Launch)

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    // First, as CTest starts the scenarios in the order listed: they wait out
    // the start-up's whole bound, while the others take a few seconds each.
    void aStuckStartEndsWithinItsBound();
    void aSlowStartIsNotEnded();
    void windowsOpenOnceWithTheirSizes();
    void aMinimisedWindowIsListedUntilShown();
    void windowsLookAsDesigned();
    void playChangesOnlyItsFields();
    void investmentShowsItsBox();
    void recordWindowShowsTheFile_data();
    void recordWindowShowsTheFile();
    void endingLeavesNothingBehind_data();
    void endingLeavesNothingBehind();
    void installedLauncherFindsItsRecord();
    void keyboardAlonePlaysEveryAction();
    void englishDesktopGetsTheGameInEnglish();
    void withoutADisplayItSaysSoAndEnds_data();
    void withoutADisplayItSaysSoAndEnds();
    void startsWherePlainQtStarts_data();
    void startsWherePlainQtStarts();
    void offscreenNeedsNoDisplay();
    void startUpIsTracedOnlyWhenAsked();
    void commandLineIsAnsweredWithoutADisplay_data();
    void commandLineIsAnsweredWithoutADisplay();
    void commandLineFailsInOneLine_data();
    void commandLineFailsInOneLine();
    void packagedProgramRunsForAPlayer();
    void aWinAgainstAnUnreadableRecordSaysWhy();

private:
    QImage client(const QImage& screen, const Window& window) const
    {
        return screen.copy(window.client);
    }
    void keep(const QImage& image, const QString& name) const
    {
        QDir().mkpath(screenshotFolder());
        image.save(screenshotFolder() + u'/' + name + QStringLiteral(".png"));
    }
    QPoint at(const Window& window, QPoint local) const { return window.client.topLeft() + local; }
    // Starts the program with `record` beside it (none for nullopt), or the
    // installed program through `launcher`, and waits until its menu is drawn.
    std::optional<Window> startWithMenu(const std::optional<QByteArray>& record,
                                        const QString& launcher = {}, bool asPlayer = false,
                                        const Launch& launch = {});
    // Opens the game from `menu` by the keyboard alone (Space on the focused
    // "Начать игру") and waits until the game window is active, its clock drawn.
    std::optional<Window> openGameByKeyboard(const Window& menu);
    // Presses `key`, the key of the action `label`, until the game window's
    // `field` shows something else, as a player presses F3 until the price is
    // one the money pays: whether it changed within a minute.
    bool pressUntilChanged(const Window& game, const char* key, QRect label, QRect field);
    // Answers the box `box` by the key `key`, as a player who waits for it to
    // take the key: a box takes none in its first moment (the double-click
    // interval), as one meant for the box before it. Strikes it again, a
    // second apart, until the box is gone.
    bool answer(const Window& box, const char* key);
    // Whether the program shows the window `id`.
    bool shows(const QString& id) const;
    // The window's client area once drawn: its first pixel is no longer the
    // black of an X window that nothing has painted.
    QImage drawn(const Window& window) const;
    // The window's client area once two looks in a row find it the same.
    QImage settled(const Window& window) const;
    // Types `text` into the game's amount box and waits until it shows.
    bool typeAmount(const Window& game, const QString& text);

    // Starts the scenario's desktop, unless it is running: only the
    // scenarios that draw, or that reach an X server, need one.
    bool desktop();

    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<Program> m_program;
};

void TestEndToEnd::initTestCase()
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing").arg(QLatin1String(tool))));
}

bool TestEndToEnd::desktop()
{
    if (m_desktop)
        return true;
    m_desktop = std::make_unique<Desktop>();
    const QString display = m_desktop->start();
    if (display.isEmpty())
        return false;
    qputenv("DISPLAY", display.toLatin1());
    return true;
}

void TestEndToEnd::cleanupTestCase()
{
    m_program.reset();
    m_desktop.reset();
}

void TestEndToEnd::cleanup()
{
    m_program.reset();
}

std::optional<Window> TestEndToEnd::startWithMenu(const std::optional<QByteArray>& record,
                                                  const QString& launcher, bool asPlayer,
                                                  const Launch& launch)
{
    if (!desktop()) {
        qWarning() << "no X server with a window manager";
        return std::nullopt;
    }
    m_program = std::make_unique<Program>();
    if (!m_program->start(record, launcher, asPlayer, launch))
        return std::nullopt;
    const auto menu = m_program->waitForWindow(QStringLiteral("Torgovant"), 1);
    if (!menu) {
        // What the server holds, for the log of a failed start.
        qWarning() << "no menu; the program is" << m_program->process().state() << "on"
                   << qgetenv("DISPLAY") << m_desktop->windowManagerState();
        const QString ids =
            run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral(".")});
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            qWarning().noquote() << id
                                 << run(QStringLiteral("xprop"),
                                        {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID"),
                                         QStringLiteral("WM_STATE"), QStringLiteral("WM_NAME")})
                                        .simplified();
    }
    // The menu is drawn once its first button shows its face.
    if (!menu || !waitFor([&] {
            return Desktop::screenshot().pixelColor(at(*menu, {20, 36})) == kOrange;
        }))
        return std::nullopt;
    return menu;
}

std::optional<Window> TestEndToEnd::openGameByKeyboard(const Window& menu)
{
    Desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), menu.id});
    Desktop::key("space");
    const auto game = m_program->waitForWindow(QStringLiteral("Torgovant"), 2, kGameSize);
    if (!game)
        return std::nullopt;
    Desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), game->id});
    if (!waitFor([&] { return countRedInk(client(Desktop::screenshot(), *game), game::time) > 0; }))
        return std::nullopt;
    return game;
}

bool TestEndToEnd::pressUntilChanged(const Window& game, const char* key, QRect label, QRect field)
{
    const auto shot = [&] { return client(Desktop::screenshot(), game); };
    const QImage before = shot().copy(field);
    const QString name = QLatin1String(key);
    // Each press held until its label shows the press colour, which the
    // window paints as it handles the press, with whatever the press changed;
    // then released, and the release seen, before the next.
    return waitFor(
        [&] {
            Desktop::xdotool({QStringLiteral("keydown"), name});
            QImage pressed;
            const bool handled = waitFor([&] {
                pressed = shot();
                return countPixels(pressed, label, kPurple, 30) > 20;
            });
            Desktop::xdotool({QStringLiteral("keyup"), name});
            waitFor([&] { return countPixels(shot(), label, kPurple, 30) == 0; });
            return handled && pressed.copy(field) != before;
        },
        60000);
}

bool TestEndToEnd::answer(const Window& box, const char* key)
{
    return waitFor(
        [&] {
            Desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box.id});
            Desktop::key(key);
            return waitFor([&] { return !shows(box.id); }, 1000);
        },
        kWindowWaitMs);
}

bool TestEndToEnd::shows(const QString& id) const
{
    for (const Window& w : m_program->windows())
        if (w.id == id)
            return true;
    return false;
}

QImage TestEndToEnd::drawn(const Window& window) const
{
    QImage shot;
    waitFor([&] {
        shot = client(Desktop::screenshot(), window);
        return !shot.isNull() && shot.pixelColor(3, 3) != QColor(Qt::black);
    });
    return shot;
}

QImage TestEndToEnd::settled(const Window& window) const
{
    QImage previous = drawn(window);
    QImage shot;
    waitFor([&] {
        shot = client(Desktop::screenshot(), window);
        const bool same = shot == previous;
        previous = shot;
        return same;
    });
    return shot;
}

bool TestEndToEnd::typeAmount(const Window& game, const QString& text)
{
    const QRect inside = game::Text1.adjusted(2, 2, -2, -2);
    auto end = [&] {
        return rightmostColumn(client(Desktop::screenshot(), game), inside, Qt::black, 90);
    };
    // Measured on the window as drawn: mapped, it is black until its first paint.
    const int before = std::max(rightmostColumn(drawn(game), inside, Qt::black, 90), inside.left());
    // The keys go to the active window: typed once the window manager has
    // made the game window it, after the click or the opening that asked.
    if (!waitFor([&] {
            return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed() ==
                   game.id;
        }))
        return false;
    Desktop::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    // Each character pushes the text's end a few pixels to the right.
    return waitFor([&] { return end() >= before + 3 * int(text.size()); });
}

void TestEndToEnd::windowsOpenOnceWithTheirSizes()
{
    const auto started = startWithMenu(cp1251Record("Иван", " 5000"));
    QVERIFY2(started, "the menu did not show");
    const Window menu = *started;
    QCOMPARE(m_program->windows().size(), 1);
    QCOMPARE(menu.client.size(), kMenuSize);
    QCOMPARE(menu.minimum, menu.client.size());
    QCOMPARE(menu.maximum, menu.client.size());
    QVERIFY(menu.states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    keep(client(Desktop::screenshot(), menu), QStringLiteral("menu"));
    // A file-size limit must fail a record's write, not kill the program.
    QFile status(QStringLiteral("/proc/%1/status").arg(m_program->process().processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    QByteArray ignored;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            ignored = line.mid(7).trimmed();
    QVERIFY2(ignored.toULongLong(nullptr, 16) & (1ULL << (SIGXFSZ - 1)), ignored.constData());

    struct Expected
    {
        int button;
        QString name;
        QSize size;
        bool inTaskBar;
    };
    const QList<Expected> expected{{0, QStringLiteral("Torgovant"), kGameSize, true},
                                   {1, QStringLiteral("Помощь"), kHelpSize, true},
                                   {2, QStringLiteral("Рекордсмен"), kRecordSize, false}};
    int count = 1;
    for (const Expected& e : expected) {
        Desktop::clickAt(at(menu, kMenuButtons[e.button].center()));
        ++count;
        const auto opened = m_program->waitForWindow(e.name, count, e.size);
        QVERIFY2(opened, qPrintable(e.name));
        QCOMPARE(opened->minimum, e.size);
        QCOMPARE(opened->maximum, e.size);
        QCOMPARE(opened->states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                 !e.inTaskBar);
        if (e.name == QStringLiteral("Рекордсмен"))
            QCOMPARE(opened->client.topLeft(), oracle::windowPlace("Form3"));
        keep(drawn(*opened), e.name == "Torgovant" ? "game"
                             : e.name == "Помощь"  ? "help"
                                                   : "record");

        // A second press opens no second window: it brings the open one to
        // the front, active, once the press has gone from the menu.
        Desktop::clickAt(at(menu, kMenuButtons[e.button].center()));
        QVERIFY2(waitFor([&] {
                     return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")})
                                .trimmed() == opened->id;
                 }),
                 qPrintable(e.name));
        QCOMPARE(m_program->windows().size(), count);
    }
}

// Window managers minimise any window (openbox's button, GNOME's Super+H):
// the menu and the record window, out of the task bar while shown, are listed
// in it while minimised, so that they can be brought back, and leave it once
// shown again.
void TestEndToEnd::aMinimisedWindowIsListedUntilShown()
{
    const auto started = startWithMenu(cp1251Record("Иван", " 5000"));
    QVERIFY2(started, "the menu did not show");
    Desktop::clickAt(at(*started, kMenuButtons[2].center()));
    const auto record = m_program->waitForWindow(QStringLiteral("Рекордсмен"), 2, kRecordSize);
    QVERIFY(record);
    // The window's WM_STATE and _NET_WM_STATE, as the window manager keeps them.
    auto states = [](const QString& id) {
        return run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_STATE"),
                                             QStringLiteral("_NET_WM_STATE")});
    };
    auto minimised = [&](const QString& id) {
        const QString now = states(id);
        return now.contains(QLatin1String("window state: Iconic")) &&
               !now.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR"));
    };
    auto shown = [&](const QString& id) {
        const QString now = states(id);
        return now.contains(QLatin1String("window state: Normal")) &&
               now.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR"));
    };
    for (const Window& window : {*started, *record}) {
        QVERIFY2(shown(window.id), qPrintable(window.name + u' ' + states(window.id)));
        Desktop::xdotool({QStringLiteral("windowminimize"), window.id});
        QVERIFY2(waitFor([&] { return minimised(window.id); }),
                 qPrintable(window.name + u' ' + states(window.id)));
        // Brought back, as from its task-bar entry.
        Desktop::xdotool({QStringLiteral("windowactivate"), window.id});
        QVERIFY2(waitFor([&] { return shown(window.id); }),
                 qPrintable(window.name + u' ' + states(window.id)));
    }
}

void TestEndToEnd::windowsLookAsDesigned()
{
    const auto started = startWithMenu(cp1251Record("Пётр", " 77"));
    QVERIFY2(started, "the menu did not show");
    const Window menu = *started;
    const QImage menuShot = client(Desktop::screenshot(), menu);
    QCOMPARE(menuShot.pixelColor(3, 3), kYellow);
    for (const QRect& button : kMenuButtons) {
        QCOMPARE(menuShot.pixelColor(button.left() + 12, button.center().y()), kOrange);
        QCOMPARE(menuShot.pixelColor(button.right() - 12, button.top() + 10), kOrange);
    }
    QCOMPARE(strayPixels(menuShot, kYellow, kMenuButtons), QString());

    Desktop::clickAt(at(menu, kMenuButtons[0].center()));
    const auto game = m_program->waitForWindow(QStringLiteral("Torgovant"), 2, kGameSize);
    QVERIFY(game);
    const Window gameWindow = *game;
    QVERIFY(waitFor(
        [&] { return countRedInk(client(Desktop::screenshot(), gameWindow), game::time) > 0; }));
    const QImage shot = client(Desktop::screenshot(), gameWindow);
    keep(shot, QStringLiteral("game-looks"));

    QCOMPARE(shot.pixelColor(5, 5), kYellow);
    QCOMPARE(shot.pixelColor(470, 300), kYellow);
    // Nothing is drawn outside the controls' boxes: text stays in its label.
    QCOMPARE(strayPixels(shot, kYellow, game::all), QString());
    // The picture: black strokes inside its box, over the window's yellow.
    QVERIFY(countPixels(shot, game::Image1, Qt::black, 0) > 1500);
    for (int y = game::Image1.top(); y < shot.height(); ++y)
        for (int x = game::Image1.left(); x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Yellow, black, or the blend of both where the stretched picture is smoothed.
            QVERIFY2(c.blue() == 0 && (c == kYellow || qAbs(c.red() - c.green()) <= 2),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    // The red number fields.
    for (const QRect& field : {game::denga, game::dolg, game::ac, game::prac, game::time})
        QVERIFY(countRedInk(shot, field) > 3);
    // The widest action label stays on one line and is not cut at its edge.
    const int end = rightmostColumn(shot, game::proz, kRest, 40);
    QVERIFY2(end > game::proz.left() + 250 && end < game::proz.right() - 2,
             qPrintable(QString::number(end)));
    QCOMPARE(countPixels(shot, game::proz.adjusted(0, 23, 0, 0), kRest, 40), 0);
    for (const QRect& action : {game::gkredit, game::gac, game::hac})
        QVERIFY(countPixels(shot, action, kRest, 40) > 20);

    Desktop::clickAt(at(menu, kMenuButtons[2].center()));
    const auto record = m_program->waitForWindow(QStringLiteral("Рекордсмен"), 3);
    QVERIFY(record);
    QVERIFY(waitFor(
        [&] { return countPixels(client(Desktop::screenshot(), *record), kNik, kNavy, 40) > 20; }));
    const QImage recordShot = client(Desktop::screenshot(), *record);
    QCOMPARE(recordShot.pixelColor(3, 3), kYellow);
    QCOMPARE(strayPixels(recordShot, kYellow, {kNik, kRecordMoney}), QString());
}

void TestEndToEnd::playChangesOnlyItsFields()
{
    const auto started = startWithMenu(std::nullopt);
    QVERIFY2(started, "the menu did not show");
    const Window menu = *started;
    Desktop::clickAt(at(menu, kMenuButtons[0].center()));
    const auto game = m_program->waitForWindow(QStringLiteral("Torgovant"), 2, kGameSize);
    QVERIFY(game);
    QVERIFY(
        waitFor([&] { return countRedInk(client(Desktop::screenshot(), *game), game::time) > 0; }));
    auto shot = [&] { return client(Desktop::screenshot(), *game); };
    // The market and the clock move by themselves; the cursor blinks in Text1.
    const QList<QRect> moving{game::Label8, game::Label10, game::time, game::Text1};

    const QImage before = shot();
    Desktop::clickAt(at(*game, game::gkredit.topLeft() + QPoint(30, 12)));
    QImage after;
    QVERIFY(waitFor([&] {
        after = shot();
        return after.copy(game::dolg) != before.copy(game::dolg);
    }));
    QCOMPARE(changedOutside(before, after, moving + QList<QRect>{game::denga, game::dolg}),
             QString());
    keep(after, QStringLiteral("after-credit"));

    // The press colour shows while the button is held, and goes on release.
    const QPoint buy = at(*game, game::gac.topLeft() + QPoint(30, 12));
    Desktop::xdotool({QStringLiteral("mousemove"), QString::number(buy.x()),
                      QString::number(buy.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
    QVERIFY(waitFor([&] { return countPixels(shot(), game::gac, kPurple, 30) > 20; }));
    keep(shot(), QStringLiteral("buy-held"));
    Desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QVERIFY(waitFor([&] { return countPixels(shot(), game::gac, kPurple, 30) == 0; }));
    QVERIFY(countPixels(shot(), game::gac, kRest, 30) > 20);

    const QImage beforeSale = shot();
    Desktop::clickAt(at(*game, game::hac.topLeft() + QPoint(30, 12)));
    // Whatever the sale did is done once a key typed after it shows.
    QVERIFY(typeAmount(*game, QStringLiteral("1")));
    Desktop::key("BackSpace");
    const QList<QRect> trade{game::denga, game::dolg, game::ac, game::prac};
    QCOMPARE(changedOutside(after, shot(), moving + trade), QString());
    QCOMPARE(changedOutside(beforeSale, shot(), moving + trade), QString());

    // Typing: the ninth character shows, a tenth does not.
    auto textEnd = [&] {
        return rightmostColumn(shot(), game::Text1.adjusted(2, 2, -2, -2), Qt::black, 90);
    };
    QVERIFY(waitFor([&] { return textEnd() < game::Text1.left() + 5; }));
    Desktop::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                      QStringLiteral("aaaaaaaa")});
    QVERIFY(waitFor([&] { return textEnd() > game::Text1.left() + 30; }));
    int eight = -1;
    QVERIFY(waitFor([&] {
        const int end = textEnd();
        const bool same = end == eight;
        eight = end;
        return same;
    }));
    Desktop::xdotool({QStringLiteral("type"), QStringLiteral("a")});
    QVERIFY(waitFor([&] { return textEnd() >= eight + 4; }));
    const int nine = textEnd();
    // The tenth is refused: a BackSpace after it takes the ninth away.
    Desktop::xdotool({QStringLiteral("type"), QStringLiteral("a")});
    keep(shot(), QStringLiteral("typed-ten"));
    Desktop::key("BackSpace");
    QVERIFY2(waitFor([&] { return textEnd() < nine - 2; }),
             qPrintable(QStringLiteral("%1 -> %2").arg(nine).arg(textEnd())));
    QVERIFY2(qAbs(textEnd() - eight) <= 1,
             qPrintable(QStringLiteral("eight %1, after the tenth and a BackSpace %2")
                            .arg(eight)
                            .arg(textEnd())));
}

void TestEndToEnd::keyboardAlonePlaysEveryAction()
{
    const auto started = startWithMenu(std::nullopt);
    QVERIFY2(started, "the menu did not show");
    const auto game = openGameByKeyboard(*started);
    QVERIFY2(game, "the game window did not open from the keyboard");
    auto shot = [&] { return client(Desktop::screenshot(), *game); };

    // F2: three credits, the money and the debt at 60000 each.
    QImage before = shot();
    for (int i = 0; i < 3; ++i)
        Desktop::key("F2");
    QVERIFY(waitFor([&] { return shot().copy(game::dolg) != before.copy(game::dolg); }));

    // F3 held shows the press colour; a purchase needs a price the money covers,
    // so the key is pressed until one is bought.
    Desktop::xdotool({QStringLiteral("keydown"), QStringLiteral("F3")});
    QVERIFY(waitFor([&] { return countPixels(shot(), game::gac, kPurple, 30) > 20; }));
    keep(shot(), QStringLiteral("keyboard-buy-held"));
    Desktop::xdotool({QStringLiteral("keyup"), QStringLiteral("F3")});
    QVERIFY(waitFor([&] { return countPixels(shot(), game::gac, kPurple, 30) == 0; }));
    QVERIFY2(pressUntilChanged(*game, "F3", game::gac, game::ac),
             "no purchase in a minute of presses");

    // F4 sells it: the sold count moves.
    const QImage noneSold = shot().copy(game::prac);
    Desktop::key("F4");
    QVERIFY(waitFor([&] { return shot().copy(game::prac) != noneSold; }));

    // Enter invests the typed amount: a box, closed by Enter too, and only one.
    QVERIFY(typeAmount(*game, QStringLiteral("100")));
    Desktop::key("Return");
    std::optional<Window> box;
    QVERIFY(waitFor([&] {
        for (const Window& w : m_program->windows())
            if (w.name.contains(QStringLiteral("производств")) && w.managed)
                box = w;
        return box.has_value();
    }));
    keep(drawn(*box), QStringLiteral("keyboard-investment-box"));
    QVERIFY(answer(*box, "Return"));
    // No second box: what is typed after it goes into the amount box.
    QVERIFY(typeAmount(*game, QStringLiteral("7")));
    QCOMPARE(m_program->windows().size(), 2);
    QCOMPARE(m_program->process().state(), QProcess::Running);
    keep(shot(), QStringLiteral("keyboard-after-play"));
}

void TestEndToEnd::englishDesktopGetsTheGameInEnglish()
{
    const QByteArray shipped = cp1251Record("Нет лидера", "0");
    // The menu as the game's own Russian draws it, for the English to differ from.
    const auto russian = startWithMenu(shipped);
    QVERIFY2(russian, "the Russian menu did not show");
    const QImage russianMenu = settled(*russian);
    m_program.reset();

    const Launch english{{}, {{QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")}}};
    const auto started = startWithMenu(shipped, {}, false, english);
    QVERIFY2(started, "the English menu did not show");
    const Window menu = *started;
    const QImage englishMenu = settled(menu);
    keep(englishMenu, QStringLiteral("english-menu"));
    // The same design, other captions: only the buttons' faces change, and
    // each of them.
    QCOMPARE(changedOutside(russianMenu, englishMenu, kMenuButtons), QString());
    for (const QRect& button : kMenuButtons)
        QVERIFY(russianMenu.copy(button) != englishMenu.copy(button));

    // Its buttons open the windows, which are named in English.
    Desktop::clickAt(at(menu, kMenuButtons[1].center()));
    QVERIFY(m_program->waitForWindow(QStringLiteral("Help"), 2, kHelpSize));
    Desktop::clickAt(at(menu, kMenuButtons[2].center()));
    const auto record = m_program->waitForWindow(QStringLiteral("Record holder"), 3, kRecordSize);
    QVERIFY(record);
    QVERIFY(waitFor(
        [&] { return countPixels(client(Desktop::screenshot(), *record), kNik, kNavy, 40) > 20; }));
    keep(client(Desktop::screenshot(), *record), QStringLiteral("english-record"));

    // A box: the investment's, titled with its English text.
    Desktop::clickAt(at(menu, kMenuButtons[0].center()));
    const auto game = m_program->waitForWindow(QStringLiteral("Torgovant"), 4, kGameSize);
    QVERIFY(game);
    Desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), game->id});
    QVERIFY(
        waitFor([&] { return countRedInk(client(Desktop::screenshot(), *game), game::time) > 0; }));
    keep(client(Desktop::screenshot(), *game), QStringLiteral("english-game"));
    Desktop::key("F2");
    QVERIFY(typeAmount(*game, QStringLiteral("100")));
    Desktop::key("Return");
    const QRegularExpression boxText(QStringLiteral(
        "^(You lost your investment in production!|You earned \\d+ from production!)$"));
    std::optional<Window> box;
    QVERIFY(waitFor([&] {
        for (const Window& w : m_program->windows())
            if (w.name.contains(QStringLiteral("production")) && w.managed)
                box = w;
        return box.has_value();
    }));
    QVERIFY2(boxText.match(box->name).hasMatch(), qPrintable(box->name));
    keep(client(Desktop::screenshot(), *box), QStringLiteral("english-box"));

    // The record file is the game's, in every language: nothing stored, nothing changed.
    QFile file(m_program->recordPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), shipped);
}

// What stands where the X server should: none, one that turns every client
// away, a socket that takes the connection and never says a word, the
// desktop's own server fallen silent after the handshake, or the desktop's
// own server far away, kSlowLinkMs each way.
class XStandIn
{
public:
    enum Kind
    {
        None,
        Dead,
        Refusing,
        Silent,
        Mute,
        Slow,
    };

    ~XStandIn()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000))
                m_server.kill();
            m_server.waitForFinished();
        }
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_number >= 0) {
            QFile::remove(socketPath(m_number));
            QFile::remove(lockPath(m_number));
        }
    }

    // The display to name in DISPLAY; empty for None or when it cannot be made.
    QString start(Kind kind)
    {
        switch (kind) {
        case None:
            return {};
        case Dead:
            // A display number that no server holds.
            for (int number = 900;; ++number)
                if (!QFile::exists(socketPath(number)) && !QFile::exists(lockPath(number)))
                    return QStringLiteral(":%1").arg(number);
        case Refusing: {
            // A server that needs a cookie, and a client that has none to give.
            const QString cookies = m_folder.filePath(QStringLiteral("cookies"));
            QFile file(cookies);
            QByteArray entry;
            auto field = [&entry](const QByteArray& bytes) {
                entry.append(char(bytes.size() >> 8)).append(char(bytes.size() & 0xFF));
                entry.append(bytes);
            };
            entry.append('\x01').append('\x00'); // FamilyLocal
            field("torgovant-test");
            field("0");
            field("MIT-MAGIC-COOKIE-1");
            field(QByteArray(16, '\x5A'));
            if (!file.open(QIODevice::WriteOnly) || file.write(entry) != entry.size())
                return {};
            file.close();
            return m_refusing.start({QStringLiteral("-auth"), cookies}, true);
        }
        case Mute:
        case Slow: {
            const int number = reserveNumber();
            const QString real =
                qEnvironmentVariable("DISPLAY").section(u':', 1).section(u'.', 0, 0);
            if (number < 0 || real.isEmpty())
                return {};
            m_number = number;
            dieWithParent(m_server);
            const QStringList how =
                kind == Mute ? QStringList{QStringLiteral("mute")}
                             : QStringList{QStringLiteral("delay"), QString::number(kSlowLinkMs)};
            m_server.start(QStringLiteral("python3"),
                           QStringList{scriptsFolder() + QStringLiteral("/xrelay.py"),
                                       socketPath(real.toInt()), socketPath(number)} +
                               how);
            if (!m_server.waitForStarted() || !m_server.waitForReadyRead(10000) ||
                !m_server.readLine().startsWith("ready"))
                return {};
            return QStringLiteral(":%1").arg(number);
        }
        case Silent:
            if (const int number = reserveNumber(); number >= 0) {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                const QByteArray path = QFile::encodeName(socketPath(number));
                std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
                m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (m_socket < 0 ||
                    ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                    ::listen(m_socket, 8) != 0) {
                    QFile::remove(lockPath(number));
                    return {};
                }
                m_number = number;
                return QStringLiteral(":%1").arg(number);
            }
            return {};
        }
        return {};
    }

private:
    // A display number of its own, reserved as a server reserves its display:
    // by the lock file. -1 when none is free.
    static int reserveNumber()
    {
        for (int number = 950; number < 1050; ++number) {
            const int lock = ::open(QFile::encodeName(lockPath(number)).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (lock < 0)
                continue;
            ::close(lock);
            QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
            return number;
        }
        return -1;
    }

    static QString socketPath(int number)
    {
        return QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    }
    static QString lockPath(int number) { return QStringLiteral("/tmp/.X%1-lock").arg(number); }

    QTemporaryDir m_folder;
    QProcess m_server;
    Desktop m_refusing;
    int m_socket = -1;
    int m_number = -1;
};
Q_DECLARE_METATYPE(XStandIn::Kind)

void TestEndToEnd::withoutADisplayItSaysSoAndEnds_data()
{
    QTest::addColumn<XStandIn::Kind>("x");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("language"); // LANGUAGE
    QTest::addColumn<QString>("says");
    const QString russian = QStringLiteral("ru");
    QTest::newRow("no display") << XStandIn::None << QString() << QString() << russian
                                << "нет дисплея, на котором показать игру";
    QTest::newRow("no display, in English")
        << XStandIn::None << QString() << QString() << QStringLiteral("en")
        << "no display to show the game on";
    QTest::newRow("a dead X server") << XStandIn::Dead << QString() << QString() << russian
                                     << "не удаётся подключиться к дисплею X";
    QTest::newRow("a dead compositor")
        << XStandIn::None << QStringLiteral("torgovant-nobody-listens") << QString() << russian
        << "не удаётся подключиться к дисплею Wayland";
    // libxcb writes the server's refusal itself: it must not come before our line.
    QTest::newRow("a refusing X server") << XStandIn::Refusing << QString() << QString() << russian
                                         << "не удаётся подключиться к дисплею X";
    QTest::newRow("a refusing X server after Wayland")
        << XStandIn::Refusing << QString() << QStringLiteral("wayland;xcb") << russian
        << "не удаётся подключиться к дисплею Wayland";
    QTest::newRow("a silent X socket")
        << XStandIn::Silent << QString() << QString() << russian << "дисплей X";
    // Its handshake done, Qt's first request would wait for ever.
    QTest::newRow("an X server mute after its handshake")
        << XStandIn::Mute << QString() << QString() << russian << "дисплей X";
    QTest::newRow("xcb named, DISPLAY unset")
        << XStandIn::None << QStringLiteral("torgovant-nobody-listens") << QStringLiteral("xcb")
        << russian << "нет дисплея X, на котором показать игру";
}

void TestEndToEnd::withoutADisplayItSaysSoAndEnds()
{
    QFETCH(XStandIn::Kind, x);
    QFETCH(QString, wayland);
    QFETCH(QString, platform);
    QFETCH(QString, language);
    QFETCH(QString, says);
    QTemporaryDir folder;
    // A relay stands in front of the desktop's own server.
    QVERIFY2(x != XStandIn::Mute || desktop(), "no X server with a window manager");
    XStandIn standIn;
    const QString display = standIn.start(x);
    QVERIFY2(x == XStandIn::None || !display.isEmpty(), "no stand-in for the X server");
    QProcessEnvironment environment = commandLineEnvironment(language);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    if (!wayland.isEmpty())
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    environment.insert(QStringLiteral("XAUTHORITY"), folder.filePath(QStringLiteral("none")));
    QProcess program;
    dieWithParent(program);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    program.start(programUnderTest(), {});
    // A silent server is given 5 s to answer; nothing waits longer.
    QVERIFY2(program.waitForFinished(15000), "no end within 15 s");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString told = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(told.count(u'\n'), 1);
    QVERIFY2(told.startsWith(QLatin1String("torgovant: ") + says), qPrintable(told));
    QVERIFY(program.readAllStandardOutput().isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void TestEndToEnd::startsWherePlainQtStarts_data()
{
    // The desktop the rows start the program on, named in one of them.
    desktop();
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString gone; // an empty value takes the variable away
    QTest::addColumn<Launch>("launch");
    QTest::newRow("wayland;xcb with only X")
        << Launch{{},
                  {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland;xcb")},
                   {QStringLiteral("WAYLAND_DISPLAY"), gone}}};
    QTest::newRow("-display with no DISPLAY")
        << Launch{{QStringLiteral("-display"), display},
                  {{QStringLiteral("DISPLAY"), gone},
                   {QStringLiteral("QT_QPA_PLATFORM"), gone},
                   {QStringLiteral("WAYLAND_DISPLAY"), gone}}};
    // Descriptor 2 closed: the next one opened, the X connection's, would
    // take Qt's warning about the missing runtime folder into the X stream.
    QTest::newRow("stderr closed, no runtime folder") << Launch{
        {},
        {{QStringLiteral("XDG_RUNTIME_DIR"), gone}},
        {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" 2>&-")}};
    // Standard error a pipe that no one reads, already full: Qt's warning
    // about the missing runtime folder must not hold the start.
    QTest::newRow("stderr a full pipe, no runtime folder")
        << Launch{{},
                  {{QStringLiteral("XDG_RUNTIME_DIR"), gone}},
                  {QStringLiteral("python3"), QStringLiteral("-c"),
                   QStringLiteral("import os, sys\n"
                                  "r, w = os.pipe()\n"
                                  "os.set_blocking(w, False)\n"
                                  "try:\n"
                                  "    while os.write(w, b'x' * 4096): pass\n"
                                  "except BlockingIOError: pass\n"
                                  "os.set_blocking(w, True)\n"
                                  "os.set_inheritable(r, True)\n"
                                  "os.dup2(w, 2)\n"
                                  "os.execv(sys.argv[1], sys.argv[1:])\n")}};
    QTest::newRow("nothing named but DISPLAY, a dead compositor beside") << Launch{
        {},
        {{QStringLiteral("QT_QPA_PLATFORM"), gone},
         {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("torgovant-nobody-listens")}}};
}

void TestEndToEnd::startsWherePlainQtStarts()
{
    QFETCH(Launch, launch);
    QVERIFY2(startWithMenu(std::nullopt, {}, false, launch), "the menu did not show");
    QCOMPARE(m_program->process().state(), QProcess::Running);
}

void TestEndToEnd::offscreenNeedsNoDisplay()
{
    QTemporaryDir folder;
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    QProcess program;
    dieWithParent(program);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    program.start(programUnderTest(), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(program.waitForStarted());
    // Up once its event loop waits: the main thread blocked in poll (7) or
    // ppoll (271), on the offscreen platform's plugin.
    const QString proc = QStringLiteral("/proc/%1/").arg(program.processId());
    auto read = [&](const char* file) {
        QFile f(proc + QLatin1String(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const bool waiting = waitFor([&] {
        const QByteArray call = read("syscall").split(' ').value(0);
        return program.state() == QProcess::Running && (call == "7" || call == "271") &&
               read("maps").contains("libqoffscreen.so");
    });
    const QByteArray told = program.readAllStandardError();
    QVERIFY2(waiting, told.constData());
    QVERIFY2(!read("maps").contains("libqxcb.so"), "it went to X all the same");
    program.kill();
    program.waitForFinished();
}

// The bench splits the start-up by the program's own trace: every step, in
// the order main() takes them, on one clock, and nothing of it unless asked.
void TestEndToEnd::startUpIsTracedOnlyWhenAsked()
{
    QStringList steps;
    for (const StartUpStepText& step : kStartUpSteps)
        steps.append(QString::fromLatin1(step.traced));
    for (const bool traced : {true, false}) {
        QTemporaryDir folder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.path());
        environment.remove(QStringLiteral("TORGOVANT_STARTUP_TRACE"));
        if (traced)
            environment.insert(QStringLiteral("TORGOVANT_STARTUP_TRACE"), QStringLiteral("1"));
        QProcess program;
        dieWithParent(program);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.start(programUnderTest(),
                      {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(program.waitForStarted());
        // Up once its menu is painted, or, untraced, once its event loop waits:
        // the main thread blocked in poll (7) or ppoll (271).
        QByteArray told;
        auto waiting = [&] {
            QFile call(QStringLiteral("/proc/%1/syscall").arg(program.processId()));
            const QByteArray number =
                call.open(QIODevice::ReadOnly) ? call.readAll().split(' ').value(0) : QByteArray();
            return number == "7" || number == "271";
        };
        const bool up = waitFor([&] {
            told += program.readAllStandardError();
            return traced ? told.contains("torgovant-trace painted ") : waiting();
        });
        QVERIFY2(up, told.constData());
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
        told += program.readAllStandardError();

        QStringList seen;
        qint64 last = 0;
        for (const QByteArray& line : told.split('\n')) {
            if (!line.startsWith("torgovant-trace "))
                continue;
            const qsizetype space = line.lastIndexOf(' ');
            seen.append(QString::fromUtf8(line.mid(16, space - 16)));
            const qint64 at = line.mid(space + 1).toLongLong();
            QVERIFY2(at >= last, line.constData());
            last = at;
        }
        QCOMPARE(seen, traced ? steps : QStringList());
    }
}

void TestEndToEnd::commandLineIsAnsweredWithoutADisplay_data()
{
    // What the program itself says, whatever Qt's layout of it in its release:
    // the usage line with the player's command, the description and the
    // options it adds, in the game's language (LANGUAGE ru and en, on a locale
    // that every system has).
    QTest::addColumn<QString>("language"); // LANGUAGE
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("answer");      // a pattern the output matches
    QTest::addColumn<QStringList>("options"); // names of options listed, as Qt writes them
    QTest::addColumn<bool>("onlyThese");      // no other option is listed
    const QString russian = QStringLiteral("ru");
    const QString english = QStringLiteral("en");
    const QString inRussian =
        QStringLiteral("^Использование: torgovant \\[параметры\\]\\n"
                       "Продайте 10 пакетов акций за 165 секунд\\n\\nПараметры:\\n");
    const QString inEnglish =
        QStringLiteral("^Usage: torgovant \\[options\\]\\n"
                       "Sell 10 blocks of shares in 165 seconds\\n\\nOptions:\\n");
    const QStringList ours{QStringLiteral("-h, --help"), QStringLiteral("--help-all"),
                           QStringLiteral("-v, --version")};
    QTest::newRow("--help") << russian << QStringList{QStringLiteral("--help")} << inRussian << ours
                            << true;
    QTest::newRow("-h") << russian << QStringList{QStringLiteral("-h")} << inRussian << ours
                        << true;
    QTest::newRow("--help in English")
        << english << QStringList{QStringLiteral("--help")} << inEnglish << ours << true;
    QTest::newRow("--help with Qt's options")
        << russian
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--help")}
        << inRussian << ours << true;
    QTest::newRow("--help-all lists Qt's options")
        << russian << QStringList{QStringLiteral("--help-all")} << inRussian
        << ours + QStringList{QStringLiteral("--platform <platformName[:options]>"),
                              QStringLiteral("--qwindowtitle <title>")}
        << false;
    QTest::newRow("--version") << russian << QStringList{QStringLiteral("--version")}
                               << QStringLiteral("^torgovant " TORGOVANT_VERSION "\\n$")
                               << QStringList{} << true;
    QTest::newRow("-v") << english << QStringList{QStringLiteral("-v")}
                        << QStringLiteral("^torgovant " TORGOVANT_VERSION "\\n$") << QStringList{}
                        << true;
}

void TestEndToEnd::commandLineIsAnsweredWithoutADisplay()
{
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(QString, answer);
    QFETCH(QStringList, options);
    QFETCH(bool, onlyThese);
    QTemporaryDir folder;
    QProcessEnvironment environment = commandLineEnvironment(language);
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess program;
    dieWithParent(program);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    program.start(programUnderTest(), arguments);
    QVERIFY2(program.waitForFinished(10000), "no end within 10 s");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    QVERIFY2(QRegularExpression(answer).match(output).hasMatch(), qPrintable(output));
    // An option's line is indented and starts with a dash; its names end
    // where the columns' gap before its explanation begins.
    static const QRegularExpression optionLine(QStringLiteral("^ +(-\\S.*?)(?: {2,}|$)"),
                                               QRegularExpression::MultilineOption);
    QStringList listed;
    for (const QRegularExpressionMatch& m : optionLine.globalMatch(output))
        listed << m.captured(1);
    for (const QString& option : options)
        QVERIFY2(listed.contains(option),
                 qPrintable(option + QStringLiteral(" is not listed in:\n") + output));
    // In Russian, every option the game lists is explained in Russian.
    static const QRegularExpression explained(QStringLiteral("^ +-\\S.*? {2,}(.*)$"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    if (language == QLatin1String("ru") && onlyThese) {
        for (const QRegularExpressionMatch& m : explained.globalMatch(output))
            QVERIFY2(cyrillic.match(m.captured(1)).hasMatch(), qPrintable(m.captured(0)));
    }
    if (onlyThese)
        QCOMPARE(listed.size(), options.size());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void TestEndToEnd::commandLineFailsInOneLine_data()
{
    // An argument that neither Qt nor its platform takes, once they have
    // taken theirs, and an answer that cannot be written (stdout on /dev/full,
    // whose every write fails with ENOSPC): one line on stderr in the game's
    // language, naming the argument or the cause, and the status.
    QTest::addColumn<QString>("language"); // LANGUAGE
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("toAFullDevice"); // stdout on /dev/full
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line"); // what stderr says, whole
    const QString russian = QStringLiteral("ru");
    const QString english = QStringLiteral("en");
    const QStringList offscreen{QStringLiteral("-platform"), QStringLiteral("offscreen")};
    QTest::newRow("a mistyped option")
        << russian << offscreen + QStringList{QStringLiteral("--versoin")} << false << 2
        << QStringLiteral("torgovant: неизвестный параметр «--versoin»; см. torgovant --help\n");
    QTest::newRow("a mistyped option in English")
        << english << offscreen + QStringList{QStringLiteral("--versoin")} << false << 2
        << QStringLiteral("torgovant: unknown option '--versoin'; see torgovant --help\n");
    QTest::newRow("a word") << russian << QStringList{QStringLiteral("game")} + offscreen << false
                            << 2
                            << QStringLiteral(
                                   "torgovant: лишний аргумент «game»; см. torgovant --help\n");
    QTest::newRow("an X option on no X")
        << russian << offscreen + QStringList{QStringLiteral("-display"), QStringLiteral(":1")}
        << false << 2
        << QStringLiteral("torgovant: неизвестный параметр «-display»; см. torgovant --help\n");
    // Known or not whatever the display, and first, before --help or --version.
    const QString versoin =
        QStringLiteral("torgovant: неизвестный параметр «--versoin»; см. torgovant --help\n");
    QTest::newRow("a mistyped option alone")
        << russian << QStringList{QStringLiteral("--versoin")} << false << 2 << versoin;
    QTest::newRow("a mistyped option before --version")
        << russian << QStringList{QStringLiteral("--versoin"), QStringLiteral("--version")} << false
        << 2 << versoin;
    QTest::newRow("a mistyped option after --help")
        << russian << QStringList{QStringLiteral("--help"), QStringLiteral("--versoin")} << false
        << 2 << versoin;
    // On a minimal system's locale, C, the line alone: none of Qt's on the locale.
    QTest::newRow("a mistyped option on the C locale")
        << QStringLiteral("C") << QStringList{QStringLiteral("--versoin")} << false << 2 << versoin;
    QTest::newRow("Qt's option without its value")
        << russian << QStringList{QStringLiteral("-platform")} << false << 2
        << QStringLiteral("torgovant: у параметра «-platform» нет значения; см. torgovant "
                          "--help\n");
    const QString full = QStringLiteral("torgovant: ответ не выведен: нет места на диске\n");
    for (const char* option : {"--help", "--help-all", "--version"})
        QTest::newRow(qPrintable(QStringLiteral("%1 on a full device").arg(QLatin1String(option))))
            << russian << QStringList{QLatin1String(option)} << true << 1 << full;
    QTest::newRow("--version on a full device in English")
        << english << QStringList{QStringLiteral("--version")} << true << 1
        << QStringLiteral(
               "torgovant: the answer could not be written: no space left on the disk\n");
}

void TestEndToEnd::commandLineFailsInOneLine()
{
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(bool, toAFullDevice);
    QFETCH(int, status);
    QFETCH(QString, line);
    QVERIFY2(!toAFullDevice || QFileInfo(QStringLiteral("/dev/full")).isWritable(),
             "/dev/full is missing");
    // The same without a display and with one: answered before any is chosen.
    QVERIFY2(desktop(), "no X server with a window manager");
    for (const QString& display : {QString(), qEnvironmentVariable("DISPLAY")}) {
        QTemporaryDir folder;
        QProcessEnvironment environment = commandLineEnvironment(language);
        environment.insert(QStringLiteral("HOME"), folder.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           folder.path() + QStringLiteral("/data"));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        QProcess program;
        dieWithParent(program);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        if (toAFullDevice)
            program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(programUnderTest(), arguments);
        QVERIFY2(program.waitForFinished(10000), "no end within 10 s");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), line);
        QCOMPARE(program.exitCode(), status);
        if (!toAFullDevice)
            QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

void TestEndToEnd::investmentShowsItsBox()
{
    const auto started = startWithMenu(std::nullopt);
    QVERIFY2(started, "the menu did not show");
    Desktop::clickAt(at(*started, kMenuButtons[0].center()));
    const auto game = m_program->waitForWindow(QStringLiteral("Torgovant"), 2, kGameSize);
    QVERIFY(game);
    Desktop::clickAt(at(*game, game::gkredit.topLeft() + QPoint(30, 12)));
    QVERIFY(typeAmount(*game, QStringLiteral("100")));
    Desktop::clickAt(at(*game, game::proz.topLeft() + QPoint(30, 12)));

    // A gain or a loss, each in a box whose title is its text.
    static const QRegularExpression boxText(
        QStringLiteral("^(Вы прогорели на производстве!|Вы получили  \\d+ за производство!)$"));
    std::optional<Window> box;
    QVERIFY(waitFor([&] {
        for (const Window& w : m_program->windows())
            if (boxText.match(w.name).hasMatch() && w.managed)
                box = w;
        return box.has_value();
    }));
    keep(drawn(*box), QStringLiteral("investment-box"));
    QCOMPARE(m_program->windows().size(), 3);

    // OK from the keyboard closes it; the game goes on.
    QVERIFY(answer(*box, "Return"));
    QVERIFY(waitFor([&] { return m_program->windows().size() == 2; }));
    QCOMPARE(m_program->process().state(), QProcess::Running);
}

void TestEndToEnd::recordWindowShowsTheFile_data()
{
    QTest::addColumn<std::optional<QByteArray>>("record");
    QTest::addColumn<bool>("name");
    QTest::newRow("Cyrillic name")
        << std::optional<QByteArray>(cp1251Record("Анна ёж", " 123456")) << true;
    QTest::newRow("empty name") << std::optional<QByteArray>(cp1251Record("", " 20000")) << false;
    QTest::newRow("no file") << std::optional<QByteArray>() << true;
}

void TestEndToEnd::recordWindowShowsTheFile()
{
    QFETCH(std::optional<QByteArray>, record);
    QFETCH(bool, name);
    const auto started = startWithMenu(record);
    QVERIFY2(started, "the menu did not show");
    const Window menu = *started;
    Desktop::clickAt(at(menu, kMenuButtons[2].center()));
    const auto window = m_program->waitForWindow(QStringLiteral("Рекордсмен"), 2);
    QVERIFY(window);
    QVERIFY(waitFor(
        [&] { return countRedInk(client(Desktop::screenshot(), *window), kRecordMoney) > 10; }));
    const QImage shot = client(Desktop::screenshot(), *window);
    keep(shot, QStringLiteral("record-") +
                   QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    QCOMPARE(countPixels(shot, kNik, kNavy, 40) > 20, name);
    QCOMPARE(strayPixels(shot, kYellow, {kNik, kRecordMoney}), QString());
    // Centred: the money's text lies around the middle of its box.
    const int right = rightmostColumn(shot, kRecordMoney, kRed, 100);
    QVERIFY(right > kRecordMoney.center().x() && right < kRecordMoney.right() - 20);
}

void TestEndToEnd::endingLeavesNothingBehind_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Выход") << false;
    QTest::newRow("closing the menu") << true;
}

void TestEndToEnd::endingLeavesNothingBehind()
{
    QFETCH(bool, closeBox);
    const QByteArray record = cp1251Record("Иван", " 5000");
    const auto started = startWithMenu(record);
    QVERIFY2(started, "the menu did not show");
    const Window menu = *started;
    Desktop::clickAt(at(menu, kMenuButtons[0].center()));
    QVERIFY(m_program->waitForWindow(QStringLiteral("Torgovant"), 2, kGameSize));
    Desktop::clickAt(at(menu, kMenuButtons[2].center()));
    QVERIFY(m_program->waitForWindow(QStringLiteral("Рекордсмен"), 3));

    QElapsedTimer clock;
    if (closeBox) {
        clock.start();
        QVERIFY(Desktop::closeAsTheWindowManagerDoes(menu.id));
    } else {
        const QPoint exit = at(menu, kMenuButtons[3].center());
        Desktop::xdotool(
            {QStringLiteral("mousemove"), QString::number(exit.x()), QString::number(exit.y())});
        clock.start();
        Desktop::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }
    QVERIFY(m_program->process().waitForFinished(1000));
    QVERIFY2(clock.elapsed() <= 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_program->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->process().exitCode(), 0);
    QFile file(m_program->recordPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), record);
    QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                            QStringLiteral("^(Torgovant|Помощь|Рекордсмен)$")})
                .trimmed()
                .isEmpty());
}

void TestEndToEnd::installedLauncherFindsItsRecord()
{
    // Run by the installation check, which names the installed launcher.
    const QString launcher = qEnvironmentVariable("TORGOVANT_INSTALLED_LAUNCHER");
    if (launcher.isEmpty())
        QSKIP("no installed launcher named in TORGOVANT_INSTALLED_LAUNCHER");
    // An empty name beside the installed program; the working directory's decoy has a long one.
    const auto started = startWithMenu(cp1251Record("", " 777"), launcher);
    QVERIFY2(started, "the installed program did not show its menu");
    Desktop::clickAt(at(*started, kMenuButtons[2].center()));
    const auto window = m_program->waitForWindow(QStringLiteral("Рекордсмен"), 2);
    QVERIFY(window);
    QVERIFY(waitFor(
        [&] { return countRedInk(client(Desktop::screenshot(), *window), kRecordMoney) > 5; }));
    QCOMPARE(countPixels(client(Desktop::screenshot(), *window), kNik, kNavy, 40), 0);
}

void TestEndToEnd::packagedProgramRunsForAPlayer()
{
    // Run by the installation check, which names the command of the extracted package.
    const QString command = qEnvironmentVariable("TORGOVANT_PACKAGED_COMMAND");
    if (command.isEmpty())
        QSKIP("no packaged command named in TORGOVANT_PACKAGED_COMMAND");
    const auto started = startWithMenu(std::nullopt, command, true);
    QVERIFY2(started, "the packaged program did not show its menu");
    // The shipped record, beside the program, until the player stores one.
    Desktop::clickAt(at(*started, kMenuButtons[2].center()));
    const auto window = m_program->waitForWindow(QStringLiteral("Рекордсмен"), 2);
    QVERIFY(window);
    QVERIFY(waitFor(
        [&] { return countPixels(client(Desktop::screenshot(), *window), kNik, kNavy, 40) > 20; }));
}

// A record that the disk fails to read may hold any sum: the won game asks no
// name, says why nothing is stored, and leaves the file as it was.
void TestEndToEnd::aWinAgainstAnUnreadableRecordSaysWhy()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty(),
             "strace is needed");
    const QTemporaryDir data;
    QVERIFY(data.isValid());
    const QByteArray record = cp1251Record("Rich", " 999999999");
    Launch launch;
    launch.environment = {{QStringLiteral("XDG_DATA_HOME"), data.path()}};
    // Every read of the record fails as a failing disk's would.
    launch.wrapper =
        QStringList{QStringLiteral("strace"),    QStringLiteral("-f"),
                    QStringLiteral("-qq"),       QStringLiteral("-o"),
                    QStringLiteral("/dev/null"), QStringLiteral("--seccomp-bpf"),
                    QStringLiteral("-P"),        QStringLiteral("%RECORD%"),
                    QStringLiteral("-e"),        QStringLiteral("trace=read"),
                    QStringLiteral("-e"),        QStringLiteral("inject=read:error=EIO")};
    const auto started = startWithMenu(record, {}, false, launch);
    QVERIFY2(started, "the menu did not show");
    const auto game = openGameByKeyboard(*started);
    QVERIFY2(game, "the game window did not open from the keyboard");
    auto shot = [&] { return client(Desktop::screenshot(), *game); };

    // Three credits, then ten times a purchase the money covers and its sale;
    // after the tenth sale no key more, so that the next tick finds exactly ten.
    const QImage noDebt = shot().copy(game::dolg);
    for (int i = 0; i < 3; ++i)
        Desktop::key("F2");
    QVERIFY(waitFor([&] { return shot().copy(game::dolg) != noDebt; }));
    for (int sold = 0; sold < 10; ++sold) {
        QVERIFY2(pressUntilChanged(*game, "F3", game::gac, game::ac),
                 qPrintable(QStringLiteral("no purchase in a minute after %1 sales").arg(sold)));
        const QImage count = shot().copy(game::prac);
        Desktop::key("F4");
        QVERIFY2(waitFor([&] { return shot().copy(game::prac) != count; }, 5000),
                 qPrintable(QStringLiteral("sale %1 did not count").arg(sold + 1)));
    }

    auto box = [&](const QString& name) {
        std::optional<Window> found;
        waitFor([&] {
            found = m_program->window(name);
            return found && found->managed;
        });
        return found;
    };
    const auto won = box(QStringLiteral("Вы выиграли!"));
    QVERIFY2(won, "no box for the win");
    QVERIFY(answer(*won, "Return"));
    const auto refused = box(QStringLiteral("Рекорд не сохранён: ошибка ввода-вывода"));
    QVERIFY2(refused, "no box naming the cause");
    keep(drawn(*refused), QStringLiteral("unreadable-record-box"));
    QVERIFY(!m_program->window(QStringLiteral("Введите имя")));
    QVERIFY(answer(*refused, "Return"));
    QVERIFY(waitFor([&] { return m_program->windows().size() == 2; }));
    QVERIFY(!m_program->window(QStringLiteral("Рекордсмен")));

    QFile file(m_program->recordPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), record);
    QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

// A start that can go no further ends by its watchdog, whatever it waits on:
// with no thread to be had (RLIMIT_NPROC of 1, which counts threads; root
// is exempt from it, so the program runs as nobody), as under `ulimit -v` at
// the figure where Qt starts no more threads. The cases run side by side, as
// each waits out the whole bound: the program's own, as the README promises
// it. Its mechanism is tst_startup's, in seconds.
void TestEndToEnd::aStuckStartEndsWithinItsBound()
{
    struct Case
    {
        const char* name;
        XStandIn::Kind x;  // None: the desktop's own server
        const char* stuck; // what the start was doing; none: whatever Qt waits in
    };
    const Case cases[] = {
        // Qt's accessibility bridge then waits for ever for the thread of its
        // bus: as the menu is shown with Qt 6.4, in the application object's
        // making with Qt 6.8.
        {"no thread to be had", XStandIn::None, nullptr},
        // Without a thread the X probe cannot ask, and Qt's connection waits.
        {"no thread, an X server mute after its handshake", XStandIn::Mute,
         "подключаясь к оконной системе"},
    };
    for (const char* tool : {"prlimit", "setpriv", "python3"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing").arg(QLatin1String(tool))));
    QVERIFY2(desktop(), "no X server with a window manager");
    // A folder the player can reach, with a copy of the program and a runtime folder.
    QTemporaryDir folder(QStringLiteral("/tmp/torgovant-stuck-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0755) == 0);
    const QString program = folder.filePath(QStringLiteral("torgovant"));
    QVERIFY(QFile::copy(programUnderTest(), program));
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkdir(runtime));
    QVERIFY(geteuid() != 0 || ::chown(QFile::encodeName(runtime).constData(), 65534, 65534) == 0);
    QStringList command{QStringLiteral("prlimit"), QStringLiteral("--nproc=1"), program};
    if (geteuid() == 0)
        command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                              QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                              QStringLiteral("--")} +
                  command;

    std::vector<std::unique_ptr<XStandIn>> standIns;
    std::vector<std::unique_ptr<QProcess>> starts;
    QElapsedTimer clock;
    clock.start();
    for (const Case& each : cases) {
        standIns.push_back(std::make_unique<XStandIn>());
        const QString display = each.x == XStandIn::None ? qEnvironmentVariable("DISPLAY")
                                                         : standIns.back()->start(each.x);
        QVERIFY2(!display.isEmpty(), each.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("HOME"), runtime);
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        auto& started = *starts.emplace_back(std::make_unique<QProcess>());
        dieWithParent(started);
        started.setProcessEnvironment(environment);
        started.setWorkingDirectory(folder.path());
        started.start(command.first(), command.mid(1));
        QVERIFY2(started.waitForStarted(), each.name);
    }
    // Ended once it has shown no progress for the bound, ticks of a third
    // of it apart: between one bound and a bound and a tick after its start.
    const int boundMs = kPromisedBoundS * 1000;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QProcess& started = *starts[i];
        const char* name = cases[i].name;
        QVERIFY2(started.waitForFinished(std::max<qint64>(0, boundMs * 2 - clock.elapsed())), name);
        QVERIFY2(
            clock.elapsed() >= boundMs,
            qPrintable(QStringLiteral("%1: ended after %2 ms").arg(name).arg(clock.elapsed())));
        QVERIFY2(started.exitStatus() == QProcess::NormalExit && started.exitCode() == 1, name);
        // One line, the program's own, and none of Qt's on the failed threads.
        const QString told = QString::fromLocal8Bit(started.readAllStandardError());
        const QString ours =
            QStringLiteral("torgovant: нет меню: запуск стоял %1 с, ").arg(kPromisedBoundS);
        QVERIFY2(told.startsWith(ours) && told.endsWith(u'\n') && told.count(u'\n') == 1 &&
                     told.size() > ours.size() + 1,
                 qPrintable(told));
        if (cases[i].stuck)
            QCOMPARE(told.mid(ours.size()).chopped(1), QString::fromUtf8(cases[i].stuck));
    }
}

// A start over an X link kSlowLinkMs away each way makes some 75 round trips
// (Qt 6.8) to 85 (Qt 6.4) and takes more than the whole bound: it is slow,
// not stuck, and reaches its menu.
void TestEndToEnd::aSlowStartIsNotEnded()
{
    QVERIFY2(desktop(), "no X server with a window manager");
    XStandIn farAway;
    const QString display = farAway.start(XStandIn::Slow);
    QVERIFY2(!display.isEmpty(), "no relay to the desktop's X server");
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.path());
    environment.insert(QStringLiteral("TORGOVANT_STARTUP_TRACE"), QStringLiteral("1"));
    QProcess program;
    dieWithParent(program);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    QElapsedTimer clock;
    clock.start();
    program.start(programUnderTest(), {});
    QVERIFY(program.waitForStarted());
    QByteArray told;
    const bool painted = waitFor(
        [&] {
            told += program.readAllStandardError();
            return told.contains("torgovant-trace painted ") ||
                   program.state() != QProcess::Running;
        },
        4 * kPromisedBoundS * 1000);
    QVERIFY2(painted && program.state() == QProcess::Running, told.constData());
    // Longer than the bound: a bound over the whole start would have ended it.
    QVERIFY2(clock.elapsed() > kPromisedBoundS * 1000,
             qPrintable(QString::number(clock.elapsed())));
    program.kill();
    program.waitForFinished();
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
