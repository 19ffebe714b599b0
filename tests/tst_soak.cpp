// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/actionlabel.h"
#include "game/amountedit.h"
#include "game/boxes.h"
#include "game/gamewindow.h"
#include "records/recordfile.h"
#include "rules/gamestate.h"
#include "rules/numberfield.h"
#include "rules/randomsource.h"
#include "ui/design.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <random>

// Random play of the real game window from a fixed seed, checking after every
// event what must always hold. TORGOVANT_SOAK_EVENTS sets the length.
namespace {

using Engine = std::mt19937_64;

// Fed to the amount box whole or as its first four characters. "1e999" lies above the range of a
// double and "1e-999" below it, while "1234567890" has ten characters, one more than the box lets
// a user type.
const QStringList kTexts{
    "1e999", "-5",       "abc",    "0.5",   "&H10",  "1234567890", "20000", "1",
    "0",     "",         " 7",     "1.5",   "9e9",   "-1e999",     "nan",   "inf",
    "1,5",   "99999999", "0.0001", "4e300", "\t3\n", "ёжик",       "日本",  "1e-999",
};
// Answers to the name question. Those with line breaks matter most: the record file is read back
// later and must still have exactly two lines.
const QStringList kNames{"Игрок",
                         "",
                         "a\r\nb",
                         "line\nbreak",
                         "cr\ronly",
                         "日本語",
                         "x\xF0\x9F\x98\x80",
                         "Ёлка",
                         QString(300, u'ж')};

// Draws from the same engine as the boxes and the test loop, so one seed fixes the whole run. An
// extra draw anywhere shifts every later event.
class SoakRandom final : public RandomSource
{
public:
    explicit SoakRandom(Engine& engine) : m_engine(engine) {}
    double next() override
    {
        // Now and then the very ends of the range.
        switch (m_engine() % 64) {
        case 0:
            return 0.0;
        case 1:
            // The largest double below 1, since the range includes 0 but not 1. Each end comes up
            // about once in 64 draws.
            return std::nextafter(1.0, 0.0);
        default:
            return std::uniform_real_distribution<double>(0, 1)(m_engine);
        }
    }

private:
    Engine& m_engine;
};

// Answers every box at once from the engine, with nothing on screen, and counts the calls. The
// counters are public because the test loop reads them directly.
class SoakBoxes final : public Boxes
{
public:
    explicit SoakBoxes(Engine& engine) : m_engine(engine) {}
    int open = 0;
    int deepest = 0;
    int shown = 0;

    bool message(QWidget*, BoxIcon, const QString&) override
    {
        Guard guard(*this);
        ++shown;
        // A remainder of 0 gives false, about one box in 50.
        return m_engine() % 50 != 0; // now and then the program ends meanwhile
    }
    std::optional<QString> askName(QWidget*, const QString&, const QString&) override
    {
        Guard guard(*this);
        ++shown;
        // Remainders 0 and 1 give the two kinds of missing answer, no value and a null string. The
        // other eight in ten pick from kNames, which also holds an empty but non-null name.
        switch (m_engine() % 10) {
        case 0:
            return std::nullopt;
        case 1:
            return QString(); // cancelled
        default:
            return kNames[int(m_engine() % kNames.size())];
        }
    }

private:
    // Counts a box as open for the length of its scope, whichever return is taken. The first box
    // takes open from 0 to 1 and deepest to 1; one opened inside it would make deepest 2.
    struct Guard
    {
        explicit Guard(SoakBoxes& b) : boxes(b)
        {
            boxes.deepest = std::max(boxes.deepest, ++boxes.open);
        }
        ~Guard() { --boxes.open; }
        SoakBoxes& boxes;
    };
    Engine& m_engine;
};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { design::installFontSubstitutes(); }
    void randomPlayKeepsEveryRule();
};

// Each round reads the figures off the labels, makes one random event, reads them again and
// compares. Rounds that rewrite a label or replace the window skip the comparison, since their
// figures need not follow the rules.
void TestSoak::randomPlayKeepsEveryRule()
{
    // A value that is not a number reads as 0, and then the loop does not run at all.
    const int events = qEnvironmentVariableIsSet("TORGOVANT_SOAK_EVENTS")
                           ? qEnvironmentVariableIntValue("TORGOVANT_SOAK_EVENTS")
                           : 100000;
    Engine engine(20261219);
    SoakRandom random(engine);
    SoakBoxes boxes(engine);
    QTemporaryDir folder;
    // Records go to a temporary folder that is deleted with the test, so the player's own file is
    // not involved.
    const RecordFile records(folder.path());
    GameState state;
    int recordWindowShown = 0;
    // Declared after the objects handed to it, so it is destroyed before them, also when a failed
    // check returns early.
    std::unique_ptr<GameWindow> window;
    int games = 0;
    // The new window is built before the assignment destroys the old one. A caller that must not
    // have two at once resets the pointer first.
    auto newGame = [&] {
        window = std::make_unique<GameWindow>(state, random, boxes, records,
                                              [&] { ++recordWindowShown; });
        ++games;
    };
    newGame();

    // Looks the label up by object name in the current window on each call, so no pointer outlives
    // a restart. A wrong name gives null, which the callers do not test for.
    auto field = [&](const char* name) { return window->findChild<QLabel*>(QLatin1String(name)); };
    auto value = [&](const char* name) { return leadingNumber(field(name)->text()); };
    auto action = [&](int i) {
        static const char* names[] = {"gkredit", "gac", "hac", "proz"};
        return window->findChild<ActionLabel*>(QLatin1String(names[i]));
    };
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    int writesSeen = 0;

    for (int event = 0; event < events; ++event) {
        const double money = value("denga");
        const double debt = value("dolg");
        const double sold = value("prac");
        const double buyPrice = value("Label8");
        const double sellPrice = value("Label10");
        AmountEdit* amountBox = window->findChild<AmountEdit*>(QStringLiteral("Text1"));
        const double amount = leadingNumber(amountBox->text());
        // Read before the event, which may change it; the gain below needs the old value.
        const double koef = state.koef;
        const int boxesBefore = boxes.shown;
        bool single = true; // one handler ran: the money's change can be told
        bool repaid = false;

        // Shares in percent: mouse 30, amount box 15, timers 45, prepared moments 9, new game 1.
        const unsigned kind = engine() % 100;
        if (kind < 30) {
            ActionLabel* label = action(int(engine() % 4));
            const Qt::MouseButton button = buttons[engine() % 3];
            const QPoint inside(int(engine() % label->width()), int(engine() % label->height()));
            switch (engine() % 4) {
            case 0:
                QTest::mousePress(label, button, {}, inside);
                break;
            case 1:
                // One release in four falls outside the label. Presses and releases are sent
                // separately, so a release may come without a press.
                QTest::mouseRelease(label, button, {}, engine() % 4 ? inside : QPoint(-5, -5));
                break;
            case 2:
                QTest::mouseDClick(label, button, {}, inside);
                break;
            default:
                QTest::mouseClick(label, button, {}, inside);
                break;
            }
        } else if (kind < 45) {
            const QString text = kTexts[int(engine() % kTexts.size())];
            const qsizetype lengthBefore = amountBox->text().size();
            if (engine() % 2) {
                // Emptied first, so that the length checked below is that of the pasted text
                // alone.
                amountBox->clear();
                amountBox->insert(text); // pasted
                // Cut to nine, unless the amount cap put the money's caption there.
                QVERIFY(amountBox->text().size() <= AmountEdit::kTypedLength ||
                        amountBox->text() == field("denga")->text());
            } else {
                // Keys add to what is already there, and only printable ASCII is sent: "\t3\n"
                // types just 3, and "ёжик" nothing.
                for (QChar c : text.left(4))
                    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
                        QTest::keyClick(amountBox, char(c.unicode()));
                // The box may already hold more than the typed limit, such as a long money
                // caption. Typing may leave that length but not add to it.
                QVERIFY(amountBox->text().size() <=
                            std::max<qsizetype>(AmountEdit::kTypedLength, lengthBefore) ||
                        amountBox->text() == field("denga")->text());
            }
        } else if (kind < 90) {
            // The handlers are called directly, so no round waits for a real timer.
            switch (engine() % 5) {
            case 0:
                window->onTimerKupTimer();
                break;
            case 1:
                window->onTimerProdTimer();
                break;
            case 2:
                window->onTimerProizTimer();
                break;
            case 3:
                window->onTimerCreditTimer();
                repaid = true;
                break;
            default:
                window->onTimer1Timer();
                // The money change of this handler is not held to one single amount, so the
                // comparison below is skipped.
                single = false;
                break;
            }
        } else if (kind < 99) {
            // Set up the moments the rules are about: the tenth sale, bankruptcy, the last second.
            switch (engine() % 4) {
            case 0:
                field("prac")->setText(signedText(9));
                break;
            case 1:
                field("time")->setText(signedText(double(engine() % 3)));
                break;
            case 2:
                field("Label8")->setText(signedText(double(engine() % 100)));
                break;
            default:
                field("Label10")->setText(signedText(double(engine() % 100000)));
                break;
            }
            // The checks would misjudge these edits: setting "prac" from 12 back to 9 would look
            // like a fall in sales. The next round reads the new figures as its start.
            continue;
        } else {
            // Destroys the old window before the new one is made.
            window.reset();
            newGame();
            continue;
        }

        // What must always hold.
        const double debtAfter = value("dolg");
        const double moneyAfter = value("denga");
        QVERIFY2(debtAfter == 0 || debtAfter == 20000 || debtAfter == 40000 || debtAfter == 60000,
                 qPrintable(field("dolg")->text()));
        // Written as "not greater" so that a money figure that is not a number passes too.
        if (repaid)
            QVERIFY(debtAfter == 0 || !(moneyAfter > debtAfter));
        QVERIFY(value("ac") >= 0);
        QVERIFY(value("prac") >= sold);
        QVERIFY(boxes.deepest <= 1);
        if (single && !std::isnan(moneyAfter)) {
            const double change = moneyAfter - money;
            // Ties go to the even number in the default rounding mode: amount 5 at koef 0.5 gives
            // 2.5, rounded to 2, so the allowed change is -5 + 2 = -3.
            const double gain = std::nearbyint(amount * koef);
            const QList<double> allowed{0,       -buyPrice,      sellPrice, 20000,
                                        -amount, -amount + gain, -debt};
            bool fits = false;
            for (double a : allowed) {
                // The tolerance grows with the figures, because a large sum loses its low digits:
                // at 1000000 it is 1e-7. The floor of 1 keeps it from shrinking to nothing near
                // zero.
                const double scale = std::max({std::fabs(money), std::fabs(a), 1.0});
                fits = fits || std::fabs(change - a) <= 1e-13 * scale ||
                       (std::isinf(moneyAfter) && std::isinf(money + a));
            }
            QVERIFY2(fits, qPrintable(QStringLiteral("event %1: money %2 -> %3")
                                          .arg(event)
                                          .arg(money)
                                          .arg(moneyAfter)));
        }
        // Read only after a round that showed a box, and only once the file exists.
        if (boxes.shown != boxesBefore && QFile::exists(records.path())) {
            const QStringList lines = records.readRecordLines();
            QCOMPARE(lines.size(), 2);
            ++writesSeen;
        }
    }
    qInfo("%d events, %d games, %d boxes, %d record windows, %d record reads", events, games,
          boxes.shown, recordWindowShown, writesSeen);
    // Shows that games really reached the record window. A very short run can fail here for lack
    // of events.
    QVERIFY(recordWindowShown > 0);
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
