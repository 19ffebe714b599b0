// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/windowsystem.h"
#include "shell/displaychoice.h"
#include "shell/startupguard.h"
#include "shell/startuptrace.h"
#include "shell/startupwatchdog.h"
#include "shell/stderrline.h"
#include "shell/translations.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Lets the enum be a column type in the test table below.
Q_DECLARE_METATYPE(XAnswer)

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void windowSystemIsQtsChoiceLessWhatCannotStart_data();
    void windowSystemIsQtsChoiceLessWhatCannotStart();
    void platformArgumentsGiveWayToTheChoice();
    void guardPassesOnEveryMessageOfEveryThread();
    void watchdogEndsWhatIsStuckAndSparesWhatIsSlow();
    void afterTheMenuSigalrmMeansWhatItMeansToAnyProgram();
};

void TestStartUp::windowSystemIsQtsChoiceLessWhatCannotStart_data()
{
    QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM
    QTest::addColumn<QByteArray>("x");        // DISPLAY
    QTest::addColumn<QByteArray>("wayland");  // WAYLAND_DISPLAY
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<XAnswer>("answer");    // of every X display asked
    QTest::addColumn<QString>("reason");    // what a refusing server said
    QTest::addColumn<QString>("asked");     // the X display asked, if any
    QTest::addColumn<QByteArray>("chosen"); // for Qt to try
    QTest::addColumn<QString>("problem");

    const XAnswer yes = XAnswer::Answers, no = XAnswer::Refuses, silent = XAnswer::Silent;
    const QByteArray none;
    const QStringList bare;
    const QString refusal = QStringLiteral("Authorization required, but no authorization protocol "
                                           "specified");
    const QString xRefused = QStringLiteral("не удаётся подключиться к дисплею X \":1\" (DISPLAY)");
    const QString wayland1 =
        QStringLiteral("не удаётся подключиться к дисплею Wayland \"wayland-1\" (WAYLAND_DISPLAY)");
    const QString wayland0 =
        QStringLiteral("не удаётся подключиться к дисплею Wayland "
                       "\"wayland-0\" (по умолчанию: WAYLAND_DISPLAY не задан)");
    const QString also = QStringLiteral(", а также ");
    auto args = [](std::initializer_list<const char*> list) {
        QStringList result{QStringLiteral("torgovant")};
        for (const char* a : list)
            result.append(QString::fromLatin1(a));
        return result;
    };

    // Nothing named: Qt's list with X first, less what the environment does not name.
    QTest::newRow("X alone") << none << QByteArray(":1") << none << bare << yes << QString() << ":1"
                             << QByteArray("xcb") << QString();
    QTest::newRow("X and Wayland: X first, Wayland after")
        << none << QByteArray(":1") << QByteArray("wayland-1") << bare << yes << QString() << ":1"
        << QByteArray("xcb;wayland") << QString();
    QTest::newRow("X refuses, Wayland named")
        << none << QByteArray(":1") << QByteArray("wayland-1") << bare << no << refusal << ":1"
        << QByteArray("wayland") << xRefused + ": " + refusal + also + wayland1;
    QTest::newRow("Wayland alone: no X asked")
        << none << none << QByteArray("wayland-1") << bare << yes << QString() << QString()
        << QByteArray("wayland") << wayland1;
    QTest::newRow("nothing named")
        << none << none << none << bare << yes << QString() << QString() << QByteArray()
        << "нет дисплея, на котором показать игру: не заданы ни DISPLAY, ни WAYLAND_DISPLAY";
    QTest::newRow("X refuses alone") << none << QByteArray(":1") << none << bare << no << refusal
                                     << ":1" << QByteArray() << xRefused + ": " + refusal;
    QTest::newRow("X gone without a word") << none << QByteArray(":1") << none << bare << no
                                           << QString() << ":1" << QByteArray() << xRefused;
    QTest::newRow("X silent") << none << QByteArray(":1") << none << bare << silent << QString()
                              << ":1" << QByteArray()
                              << "дисплей X \":1\" (DISPLAY) не ответил за 5 с";
    QTest::newRow("X silent, Wayland named")
        << none << QByteArray(":1") << QByteArray("wayland-1") << bare << silent << QString()
        << ":1" << QByteArray("wayland")
        << "дисплей X \":1\" (DISPLAY) не ответил за 5 с" + also + wayland1;

    // The user's list, in the user's order; Qt falls back along it.
    QTest::newRow("wayland;xcb with only X")
        << QByteArray("wayland;xcb") << QByteArray(":1") << none << bare << yes << QString() << ":1"
        << QByteArray("wayland;xcb") << QString();
    QTest::newRow("wayland;xcb with X refusing")
        << QByteArray("wayland;xcb") << QByteArray(":1") << none << bare << no << QString() << ":1"
        << QByteArray("wayland") << wayland0 + also + xRefused;
    QTest::newRow("wayland without WAYLAND_DISPLAY: libwayland's default")
        << QByteArray("wayland") << none << none << bare << yes << QString() << QString()
        << QByteArray("wayland") << wayland0;
    QTest::newRow("xcb without DISPLAY")
        << QByteArray("xcb") << none << QByteArray("wayland-1") << bare << yes << QString()
        << QString() << QByteArray() << "нет дисплея X, на котором показать игру: DISPLAY не задан";
    QTest::newRow("xcb, in capitals, refused")
        << QByteArray("XCB") << QByteArray(":1") << none << bare << no << QString() << ":1"
        << QByteArray() << xRefused;
    QTest::newRow("another platform is Qt's alone")
        << QByteArray("vnc:size=800x600") << none << none << bare << yes << QString() << QString()
        << QByteArray("vnc:size=800x600") << QString();
    QTest::newRow("empty entries skipped")
        << QByteArray(";xcb;") << QByteArray(":1") << none << bare << yes << QString() << ":1"
        << QByteArray("xcb") << QString();

    // The arguments come before the environment, as in Qt.
    QTest::newRow("-platform offscreen with no display")
        << none << none << none << args({"-platform", "offscreen"}) << yes << QString() << QString()
        << QByteArray("offscreen") << QString();
    QTest::newRow("--platform over QT_QPA_PLATFORM")
        << QByteArray("xcb") << QByteArray(":1") << none << args({"--platform", "offscreen"}) << no
        << QString() << QString() << QByteArray("offscreen") << QString();
    QTest::newRow("the last -platform wins")
        << none << none << none << args({"-platform", "xcb", "-platform", "minimal"}) << no
        << QString() << QString() << QByteArray("minimal") << QString();
    QTest::newRow("-display without DISPLAY")
        << none << none << none << args({"-display", ":7"}) << yes << QString() << ":7"
        << QByteArray("xcb") << QString();
    QTest::newRow("-display over DISPLAY, refused")
        << QByteArray("xcb") << QByteArray(":1") << none << args({"-display", ":7"}) << no
        << QString() << ":7" << QByteArray()
        << "не удаётся подключиться к дисплею X \":7\" (-display)";
    QTest::newRow("a -platform with no value is not Qt's either")
        << none << QByteArray(":1") << none << args({"-platform"}) << yes << QString() << ":1"
        << QByteArray("xcb") << QString();
}

void TestStartUp::windowSystemIsQtsChoiceLessWhatCannotStart()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, x);
    QFETCH(QByteArray, wayland);
    QFETCH(QStringList, arguments);
    QFETCH(XAnswer, answer);
    QFETCH(QString, reason);
    QFETCH(QString, asked);
    QFETCH(QByteArray, chosen);
    QFETCH(QString, problem);

    QStringList askedFor;
    const XProbe probe = [&](const QByteArray& display, QString* said) {
        askedFor.append(QString::fromLocal8Bit(display));
        *said = reason;
        return answer;
    };
    if (arguments.isEmpty())
        arguments = QStringList{QStringLiteral("torgovant")};
    const WindowSystemChoice choice = chooseWindowSystem({platform, x, wayland}, arguments, probe);
    QCOMPARE(choice.platforms, chosen);
    const EarlyWords russian(QStringLiteral("ru"));
    QCOMPARE(choice.ourWordsTellMore ? windowSystemProblem(choice, russian) : QString(), problem);
    // At most one question, of the display Qt would connect to.
    QCOMPARE(askedFor, asked.isEmpty() ? QStringList() : QStringList{asked});
}

void TestStartUp::platformArgumentsGiveWayToTheChoice()
{
    const QStringList arguments{"torgovant", "-platform",  "xcb",     "--display",
                                ":3",        "--platform", "wayland", "-reverse"};
    QStringList left;
    for (const qsizetype i : argumentsLeftForQt(arguments))
        left.append(arguments[i]);
    QCOMPARE(left, (QStringList{"torgovant", "--display", ":3", "-reverse"}));
}

namespace {
// Atomic because a message handler runs in whichever thread logs, here possibly several at once.
std::atomic<int> passedOn{0};
void counting(QtMsgType, const QMessageLogContext&, const QString& text)
{
    // Other messages, from Qt for instance, must not disturb the count.
    if (text.startsWith(QLatin1String("held ")))
        ++passedOn;
}
} // namespace

void TestStartUp::guardPassesOnEveryMessageOfEveryThread()
{
    // Threads log while the guard holds their messages, as Qt's own do while
    // the application object is made: none may be lost, none passed on early.
    constexpr int threads = 4, each = 2000;
    // Installed before the guard is made, so that this is the handler the guard passes its
    // messages on to.
    const QtMessageHandler before = qInstallMessageHandler(counting);
    passedOn = 0;
    {
        // Lives only to the end of this block. Its destruction is what releases the held messages,
        // so the total is checked after the block.
        StartUpGuard guard;
        QList<QThread*> loggers;
        for (int t = 0; t < threads; ++t)
            loggers.append(QThread::create([] {
                for (int i = 0; i < each; ++i)
                    qInfo("held %d", i);
            }));
        // Started only once all are created, so that their logging overlaps as much as possible.
        for (QThread* logger : loggers)
            logger->start();
        for (QThread* logger : loggers) {
            // Waits at most a minute, so a deadlock in the guard fails the test instead of hanging
            // it. A thread is deleted only once it has finished, as destroying a running QThread
            // aborts the program.
            QVERIFY(logger->wait(60000));
            delete logger;
        }
        // All 8000 messages have been logged by now, and the guard still holds every one.
        QCOMPARE(passedOn.load(), 0);
    }
    // Restored before the last comparison, so that a failure there does not leave the counting
    // handler installed.
    qInstallMessageHandler(before);
    QCOMPARE(passedOn.load(), threads * each);
}

namespace {

// The watchdog's bound in these tests, in seconds: short, so that a stuck
// start ends in seconds; each tick of the watchdog is one of them.
constexpr unsigned kBound = 2;

// What a watched start does in the forked child, its watchdog armed: `go`
// reads what the parent sends it.
using Start = std::function<void(int go)>;

// Works the processor for `ms` of its time, as a start at work does.
void work(int ms)
{
    timespec from{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &from);
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        if ((now.tv_sec - from.tv_sec) * 1000 + (now.tv_nsec - from.tv_nsec) / 1000000 >= ms)
            return;
    }
}

// The injected slowness itself: a pause of `ms` of real time.
void pauseFor(int ms)
{
    const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&pause, nullptr);
}

struct Watched
{
    bool exited = false;
    int status = -1; // the exit status, or the signal that ended it
    bool signalled = false;
    QByteArray told;  // its standard error
    qint64 ms = 0;    // from its start to its end
    qint64 cpuMs = 0; // the processor's time it took
};

// The processors this process may run on, in order.
std::vector<int> allowedProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    }
    return cpus;
}

int firstProcessor()
{
    return allowedProcessors().front();
}

// Where the starved start and its hogs run.
int lastProcessor()
{
    return allowedProcessors().back();
}

void onProcessor(int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ::sched_setaffinity(0, sizeof one, &one);
}

// A start run in a forked child, with its standard error on a pipe and the
// watchdog armed for kBound seconds, in Russian; `parent`, when given, runs
// meanwhile on a thread of its own with the child's pid and the writing end
// of its `go` pipe.
class WatchedStart
{
public:
    WatchedStart(const Start& start, const std::function<void(pid_t, int)>& parent, bool fullStderr)
        : m_fullStderr(fullStderr)
    {
        int err[2];
        int go[2];
        if (::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0)
            return;
        if (fullStderr) {
            // Filled up, and never read: every write to it would wait for ever.
            ::fcntl(err[1], F_SETFL, O_NONBLOCK);
            const QByteArray block(4096, 'x');
            while (::write(err[1], block.constData(), size_t(block.size())) > 0) {
            }
            ::fcntl(err[1], F_SETFL, 0);
        }
        m_clock.start();
        const pid_t test = ::getpid();
        m_child = ::fork();
        if (m_child == 0) {
            // Gone with the test, whatever becomes of it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != test)
                ::_exit(1);
            ::dup2(err[1], STDERR_FILENO);
            // Away from the starved start's hogs, where there is another
            // processor: their load is that row's alone.
            if (allowedProcessors().size() > 1)
                onProcessor(firstProcessor());
            keepStandardError();
            const EarlyWords russian(QStringLiteral("ru"));
            armStartUpWatchdog(russian, kBound);
            traceStartUp(StartUpStep::Main);
            start(go[0]);
            traceStartUp(StartUpStep::Painted);
            ::_exit(0);
        }
        ::close(err[1]);
        ::close(go[0]);
        m_err = err[0];
        m_go = go[1];
        m_ended = int(::syscall(SYS_pidfd_open, m_child, 0));
        // The moment of the end, whenever it is looked at: the starts are
        // ended one after another, each long after the one before may be over.
        if (m_ended >= 0)
            m_watcher = std::thread([this] {
                pollfd done{m_ended, POLLIN, 0};
                if (::poll(&done, 1, -1) == 1)
                    m_endedMs = m_clock.elapsed();
            });
        if (parent)
            m_parent = std::thread(parent, m_child, m_go);
    }

    WatchedStart(const WatchedStart&) = delete;
    WatchedStart& operator=(const WatchedStart&) = delete;
    // A start left by a test that failed before its end is killed.
    ~WatchedStart()
    {
        if (m_child > 0)
            end(0);
    }

    // Waits up to `waitMs` for its end; one not over by then is killed.
    Watched end(int waitMs)
    {
        pollfd done{m_ended, POLLIN, 0};
        const bool over = m_ended >= 0 && ::poll(&done, 1, waitMs) == 1;
        Watched result;
        if (!over)
            ::kill(m_child, SIGKILL);
        int status = 0;
        rusage usage = {};
        ::wait4(m_child, &status, 0, &usage);
        if (m_watcher.joinable())
            m_watcher.join();
        result.ms = over ? m_endedMs.load() : m_clock.elapsed();
        result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
        if (m_parent.joinable())
            m_parent.join();
        result.exited = over && WIFEXITED(status);
        result.signalled = over && WIFSIGNALED(status);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
        if (!m_fullStderr) {
            char buffer[1024];
            for (ssize_t n; (n = ::read(m_err, buffer, sizeof buffer)) > 0;)
                result.told.append(buffer, n);
        }
        for (const int fd : {m_err, m_go, m_ended})
            if (fd >= 0)
                ::close(fd);
        m_child = -1;
        return result;
    }

private:
    bool m_fullStderr;
    QElapsedTimer m_clock;
    pid_t m_child = -1;
    int m_err = -1;
    int m_go = -1;
    int m_ended = -1;
    std::atomic<qint64> m_endedMs{0};
    std::thread m_watcher;
    std::thread m_parent;
};

// Waits in the child for a byte from the parent.
void waitForGo(int go)
{
    char byte = 0;
    while (::read(go, &byte, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

// Each case a start in a child of its own, all at once, since each waits out
// a bound or more.
void TestStartUp::watchdogEndsWhatIsStuckAndSparesWhatIsSlow()
{
    struct Case
    {
        const char* name;
        Start start;
        std::function<void(pid_t, int)> parent = {};
        bool fullStderr = false;
        bool ended = false;   // by the watchdog, status 1
        QByteArray line = {}; // what it says, whole, when ended
        bool spins = false;   // it works without end: its bound is of its work
    };
    const QByteArray stuck = "torgovant: нет меню: запуск стоял 2 с, отвечая на командную строку\n";
    const Case cases[] = {
        // Waiting on what never comes: a server that says nothing, a thread
        // that never starts.
        {"waiting for ever", [](int go) { waitForGo(go); }, {}, false, true, stuck},
        // Steps that each take longer than the bound would allow the whole start.
        {"slow steps",
         [](int) {
             for (const StartUpStep step : {StartUpStep::CommandLine, StartUpStep::Platform,
                                            StartUpStep::Application, StartUpStep::Fonts}) {
                 pauseFor(1500);
                 traceStartUp(step);
             }
         }},
        // A step that waits on answers from a slow server and works on each,
        // or a start starved of the processor: no step for three bounds, and work.
        {"slow work in one step",
         [](int) {
             for (int i = 0; i < 60; ++i) {
                 work(3);
                 pauseFor(97);
             }
         }},
        // A start starved of the processor by four others at a higher
        // priority on its one processor, for three bounds: it waits its
        // turn, and is not ended.
        {"starved of the processor",
         [](int) {
             onProcessor(lastProcessor());
             ::setpriority(PRIO_PROCESS, 0, 19);
             const qint64 until = QDateTime::currentMSecsSinceEpoch() + 7000;
             while (QDateTime::currentMSecsSinceEpoch() < until) {
             }
         },
         [](pid_t, int) {
             std::vector<pid_t> hogs;
             for (int i = 0; i < 4; ++i) {
                 const pid_t test = ::getpid();
                 const pid_t hog = ::fork();
                 if (hog == 0) {
                     // Gone with the thread that made it, whatever becomes of the test.
                     ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                     if (::getppid() != test)
                         ::_exit(1);
                     onProcessor(lastProcessor());
                     // A loop with no side effect may be taken out by the compiler.
                     volatile unsigned spins = 0;
                     for (;;)
                         spins = spins + 1;
                 }
                 hogs.push_back(hog);
             }
             pauseFor(6000); // the fault itself: the processor taken for three bounds
             for (const pid_t hog : hogs) {
                 ::kill(hog, SIGKILL);
                 ::waitpid(hog, nullptr, 0);
             }
         }},
        // A start that spins without end is stuck too.
        {"spinning", [](int) { work(60000); }, {}, false, true, stuck, true},
        // Stopped for three bounds, then continued: its bound afresh.
        {"stopped and continued", [](int go) { waitForGo(go); },
         [](pid_t child, int go) {
             // Past its first tick, which finds the steps of its start.
             pauseFor(1500);
             ::kill(child, SIGSTOP);
             pauseFor(6000); // the fault itself: a stop longer than the bound
             ::kill(child, SIGCONT);
             // Past a tick of the bound, within the bound afresh.
             pauseFor(1500);
             const char byte = 1;
             [[maybe_unused]] const ssize_t sent = ::write(go, &byte, 1);
         }},
        // Nobody reads its standard error: the end does not wait on it.
        {"stderr a full pipe", [](int go) { waitForGo(go); }, {}, true, true},
        // Descriptor 2 lent elsewhere, as the X probe lends it: the line goes
        // to the start's own standard error.
        {"stderr lent",
         [](int go) {
             ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
             waitForGo(go);
         },
         {},
         false,
         true,
         stuck},
    };
    // A start ended early has no reader left on its pipe: a write to it fails.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::unique_ptr<WatchedStart>> starts;
    for (const Case& each : cases)
        starts.push_back(std::make_unique<WatchedStart>(each.start, each.parent, each.fullStderr));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& each = cases[i];
        const Watched run = starts[i]->end(60000);
        QVERIFY2(run.exited, each.name);
        QVERIFY2(run.status == (each.ended ? 1 : 0),
                 qPrintable(QStringLiteral("%1: status %2").arg(each.name).arg(run.status)));
        if (!each.fullStderr)
            QVERIFY2(run.told == each.line,
                     qPrintable(QStringLiteral("%1: %2").arg(each.name, run.told)));
        // Ended within some bounds of showing no progress: on a machine loaded
        // enough that its ticks come late, each late tick counts as the turn
        // of a starved start, and the end comes later. A start that spins is
        // held to the processor's time it is given, which on a loaded machine
        // is far less than the clock's.
        if (each.ended) {
            const qint64 took = each.spins ? run.cpuMs : run.ms;
            QVERIFY2(took < 10 * int(kBound) * 1000,
                     qPrintable(QStringLiteral("%1: %2 ms").arg(each.name).arg(took)));
        }
    }
}

void TestStartUp::afterTheMenuSigalrmMeansWhatItMeansToAnyProgram()
{
    WatchedStart start(
        [](int) {
            traceStartUp(StartUpStep::Painted);
            ::raise(SIGALRM);
            pauseFor(10000);
        },
        {}, false);
    const Watched run = start.end(30000);
    QVERIFY(run.signalled);
    QCOMPARE(run.status, SIGALRM);
    QCOMPARE(run.told, QByteArray());
}

// Makes a core application without a GUI, so these tests need no display themselves.
QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
