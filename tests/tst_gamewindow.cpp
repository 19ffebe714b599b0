// SPDX-License-Identifier: GPL-3.0-or-later
#include "actionrows.h"
#include "fakes.h"
#include "game.h"
#include "game/actionlabel.h"
#include "game/amountedit.h"
#include "game/gamewindow.h"
#include "records/recordfile.h"
#include "repaints.h"
#include "rules/gamestate.h"
#include "rules/numberfield.h"
#include "ui/design.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

// Plays the game window through its fields, mouse, keys and timer handlers, and compares texts,
// colours, boxes and the stored record with what the rules give. Most tests build a Game, set
// field texts as the starting state, script random draws or name-box answers, call a handler
// directly and read the results back. Scripting has to come before the call, because boxes open
// and answers are taken inside it. The field texts are themselves the state, so a leading space
// matters: a computed number that is not negative reads " 5", while design and reset texts read
// "0".
Q_DECLARE_METATYPE(BoxIcon)

namespace {

using Shown = FakeBoxes::Shown;

// The winning text appears in two boxes that differ in their icon: Information for the tenth sale,
// Error for the time-out. Tests therefore compare icon and text together.
const QString kWon = QStringLiteral("Вы выиграли!");
const QString kLost = QStringLiteral("Вы проиграли!");
const QString kRecordPrompt = QStringLiteral("Вы набрали рекордное колличество денег!");

// Reads the colour from the palette rather than from painted pixels, so it works on a window that
// was never shown.
QColor textColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// Colour of an action from its press, by mouse or key, until the release; kRest is the colour it
// returns to.
const QColor kPress(0x80, 0x00, 0x80);
const QColor kRest(0x00, 0x00, 0x40);

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot named like a test
// with _data appended fills that test's rows before it runs. Game state does not pass from one
// test to the next, as each builds its own objects.
class TestGameWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opensWithTheDesignTexts();

    void marketTicksDrawOneValueEach_data();
    void marketTicksDrawOneValueEach();
    void repayment_data();
    void repayment();

    void purchase_data();
    void purchase();
    void sale_data();
    void sale();
    void credit_data();
    void credit();
    void investment_data();
    void investment();
    void amountCap_data();
    void amountCap();
    void typingIsLimitedToNineCharacters();
    void keysActAsTheMouseDoes_data();
    void keysActAsTheMouseDoes();
    void editingKeysStayTheAmountBoxs();
    void anyMouseButtonPressesAndReleases_data();
    void anyMouseButtonPressesAndReleases();
    void clickNeedsTheReleaseOnTheLabel();

    void countdownAndTimeOut();
    void tenthSaleWins();
    void tenthSaleInTheLastSecondChecksTheRecordTwice();
    void salesPastTenBetweenTicksWinAtTheTimeOut();
    void bankruptcy_data();
    void bankruptcy();
    void bankruptcyInTheLastSecondShowsTwoBoxes();
    void tenthSaleAndBankruptcyAtOneTick();
    void afterTheEndTheMarketAndActionsGoOn();
    void clockTickWhileItsBoxIsOpenOpensNoSecondBox();
    void recordCheck_data();
    void recordCheck();
    void higherRecordStoredMeanwhileIsKept();
    void failedRecordWriteSaysSoAndOpensNoWindow();
    void aRecordStoredElsewhereSaysWhere();
    void aRecordThatCannotBeReadAsksNoName();
    void programEndingWhileABoxIsOpenSavesNothing();
    void windowGoneInsideAClockBoxGoesNoFurther_data();
    void windowGoneInsideAClockBoxGoesNoFurther();

    void oneGameEndToEnd();
    void realTimersDriveTheMarketAndTheRepayment();
    void unchangedFieldIsNotRepainted();
};

// Runs once before the first test, so the substitutes are in place before any window is built.
void TestGameWindow::initTestCase()
{
    design::installFontSubstitutes();
}

// Reads the fields straight after construction. No event loop has run by then, so no timer can
// have changed a text, although the timers are already active.
void TestGameWindow::opensWithTheDesignTexts()
{
    Game game;
    const QList<std::pair<const char*, const char*>> expected{
        {"denga", "0"},
        {"dolg", "0"},
        {"ac", "0"},
        {"prac", "0"},
        {"Label10", "0"},
        {"time", "165"},
        {"Label8", "1000000"},
        {"Label9", "20000"},
        {"Label1", "Деньги"},
        {"Label2", "Долг"},
        {"Label5", "Акции"},
        {"Label6", "Продано"},
        {"gkredit", "Взять кредит"},
        {"gac", "Купить пакет акций"},
        {"hac", "Продать пакет акций"},
        {"proz", "Вложить деньги в производство"},
    };
    for (const auto& [name, text] : expected)
        QCOMPARE(game.text(name), QString::fromUtf8(text));
    QVERIFY(game.amount()->text().isEmpty());
    // Asks the window for its focus widget, not the application: the window is not shown here, so
    // it has no keyboard focus to report.
    QCOMPARE(game.window.focusWidget(), game.amount());
    QCOMPARE(game.window.windowTitle(), QStringLiteral("Torgovant"));

    const QList<std::pair<const char*, int>> timers{{"Timer1", 1000},
                                                    {"TimerProiz", 300},
                                                    {"TimerKup", 300},
                                                    {"TimerProd", 300},
                                                    {"TimerCredit", 1}};
    // The timers are looked up by object name and must be children of the window, so that they go
    // when it goes.
    for (const auto& [name, interval] : timers) {
        QTimer* timer = game.timer(name);
        QVERIFY2(timer, name);
        QCOMPARE(timer->interval(), interval);
        QCOMPARE(timer->parent(), &game.window);
    }
    for (const char* running : {"Timer1", "TimerProiz", "TimerKup", "TimerProd"})
        QVERIFY2(game.timer(running)->isActive(), running);
}

// A price is r times 5 (buying) or 3 (selling), times 100000, with the fraction cut off; the
// production factor is r times 5, cut the same way. So 0.25 buys at 125000, and 0.6 gives factor
// 3.
void TestGameWindow::marketTicksDrawOneValueEach_data()
{
    QTest::addColumn<QString>("timer");
    QTest::addColumn<double>("r");
    QTest::addColumn<QString>("shown"); // the field's text, or koef for TimerProiz
    // The largest double below 1, the top of a range that excludes 1 itself. It shows that the
    // highest price is 499999 and not 500000, and the highest factor 4 and not 5.
    const double belowOne = std::nextafter(1.0, 0.0);

    QTest::newRow("buy at 0") << "TimerKup" << 0.0 << " 0";
    QTest::newRow("buy at a quarter") << "TimerKup" << 0.25 << " 125000";
    QTest::newRow("buy just below 1") << "TimerKup" << belowOne << " 499999";
    // r x 5 x 100000 and r x 500000 differ here: the order of the products counts.
    QTest::newRow("buy, r x 5 first") << "TimerKup" << 0.14089 << " 70444";
    QTest::newRow("sell at 0") << "TimerProd" << 0.0 << " 0";
    QTest::newRow("sell just below 1") << "TimerProd" << belowOne << " 299999";
    // The exact product lies a hair below 206324. Multiplying by 3 first rounds it up to 206324
    // before the fraction is cut; a result left below would show 206323.
    QTest::newRow("sell, r x 3 first") << "TimerProd" << 0.6877466666666666 << " 206324";
    // The factor rows have no leading space because the test formats koef with QString::number,
    // not with the fields' own number format.
    QTest::newRow("factor at 0") << "TimerProiz" << 0.0 << "0";
    QTest::newRow("factor 3") << "TimerProiz" << 0.6 << "3";
    QTest::newRow("factor just below 1") << "TimerProiz" << belowOne << "4";
}

void TestGameWindow::marketTicksDrawOneValueEach()
{
    QFETCH(QString, timer);
    QFETCH(double, r);
    QFETCH(QString, shown);
    Game game;
    // No factor row expects 2, so a handler that leaves koef alone fails the comparison.
    game.state.koef = 2;
    // The spare values give a second draw something to take, so an extra draw shows up in the
    // count below and not as an exhausted script.
    game.random.values = {r, 0.9, 0.9};

    if (timer == "TimerKup")
        game.window.onTimerKupTimer();
    else if (timer == "TimerProd")
        game.window.onTimerProdTimer();
    else
        game.window.onTimerProizTimer();

    // One draw for each tick keeps a scripted sequence in step: a handler that drew twice would
    // shift the values meant for later ticks.
    QCOMPARE(game.random.drawn, 1);
    if (timer == "TimerKup")
        QCOMPARE(game.text("Label8"), shown);
    else if (timer == "TimerProd")
        QCOMPARE(game.text("Label10"), shown);
    else
        QCOMPARE(QString::number(game.state.koef), shown);
}

// Repayment happens when the money is strictly above the debt, and then pays the debt in full.
// Equal amounts change nothing, and a debt above the money is not paid in part.
void TestGameWindow::repayment_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("debt");
    QTest::addColumn<QString>("moneyAfter");
    QTest::addColumn<QString>("debtAfter");
    QTest::newRow("money equals debt") << " 20000"
                                       << " 20000"
                                       << " 20000"
                                       << " 20000";
    // 20001 - 20000 leaves a computed " 1", while the debt is reset to a plain "0" without the
    // sign's space.
    QTest::newRow("one more than the debt") << " 20001"
                                            << " 20000"
                                            << " 1"
                                            << "0";
    QTest::newRow("nothing") << " 0"
                             << "0"
                             << " 0"
                             << "0";
    // The money must stay "0" here. Had the handler written a computed zero, it would read " 0".
    QTest::newRow("design texts") << "0"
                                  << "0"
                                  << "0"
                                  << "0";
    // Here 5 is above 0, so the repayment branch may well run: 5 - 0 writes the same " 5" back.
    // The visible result is no change.
    QTest::newRow("no debt") << " 5"
                             << "0"
                             << " 5"
                             << "0";
    QTest::newRow("debt above money") << " 10"
                                      << " 60000"
                                      << " 10"
                                      << " 60000";
    QTest::newRow("after a gain") << " 60000"
                                  << " 20000"
                                  << " 40000"
                                  << "0";
}

void TestGameWindow::repayment()
{
    QFETCH(QString, money);
    QFETCH(QString, debt);
    QFETCH(QString, moneyAfter);
    QFETCH(QString, debtAfter);
    Game game;
    game.set("denga", money);
    game.set("dolg", debt);
    game.window.onTimerCreditTimer();
    QCOMPARE(game.text("denga"), moneyAfter);
    QCOMPARE(game.text("dolg"), debtAfter);
    // Repayment takes no random number, so however often its timer fires it cannot disturb the
    // sequence of prices.
    QCOMPARE(game.random.drawn, 0);
}

void TestGameWindow::purchase_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("moneyAfter");
    QTest::addColumn<QString>("sharesAfter");
    for (const PurchaseCase& c : kPurchaseCases)
        QTest::newRow(c.name) << c.price << c.money << c.moneyAfter << c.sharesAfter;
}

// Sends a press with no release: the purchase must be complete at that point, and the label must
// still show the press colour. No outcome in the table opens a box.
void TestGameWindow::purchase()
{
    QFETCH(QString, price);
    QFETCH(QString, money);
    QFETCH(QString, moneyAfter);
    QFETCH(QString, sharesAfter);
    Game game;
    game.set("Label8", price);
    game.set("denga", money);
    QTest::mousePress(game.action("gac"), Qt::LeftButton);
    QCOMPARE(game.text("denga"), moneyAfter);
    QCOMPARE(game.text("ac"), sharesAfter);
    QCOMPARE(textColour(game.action("gac")), kPress);
    QVERIFY(game.boxes.shown.isEmpty());
}

void TestGameWindow::sale_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("shares");
    QTest::addColumn<QString>("sold");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("debt");
    // The three results travel as one list, in the order the test reads them back: shares, sold,
    // money.
    QTest::addColumn<QStringList>("after"); // ac, prac, denga
    for (const SaleCase& c : kSaleCases)
        QTest::newRow(c.name) << c.price << c.shares << c.sold << c.money << c.debt
                              << QStringList{c.sharesAfter, c.soldAfter, c.moneyAfter};
}

// Like a purchase, a sale acts on the press, so no release is sent. The debt is set as part of the
// starting state, but the comparison covers shares, sold count and money.
void TestGameWindow::sale()
{
    QFETCH(QString, price);
    QFETCH(QString, shares);
    QFETCH(QString, sold);
    QFETCH(QString, money);
    QFETCH(QString, debt);
    QFETCH(QStringList, after);
    Game game;
    game.set("Label10", price);
    game.set("ac", shares);
    game.set("prac", sold);
    game.set("denga", money);
    game.set("dolg", debt);
    QTest::mousePress(game.action("hac"), Qt::LeftButton);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE((QStringList{game.text("ac"), game.text("prac"), game.text("denga")}), after);
    QCOMPARE(textColour(game.action("hac")), kPress);
    QVERIFY(game.boxes.shown.isEmpty());
}

void TestGameWindow::credit_data()
{
    QTest::addColumn<QString>("debt");
    QTest::addColumn<QString>("shares");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("debtAfter");
    QTest::addColumn<QString>("moneyAfter");
    QTest::addColumn<bool>("refused");
    for (const CreditCase& c : kCreditCases)
        QTest::newRow(c.name) << c.debt << c.shares << c.money << c.debtAfter << c.moneyAfter
                              << c.refused;
}

// Uses a whole click, since a credit acts on the release and not on the press. A refusal must show
// exactly one Error box telling the player to sell shares; a granted credit shows none.
void TestGameWindow::credit()
{
    QFETCH(QString, debt);
    QFETCH(QString, shares);
    QFETCH(QString, money);
    QFETCH(QString, debtAfter);
    QFETCH(QString, moneyAfter);
    QFETCH(bool, refused);
    Game game;
    game.set("dolg", debt);
    game.set("ac", shares);
    game.set("denga", money);
    QTest::mouseClick(game.action("gkredit"), Qt::LeftButton);
    QCOMPARE(game.text("dolg"), debtAfter);
    QCOMPARE(game.text("denga"), moneyAfter);
    const QList<Shown> expected =
        refused ? QList<Shown>{{BoxIcon::Error, QStringLiteral("Продайте акции")}} : QList<Shown>{};
    QCOMPARE(game.boxes.shown, expected);
}

void TestGameWindow::investment_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("koef");
    QTest::addColumn<QString>("moneyAfter");
    QTest::addColumn<double>("pribyl"); // -1: untouched
    QTest::addColumn<QString>("box");   // empty: none; else "W:" or "E:" and the text

    // The two spaces in the box text are intended: one belongs to the sentence, the other is the
    // sign place of the number " 300".
    QTest::newRow("factor 3") << " 100"
                              << "100" << 3 << " 300" << 300.0
                              << "W:Вы получили  300 за производство!";
    QTest::newRow("factor 1 returns")
        << " 100"
        << "40" << 1 << " 100" << 40.0 << "W:Вы получили  40 за производство!";
    QTest::newRow("factor 0 loses")
        << " 100"
        << "100" << 0 << " 0" << 0.0 << "E:Вы прогорели на производстве!";
    // 0.5 rounds to the even 0, so the player loses the stake although the factor is not 0: 100 -
    // 0.5 + 0 = 99.5.
    QTest::newRow("half rounds to even 0")
        << " 100"
        << "0.5" << 1 << " 99.5" << 0.0 << "E:Вы прогорели на производстве!";
    QTest::newRow("4.5 rounds to 4")
        << " 100"
        << "1.5" << 3 << " 102.5" << 4.0 << "W:Вы получили  4 за производство!";
    // Rounding halves upward would give 3 and 100.5; halves to even give 2, hence 100 - 2.5 + 2 =
    // 99.5.
    QTest::newRow("2.5 rounds to 2")
        << " 100"
        << "2.5" << 1 << " 99.5" << 2.0 << "W:Вы получили  2 за производство!";
    // From here to the hex row the amount is not a positive number, and the investment is ignored:
    // money and pribyl stay as they were and no box opens.
    QTest::newRow("empty") << " 100"
                           << "" << 3 << " 100" << -1.0 << "";
    QTest::newRow("letters") << " 100"
                             << "abc" << 3 << " 100" << -1.0 << "";
    QTest::newRow("zero") << " 100"
                          << "0" << 3 << " 100" << -1.0 << "";
    QTest::newRow("negative") << " 100"
                              << "-5" << 3 << " 100" << -1.0 << "";
    // Read as hexadecimal, the amount would be 16, which 100 could pay for. The unchanged money
    // shows that it is not taken as a number.
    QTest::newRow("hex is not read") << " 100"
                                     << "&H10" << 3 << " 100" << -1.0 << "";
    // Gains beyond 32 bits are paid in full, never wrapped or lost.
    QTest::newRow("2^31 - 0.5") << " 2147483647.5"
                                << " 2147483647.5" << 1 << " 2147483648" << 2147483648.0
                                << "W:Вы получили  2147483648 за производство!";
    QTest::newRow("2^31") << " 2147483648"
                          << " 2147483648" << 1 << " 2147483648" << 2147483648.0
                          << "W:Вы получили  2147483648 за производство!";
    // 1E+300 - 1E+300 + 4E+300: the stake uses up the money exactly, so what remains is the gain
    // alone, written with an exponent.
    QTest::newRow("near 1e300") << " 1E+300"
                                << " 1E+300" << 4 << " 4E+300" << 4e300
                                << "W:Вы получили  4E+300 за производство!";
}

void TestGameWindow::investment()
{
    QFETCH(QString, money);
    QFETCH(QString, amount);
    QFETCH(int, koef);
    QFETCH(QString, moneyAfter);
    QFETCH(double, pribyl);
    QFETCH(QString, box);
    Game game;
    game.state.koef = qint16(koef);
    // Marks pribyl as untouched. A gain in the table is never negative, so -1 can remain only if
    // the handler did not write the field.
    game.state.pribyl = -1;
    game.set("denga", money);
    // Puts the amount in as program text, since some rows are longer than the nine characters that
    // typing allows. The comparison after it confirms that the box holds the row's text unaltered
    // before the click.
    game.amount()->setProgramText(amount);
    QCOMPARE(game.amount()->text(), amount);

    QTest::mouseClick(game.action("proz"), Qt::LeftButton);
    QCOMPARE(game.text("denga"), moneyAfter);
    QCOMPARE(game.state.pribyl, pribyl);
    QList<Shown> expected;
    // The first letter selects the icon, and mid(2) drops it together with the colon.
    if (!box.isEmpty())
        expected.append({box.startsWith('W') ? BoxIcon::Warning : BoxIcon::Error, box.mid(2)});
    QCOMPARE(game.boxes.shown, expected);
    // Investing leaves the amount in the box, so the player can invest the same sum again.
    QCOMPARE(game.amount()->text(), amount);
}

// An amount that reads as a number above the money is replaced by the money field's text, copied
// as it stands, leading space included. Text that is no number, and negative numbers, are left
// alone.
void TestGameWindow::amountCap_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("atOnce"); // pasted whole rather than typed key by key
    // 6 and 60 are within 500 and stay; the last 0 makes 600, which becomes " 500".
    QTest::newRow("6, 0, 0 against 500") << " 500"
                                         << "600"
                                         << " 500" << false;
    QTest::newRow("within the money") << " 500"
                                      << "499"
                                      << "499" << false;
    // The money text has no leading space here, and neither has the replacement.
    QTest::newRow("design money") << "0"
                                  << "5"
                                  << "0" << false;
    QTest::newRow("letters stay") << " 5"
                                  << "abc"
                                  << "abc" << false;
    QTest::newRow("negative stays") << " 5"
                                    << "-50"
                                    << "-50" << false;
    // Too large for a double, yet it must count as above the money. It goes in whole, because key
    // by key the cap would already act at "1e9" and the rest would be typed after " 7".
    QTest::newRow("beyond a double") << " 7"
                                     << "1e999"
                                     << " 7" << true;
    // Eight nines are still below the money; the ninth goes above it. The replacement has ten
    // characters with its space and must not be cut to the nine allowed for typing.
    QTest::newRow("caption longer than nine") << " 123456789"
                                              << "999999999"
                                              << " 123456789" << false;
}

// insert() delivers the text as a single change, whereas keyClicks lets the cap act after each
// character.
void TestGameWindow::amountCap()
{
    QFETCH(QString, money);
    QFETCH(QString, typed);
    QFETCH(QString, amount);
    QFETCH(bool, atOnce);
    Game game;
    game.set("denga", money);
    if (atOnce)
        game.amount()->insert(typed);
    else
        QTest::keyClicks(game.amount(), typed);
    QCOMPARE(game.amount()->text(), amount);
}

// The limit of nine applies to what the player types or pastes, not to text set by the program.
// Letters are used at first because the money is still 0, and digits would be replaced by the cap.
void TestGameWindow::typingIsLimitedToNineCharacters()
{
    Game game;
    AmountEdit* edit = game.amount();
    QTest::keyClicks(edit, QStringLiteral("abcdefghij"));
    QCOMPARE(edit->text(), QStringLiteral("abcdefghi"));

    edit->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789AB"));
    // A platform may refuse the clipboard to a program without an active window. The paste is then
    // left unchecked instead of failing for a reason outside the box.
    if (QGuiApplication::clipboard()->text() == QStringLiteral("0123456789AB")) {
        QTest::keyClicks(edit, QStringLiteral("x"));
        edit->paste();
        // The x keeps the text from being a number, so the cap stays out of it. One character is
        // taken, leaving room for eight of the twelve pasted.
        QCOMPARE(edit->text(), QStringLiteral("x01234567"));
    }

    // The program's own longer text is kept whole, and typing cannot lengthen it.
    game.set("denga", " 999999999");
    edit->setProgramText(QStringLiteral(" 123456789"));
    QCOMPARE(edit->text(), QStringLiteral(" 123456789"));
    // Places the cursor at the end, so the next key would lengthen the text if the limit let it,
    // and Backspace removes the last digit.
    edit->setCursorPosition(int(edit->text().size()));
    QTest::keyClicks(edit, QStringLiteral("5"));
    QCOMPARE(edit->text(), QStringLiteral(" 123456789"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral(" 12345678"));
}

// Each row names an action's key, the field to watch and its text before and after the release.
// Purchase and sale change their field on the press; credit and investment wait for the release.
void TestGameWindow::keysActAsTheMouseDoes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("field");   // the field the action changes
    QTest::addColumn<QString>("pressed"); // its text after the key's press
    QTest::addColumn<QString>("released");
    // clang-format off
    QTest::newRow("F2: credit on the release")         << int(Qt::Key_F2) << 0 << "gkredit" << "dolg" << "0" << " 20000";
    QTest::newRow("F3: purchase on the press")         << int(Qt::Key_F3) << 0 << "gac" << "ac" << " 1" << " 1";
    QTest::newRow("F4: sale on the press")             << int(Qt::Key_F4) << 0 << "hac" << "prac" << " 1" << " 1";
    QTest::newRow("Return: investment on the release") << int(Qt::Key_Return) << 0 << "proz" << "denga" << "0" << " 300";
    // Qt reports keypad Enter with KeypadModifier set. That modifier must not count as a chord,
    // unlike Ctrl or Alt, which leave the key to the amount box.
    QTest::newRow("keypad Enter: investment on the release")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "proz" << "denga" << "0" << " 300";
    // clang-format on
}

// Typed into the amount box, which keeps the focus: the press colour shows
// while the key is down, and a held key's repeats do nothing more.
void TestGameWindow::keysActAsTheMouseDoes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);
    QFETCH(QString, field);
    QFETCH(QString, pressed);
    QFETCH(QString, released);
    Game game;
    // With 100 invested at factor 3 the money goes to 100 - 100 + 300 = 300, the text the
    // investment rows expect after the release.
    game.state.koef = 3;
    // Enough money and shares for a second purchase or sale, which a repeat must not make.
    game.set("denga", action == "gkredit" ? "0" : " 1000");
    game.set("Label8", " 100");
    game.set("Label10", " 7");
    // A sale needs shares, while a credit would be refused if any were held, so shares are given
    // in the sale row alone.
    game.set("ac", action == "hac" ? " 5" : "0");
    if (action == "proz") {
        game.set("denga", "0");
        game.set("denga", " 100");
        game.amount()->setText(QStringLiteral("100"));
    }
    game.boxes.names.clear();
    AmountEdit* edit = game.amount();
    // Kept to prove at the end that none of the action keys altered the text being typed.
    const QString typed = edit->text();
    const auto mods = Qt::KeyboardModifiers(modifiers);

    QTest::keyPress(edit, Qt::Key(key), mods);
    // An investment waits for the release, so its press must leave the money at " 100".
    QCOMPARE(game.text(qPrintable(field)), action == "proz" ? QStringLiteral(" 100") : pressed);
    QCOMPARE(textColour(game.action(qPrintable(action))), kPress);
    // A held key can arrive as release and press pairs flagged as auto-repeat, the last
    // constructor argument. The flagged release comes first, as it would trigger a credit or
    // investment if taken for a real one.
    for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
        QKeyEvent repeat(type, key, mods, QString(), true);
        QApplication::sendEvent(edit, &repeat);
    }
    QCOMPARE(game.text(qPrintable(field)), action == "proz" ? QStringLiteral(" 100") : pressed);
    QCOMPARE(textColour(game.action(qPrintable(action))), kPress);
    QVERIFY(game.boxes.shown.isEmpty());

    QTest::keyRelease(edit, Qt::Key(key), mods);
    QCOMPARE(game.text(qPrintable(field)), released);
    QCOMPARE(textColour(game.action(qPrintable(action))), kRest);
    // The investment is the one action here that reports its result in a box; the others are
    // granted silently.
    QCOMPARE(game.boxes.shown.size(), action == "proz" ? 1 : 0);
    // The box's own Return comes up in the box: a release without its press acts no more.
    QTest::keyRelease(edit, Qt::Key(key), mods);
    QCOMPARE(game.boxes.shown.size(), action == "proz" ? 1 : 0);
    QCOMPARE(game.text(qPrintable(field)), released);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(edit->hasFocus(), QApplication::focusWidget() == edit);

    // Held while the window loses the keyboard: the colour rests, nothing acts.
    game.window.show();
    game.window.activateWindow();
    // The window must really be active first, since otherwise opening another one would take no
    // keyboard from it and the loss would not be tested.
    QVERIFY(QTest::qWaitForWindowActive(&game.window));
    QTest::keyPress(edit, Qt::Key(key), mods);
    QCOMPARE(textColour(game.action(qPrintable(action))), kPress);
    // Read after the press, because F3 and F4 have already acted by then. What must not change
    // anything is the release that follows the loss of the keyboard.
    const QString held = game.text(qPrintable(field));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(textColour(game.action(qPrintable(action))), kRest);
    QTest::keyRelease(edit, Qt::Key(key), mods);
    QCOMPARE(game.text(qPrintable(field)), held);
    // A label that accepted focus could take the keyboard from the amount box, through which the
    // action keys arrive.
    for (QLabel* label : game.window.findChildren<QLabel*>())
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

void TestGameWindow::editingKeysStayTheAmountBoxs()
{
    Game game;
    // Keeps the money above every amount typed below, so the cap does not interfere with the
    // editing.
    game.set("denga", " 999999999");
    AmountEdit* edit = game.amount();
    // The text goes 12345, then 2345 after Home and Delete, 234 after End and Backspace, and 2394
    // after Left and 9. Select all and copy change nothing, and the redo takes back the undo.
    QTest::keyClicks(edit, QStringLiteral("12345"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("2394"));
    // The actions' keys with a chord are the box's too: nothing acts.
    QTest::keyClick(edit, Qt::Key_F3, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(game.text("ac"), QStringLiteral("0"));
    QCOMPARE(game.text("denga"), QStringLiteral(" 999999999"));
    QCOMPARE(game.text("dolg"), QStringLiteral("0"));
    QVERIFY(game.boxes.shown.isEmpty());
    // The cap and the nine characters hold as before.
    QTest::keyClick(edit, Qt::Key_End);
    // Four characters are there already, so 67890 fits and the final 12 is dropped. The result is
    // below the money, so the cap leaves it.
    QTest::keyClicks(edit, QStringLiteral("6789012"));
    QCOMPARE(edit->text(), QStringLiteral("239467890"));
}

void TestGameWindow::anyMouseButtonPressesAndReleases_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Runs the same purchases and sale with each button. The price of 10 and the money of 100 leave
// enough for the second purchase that the double-click makes.
void TestGameWindow::anyMouseButtonPressesAndReleases()
{
    QFETCH(Qt::MouseButton, button);
    Game game;
    game.set("Label8", " 10");
    game.set("Label10", " 30");
    game.set("denga", " 100");

    // The press buys and colours the label; the release restores the colour without buying again,
    // so the shares stay at 1 and the money at 100 - 10 = 90.
    QTest::mousePress(game.action("gac"), button);
    QCOMPARE(textColour(game.action("gac")), kPress);
    QTest::mouseRelease(game.action("gac"), button);
    QCOMPARE(textColour(game.action("gac")), kRest);
    QCOMPARE(game.text("ac"), QStringLiteral(" 1"));
    QCOMPARE(game.text("denga"), QStringLiteral(" 90"));

    // Qt delivers the second press of a quick double press as a double-click:
    // it buys like any other press.
    QTest::mouseDClick(game.action("gac"), button);
    QTest::mouseRelease(game.action("gac"), button);
    QCOMPARE(game.text("ac"), QStringLiteral(" 2"));

    QTest::mouseClick(game.action("hac"), button);
    QCOMPARE(game.text("ac"), QStringLiteral(" 1"));
    QCOMPARE(game.text("prac"), QStringLiteral(" 1"));

    // These two act on the release. One share is still held, so the credit is refused with a box;
    // the amount is empty, so the investment does nothing. That explains the single box expected
    // at the end.
    for (const char* name : {"gkredit", "proz"}) {
        QTest::mousePress(game.action(name), button);
        QCOMPARE(textColour(game.action(name)), kPress);
        QTest::mouseRelease(game.action(name), button);
        QCOMPARE(textColour(game.action(name)), kRest);
    }
    QCOMPARE(game.boxes.shown, (QList<Shown>{{BoxIcon::Error, QStringLiteral("Продайте акции")}}));
}

// Separates the release from the click. A release outside the label still sends mouseUp and
// restores the colour, but sends no clicked, so no credit is taken.
void TestGameWindow::clickNeedsTheReleaseOnTheLabel()
{
    Game game;
    ActionLabel* credit = game.action("gkredit");
    QSignalSpy downs(credit, &ActionLabel::mouseDown);
    QSignalSpy ups(credit, &ActionLabel::mouseUp);
    QSignalSpy clicks(credit, &ActionLabel::clicked);

    QTest::mousePress(credit, Qt::LeftButton);
    // 20 pixels beyond the right edge, so the release lies outside the label although the press
    // was on it.
    QTest::mouseRelease(credit, Qt::LeftButton, {}, QPoint(credit->width() + 20, 5));
    QCOMPARE(downs.count(), 1);
    QCOMPARE(ups.count(), 1);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(game.text("dolg"), QStringLiteral("0"));
    QCOMPARE(textColour(credit), kRest);

    QTest::mouseClick(credit, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(game.text("dolg"), QStringLiteral(" 20000"));
}

// The design text 165 takes 165 ticks to reach " 0", and the game is still running then. It is the
// next tick, finding 0, that ends it.
void TestGameWindow::countdownAndTimeOut()
{
    Game game;
    game.window.onTimer1Timer();
    QCOMPARE(game.text("time"), QStringLiteral(" 164"));
    // Starts at 2 because the first tick has already been made above.
    for (int tick = 2; tick <= 165; ++tick)
        game.window.onTimer1Timer();
    QCOMPARE(game.text("time"), QStringLiteral(" 0"));
    QVERIFY(game.boxes.shown.isEmpty());
    QVERIFY(game.clockRunning());

    game.window.onTimer1Timer(); // the 166th
    // The end writes a plain "0" where counting down wrote " 0", so the text tells the two states
    // apart.
    QCOMPARE(game.text("time"), QStringLiteral("0"));
    QCOMPARE(game.boxes.shown, (QList<Shown>{{BoxIcon::Error, kLost}}));
    QVERIFY(!game.clockRunning());
    // The time-out stops the clock alone; prices and the production factor keep changing.
    for (const char* other : {"TimerProiz", "TimerKup", "TimerProd"})
        QVERIFY2(game.timer(other)->isActive(), other);
    QVERIFY(game.boxes.asked.isEmpty());
}

// A tick that finds exactly ten sales shows the winning box, stops the clock and checks the
// record. With no record stored, 5000 beats 0 and the name is asked for.
void TestGameWindow::tenthSaleWins()
{
    Game game;
    game.set("prac", " 10");
    game.set("denga", " 5000");
    // The answer for the name box, which opens inside the tick and so has to be ready beforehand.
    game.boxes.names = {QStringLiteral("Ирина")};
    game.window.onTimer1Timer();

    QCOMPARE(game.boxes.shown, (QList<Shown>{{BoxIcon::Information, kWon}}));
    QVERIFY(!game.clockRunning());
    // The winning tick still counts down, from 165 to 164, after its box has closed.
    QCOMPARE(game.text("time"), QStringLiteral(" 164"));
    QCOMPARE(game.boxes.asked.size(), 1);
    QCOMPARE(game.boxes.asked[0].prompt, kRecordPrompt);
    QCOMPARE(game.boxes.asked[0].title, QStringLiteral("Введите имя"));
    // The record keeps the money as the field shows it, with its leading space.
    QCOMPARE(game.record(), (QStringList{"Ирина", " 5000"}));
    QCOMPARE(game.recordWindowShown, 1);

    // Stopped: block A does not fire again, even with the tenth sale still shown.
    game.window.onTimer1Timer();
    QCOMPARE(game.boxes.shown.size(), 1);
}

// With ten sales and no time left, one tick goes through both endings: first the tenth-sale box,
// then the time-out box with the same text. Each is followed by a record check, and the first
// check stores 5000, which the second compares with the same 5000.
void TestGameWindow::tenthSaleInTheLastSecondChecksTheRecordTwice()
{
    Game game;
    game.storeRecord(QStringLiteral("Old"), QStringLiteral(" 100"));
    game.set("time", " 0");
    game.set("prac", " 10");
    game.set("denga", " 5000");
    game.boxes.names = {QStringLiteral("Vera")};
    game.window.onTimer1Timer();

    QCOMPARE(game.boxes.shown,
             (QList<Shown>{{BoxIcon::Information, kWon}, {BoxIcon::Error, kWon}}));
    QCOMPARE(game.boxes.asked.size(), 1); // the second check finds the money equal
    QCOMPARE(game.record(), (QStringList{"Vera", " 5000"}));
    QCOMPARE(game.recordWindowShown, 1);
    QCOMPARE(game.text("time"), QStringLiteral("0"));
}

// The check during the game looks for exactly ten sales, so a count that jumps from below ten to
// 11 between ticks passes it by. The time-out accepts more than ten and gives the win there.
void TestGameWindow::salesPastTenBetweenTicksWinAtTheTimeOut()
{
    Game game;
    game.set("prac", " 11");
    game.set("denga", " 10");
    game.window.onTimer1Timer();
    QVERIFY(game.boxes.shown.isEmpty());
    QVERIFY(game.clockRunning());

    game.set("time", " 0");
    game.window.onTimer1Timer();
    QCOMPARE(game.boxes.shown, (QList<Shown>{{BoxIcon::Error, kWon}}));
    QVERIFY(!game.clockRunning());
    QCOMPARE(game.boxes.asked.size(), 1);
    QCOMPARE(game.record(), (QStringList{"", " 10"})); // cancelled: an empty name
}

// The game is lost early when no shares are held, the money is 0 or less and the debt has reached
// 60000. The last three rows each break one of these conditions.
void TestGameWindow::bankruptcy_data()
{
    QTest::addColumn<QString>("shares");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("debt");
    QTest::addColumn<bool>("lost");
    QTest::newRow("exactly 60000, no money") << " 0"
                                             << " 0"
                                             << " 60000" << true;
    QTest::newRow("negative money") << " 0"
                                    << "-5"
                                    << " 60000" << true;
    QTest::newRow("debt below 60000") << " 0"
                                      << " 0"
                                      << " 40000" << false;
    QTest::newRow("shares held") << " 1"
                                 << " 0"
                                 << " 60000" << false;
    QTest::newRow("some money") << " 0"
                                << " 1"
                                << " 60000" << false;
}

void TestGameWindow::bankruptcy()
{
    QFETCH(QString, shares);
    QFETCH(QString, money);
    QFETCH(QString, debt);
    QFETCH(bool, lost);
    Game game;
    game.set("ac", shares);
    game.set("denga", money);
    game.set("dolg", debt);
    game.window.onTimer1Timer();
    const QList<Shown> expected = lost ? QList<Shown>{{BoxIcon::Error, kLost}} : QList<Shown>{};
    QCOMPARE(game.boxes.shown, expected);
    // A bankruptcy stops the clock, yet the tick that found it still counts down to 164, just as
    // the winning tick does.
    QCOMPARE(game.clockRunning(), !lost);
    QCOMPARE(game.text("time"), QStringLiteral(" 164"));
}

// Bankruptcy and time-out are separate steps of one tick, and the first does not cut the second
// short. Shares and money are at their design "0", so setting the debt is enough.
void TestGameWindow::bankruptcyInTheLastSecondShowsTwoBoxes()
{
    Game game;
    game.set("time", " 0");
    game.set("dolg", " 60000");
    game.window.onTimer1Timer();
    QCOMPARE(game.boxes.shown, (QList<Shown>{{BoxIcon::Error, kLost}, {BoxIcon::Error, kLost}}));
    QVERIFY(!game.clockRunning());
}

// Fixes the order of the steps within a tick: the tenth sale is looked at before the bankruptcy,
// and a win does not prevent the loss from being shown as well.
void TestGameWindow::tenthSaleAndBankruptcyAtOneTick()
{
    Game game;
    game.set("prac", " 10");
    game.set("dolg", " 60000");
    game.window.onTimer1Timer();
    QCOMPARE(game.boxes.shown,
             (QList<Shown>{{BoxIcon::Information, kWon}, {BoxIcon::Error, kLost}}));
    QVERIFY(game.boxes.asked.isEmpty()); // no money, no record
}

// The end of the game stops the countdown only. Prices still move, and credit, sale and repayment
// still work, without opening further boxes.
void TestGameWindow::afterTheEndTheMarketAndActionsGoOn()
{
    Game game;
    game.set("prac", " 10");
    game.window.onTimer1Timer();
    QVERIFY(!game.clockRunning());
    const qsizetype boxes = game.boxes.shown.size();

    // 0.5 x 5 x 100000 = 250000 to buy and 0.5 x 3 x 100000 = 150000 to sell.
    game.random.values = {0.5, 0.5};
    game.window.onTimerKupTimer();
    game.window.onTimerProdTimer();
    QCOMPARE(game.text("Label8"), QStringLiteral(" 250000"));
    QCOMPARE(game.text("Label10"), QStringLiteral(" 150000"));

    QTest::mouseClick(game.action("gkredit"), Qt::LeftButton);
    QCOMPARE(game.text("dolg"), QStringLiteral(" 20000"));
    game.set("ac", " 1");
    QTest::mousePress(game.action("hac"), Qt::LeftButton);
    QCOMPARE(game.text("prac"), QStringLiteral(" 11"));
    // The credit gave 20000 and the sale added 150000; the repayment takes 20000 of the 170000 and
    // leaves 150000.
    game.window.onTimerCreditTimer();
    QCOMPARE(game.text("dolg"), QStringLiteral("0"));
    QCOMPARE(game.text("denga"), QStringLiteral(" 150000"));
    QCOMPARE(game.text("time"), QStringLiteral(" 164"));
    QCOMPARE(game.boxes.shown.size(), boxes);
}

void TestGameWindow::clockTickWhileItsBoxIsOpenOpensNoSecondBox()
{
    // Qt delivers timers while a modal box runs its own loop: a clock tick due
    // then must not stack a second box of the clock on the first.
    Game game;
    game.set("dolg", " 60000");
    game.set("denga", " 0");
    int ticksWhileOpen = 0;
    // Runs while a box is open, in place of the timers that Qt would deliver then. If the inner
    // clock tick opened a box of its own, this would run again and the count would exceed 1.
    game.boxes.whileOpen = [&] {
        ++ticksWhileOpen;
        game.window.onTimer1Timer();
        game.window.onTimerKupTimer(); // the market goes on meanwhile
    };
    game.window.onTimer1Timer();

    QCOMPARE(ticksWhileOpen, 1);
    QCOMPARE(game.boxes.shown, (QList<Shown>{{BoxIcon::Error, kLost}}));
    QCOMPARE(game.text("time"),
             QStringLiteral(" 164")); // one countdown, by the tick that showed the box
    // No value was scripted, and the draw then comes out as 0.5, hence 250000. It shows that the
    // market handler worked while the clock's was held back.
    QCOMPARE(game.text("Label8"), QStringLiteral(" 250000"));
    QVERIFY(!game.clockRunning());
}

// A win must be strictly above the stored money. No file, a missing second line and a second line
// that is no number all count as 0, so that 1 is enough to beat them.
void TestGameWindow::recordCheck_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: none
    QTest::addColumn<QString>("money");
    QTest::addColumn<bool>("asked");
    QTest::newRow("beats the record") << QByteArray("A\r\n 100\r\n") << " 101" << true;
    QTest::newRow("equal is no record") << QByteArray("A\r\n 100\r\n") << " 100" << false;
    QTest::newRow("below") << QByteArray("A\r\n 100\r\n") << " 99" << false;
    QTest::newRow("no file counts as 0") << QByteArray() << " 1" << true;
    QTest::newRow("no file, no money") << QByteArray() << " 0" << false;
    QTest::newRow("one line counts as 0") << QByteArray("Only a name") << " 1" << true;
    QTest::newRow("money line of letters") << QByteArray("A\r\nlots\r\n") << " 1" << true;
    // The name line contains bytes outside ASCII. They must not keep the second line, 0, from
    // being read.
    QTest::newRow("shipped file") << QByteArray("\xCD\xE5\xF2 \xEB\xE8\xE4\xE5\xF0\xE0\r\n0\r\n")
                                  << " 1" << true;
}

void TestGameWindow::recordCheck()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, money);
    QFETCH(bool, asked);
    Game game;
    // The rows' bytes are written directly, so the reader meets files that the game's own writer
    // would not produce. Leaving this block closes the file, which puts its contents on disk
    // before the check.
    if (!file.isEmpty()) {
        QFile out(game.records.path());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    game.set("denga", money);
    game.boxes.names = {QStringLiteral("Новый")};
    // Called directly, without the clock, so no winning or losing box mixes with the boxes of the
    // record check.
    game.window.checkRecord();

    QCOMPARE(game.boxes.asked.size(), asked ? 1 : 0);
    QCOMPARE(game.recordWindowShown, asked ? 1 : 0);
    if (asked)
        QCOMPARE(game.record(), (QStringList{"Новый", money}));
    QVERIFY(game.boxes.shown.isEmpty());
}

// The stored money is compared twice: before the name is asked for and again when the record is
// written. 500 beats 100, so the box opens; by the time of writing 900 stands there, so it is
// kept, a box says so and the record window stays closed.
void TestGameWindow::higherRecordStoredMeanwhileIsKept()
{
    Game game;
    game.storeRecord(QStringLiteral("A"), QStringLiteral(" 100"));
    game.set("denga", " 500");
    game.boxes.names = {QStringLiteral("Me")};
    // Another copy of the game stores 900 while this one asks for the name.
    game.boxes.whileOpen = [&] {
        game.boxes.whileOpen = nullptr;
        game.storeRecord(QStringLiteral("Other"), QStringLiteral(" 900"));
    };
    game.window.checkRecord();

    QCOMPARE(game.record(), (QStringList{"Other", " 900"}));
    QCOMPARE(game.boxes.shown.size(), 1);
    QCOMPARE(game.boxes.shown[0].icon, BoxIcon::Information);
    QVERIFY(game.boxes.shown[0].text.startsWith(QStringLiteral("Рекорд не сохранён")));
    QCOMPARE(game.recordWindowShown, 0);
}

void TestGameWindow::failedRecordWriteSaysSoAndOpensNoWindow()
{
    // A "folder" that is a regular file: writes fail there even for root.
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // The parts are put together by hand because the record's folder has to be a path chosen here.
    GameState state;
    ScriptedRandom random;
    FakeBoxes boxes;
    const RecordFile records(blocker);
    int shown = 0;
    // Declared after the objects it is given, so it is destroyed before them. The last argument is
    // called when the record window should open, and here just counts.
    GameWindow window(state, random, boxes, records, [&] { ++shown; });
    window.findChild<QLabel*>(QStringLiteral("denga"))->setText(QStringLiteral(" 42"));
    window.checkRecord();

    // The failure shows up only at the write: nothing can be read at this path, which counts as 0,
    // so 42 beats it and the name is still asked for.
    QCOMPARE(boxes.asked.size(), 1);
    QCOMPARE(boxes.shown,
             (QList<Shown>{
                 {BoxIcon::Error, QStringLiteral("Рекорд не сохранён: папка игры недоступна")}}));
    QCOMPARE(shown, 0);
}

// The record beside the program turns out not to be the player's to replace
// while the name box is open: the win goes to the data folder, a box says
// where and why, and the record window follows.
void TestGameWindow::aRecordStoredElsewhereSaysWhere()
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkdir(game));
    const QString beside = game + QStringLiteral("/ntgv.tgv");
    QFile seed(beside);
    // 12 is the full length: "Seed" and " 100" are four bytes each, plus two line ends of two
    // bytes.
    QVERIFY(seed.open(QIODevice::WriteOnly) && seed.write("Seed\r\n 100\r\n") == 12);
    seed.close();
    GameState state;
    ScriptedRandom random;
    FakeBoxes boxes;
    // Starts with the record beside the program taken as replaceable, and the path confirms that.
    // The change made below, while the name box is open, is therefore found only at the write.
    const RecordFile records =
        RecordFile::forPlayer(HeldFolder::open(QFile::encodeName(game)), QFile::encodeName(data),
                              RecordFile::Beside::Replaceable);
    QCOMPARE(records.path(), beside);
    int shown = 0;
    GameWindow window(state, random, boxes, records, [&] { ++shown; });
    window.findChild<QLabel*>(QStringLiteral("denga"))->setText(QStringLiteral(" 4200"));
    boxes.names = {QStringLiteral("Ann")};
    // Root may write any folder: another user's link takes the record's place
    // instead, which nobody follows.
    QString why = QStringLiteral("нет прав на запись в папку игры");
    bool changed = false;
    boxes.whileOpen = [&] {
        // The hook also runs for the box that reports the new place, so the flag limits the change
        // to the first box.
        if (std::exchange(changed, true))
            return;
        // Read and enter rights let the old record be read but not replaced. For root these bits
        // are no obstacle, so it takes the other way below.
        if (geteuid() != 0) {
            QVERIFY(QFile::setPermissions(game, QFile::ReadOwner | QFile::ExeOwner));
            return;
        }
        why = QStringLiteral("на пути к файлу рекорда стоит ссылка другого пользователя");
        QVERIFY(QFile::remove(beside));
        QVERIFY(::symlink("/dev/null", QFile::encodeName(beside).constData()) == 0);
        // lchown changes the owner of the link itself; chown would follow it to its target.
        QVERIFY(::lchown(QFile::encodeName(beside).constData(), 65533, 65533) == 0);
    };
    window.checkRecord();
    // Gives the write right back so the temporary folder can be removed. It stands before the
    // comparisons because a failing one returns at once.
    QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The test does not create the data folder, so storing there has to create it too.
    const QString stored = data + QStringLiteral("/ntgv.tgv");
    QCOMPARE(
        boxes.shown,
        (QList<Shown>{
            {BoxIcon::Information,
             QStringLiteral("Рекорд сохранён в %1, а не в папке игры: %2").arg(stored, why)}}));
    QCOMPARE(shown, 1);
    QCOMPARE(records.readRecordLines(), (QStringList{"Ann", " 4200"}));
    // The same records object now reports the new path, so later reads go to the file that was
    // really written.
    QCOMPARE(records.path(), stored);
}

// Something stands at the record's name that cannot be read as a record: it
// may be higher than any win, so no name is asked and the box says why.
void TestGameWindow::aRecordThatCannotBeReadAsksNoName()
{
    // A link whose target does not exist: opening it would look like a missing file, which counts
    // as 0, but the name is taken by something that is not a regular file.
    QTemporaryDir dir;
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("missing")),
                        dir.filePath(QStringLiteral("ntgv.tgv"))));
    GameState state;
    ScriptedRandom random;
    FakeBoxes boxes;
    const RecordFile records(dir.path());
    int shown = 0;
    GameWindow window(state, random, boxes, records, [&] { ++shown; });
    window.findChild<QLabel*>(QStringLiteral("denga"))->setText(QStringLiteral(" 42"));
    window.checkRecord();

    QVERIFY(boxes.asked.isEmpty());
    QCOMPARE(boxes.shown,
             (QList<Shown>{
                 {BoxIcon::Error,
                  QStringLiteral("Рекорд не сохранён: файл рекорда не является обычным файлом")}}));
    QCOMPARE(shown, 0);
    // The link must still be there: refusing the record also means not replacing what stands at
    // its name.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("ntgv.tgv"))).isSymLink());
}

// When the program ends during a box, the rest of the tick is dropped. Ten sales and no time left
// would otherwise bring a record check and a time-out box.
void TestGameWindow::programEndingWhileABoxIsOpenSavesNothing()
{
    Game game;
    game.storeRecord(QStringLiteral("A"), QStringLiteral(" 1"));
    game.set("prac", " 10");
    game.set("denga", " 500");
    game.set("time", " 0");
    game.boxes.names = {QStringLiteral("Never")};
    // Set before the tick, so the very first box already returns with the program ending.
    game.boxes.programEnding = true;
    game.window.onTimer1Timer();

    QCOMPARE(game.boxes.shown, (QList<Shown>{{BoxIcon::Information, kWon}}));
    QVERIFY(game.boxes.asked.isEmpty());
    QCOMPARE(game.record(), (QStringList{"A", " 1"}));
    // Still with its space: a time-out would have written a plain "0".
    QCOMPARE(game.text("time"), QStringLiteral(" 0"));

    // Ending while the name box is open writes nothing either.
    Game second;
    second.set("denga", " 500");
    // Set only once the name box is open, so the check passes its first comparison and must stop
    // between the answer and the write.
    second.boxes.whileOpen = [&] { second.boxes.programEnding = true; };
    second.window.checkRecord();
    QCOMPARE(second.boxes.asked.size(), 1);
    QVERIFY(second.record().isEmpty());
    QCOMPARE(second.recordWindowShown, 0);
}

// The two ways a box can end without the player closing it. In the first the window no longer
// exists when the box returns; in the second it does, but its handler must stop all the same.
enum class Gone
{
    WindowDeleted,
    ProgramEnded,
};

// Each row sets up one tick and says in which of its boxes the end comes. The name box counts too,
// so with ten sales box 1 is the win, 2 the name and 3 the message that a higher record was
// stored. The expected lists include the box during which the end comes.
void TestGameWindow::windowGoneInsideAClockBoxGoesNoFurther_data()
{
    QTest::addColumn<QStringList>("fields"); // name, text, name, text, ...
    QTest::addColumn<int>("box");            // the box, counted from 1, inside which it goes
    QTest::addColumn<QList<Shown>>("shown");
    QTest::addColumn<int>("asked");
    const QStringList won{"prac", " 10", "denga", " 500"};
    QTest::newRow("tenth-sale box") << won << 1 << QList<Shown>{{BoxIcon::Information, kWon}} << 0;
    QTest::newRow("name box") << won << 2 << QList<Shown>{{BoxIcon::Information, kWon}} << 1;
    QTest::newRow("box of a record stored meanwhile")
        << won << 3
        << QList<Shown>{{BoxIcon::Information, kWon},
                        {BoxIcon::Information,
                         "Рекорд не сохранён: пока вы вводили имя, был записан рекорд выше"}}
        << 1;
    QTest::newRow("bankruptcy box") << QStringList{"denga", "0", "dolg", " 60000"} << 1
                                    << QList<Shown>{{BoxIcon::Error, kLost}} << 0;
    QTest::newRow("time-out box, lost") << QStringList{"time", "0", "prac", " 3"} << 1
                                        << QList<Shown>{{BoxIcon::Error, kLost}} << 0;
    // Twelve sales miss the check for exactly ten, so the first box is the time-out's, with the
    // winning text and the Error icon.
    QTest::newRow("time-out box, won") << QStringList{"time", "0", "prac", " 12", "denga", " 500"}
                                       << 1 << QList<Shown>{{BoxIcon::Error, kWon}} << 0;
    QTest::newRow("name box after the time-out")
        << QStringList{"time", "0", "prac", " 12", "denga", " 500"} << 2
        << QList<Shown>{{BoxIcon::Error, kWon}} << 1;
}

// A box that closed because its window went, or the program, ends its handler:
// nothing is read, written or shown after it (the sanitizer build sees any read
// of the deleted window), and the clock is not counted down.
void TestGameWindow::windowGoneInsideAClockBoxGoesNoFurther()
{
    QFETCH(QStringList, fields);
    QFETCH(int, box);
    QFETCH(QList<Shown>, shown);
    QFETCH(int, asked);
    for (const Gone gone : {Gone::WindowDeleted, Gone::ProgramEnded}) {
        // Declared outside the window's lifetime, as the window may be deleted in the middle of
        // the tick while the box in which that happens still has to return.
        GameState state;
        ScriptedRandom random;
        FakeBoxes boxes;
        QTemporaryDir folder;
        const RecordFile records(folder.path());
        // Accepts any stored lines as beaten, so the test can write a record without regard to the
        // one before it.
        const auto anyBeats = [](const QStringList&) { return true; };
        QCOMPARE(records.storeIfBetter(QStringLiteral("A"), QStringLiteral(" 1"), anyBeats).outcome,
                 RecordFile::Outcome::Stored);
        int recordWindowShown = 0;
        // On the heap, so it can be deleted from inside its own handler. The QPointer becomes null
        // when that happens and tells the checks below whether the window is still there.
        QPointer<GameWindow> window =
            new GameWindow(state, random, boxes, records, [&] { ++recordWindowShown; });
        // Walks the list in pairs of field name and text.
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            window->findChild<QLabel*>(fields[i])->setText(fields[i + 1]);
        const QString timeBefore = window->findChild<QLabel*>(QStringLiteral("time"))->text();

        int opened = 0;
        boxes.names = {QStringLiteral("Никто")};
        boxes.whileOpen = [&] {
            ++opened;
            // The record that another copy stores while the name box is open.
            if (opened == 2 && box == 3)
                QCOMPARE(
                    records.storeIfBetter(QStringLiteral("B"), QStringLiteral(" 900"), anyBeats)
                        .outcome,
                    RecordFile::Outcome::Stored);
            if (opened != box)
                return;
            // Deletes the window while its handler waits for the box, as an event delivered by the
            // box's own loop could do.
            if (gone == Gone::WindowDeleted)
                delete window.data();
            else
                boxes.programEnding = true;
        };
        const int drawn = random.drawn;
        if (window)
            window->onTimer1Timer();

        QCOMPARE(boxes.shown, shown);
        QCOMPARE(boxes.asked.size(), asked);
        QCOMPARE(recordWindowShown, 0);
        QCOMPARE(random.drawn, drawn);
        // In the third-box rows the other copy's 900 is what remains; in the others the first
        // record stays, since the handler stopped before writing.
        const QStringList expectedRecord =
            box == 3 ? QStringList{"B", " 900"} : QStringList{"A", " 1"};
        QCOMPARE(records.readRecordLines(), expectedRecord);
        QCOMPARE(bool(window), gone == Gone::ProgramEnded);
        if (window) {
            const QString timeAfter = window->findChild<QLabel*>(QStringLiteral("time"))->text();
            // Rows that set the time started it at "0" and must still show it; the others must
            // show the time from before the tick, not one second less.
            QCOMPARE(timeAfter, fields.contains("time") ? QStringLiteral("0") : timeBefore);
            delete window.data();
        }
    }
}

// Plays one game through all its rules: credit, investment, repayment, ten purchases and sales,
// and a win that beats the stored record. The amounts of each step are the start of the next, so a
// changed rule shows up in the later figures as well.
void TestGameWindow::oneGameEndToEnd()
{
    Game game;
    game.storeRecord(QStringLiteral("Прошлый"), QStringLiteral(" 1000"));

    QTest::mouseClick(game.action("gkredit"), Qt::LeftButton);
    QCOMPARE(game.text("denga"), QStringLiteral(" 20000"));
    QCOMPARE(game.text("dolg"), QStringLiteral(" 20000"));
    // Money and debt are both 20000, and repayment needs more than the debt, so the player keeps
    // the credit to invest.
    game.window.onTimerCreditTimer();
    QCOMPARE(game.text("dolg"), QStringLiteral(" 20000"));

    QTest::keyClicks(game.amount(), QStringLiteral("20000"));
    // 0.6 x 5 gives factor 3, so 20000 becomes 60000. The next repayment takes 20000 and leaves
    // 40000.
    game.random.values = {0.6};
    game.window.onTimerProizTimer();
    QCOMPARE(game.state.koef, qint16(3));
    QTest::mouseClick(game.action("proz"), Qt::LeftButton);
    QCOMPARE(game.text("denga"), QStringLiteral(" 60000"));
    QCOMPARE(
        game.boxes.shown,
        (QList<Shown>{{BoxIcon::Warning, QStringLiteral("Вы получили  60000 за производство!")}}));
    game.window.onTimerCreditTimer();
    QCOMPARE(game.text("denga"), QStringLiteral(" 40000"));
    QCOMPARE(game.text("dolg"), QStringLiteral("0"));

    // Each round earns 3000 - 1000 = 2000, so ten rounds bring the money from 40000 to 60000. The
    // share bought is sold at once, which is why the count reads 1 every time.
    for (int round = 1; round <= 10; ++round) {
        game.random.values = {0.002, 0.01}; // buy at 1000, sell at 3000
        game.window.onTimerKupTimer();
        game.window.onTimerProdTimer();
        QTest::mouseClick(game.action("gac"), Qt::LeftButton);
        QCOMPARE(game.text("ac"), QStringLiteral(" 1"));
        QTest::mouseClick(game.action("hac"), Qt::LeftButton);
        QCOMPARE(game.text("prac"), signedText(round));
        // The tick after the tenth sale is left for later, so that the money can be checked and
        // the name scripted before it wins the game.
        if (round < 10)
            game.window.onTimer1Timer();
    }
    QCOMPARE(game.text("denga"), QStringLiteral(" 60000"));
    // The single box so far is the investment's; the nine ticks during the sales opened none.
    QCOMPARE(game.boxes.shown.size(), 1);

    game.boxes.names = {QStringLiteral("Победитель")};
    game.window.onTimer1Timer();
    QCOMPARE(game.boxes.shown.last(), (Shown{BoxIcon::Information, kWon}));
    QCOMPARE(game.boxes.asked.size(), 1);
    QCOMPARE(game.record(), (QStringList{"Победитель", " 60000"}));
    QCOMPARE(game.recordWindowShown, 1);
    // Nine ticks in the loop and the winning one make ten: 165 - 10 = 155.
    QCOMPARE(game.text("time"), QStringLiteral(" 155"));
}

// Calls no handler itself: the waits run the event loop, and the window's own timers have to bring
// about the changes. The limits are generous because a loaded machine delays timers.
void TestGameWindow::realTimersDriveTheMarketAndTheRepayment()
{
    Game game;
    game.window.show();
    QTRY_VERIFY_WITH_TIMEOUT(game.text("Label8") != QStringLiteral("1000000"), 5000);
    // A lower bound, since the number of ticks that fit in the wait depends on the machine.
    QVERIFY(game.random.drawn >= 1);

    // A credit taken with money above the debt is repaid by the next repayment.
    game.set("denga", " 500");
    QTest::mouseClick(game.action("gkredit"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(game.text("dolg"), QStringLiteral("0"), 5000);
    // 500 + 20000 is above the debt of 20000, so the repayment returns the money to 500.
    QCOMPARE(game.text("denga"), QStringLiteral(" 500"));
}

// The repayment rewrites the money with its own text on most of its runs: that
// must cost no repaint.
void TestGameWindow::unchangedFieldIsNotRepainted()
{
    Game game;
    game.window.show();
    // Widgets are painted only once the window is exposed. Counting earlier would find 0 repaints
    // for the wrong reason.
    QVERIFY(QTest::qWaitForWindowExposed(&game.window));
    QCOMPARE(repaintsOfUnchangedFields(game.window, Rewrite::BySetText), 0);
    QCOMPARE(repaintsOfUnchangedFields(game.window, Rewrite::ByRepaymentTick), 0);
    // Shows that the money holds a real number after the counted ticks, and that 6 below is a
    // change.
    QCOMPARE(game.text("denga"), QStringLiteral(" 5"));

    // A real change is painted, so paints are seen at all.
    PaintCounter counter;
    counter.watch(game.field("denga"));
    game.set("denga", QStringLiteral(" 6"));
    // setText only schedules a paint, which arrives through the event loop, so the count is waited
    // for.
    QTRY_VERIFY(counter.paints > 0);
}

// Supplies main() with a QApplication, which widgets need. The include after it is required
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestGameWindow)
#include "tst_gamewindow.moc"
