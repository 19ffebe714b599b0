// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what a running game costs against the least its design can cost.
// Run without arguments (`make bench`): starts its own Xvfb, runs each figure
// in a child process and prints one table; `--start-only` leaves out the idle
// figures. With TORGOVANT_BENCH_STARTS naming a file, each start's traced steps
// are written to it, one line a start.
#include "game/boxes.h"
#include "game/gamewindow.h"
#include "records/recordfile.h"
#include "rules/gamestate.h"
#include "rules/numberfield.h"
#include "rules/randomsource.h"
#include "shell/menuwindow.h"
#include "shell/programwindows.h"
#include "shell/setup.h"
#include "shell/startupsteps.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The programs it times, beside it in the build (bench/ and the build's top):
// found at run time, so that another clone finds the bench already compiled.
QString gameProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../torgovant");
}

QString floorProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/torgovant-floor");
}

constexpr int kIdleSeconds = 12;
// Start-up and memory are taken in rounds, each of them alternating the game
// with its floor, so that what else the machine does weighs on both alike;
// each figure is the median of the rounds' medians. The start on a server of
// its own is taken in as many rounds of as many starts.
constexpr int kRounds = 9;
constexpr int kStartsPerRound = 7;
constexpr int kServerStartsMs = 10000;
// Bounds the whole wait for the "painted" step, not the wait for a single one.
constexpr int kTraceWaitMs = 10000;
// How long a window is given to open before the next one is asked for, and
// the last one to settle before the peak is read.
constexpr double kWindowOpensS = 0.4;
constexpr int kSettleMs = 600;

// The program's start-up steps, as it traces them, each the end of a step;
// the time before "main" is the loading of the program and its libraries.
QStringList traced(std::initializer_list<StartUpStep> steps)
{
    QStringList names;
    for (const StartUpStep step : steps)
        names.append(QString::fromLatin1(startUpStepText(step).traced));
    return names;
}
const QStringList kGameSteps = [] {
    QStringList names;
    for (const StartUpStepText& step : kStartUpSteps)
        names.append(QString::fromLatin1(step.traced));
    return names;
}();
// The last step, the start's end.
const QString kPainted = QString::fromLatin1(startUpStepText(StartUpStep::Painted).traced);
const QStringList kFloorSteps =
    traced({StartUpStep::Main, StartUpStep::Application, StartUpStep::Menu, StartUpStep::Painted});

// Totals since the process began; a stretch of time is measured as the difference of two of these.
struct Usage
{
    double cpuMs;
    double switches;
};

// RUSAGE_SELF covers all threads of this process but not its children. User and system time are
// added up, as are voluntary and forced context switches. A timeval of 1 s and 250000 us counts as
// 1250 ms.
Usage usage()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return {ms(r.ru_utime) + ms(r.ru_stime), double(r.ru_nvcsw + r.ru_nivcsw)};
}

// The floor: a bare window of the game's size whose three 300 ms timers redraw
// two number labels and draw a value, and whose 1000 ms timer redraws a third.
class FloorWindow : public QWidget
{
public:
    FloorWindow()
    {
        resize(657, 305);
        // The labels are members and children at once. Members are destroyed before the QWidget
        // base and leave their parent as they go, so the base does not delete them a second time.
        m_buy.setParent(this);
        m_buy.setGeometry(384, 88, 65, 17);
        m_sell.setParent(this);
        m_sell.setGeometry(384, 136, 65, 17);
        m_clock.setParent(this);
        m_clock.setGeometry(384, 256, 81, 17);
        m_clock.setText(QStringLiteral("165"));
        // Each call makes a timer of its own, so the three 300 ms handlers stay three separate
        // timers. The window owns the timers and is the context of the connections, which end with
        // it.
        auto every = [this](int ms, auto tick) {
            auto* timer = new QTimer(this);
            timer->setInterval(ms);
            QObject::connect(timer, &QTimer::timeout, this, tick);
            timer->start();
        };
        every(300, [this] { m_buy.setText(signedText(std::floor(m_random.next() * 500000))); });
        every(300, [this] { m_sell.setText(signedText(std::floor(m_random.next() * 300000))); });
        every(300, [this] { m_value = int(m_random.next() * 5); });
        // The label's text is the only store of the count: each tick reads it and writes back one
        // less. Starting from 165, it stays far above zero in the few seconds measured.
        every(1000, [this] { m_clock.setText(signedText(leadingNumber(m_clock.text()) - 1)); });
    }

private:
    DefaultRandomSource m_random;
    QLabel m_buy, m_sell, m_clock;
    int m_value = 0;
};

// Runs in a child process and prints the CPU milliseconds and context switches per second of one
// open window. The objects handed to the game window are declared before it, so that they outlive
// it.
int idle(bool game, const RecordFile& records)
{
    DefaultRandomSource random;
    QtBoxes boxes;
    GameState state;
    std::unique_ptr<QWidget> window;
    if (game)
        window = std::make_unique<GameWindow>(state, random, boxes, records, [] {});
    else
        window = std::make_unique<FloorWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    QTest::qWait(500); // past the first paint
    const Usage before = usage();
    // exec() sleeps between events, so what is counted is the window's own timers plus this one
    // that ends the loop.
    QTimer::singleShot(kIdleSeconds * 1000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    const Usage after = usage();
    // The driver splits this line at its single space, CPU first. 18 ms of CPU over the 12 seconds
    // would print as 1.500.
    std::printf("%.3f %.3f\n", (after.cpuMs - before.cpuMs) / kIdleSeconds,
                (after.switches - before.switches) / kIdleSeconds);
    return 0;
}

// --- the driver ---

void dieWithParent(QProcess& process)
{
    // Has to be set before start(): the modifier runs in the child between fork and exec, and the
    // setting survives the exec. The kernel then kills the child when its parent dies, so a bench
    // that is broken off leaves no server or window behind.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Starts this executable in the given mode and returns the first line of its standard output,
// trimmed, or an empty string when it ends without one. Its standard error goes straight to the
// terminal.
QString runChild(const QString& mode, double* elapsedMs = nullptr)
{
    QProcess child;
    dieWithParent(child);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    child.waitForStarted();
    QString line;
    // A child may end with its line still in the buffer, so a waiting line keeps the loop going
    // just as a running process does.
    while (child.state() != QProcess::NotRunning || child.canReadLine()) {
        if (child.canReadLine()) {
            line = QString::fromLatin1(child.readLine()).trimmed();
            if (elapsedMs)
                *elapsedMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        child.waitForReadyRead(100);
    }
    // The wait for the line has no limit; only the exit after it has, of 60 s.
    child.waitForFinished(60000);
    return line;
}

// Takes the list by value, so that sorting leaves the caller's rounds in order. An even count
// gives the upper of the two middle values: 3 for {1, 2, 3, 4}. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The lowest and highest value, as in "1.10–1.23" for {1.234, 1.1} with two decimals; empty for an
// empty list.
QString range(QList<double> values, int decimals)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return {};
    return QString::number(values.first(), 'f', decimals) + QStringLiteral("–") +
           QString::number(values.last(), 'f', decimals);
}

// What each traced step stands for in the table.
const char* stepMeaning(StartUpStep step)
{
    switch (step) {
    case StartUpStep::Main:
        return "loading, up to main()";
    case StartUpStep::CommandLine:
        return "the command line";
    case StartUpStep::Platform:
        return "the platform's choice and the X probe";
    case StartUpStep::Application:
        return "the application object";
    case StartUpStep::Fonts:
        return "the font stand-ins";
    case StartUpStep::Translator:
        return "the translator";
    case StartUpStep::RecordsPlace:
        return "the record's place";
    case StartUpStep::Menu:
        return "the menu built and shown";
    case StartUpStep::Painted:
        break;
    }
    return "its first paint";
}

QString stepName(const QString& name)
{
    for (const StartUpStepText& step : kStartUpSteps) {
        if (name == QLatin1String(step.traced))
            return QString::fromLatin1(stepMeaning(step.step));
    }
    return name;
}

// CLOCK_MONOTONIC is the same for all processes of the machine, so a stamp printed by a traced
// program that reads it too can be set against one taken here.
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Starts `program` with its start-up traced and reads the trace up to the
// first paint of its window, which `process` is left showing. Each step's end
// in `steps`, in ms from the start of the process; false when the program
// did not get there.
bool startTraced(QProcess& process, const QString& program, const QStringList& arguments,
                 QMap<QString, double>* steps, const QByteArray& display = {})
{
    dieWithParent(process);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TORGOVANT_STARTUP_TRACE"), QStringLiteral("1"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    process.setProcessEnvironment(environment);
    const qint64 started = monotonicNs();
    process.start(program, arguments);
    QElapsedTimer waited;
    waited.start();
    QByteArray said;
    while (waited.elapsed() < kTraceWaitMs) {
        if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning)
            break;
        said += process.readAllStandardError();
        qsizetype end;
        while ((end = said.indexOf('\n')) >= 0) {
            const QByteArray line = said.left(end);
            said.remove(0, end + 1);
            const qsizetype last = line.lastIndexOf(' ');
            if (!line.startsWith("torgovant-trace ") || last < 0) {
                std::fprintf(stderr, "%s\n", line.constData());
                continue;
            }
            const QString step = QString::fromUtf8(line.mid(16, last - 16));
            steps->insert(step, double(line.mid(last + 1).toLongLong() - started) / 1e6);
            if (step == kPainted)
                return true;
        }
    }
    std::fprintf(stderr, "bench: %s did not paint its window\n", qPrintable(program));
    return false;
}

// Killing skips the program's own closing work, and waiting for the end keeps it from running
// beside the next program measured.
void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished();
}

// Where each start's steps go, when TORGOVANT_BENCH_STARTS names a file.
QFile* startsRecord()
{
    static QFile* record = [] {
        const QByteArray path = qgetenv("TORGOVANT_BENCH_STARTS");
        if (path.isEmpty())
            return static_cast<QFile*>(nullptr);
        auto* file = new QFile(QString::fromLocal8Bit(path));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "bench: cannot write %s\n", path.constData());
            delete file;
            return static_cast<QFile*>(nullptr);
        }
        return file;
    }();
    return record;
}

// One line: the figure, the round, the program, then each step's end in ms
// from the start, as "step=ms" with the step's spaces made underscores.
void recordStart(const char* figure, int round, const QString& program,
                 const QMap<QString, double>& steps)
{
    QFile* record = startsRecord();
    if (!record)
        return;
    QByteArray line = QByteArray(figure) + ' ' + QByteArray::number(round) + ' ' +
                      program.section(u'/', -1).toLocal8Bit();
    for (auto step = steps.cbegin(); step != steps.cend(); ++step)
        line += ' ' + step.key().toUtf8().replace(' ', '_') + '=' +
                QByteArray::number(step.value(), 'f', 3);
    record->write(line + '\n');
    record->flush();
}

// Starts an Xvfb in `server` and returns its display, ":N", once it takes
// connections (it writes its number then); empty if it did not. `reset`: as a
// lone server is, one that starts afresh when its last client goes.
QByteArray startServer(QProcess& server, bool reset)
{
    dieWithParent(server);
    QStringList arguments{QStringLiteral("-displayfd"),   QStringLiteral("1"),
                          QStringLiteral("-screen"),      QStringLiteral("0"),
                          QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")};
    if (!reset)
        arguments.append(QStringLiteral("-noreset"));
    server.start(QStringLiteral("Xvfb"), arguments);
    if (!server.waitForStarted())
        return {};
    QElapsedTimer waited;
    waited.start();
    while (!server.canReadLine() && waited.elapsed() < kServerStartsMs &&
           server.waitForReadyRead(int(kServerStartsMs - waited.elapsed()))) {
    }
    if (!server.canReadLine())
        return {};
    return ':' + server.readLine().trimmed();
}

void stopServer(QProcess& server)
{
    server.terminate();
    if (!server.waitForFinished(kServerStartsMs)) {
        server.kill();
        server.waitForFinished();
    }
}

QMap<QString, double> startUpSteps(const QString& program, const QStringList& arguments,
                                   const QStringList& expected, const QByteArray& display = {})
{
    QProcess process;
    QMap<QString, double> steps;
    if (!startTraced(process, program, arguments, &steps, display))
        steps.clear();
    for (const QString& step : expected) {
        if (!steps.contains(step)) {
            std::fprintf(stderr, "bench: %s traced no step \"%s\"\n", qPrintable(program),
                         qPrintable(step));
            steps.clear();
            break;
        }
    }
    stop(process);
    return steps;
}

// A start on a server of its own, as under xvfb-run: a new Xvfb without
// -noreset, taking connections before the clock starts, and nothing else
// connected to it, neither the bench (no X connection of its own), nor a
// window manager, nor xdotool; ended, and waited for, after the first paint.
QMap<QString, double> aloneSteps(const QString& program, const QStringList& arguments,
                                 const QStringList& expected)
{
    QProcess server;
    const QByteArray display = startServer(server, true);
    QMap<QString, double> steps;
    if (display.isEmpty())
        std::fprintf(stderr, "bench: Xvfb did not start\n");
    else
        steps = startUpSteps(program, arguments, expected, display);
    stopServer(server);
    return steps;
}

// Takes the median of each step by itself, so neighbouring steps may come from different runs: 40,
// 42 and 50 ms for "menu" give 42. A step that no run holds gets 0.
QMap<QString, double> medianSteps(const QList<QMap<QString, double>>& runs,
                                  const QStringList& steps)
{
    QMap<QString, double> medians;
    for (const QString& step : steps) {
        QList<double> values;
        for (const QMap<QString, double>& run : runs) {
            if (run.contains(step))
                values.append(run.value(step));
        }
        medians.insert(step, median(values));
    }
    return medians;
}

// The starts of the rounds, the game's alternating with the menu floor's.
struct Starts
{
    QList<QMap<QString, double>> gameSteps, floorSteps; // each round's median of each step
    QList<double> game, floor, ratios; // each round's median start to the menu painted

    // One round of kStartsPerRound starts of each, each taken by `start`
    // (startUpSteps' signature) and recorded as `figure`.
    template <typename Start> void takeRound(Start start, const char* figure, int round)
    {
        QList<QMap<QString, double>> gameRuns, floorRuns;
        for (int run = 0; run < kStartsPerRound; ++run) {
            gameRuns.append(start(gameProgram(), QStringList(), kGameSteps));
            recordStart(figure, round, gameProgram(), gameRuns.last());
            floorRuns.append(
                start(floorProgram(), QStringList{QStringLiteral("menu")}, kFloorSteps));
            recordStart(figure, round, floorProgram(), floorRuns.last());
        }
        gameSteps.append(medianSteps(gameRuns, kGameSteps));
        floorSteps.append(medianSteps(floorRuns, kFloorSteps));
        game.append(gameSteps.last().value(kPainted));
        floor.append(floorSteps.last().value(kPainted));
        ratios.append(game.last() / floor.last());
    }
};

// The highest resident memory `program` reached, in MiB, once it has shown
// its window, or, for the game, once the menu has opened every other window
// as a player opens them: Space on the first button, then Tab and Space for
// each next one, the menu given the focus again each time.
double peakMiB(const QString& program, const QStringList& arguments, bool game)
{
    QProcess process;
    QMap<QString, double> steps;
    // Stays 0 when the window was not painted, the number of windows is wrong or the status file
    // cannot be read.
    double peak = 0;
    if (startTraced(process, program, arguments, &steps)) {
        const QString pid = QString::number(process.processId());
        if (game) {
            const QString opens = QString::number(kWindowOpensS);
            // The whole sequence goes to one xdotool run, whose later commands act on the window
            // that this search finds; --sync makes it wait until there is one.
            QStringList keys{QStringLiteral("search"),
                             QStringLiteral("--sync"),
                             QStringLiteral("--onlyvisible"),
                             QStringLiteral("--pid"),
                             pid,
                             QStringLiteral("--name"),
                             QStringLiteral("^Torgovant$")};
            // One entry for each button; the three windows they open and the menu make the four
            // counted below.
            for (const QString& press : {QStringLiteral("space"), QStringLiteral("Tab space"),
                                         QStringLiteral("Tab space")}) {
                // %1 is xdotool's own sign for the first window found, not a place for
                // QString::arg(). A later turn reads: windowfocus --sync %1 key Tab space sleep
                // 0.4.
                keys << QStringLiteral("windowfocus") << QStringLiteral("--sync")
                     << QStringLiteral("%1") << QStringLiteral("key") << press.split(u' ')
                     << QStringLiteral("sleep") << opens;
            }
            if (QProcess::execute(QStringLiteral("xdotool"), keys) != 0)
                std::fprintf(stderr, "bench: xdotool could not open the windows\n");
        }
        QTest::qWait(kSettleMs);
        QProcess search;
        // The pattern "." matches any name of at least one character, and xdotool prints one
        // window per line, so the newlines are the count.
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), pid, QStringLiteral("--name"), QStringLiteral(".")});
        search.waitForFinished();
        const qsizetype windows = search.readAllStandardOutput().count('\n');
        // With a window too few the peak would look better than it is, so a wrong count yields no
        // figure.
        if (windows != (game ? 4 : 1)) {
            std::fprintf(stderr, "bench: %s shows %lld windows\n", qPrintable(program),
                         static_cast<long long>(windows));
        } else {
            // Has to be read before stop(), as the entry under /proc goes with the process. VmHWM
            // is the highest value the kernel has noted so far, so one late reading is enough:
            // "VmHWM: 52480 kB" gives 51.25 MiB.
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : status.readAll().split('\n')) {
                    if (line.startsWith("VmHWM:"))
                        peak = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
                }
            }
        }
    }
    stop(process);
    return peak;
}

// One line of the main table. The goal is the highest ratio of value to floor allowed, not a limit
// on the value itself.
struct Row
{
    QString figure;
    double value;
    double floor; // <= 0: none
    QString unit;
    double goal; // <= 0: none
};

void printSteps(const char* title, const Starts& starts);

int drive(bool idleToo)
{
    QProcess server;
    // A desktop's X server has clients all along; alone, Xvfb would start
    // afresh whenever its last client went, and keep the next one waiting:
    // the start on a server of its own is a figure of its own, below.
    const QByteArray display = startServer(server, false);
    if (display.isEmpty()) {
        std::fprintf(stderr, "bench: Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", display);
    // The program and its floors as on a Russian X desktop of their own.
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("LANG", "C.UTF-8");
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(name);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());

    QList<Row> rows;
    auto pair = [](const QString& line) {
        const QStringList parts = line.split(u' ');
        return std::pair{parts.value(0).toDouble(), parts.value(1).toDouble()};
    };
    if (idleToo) {
        std::fprintf(stderr, "bench: idle game and floor, %d s each...\n", kIdleSeconds);
        const auto game = pair(runChild(QStringLiteral("idle-game")));
        const auto floor = pair(runChild(QStringLiteral("idle-floor")));
        rows.append({QStringLiteral("idle CPU of an open game"), game.first, floor.first,
                     QStringLiteral("ms/s"), 1.5});
        rows.append({QStringLiteral("idle wake-ups of an open game"), game.second, floor.second,
                     QStringLiteral("switches/s"), 1.5});
    }

    std::fprintf(stderr, "bench: start-up and memory, %d rounds...\n", kRounds);
    Starts kept; // on the server kept going
    QList<double> gamePeaks, floorPeaks, peakRatios;
    QList<double> menuFloorPeaks;    // for comparison: a floor that draws text
    QList<double> defaultFloorPeaks; // and an empty window of Qt's own first size
    const auto onTheServer = [](const QString& program, const QStringList& arguments,
                                const QStringList& expected) {
        return startUpSteps(program, arguments, expected);
    };
    for (int round = 0; round < kRounds; ++round) {
        kept.takeRound(onTheServer, "start", round);
        gamePeaks.append(peakMiB(gameProgram(), {}, true));
        floorPeaks.append(peakMiB(floorProgram(), {QStringLiteral("empty")}, false));
        peakRatios.append(gamePeaks.last() / floorPeaks.last());
        menuFloorPeaks.append(peakMiB(floorProgram(), {QStringLiteral("menu")}, false));
        defaultFloorPeaks.append(peakMiB(floorProgram(), {QStringLiteral("default")}, false));
    }
    rows.append({QStringLiteral("start to the menu painted"), median(kept.game), median(kept.floor),
                 QStringLiteral("ms"), 1.1});
    rows.append({QStringLiteral("peak memory, every window open"), median(gamePeaks),
                 median(floorPeaks), QStringLiteral("MiB"), 1.15});
    stopServer(server);

    // The same starts, each on a server of its own that resets when its last
    // client goes, as a desktop session's first program or xvfb-run's meets it.
    std::fprintf(stderr, "bench: start-up alone on a server, %d rounds...\n", kRounds);
    Starts alone;
    for (int round = 0; round < kRounds; ++round)
        alone.takeRound(aloneSteps, "alone", round);
    rows.append({QStringLiteral("start to the menu painted, alone on its server"),
                 median(alone.game), median(alone.floor), QStringLiteral("ms"), 1.1});

    bool met = true;
    std::printf("| figure | torgovant | floor | ratio | goal |\n|---|---:|---:|---:|---:|\n");
    for (const Row& row : rows) {
        const double ratio = row.floor > 0 ? row.value / row.floor : 0;
        const bool ok = row.goal <= 0 || ratio <= row.goal;
        met = met && ok;
        std::printf("| %s | %.2f %s | %.2f %s | %.2f | <= %.2f%s |\n", qPrintable(row.figure),
                    row.value, qPrintable(row.unit), row.floor, qPrintable(row.unit), ratio,
                    row.goal, ok ? "" : " MISSED");
    }
    std::printf("\nOver %d rounds, the range of the rounds' medians: start-up ratio %s, memory "
                "ratio %s; game %s ms and %s MiB, floors %s ms and %s MiB.\n",
                kRounds, qPrintable(range(kept.ratios, 2)), qPrintable(range(peakRatios, 3)),
                qPrintable(range(kept.game, 1)), qPrintable(range(gamePeaks, 2)),
                qPrintable(range(kept.floor, 1)), qPrintable(range(floorPeaks, 2)));
    std::printf(
        "Alone on its server, over %d rounds: start-up ratio %s; game %s ms, floor %s ms.\n",
        kRounds, qPrintable(range(alone.ratios, 2)), qPrintable(range(alone.game, 1)),
        qPrintable(range(alone.floor, 1)));
    std::printf("The menu floor's peak memory, for comparison: %.2f MiB (%s), the game %.2f times "
                "it.\n",
                median(menuFloorPeaks), qPrintable(range(menuFloorPeaks, 2)),
                median(gamePeaks) / median(menuFloorPeaks));
    std::printf("An empty window of Qt's own first size, 640 by 480, for comparison: %.2f MiB "
                "(%s), the game %.2f times it.\n",
                median(defaultFloorPeaks), qPrintable(range(defaultFloorPeaks, 2)),
                median(gamePeaks) / median(defaultFloorPeaks));
    printSteps("The start-up's steps", kept);
    printSteps("Alone on its server, the start-up's steps", alone);
    return met ? 0 : 2;
}

void printSteps(const char* title, const Starts& starts)
{
    std::printf("\n%s, each from the end of the one before (ms; the median of the rounds' "
                "medians, and their range):\n\n| step | torgovant | menu floor |\n"
                "|---|---:|---:|\n",
                title);
    for (const QString& step : kGameSteps) {
        auto cell = [&](const QList<QMap<QString, double>>& rounds, const QStringList& steps) {
            if (!steps.contains(step))
                return QString();
            const qsizetype at = steps.indexOf(step);
            QList<double> lengths;
            for (const QMap<QString, double>& r : rounds)
                lengths.append(r.value(step) - (at > 0 ? r.value(steps[at - 1]) : 0.0));
            return QString::number(median(lengths), 'f', 2) + QStringLiteral(" (") +
                   range(lengths, 2) + u')';
        };
        std::printf("| %s | %s | %s |\n", qPrintable(stepName(step)),
                    qPrintable(cell(starts.gameSteps, kGameSteps)),
                    qPrintable(cell(starts.floorSteps, kFloorSteps)));
    }
    std::printf("| **to the menu painted** | %.2f (%s) | %.2f (%s) |\n", median(starts.game),
                qPrintable(range(starts.game, 2)), median(starts.floor),
                qPrintable(range(starts.floor, 2)));
}

} // namespace

int main(int argc, char* argv[])
{
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (mode.isEmpty() || mode == QLatin1String("--start-only")) {
        QCoreApplication app(argc, argv);
        return drive(mode.isEmpty());
    }
    if (mode == QLatin1String("idle-game") || mode == QLatin1String("idle-floor")) {
        // Set up as the game sets itself up, its record in a folder of its own.
        const QTemporaryDir folder;
        const ProgramSetUp program(argc, argv,
                                   {.problem = {},
                                    .qtSays = QStringLiteral("%1"),
                                    .recordFolder = folder.path(),
                                    .programFolder = {}});
        return idle(mode == QLatin1String("idle-game"), program.records());
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
