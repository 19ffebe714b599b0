// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one tick of each timer handler and of each player action, for
// regressions: `make bench` runs it after the table.
#include "fakes.h"
#include "game/amountedit.h"
#include "game/gamewindow.h"
#include "records/recordfile.h"
#include "repaints.h"
#include "rules/gamestate.h"
#include "rules/randomsource.h"
#include "ui/design.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

// Times the game window's timer handlers and player actions by calling them directly inside
// QBENCHMARK, which repeats its block as often as the measurement needs. Every test gets a new
// window, while the game state, random source, boxes and record folder belong to the test object
// and carry over from one test to the next. The tests prepare their case through the labels'
// texts, within the block where each repetition has to start alike. The last test counts repaints
// instead of time.
class BenchHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { design::installFontSubstitutes(); }
    void init();
    // Drops the window before the next init() replaces the record file it was built with.
    void cleanup() { m_window.reset(); }

    void timerKupTick()
    {
        QBENCHMARK
        {
            m_window->onTimerKupTimer();
        }
    }
    void timerProdTick()
    {
        QBENCHMARK
        {
            m_window->onTimerProdTimer();
        }
    }
    void timerProizTick()
    {
        QBENCHMARK
        {
            m_window->onTimerProizTimer();
        }
    }
    void timerCreditTickRepaying();
    void timerCreditTickIdle()
    {
        QBENCHMARK
        {
            m_window->onTimerCreditTimer();
        }
    }
    void timer1TickCountdown();
    void purchase();
    void sale();
    void credit();
    void investment();
    void amountCap();
    void unchangedTextRepaints_data();
    void unchangedTextRepaints();

private:
    // The name has to be that of an existing label: findChild() returns null for an unknown one,
    // and the callers use the result unchecked.
    QLabel* field(const char* name) { return m_window->findChild<QLabel*>(QLatin1String(name)); }

    GameState m_state;
    DefaultRandomSource m_random;
    FakeBoxes m_boxes;
    QTemporaryDir m_folder;
    std::unique_ptr<RecordFile> m_records;
    std::unique_ptr<GameWindow> m_window;
};

void BenchHandlers::init()
{
    m_records = std::make_unique<RecordFile>(m_folder.path());
    m_window = std::make_unique<GameWindow>(m_state, m_random, m_boxes, *m_records, [] {});
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void BenchHandlers::timerCreditTickRepaying()
{
    QBENCHMARK
    {
        field("denga")->setText(QStringLiteral(" 60000"));
        field("dolg")->setText(QStringLiteral(" 20000"));
        m_window->onTimerCreditTimer();
    }
}

void BenchHandlers::timer1TickCountdown()
{
    // Set back each time, so that no number of repetitions runs the clock down. Finding and
    // writing the label is part of the time measured.
    QBENCHMARK
    {
        field("time")->setText(QStringLiteral(" 100"));
        m_window->onTimer1Timer();
    }
}

void BenchHandlers::purchase()
{
    field("Label8")->setText(QStringLiteral(" 1"));
    // In a double, 1E+300 less 1 is still 1E+300, so paying a price of 1 never uses the money up,
    // however often the block repeats.
    field("denga")->setText(QStringLiteral(" 1E+300"));
    QBENCHMARK
    {
        m_window->onGacMouseDown();
    }
}

void BenchHandlers::sale()
{
    field("Label10")->setText(QStringLiteral(" 1"));
    field("ac")->setText(QStringLiteral(" 1E+300"));
    QBENCHMARK
    {
        m_window->onHacMouseDown();
    }
}

void BenchHandlers::credit()
{
    QBENCHMARK
    {
        field("dolg")->setText(QStringLiteral("0"));
        m_window->onGkreditClick();
    }
}

void BenchHandlers::investment()
{
    // The state is shared, so this value stays set for the tests that follow.
    m_state.koef = 2;
    field("denga")->setText(QStringLiteral(" 1000"));
    m_window->findChild<AmountEdit*>(QStringLiteral("Text1"))->setProgramText(QStringLiteral("10"));
    QBENCHMARK
    {
        field("denga")->setText(QStringLiteral(" 1000"));
        m_window->onProzClick();
    }
    // The boxes outlive this test, so what its repetitions left in the list is emptied here.
    m_boxes.shown.clear();
}

void BenchHandlers::amountCap()
{
    field("denga")->setText(QStringLiteral(" 500"));
    m_window->findChild<AmountEdit*>(QStringLiteral("Text1"))
        ->setProgramText(QStringLiteral("400"));
    QBENCHMARK
    {
        m_window->onText1Change();
    }
}

void BenchHandlers::unchangedTextRepaints_data()
{
    QTest::addColumn<bool>("throughTheGame");
    QTest::newRow("QLabel::setText") << false;
    QTest::newRow("repayment tick") << true;
}

// Not a timing: how often a field repaints when it is rewritten with its own
// text, 100 times, with the event loop turning in between.
void BenchHandlers::unchangedTextRepaints()
{
    QFETCH(bool, throughTheGame);
    const int paints = repaintsOfUnchangedFields(
        *m_window, throughTheGame ? Rewrite::ByRepaymentTick : Rewrite::BySetText);
    qInfo("%s: %d repaints of an unchanged field in 100 writes", QTest::currentDataTag(), paints);
    // A single repaint fails the test.
    QCOMPARE(paints, 0);
}

// Creates the QApplication before the test object, as the widgets need one.
QTEST_MAIN(BenchHandlers)
#include "bench_handlers.moc"
