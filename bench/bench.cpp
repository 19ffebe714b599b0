// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what a running game costs against the least its design can cost.
// Run without arguments (`make bench`): starts its own Xvfb, runs each figure
// in a child process of this same binary and prints one table.
#include "game/boxes.h"
#include "game/gamestate.h"
#include "game/gamewindow.h"
#include "game/numberfield.h"
#include "game/randomsource.h"
#include "records/recordfile.h"
#include "shell/menuwindow.h"
#include "shell/programwindows.h"
#include "shell/translations.h"
#include "ui/design.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

constexpr int kIdleSeconds = 12;
constexpr int kStartRuns = 31;
// Peak memory moves by a few hundred KiB from run to run.
constexpr int kPeakRuns = 9;

struct Usage
{
    double cpuMs;
    double switches;
};

Usage usage()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return {ms(r.ru_utime) + ms(r.ru_stime), double(r.ru_nvcsw + r.ru_nivcsw)};
}

long peakKiB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// Boxes that answer at once: OK, and a name for the record.
class AnsweringBoxes final : public Boxes
{
public:
    bool message(QWidget*, BoxIcon, const QString&) override { return true; }
    std::optional<QString> askName(QWidget*, const QString&, const QString&) override
    {
        return QStringLiteral("Бенчмарк");
    }
};

// The floor: a bare window of the game's size whose three 300 ms timers redraw
// two number labels and draw a value, and whose 1000 ms timer redraws a third.
class FloorWindow : public QWidget
{
public:
    FloorWindow()
    {
        resize(657, 305);
        m_buy.setParent(this);
        m_buy.setGeometry(384, 88, 65, 17);
        m_sell.setParent(this);
        m_sell.setGeometry(384, 136, 65, 17);
        m_clock.setParent(this);
        m_clock.setGeometry(384, 256, 81, 17);
        m_clock.setText(QStringLiteral("165"));
        auto every = [this](int ms, auto tick) {
            auto* timer = new QTimer(this);
            timer->setInterval(ms);
            QObject::connect(timer, &QTimer::timeout, this, tick);
            timer->start();
        };
        every(300, [this] { m_buy.setText(signedText(std::floor(m_random.next() * 500000))); });
        every(300, [this] { m_sell.setText(signedText(std::floor(m_random.next() * 300000))); });
        every(300, [this] { m_value = int(m_random.next() * 5); });
        every(1000, [this] { m_clock.setText(signedText(leadingNumber(m_clock.text()) - 1)); });
    }

private:
    DefaultRandomSource m_random;
    QLabel m_buy, m_sell, m_clock;
    int m_value = 0;
};

int idle(bool game)
{
    design::installFontSubstitutes();
    DefaultRandomSource random;
    QtBoxes boxes;
    QTemporaryDir folder;
    const RecordFile records(folder.path());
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
    QTimer::singleShot(kIdleSeconds * 1000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    const Usage after = usage();
    std::printf("%.3f %.3f\n", (after.cpuMs - before.cpuMs) / kIdleSeconds,
                (after.switches - before.switches) / kIdleSeconds);
    return 0;
}

int startUp(bool menu)
{
    // What main() does before the menu is seen.
    std::unique_ptr<QWidget> bare;
    DefaultRandomSource random;
    QtBoxes boxes;
    const RecordFile records(QCoreApplication::applicationDirPath());
    std::unique_ptr<LanguageTranslators> language;
    std::unique_ptr<ProgramWindows> windows;
    QWidget* shown = nullptr;
    if (menu) {
        design::installFontSubstitutes();
        language = installDesktopLanguage();
        windows = std::make_unique<ProgramWindows>(random, boxes, records);
        windows->showMenu();
        shown = windows->menu();
    } else {
        bare = std::make_unique<QWidget>();
        bare->resize(322, 265);
        bare->show();
        shown = bare.get();
    }
    if (!QTest::qWaitForWindowExposed(shown))
        return 1;
    QCoreApplication::processEvents(); // the first paint
    std::printf("exposed\n");
    std::fflush(stdout);
    return 0;
}

int peak(bool game)
{
    if (!game) {
        QWidget bare;
        bare.resize(322, 265);
        bare.show();
        if (!QTest::qWaitForWindowExposed(&bare))
            return 1;
        QTest::qWait(200);
        std::printf("%ld\n", peakKiB());
        return 0;
    }
    design::installFontSubstitutes();
    const std::unique_ptr<LanguageTranslators> language = installDesktopLanguage();
    DefaultRandomSource random;
    AnsweringBoxes boxes;
    QTemporaryDir folder;
    const RecordFile records(folder.path());
    ProgramWindows windows(random, boxes, records);
    windows.showMenu();
    QTest::qWait(200);
    windows.showGame();
    GameWindow* g = windows.game();
    QTest::qWait(400);
    auto field = [&](const char* name) { return g->findChild<QLabel*>(QLatin1String(name)); };
    g->onGkreditClick();
    g->onTimerCreditTimer();
    for (int sale = 0; sale < 10; ++sale) {
        field("Label8")->setText(QStringLiteral(" 100"));
        field("Label10")->setText(QStringLiteral(" 300"));
        g->onGacMouseDown();
        g->onHacMouseDown();
        g->onTimer1Timer();
        QTest::qWait(20);
    }
    g->onTimer1Timer(); // the tenth sale: won, a record and the record window
    windows.showHelp();
    QTest::qWait(400);
    std::printf("%ld\n", peakKiB());
    return windows.records() ? 0 : 1;
}

// --- the driver ---

void dieWithParent(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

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
    while (child.state() != QProcess::NotRunning || child.canReadLine()) {
        if (child.canReadLine()) {
            line = QString::fromLatin1(child.readLine()).trimmed();
            if (elapsedMs)
                *elapsedMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        child.waitForReadyRead(100);
    }
    child.waitForFinished(60000);
    return line;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

struct Row
{
    QString figure;
    double value;
    double floor; // <= 0: none
    QString unit;
    double goal; // <= 0: none
};

int drive()
{
    QProcess server;
    dieWithParent(server);
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench: Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", ":" + server.readLine().trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

    QList<Row> rows;
    auto pair = [](const QString& line) {
        const QStringList parts = line.split(u' ');
        return std::pair{parts.value(0).toDouble(), parts.value(1).toDouble()};
    };
    std::fprintf(stderr, "bench: idle game and floor, %d s each...\n", kIdleSeconds);
    const auto game = pair(runChild(QStringLiteral("idle-game")));
    const auto floor = pair(runChild(QStringLiteral("idle-floor")));
    rows.append({QStringLiteral("idle CPU of an open game"), game.first, floor.first,
                 QStringLiteral("ms/s"), 1.5});
    rows.append({QStringLiteral("idle wake-ups of an open game"), game.second, floor.second,
                 QStringLiteral("switches/s"), 1.5});

    std::fprintf(stderr, "bench: start-up, %d runs each...\n", kStartRuns);
    QList<double> menuTimes, bareTimes;
    for (int run = 0; run < kStartRuns; ++run) {
        double ms = 0;
        if (runChild(QStringLiteral("start-menu"), &ms) == QLatin1String("exposed"))
            menuTimes.append(ms);
        if (runChild(QStringLiteral("start-bare"), &ms) == QLatin1String("exposed"))
            bareTimes.append(ms);
    }
    rows.append({QStringLiteral("start to the menu exposed (median)"), median(menuTimes),
                 median(bareTimes), QStringLiteral("ms"), 1.25});

    std::fprintf(stderr, "bench: peak memory, %d runs each...\n", kPeakRuns);
    QList<double> gamePeaks, barePeaks;
    for (int run = 0; run < kPeakRuns; ++run) {
        gamePeaks.append(runChild(QStringLiteral("peak-game")).toDouble() / 1024);
        barePeaks.append(runChild(QStringLiteral("peak-bare")).toDouble() / 1024);
    }
    rows.append({QStringLiteral("peak memory of a whole game (median)"), median(gamePeaks),
                 median(barePeaks), QStringLiteral("MiB"), 1.25});

    server.kill();
    server.waitForFinished();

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
    return met ? 0 : 2;
}

} // namespace

int main(int argc, char* argv[])
{
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (mode.isEmpty()) {
        QCoreApplication app(argc, argv);
        return drive();
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (mode == QLatin1String("idle-game") || mode == QLatin1String("idle-floor"))
        return idle(mode == QLatin1String("idle-game"));
    if (mode == QLatin1String("start-menu") || mode == QLatin1String("start-bare"))
        return startUp(mode == QLatin1String("start-menu"));
    if (mode == QLatin1String("peak-game") || mode == QLatin1String("peak-bare"))
        return peak(mode == QLatin1String("peak-game"));
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
