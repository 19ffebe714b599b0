// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/windowsystem.h"
#include "shell/startupguard.h"

#include <QTest>
#include <QThread>

#include <atomic>

// Lets the enum be a column type in the test table below.
Q_DECLARE_METATYPE(XAnswer)

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with the test of the same name without "_data", and runs that test once
    // for each row.
    void windowSystemIsQtsChoiceLessWhatCannotStart_data();
    void windowSystemIsQtsChoiceLessWhatCannotStart();
    void platformArgumentsGiveWayToTheChoice();
    void guardPassesOnEveryMessageOfEveryThread();
};

// Each row gives nine values in the order of the columns, and their types must match exactly. A
// bare literal such as ":1" is stored as a QString, which is why the byte array columns need an
// explicit QByteArray.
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
    // The test replaces an empty list with the program name alone.
    const QStringList bare;
    const QString refusal = QStringLiteral("Authorization required, but no authorization protocol "
                                           "specified");
    // The expected texts are compared whole, so a change of wording in the program must be made
    // here too.
    const QString xRefused = QStringLiteral("cannot reach the X display \":1\" (DISPLAY)");
    const QString wayland1 =
        QStringLiteral("cannot reach the Wayland display \"wayland-1\" (WAYLAND_DISPLAY)");
    const QString wayland0 = QStringLiteral(
        "cannot reach the Wayland display \"wayland-0\" (the default: WAYLAND_DISPLAY is unset)");
    // Puts the program name first, where a real argument list has it.
    auto args = [](std::initializer_list<const char*> list) {
        QStringList result{QStringLiteral("torgovant")};
        for (const char* a : list)
            result.append(QString::fromLatin1(a));
        return result;
    };

    // Nothing named: Qt's list with X first, less what the environment does not name.
    QTest::newRow("X alone") << none << QByteArray(":1") << none << bare << yes << QString() << ":1"
                             << QByteArray("xcb") << QString();
    // X answered, so both stay and there is no problem to report.
    QTest::newRow("X and Wayland: X first, Wayland after")
        << none << QByteArray(":1") << QByteArray("wayland-1") << bare << yes << QString() << ":1"
        << QByteArray("xcb;wayland") << QString();
    // The problem text is filled although Wayland is still chosen: it holds X's refusal and also
    // what to say of Wayland, which is not asked beforehand.
    QTest::newRow("X refuses, Wayland named")
        << none << QByteArray(":1") << QByteArray("wayland-1") << bare << no << refusal << ":1"
        << QByteArray("wayland") << xRefused + ": " + refusal + ", and " + wayland1;
    // With no X display named, the probe must not be called, whatever it would answer.
    QTest::newRow("Wayland alone: no X asked")
        << none << none << QByteArray("wayland-1") << bare << yes << QString() << QString()
        << QByteArray("wayland") << wayland1;
    QTest::newRow("nothing named")
        << none << none << none << bare << yes << QString() << QString() << QByteArray()
        << "no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set";
    QTest::newRow("X refuses alone") << none << QByteArray(":1") << none << bare << no << refusal
                                     << ":1" << QByteArray() << xRefused + ": " + refusal;
    // With no reason given, the text ends after the display, without a colon.
    QTest::newRow("X gone without a word") << none << QByteArray(":1") << none << bare << no
                                           << QString() << ":1" << QByteArray() << xRefused;
    // The probe here returns Silent at once; the 5 seconds appear only in the expected text.
    QTest::newRow("X silent") << none << QByteArray(":1") << none << bare << silent << QString()
                              << ":1" << QByteArray()
                              << "the X display \":1\" (DISPLAY) did not answer within 5 s";
    QTest::newRow("X silent, Wayland named")
        << none << QByteArray(":1") << QByteArray("wayland-1") << bare << silent << QString()
        << ":1" << QByteArray("wayland")
        << "the X display \":1\" (DISPLAY) did not answer within 5 s, and " + wayland1;

    // The user's list, in the user's order; Qt falls back along it.
    QTest::newRow("wayland;xcb with only X")
        << QByteArray("wayland;xcb") << QByteArray(":1") << none << bare << yes << QString() << ":1"
        << QByteArray("wayland;xcb") << QString();
    // The reasons come in the order of the list, so Wayland's stands before X's, the reverse of
    // the default order.
    QTest::newRow("wayland;xcb with X refusing")
        << QByteArray("wayland;xcb") << QByteArray(":1") << none << bare << no << QString() << ":1"
        << QByteArray("wayland") << wayland0 + ", and " + xRefused;
    QTest::newRow("wayland without WAYLAND_DISPLAY: libwayland's default")
        << QByteArray("wayland") << none << none << bare << yes << QString() << QString()
        << QByteArray("wayland") << wayland0;
    // The list names only xcb, so the Wayland display that is set does not help and nothing is
    // left to try.
    QTest::newRow("xcb without DISPLAY")
        << QByteArray("xcb") << none << QByteArray("wayland-1") << bare << yes << QString()
        << QString() << QByteArray() << "no X display to show the game on: DISPLAY is unset";
    QTest::newRow("xcb, in capitals, refused")
        << QByteArray("XCB") << QByteArray(":1") << none << bare << no << QString() << ":1"
        << QByteArray() << xRefused;
    // Passed on with its parameters unchanged, and no display is asked.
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
    // The probe would refuse, but offscreen replaces xcb before any display is asked, so the
    // refusal leaves no trace.
    QTest::newRow("--platform over QT_QPA_PLATFORM")
        << QByteArray("xcb") << QByteArray(":1") << none << args({"--platform", "offscreen"}) << no
        << QString() << QString() << QByteArray("offscreen") << QString();
    // The overridden xcb must not cause a complaint about the missing DISPLAY.
    QTest::newRow("the last -platform wins")
        << none << none << none << args({"-platform", "xcb", "-platform", "minimal"}) << no
        << QString() << QString() << QByteArray("minimal") << QString();
    // The argument alone is enough to make X count as named, so xcb is chosen with no variable
    // set.
    QTest::newRow("-display without DISPLAY")
        << none << none << none << args({"-display", ":7"}) << yes << QString() << ":7"
        << QByteArray("xcb") << QString();
    // Only ":7" is asked, although ":1" is set too, and the text names the argument as the source.
    QTest::newRow("-display over DISPLAY, refused")
        << QByteArray("xcb") << QByteArray(":1") << none << args({"-display", ":7"}) << no
        << QString() << ":7" << QByteArray() << "cannot reach the X display \":7\" (-display)";
    // The dangling argument is ignored and the choice falls back to the default list, here X
    // alone.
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

    // Collects every call of the probe, so a second question would show as a longer list.
    QStringList askedFor;
    const XProbe probe = [&](const QByteArray& display, QString* said) {
        askedFor.append(QString::fromLocal8Bit(display));
        *said = reason;
        return answer;
    };
    if (arguments.isEmpty())
        arguments = QStringList{QStringLiteral("torgovant")};
    // The three variables are passed in from the row instead of being set in the environment.
    const WindowSystemChoice choice = chooseWindowSystem({platform, x, wayland}, arguments, probe);
    QCOMPARE(choice.platforms, chosen);
    QCOMPARE(choice.problem, problem);
    // At most one question, of the display Qt would connect to.
    QCOMPARE(askedFor, asked.isEmpty() ? QStringList() : QStringList{asked});
}

// The choice is applied through QT_QPA_PLATFORM, so any platform argument must leave argv, or Qt
// would prefer it to the variable. The other arguments must stay, in order.
void TestStartUp::platformArgumentsGiveWayToTheChoice()
{
    // Owns the bytes that argv points into, so it must outlive every use of argv. Calling data()
    // on each gives writable memory, as main's arguments have.
    QByteArray storage[] = {"torgovant", "-platform",  "xcb",     "--display",
                            ":3",        "--platform", "wayland", "-reverse"};
    // One slot more than the arguments, for the closing null pointer.
    char* argv[std::size(storage) + 1];
    for (size_t i = 0; i < std::size(storage); ++i)
        argv[i] = storage[i].data();
    argv[std::size(storage)] = nullptr;
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    const int argc = applyWindowSystem({"offscreen", {}}, int(std::size(storage)), argv);
    const QByteArray set = qgetenv("QT_QPA_PLATFORM");
    // Put back before the first comparison, because a failed one returns at once and would leave
    // the variable changed for later tests.
    qputenv("QT_QPA_PLATFORM", saved);
    QCOMPARE(set, QByteArray("offscreen"));
    QStringList left;
    for (int i = 0; i < argc; ++i)
        left.append(QString::fromLatin1(argv[i]));
    // Both platform arguments go together with their values, so eight arguments become four.
    // "--display" keeps its value ":3".
    QCOMPARE(left, (QStringList{"torgovant", "--display", ":3", "-reverse"}));
    // The closing null must move up to the new end, here argv[4].
    QCOMPARE(argv[argc], nullptr);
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

// Makes a core application without a GUI, so these tests need no display themselves.
QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
