// SPDX-License-Identifier: GPL-3.0-or-later
#include "actionrows.h"
#include "designoracle.h"
#include "fakes.h"
#include "game.h"
#include "game/actionlabel.h"
#include "game/amountedit.h"
#include "game/gamekeys.h"
#include "game/gamewindow.h"
#include "program.h"
#include "records/recordfile.h"
#include "rules/gamestate.h"
#include "shell/menuwindow.h"
#include "shell/programwindows.h"
#include "spoken.h"
#include "ui/accessible.h"
#include "ui/design.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

namespace {

// True when at least one Cyrillic letter stands anywhere in the text: "Torgovant, игра" passes, "
// 20000" does not. Ё and ё are listed apart because they lie outside the range А to я in Unicode.
bool russian(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    return text.contains(cyrillic);
}

// What one accessible object reported at the moment of the walk, copied out, so that the checks
// need no interface pointer afterwards.
struct Node
{
    QString objectName;
    QAccessible::Role role;
    QString name;
    QString description;
};

// A game window of its own, shown, its clocks still: every tick is the test's.
struct ListenedGame : Game
{
    // The base class is built before this member and destroyed after it, so the listening starts
    // on a finished game and ends before the game goes.
    SpokenPhrases listener;
    // A reference to the listener's own list, not a copy: it grows as phrases arrive. It must stay
    // declared after the listener it binds to.
    const QStringList& spoken = listener.phrases;

    ListenedGame()
    {
        // findChildren also finds timers nested deeper in the window. They are stopped before the
        // event loop turns, so no tick slips in ahead of the test's own calls to the onTimer...
        // methods.
        for (QTimer* timer : window.findChildren<QTimer*>())
            timer->stop();
        window.show();
    }

    // Sends press and release to the amount box, whatever the key is for; the game's keys must
    // work from there.
    void key(int key) { QTest::keyClick(amount(), Qt::Key(key)); }
};

// The accessible objects below the root in depth-first order, a parent before its children; the
// root itself is left out.
QList<Node> walk(QAccessibleInterface* root)
{
    QList<Node> found;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        // Skipping here also skips the recursion below, so a hidden object takes its whole subtree
        // out of the list.
        if (!child || child->state().invisible)
            continue;
        // An accessible object need not have a QObject behind it. Such a one gets an empty object
        // name, by which the caller tells a control's inner part from a control.
        found.append({child->object() ? child->object()->objectName() : QString(), child->role(),
                      child->text(QAccessible::Name), child->text(QAccessible::Description)});
        found += walk(child);
    }
    return found;
}

} // namespace

// QtTest runs the slots in the order they are declared, and calls a slot's _data method first to
// fill its rows. Tests that mostly read share m_program; those that need a state of their own
// build a Program or a ListenedGame. What one test writes into the shared windows is still there
// for the next.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyControlHasARoleAndARussianName_data();
    void everyControlHasARoleAndARussianName();
    void numberFieldsReadTheirValue();
    void actionsCanBePressedFromAScreenReader();
    void pressReturnsBeforeTheActionRuns_data();
    void pressReturnsBeforeTheActionRuns();
    void captionsLabelTheirFigures();
    void everyActionActsOnTheKeyItAnnounces();
    void eachActionIsSpokenOnceWithWhatItChanged_data();
    void eachActionIsSpokenOnceWithWhatItChanged();
    void theStateKeySpeaksTheWholeStateAndDoesNothingElse();
    void theAmountIsOneRunOfText_data();
    void theAmountIsOneRunOfText();
    void openedWindowsSayWhatTheyShow_data();
    void openedWindowsSayWhatTheyShow();

private:
    // Made in initTestCase instead of with the object, as the font substitutes must be in place
    // first.
    std::unique_ptr<Program> m_program;
};

void TestAccessibility::initTestCase()
{
    // Before the first window is made, so that the windows are built with the substitutes already
    // known.
    design::installFontSubstitutes();
    m_program = std::make_unique<Program>();
    // The menu is up since the constructor; the three presses add the game, help and record
    // windows, so the four rows of the first test each find theirs.
    m_program->openAll();
}

void TestAccessibility::everyControlHasARoleAndARussianName_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("controls"); // every one the design draws
    // The role of its frame: none is a dialog, which Orca would count as an
    // "unfocused dialog" each time another of them takes the focus.
    QTest::addColumn<QAccessible::Role>("frame");
    // The name of its frame: its title, for the two windows titled
    // "Torgovant" with what each one is, for the record window with the holder
    // and sum it shows.
    QTest::addColumn<QString>("name");
    // The count comes from the design and not from a number written here, so a control that is
    // missing or added in the window shows up as a difference.
    QTest::newRow("game") << "Form1" << int(oracle::controlBoxes("Form1").size())
                          << QAccessible::Window << QStringLiteral("Torgovant, игра");
    QTest::newRow("menu") << "Form2" << int(oracle::controlBoxes("Form2").size())
                          << QAccessible::Window << QStringLiteral("Torgovant, главное меню");
    // No record was put into m_program's folder, so the window shows its text for no leader and
    // the sum 0, and the frame's name repeats both.
    QTest::newRow("record") << "Form3" << int(oracle::controlBoxes("Form3").size())
                            << QAccessible::Window << QStringLiteral("Рекордсмен. Нет лидера: 0");
    QTest::newRow("help") << "Form4" << int(oracle::controlBoxes("Form4").size())
                          << QAccessible::Window << QStringLiteral("Помощь");
}

void TestAccessibility::everyControlHasARoleAndARussianName()
{
    QFETCH(QString, window);
    QFETCH(int, controls);
    QFETCH(QAccessible::Role, frame);
    QFETCH(QString, name);
    QWidget* w = nullptr;
    // The object name is enough to find the window, as m_program's windows are the only ones built
    // by the time this test runs.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == window)
            w = top;
    // A failed QVERIFY returns from the test, so the lines below may use the pointer.
    QVERIFY(w);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(w);
    QVERIFY(root);
    QCOMPARE(root->text(QAccessible::Name), name);
    QCOMPARE(root->role(), frame);

    const QList<Node> nodes = walk(root);
    // Counts the visible controls that carry an object name, to be held against the design's
    // number at the end.
    int named = 0;
    for (const Node& node : nodes) {
        if (node.objectName.isEmpty())
            continue; // a control's own parts, such as a line edit's buttons
        ++named;
        // The name is added to the message because one row goes through a whole window's controls.
        QVERIFY2(node.role != QAccessible::NoRole, qPrintable(node.objectName));
        // A field that holds a number is named by it; its description says in Russian what it is.
        QVERIFY2(russian(node.name) || russian(node.description),
                 qPrintable(node.objectName + ": " + node.name));
    }
    // Equality works in both directions: a control that is hidden or lost makes the count too
    // small, one the design does not know makes it too large.
    QCOMPARE(named, controls);
}

// A figure's label is read by its text, so the number is its accessible name, and what the number
// means has to come from the description.
void TestAccessibility::numberFieldsReadTheirValue()
{
    GameWindow* game = m_program->windows.game();
    const QList<std::pair<const char*, const char*>> fields{
        {"denga", "Деньги"},
        {"dolg", "Долг"},
        {"ac", "Пакетов акций на руках"},
        {"prac", "Продано пакетов акций"},
        {"time", "Осталось секунд"},
        {"Label8", "Цена покупки пакета акций"},
        {"Label10", "Цена продажи пакета акций"}};
    for (const auto& [name, description] : fields) {
        auto* label = game->findChild<QLabel*>(name);
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(field->role(), QAccessible::StaticText);
        // Compared with the label's present text, not with a fixed figure, so the check holds
        // whatever the game shows at this point.
        QCOMPARE(field->text(QAccessible::Name), label->text());
        QCOMPARE(field->text(QAccessible::Description), QString::fromUtf8(description));
    }
    auto* money = game->findChild<QLabel*>("denga");
    // A change after the window was built: the name must follow the text and not keep the figure
    // of the start. The leading blank belongs to the text and stays in the name. The shared game
    // keeps this money, so later tests must set their own.
    money->setText(QStringLiteral(" 20000"));
    QCOMPARE(QAccessible::queryAccessibleInterface(money)->text(QAccessible::Name),
             QStringLiteral(" 20000"));
    QCOMPARE(QAccessible::queryAccessibleInterface(game->findChild<QWidget*>("Text1"))->role(),
             QAccessible::EditableText);
}

void TestAccessibility::actionsCanBePressedFromAScreenReader()
{
    GameWindow* game = m_program->windows.game();
    // Money and debt are set anew, since the test before left 20000 in the money. From a debt of
    // 0, the " 20000" awaited below can only come from the press.
    game->findChild<QLabel*>("denga")->setText(QStringLiteral("0"));
    game->findChild<QLabel*>("dolg")->setText(QStringLiteral("0"));
    QAccessibleInterface* credit =
        QAccessible::queryAccessibleInterface(game->findChild<QLabel*>("gkredit"));
    QCOMPARE(credit->role(), QAccessible::Button);
    QCOMPARE(credit->text(QAccessible::Name), QStringLiteral("Взять кредит"));
    // The interface pointer may be null for an object without actions; this stops the test before
    // the calls below go through it.
    QVERIFY(credit->actionInterface());
    QCOMPARE(credit->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(
        credit->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
        QStringList{QStringLiteral("F2")});
    credit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is carried out later, from the event loop. QTRY_COMPARE keeps the loop turning
    // until the debt appears, where a plain QCOMPARE would still see "0".
    QTRY_COMPARE(game->findChild<QLabel*>("dolg")->text(), QStringLiteral(" 20000"));
    // The press must also leave the caption in this text colour by the time the debt has changed.
    QCOMPARE(game->findChild<QLabel*>("gkredit")->palette().color(QPalette::WindowText),
             QColor(0x00, 0x00, 0x40));
}

// Each row names an action, the key it must announce, the field by which its effect is seen, and
// the money to start with.
void TestAccessibility::pressReturnsBeforeTheActionRuns_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field"); // the field the action changes
    QTest::addColumn<QString>("money"); // none to repay the credit with
    QTest::newRow("credit") << "gkredit"
                            << "F2"
                            << "dolg"
                            << "0";
    QTest::newRow("purchase") << "gac"
                              << "F3"
                              << "ac"
                              << " 5000";
    // The sale is watched through the count of sold packets. The test gives this row one packet in
    // hand, the others none.
    QTest::newRow("sale") << "hac"
                          << "F4"
                          << "prac"
                          << " 5000";
    QTest::newRow("investment") << "proz"
                                << "Return"
                                << "denga"
                                << " 5000";
}

// A screen reader's call must return before the action shows a box, or the
// reader waits for the box to close; the action then runs once, from the loop.
void TestAccessibility::pressReturnsBeforeTheActionRuns()
{
    QFETCH(QString, action);
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(QString, money);
    // A Program of its own with its timers running, as the test follows the real course of a press
    // through the event loop.
    Program program;
    program.press("Command1");
    GameWindow* game = program.windows.game();
    auto set = [&](const char* name, const char* text) {
        game->findChild<QLabel*>(name)->setText(QString::fromUtf8(text));
    };
    set("denga", qPrintable(money));
    set("Label8", " 100");
    set("Label10", " 100");
    set("ac", action == "hac" ? " 1" : "0");
    // An amount that the investment row can cover: 100 out of its 5000.
    game->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("100"));
    // Taken after the fields are set. The test asks only whether the field differs from this text,
    // so it does not depend on the figures of the action.
    const QString before = game->findChild<QLabel*>(qPrintable(field))->text();

    QAccessibleInterface* label =
        QAccessible::queryAccessibleInterface(game->findChild<QLabel*>(action));
    QCOMPARE(
        label->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
        QStringList{key});
    // Has three values: -1 while no box has opened, 0 if one opened with the field still
    // unchanged, 1 if the field had changed by then.
    int changesWhenBoxOpened = -1;
    program.boxes.whileOpen = [&] {
        changesWhenBoxOpened = game->findChild<QLabel*>(qPrintable(field))->text() != before;
    };
    label->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Nothing has turned the event loop since doAction, so an action run inside the call would
    // show here as a changed field or a box.
    QCOMPARE(game->findChild<QLabel*>(qPrintable(field))->text(), before);
    QVERIFY(program.boxes.shown.isEmpty());

    // Now the loop turns, and the queued action must come through.
    QTRY_VERIFY(game->findChild<QLabel*>(qPrintable(field))->text() != before);
    // The result of one run, kept to be compared once everything still pending has passed.
    const QString after = game->findChild<QLabel*>(qPrintable(field))->text();
    // Whatever the press left to come, the repayment it started and anything
    // it queued, has come once these have run.
    if (auto* repayment = game->findChild<QTimer*>(QStringLiteral("TimerCredit"));
        repayment->isActive()) {
        // The spy is made before the loop turns again, so the tick cannot be missed. The wait is
        // tied to isActive because a stopped timer would let it run into its time limit and fail.
        QSignalSpy repaid(repayment, &QTimer::timeout);
        QVERIFY(repaid.wait());
    }
    // Delivers what is still queued, such as a second run of the same press.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // A second run would show here: an investment, for example, would take its 100 from the money
    // again.
    QCOMPARE(game->findChild<QLabel*>(qPrintable(field))->text(), after);
    // The investment shows its box (factor 0: a loss) after changing the money.
    QCOMPARE(program.boxes.shown.size(), action == "proz" ? 1 : 0);
    // For the investment, 1 proves that the money had changed before its box opened. The other
    // three actions show no box, so the callback leaves the -1.
    QCOMPARE(changesWhenBoxOpened, action == "proz" ? 1 : -1);
}

// Looks at each pair from both ends, since a screen reader may start from the caption or from the
// figure and each object answers for itself.
void TestAccessibility::captionsLabelTheirFigures()
{
    GameWindow* game = m_program->windows.game();
    // The four action labels are captions too, each for the price, sum or amount it deals with.
    const QList<std::pair<const char*, const char*>> pairs{
        {"Label1", "denga"},   {"Label2", "dolg"}, {"Label5", "ac"},   {"Label6", "prac"},
        {"gkredit", "Label9"}, {"gac", "Label8"},  {"hac", "Label10"}, {"proz", "Text1"}};
    for (const auto& [captionName, figureName] : pairs) {
        QAccessibleInterface* caption =
            QAccessible::queryAccessibleInterface(game->findChild<QWidget*>(captionName));
        QAccessibleInterface* figure =
            QAccessible::queryAccessibleInterface(game->findChild<QWidget*>(figureName));
        // Which object is related, and how: the caption's figure is labelled
        // by it, and the figure's caption is its label.
        const auto labelled = caption->relations(QAccessible::Labelled);
        // The size is tested first, so that the element [0] exists when it is read; a second
        // relation would fail as well.
        QVERIFY2(labelled.size() == 1 && labelled[0].first->object() == figure->object() &&
                     labelled[0].second == QAccessible::Labelled,
                 captionName);
        const auto labels = figure->relations(QAccessible::Label);
        QVERIFY2(labels.size() == 1 && labels[0].first->object() == caption->object() &&
                     labels[0].second == QAccessible::Label,
                 figureName);
    }
    // The clock has no caption: its description says what it holds.
    QAccessibleInterface* clock =
        QAccessible::queryAccessibleInterface(game->findChild<QWidget*>("time"));
    QVERIFY(clock->relations(QAccessible::Label).isEmpty());
    QCOMPARE(clock->text(QAccessible::Description), QStringLiteral("Осталось секунд"));
}

// The key a screen reader announces for an action is the key that acts on it,
// and on no other action: for every action of the game window.
void TestAccessibility::everyActionActsOnTheKeyItAnnounces()
{
    Program program;
    program.press("Command1");
    GameWindow* game = program.windows.game();
    auto* edit = game->findChild<QLineEdit*>("Text1");
    const QList<ActionLabel*> actions = game->findChildren<ActionLabel*>();
    // Without this count an empty list would pass, as the loop below would have nothing to check.
    QCOMPARE(actions.size(), 4);
    for (ActionLabel* action : actions) {
        const QByteArray name = action->objectName().toUtf8();
        const QStringList bindings =
            QAccessible::queryAccessibleInterface(action)->actionInterface()->keyBindingsForAction(
                QAccessibleActionInterface::pressAction());
        QVERIFY2(bindings.size() == 1, name);
        // The announced text is turned back into a key and pressed, so the test follows what the
        // player hears and not a table of keys. It is read in the native form, the one the amount
        // box's description also uses for the state key.
        const QKeySequence key = QKeySequence::fromString(bindings[0], QKeySequence::NativeText);
        // A sequence of several strokes could not be pressed as the single click below.
        QVERIFY2(key.count() == 1, name);

        // Made anew for each action, so the counts start at 0. The spies are held by pointer
        // because a QSignalSpy is a QObject and cannot be copied or moved into the vector.
        std::vector<std::unique_ptr<QSignalSpy>> downs;
        std::vector<std::unique_ptr<QSignalSpy>> clicks;
        for (ActionLabel* label : actions) {
            downs.push_back(std::make_unique<QSignalSpy>(label, &ActionLabel::mouseDown));
            clicks.push_back(std::make_unique<QSignalSpy>(label, &ActionLabel::clicked));
        }
        // Pressed in the amount box, not on the label: the key has to work from where the player
        // types.
        QTest::keyClick(edit, key[0].key(), key[0].keyboardModifiers());
        for (qsizetype i = 0; i < actions.size(); ++i) {
            // Pressing F3, for example, must give 1 for gac and 0 for gkredit, hac and proz.
            const int expected = actions[i] == action ? 1 : 0;
            const QByteArray what = name + " announces " + bindings[0].toUtf8() + ", and " +
                                    actions[i]->objectName().toUtf8() + " acted " +
                                    QByteArray::number(downs[i]->size()) + " times";
            // An action passes through both signals, so each must come exactly once for the
            // announced action and not at all for the other three.
            QVERIFY2(downs[i]->size() == expected && clicks[i]->size() == expected, what);
        }
    }
}

void TestAccessibility::eachActionIsSpokenOnceWithWhatItChanged_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("debt");
    QTest::addColumn<QString>("shares");
    QTest::addColumn<QString>("sold");
    QTest::addColumn<QString>("buyPrice");
    QTest::addColumn<QString>("sellPrice");
    QTest::addColumn<QStringList>("phrases");
    // An empty text in a case stands for silence and becomes an empty list; a list holding one
    // empty phrase would wrongly demand an announcement.
    auto phrases = [](const char* spoken) {
        return *spoken ? QStringList{QString::fromUtf8(spoken)} : QStringList{};
    };
    // The game window's trades, at prices of 100 to buy and 250 to sell where
    // the case leaves them open.
    for (const CreditCase& c : kCreditCases)
        QTest::addRow("credit: %s", c.name)
            << int(Qt::Key_F2) << c.money << c.debt << c.shares << "0"
            << " 100"
            << " 250" << phrases(c.spoken);
    // Here the case's price is the buying price and 250 stays as the selling price; in the sales
    // below the case sets the selling price and the buying price is 100.
    for (const PurchaseCase& c : kPurchaseCases)
        QTest::addRow("purchase: %s", c.name) << int(Qt::Key_F3) << c.money << "0"
                                              << "0"
                                              << "0" << c.price << " 250" << phrases(c.spoken);
    for (const SaleCase& c : kSaleCases)
        QTest::addRow("sale: %s", c.name) << int(Qt::Key_F4) << c.money << c.debt << c.shares
                                          << c.sold << " 100" << c.price << phrases(c.spoken);
    // The investment's box says what it did.
    QTest::newRow("investment") << int(Qt::Key_Return) << " 5000"
                                << "0"
                                << "0"
                                << "0"
                                << " 100"
                                << " 250" << QStringList{};
}

// Each action that changes the game is spoken once, with the figures it leaves;
// one that changes nothing, and the prices' jumps, are not spoken at all.
void TestAccessibility::eachActionIsSpokenOnceWithWhatItChanged()
{
    QFETCH(int, key);
    QFETCH(QString, money);
    QFETCH(QString, debt);
    QFETCH(QString, shares);
    QFETCH(QString, sold);
    QFETCH(QString, buyPrice);
    QFETCH(QString, sellPrice);
    QFETCH(QStringList, phrases);
    // Its clocks are stopped, so nothing is spoken or changed between the steps below unless the
    // test calls for it.
    ListenedGame game;
    game.set("denga", money);
    game.set("dolg", debt);
    game.set("ac", shares);
    game.set("prac", sold);
    game.set("Label8", buyPrice);
    game.set("Label10", sellPrice);
    game.amount()->setText(QStringLiteral("100"));
    // The investment row runs with a factor of 2 instead of the 0 a game starts with. It changes
    // the game and must still stay unspoken, as its box tells the result.
    game.state.koef = 2;

    game.key(key);
    // The phrase waits for the repayment, which may change the money and the debt.
    QVERIFY(game.spoken.isEmpty());
    // Stands in for the stopped timer. The phrase is due at this tick, with the figures as the
    // repayment leaves them.
    game.window.onTimerCreditTimer();
    QCOMPARE(game.spoken, phrases);

    // Set values for the random source, so that the ticks below do the same in each run.
    game.random.values = {0.1, 0.2, 0.3, 0.4};
    game.window.onTimerKupTimer();
    game.window.onTimerProdTimer();
    game.window.onTimerProizTimer();
    // A second repayment tick with no action before it must not repeat the phrase.
    game.window.onTimerCreditTimer();
    game.window.onTimer1Timer();
    // The same list as before: neither the ticks of the prices, the investment factor and the
    // clock nor the second repayment added to it.
    QCOMPARE(game.spoken, phrases);
}

void TestAccessibility::theStateKeySpeaksTheWholeStateAndDoesNothingElse()
{
    ListenedGame game;
    // The seven figures all differ, so two of them swapped in the phrase would be noticed.
    game.set("denga", QStringLiteral(" 40000"));
    game.set("dolg", QStringLiteral(" 20000"));
    game.set("ac", QStringLiteral(" 1"));
    game.set("prac", QStringLiteral(" 3"));
    game.set("Label8", QStringLiteral(" 123456"));
    game.set("Label10", QStringLiteral(" 0"));
    game.set("time", QStringLiteral(" 97"));
    game.amount()->setText(QStringLiteral("100"));
    // The labels hold their numbers with a leading blank, " 40000"; the phrase must carry the bare
    // "40000", or a double blank would stand in it.
    const QString state = QStringLiteral("Деньги 40000, долг 20000, акций 1, продано 3, цена "
                                         "покупки 123456, цена продажи 0, осталось секунд 97");
    // Spies on the four actions from before the first key press, so that the check further down
    // covers the held key too.
    std::vector<std::unique_ptr<QSignalSpy>> acted;
    for (ActionLabel* label : game.window.findChildren<ActionLabel*>())
        acted.push_back(std::make_unique<QSignalSpy>(label, &ActionLabel::mouseDown));

    const int key = GameKeys::kStateKey;
    game.key(key);
    // Spoken at once: unlike an action's phrase, this one waits for no repayment tick.
    QCOMPARE(game.spoken, QStringList{state});
    // Asked again, it is spoken again; a held key speaks once.
    game.key(key);
    // A held key: one press, two events marked as auto-repeat, then the release. Together they may
    // add one phrase.
    QTest::keyPress(game.amount(), Qt::Key(key));
    for (int i = 0; i < 2; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(game.amount(), &repeat);
    }
    QTest::keyRelease(game.amount(), Qt::Key(key));
    // Two clicks and one held key make three; if the repeats counted, there would be five.
    QCOMPARE(game.spoken, (QStringList{state, state, state}));
    for (const auto& spy : acted)
        QCOMPARE(spy->size(), 0);

    // A screen reader reads a phrase when it comes to it, maybe after the next
    // one was sent: each keeps its own words meanwhile.
    game.set("denga", QStringLiteral(" 5"));
    // Changed money makes the fourth phrase differ from the first three, so a speaker whose words
    // were overwritten would be found out below.
    game.key(key);
    // Also guards the index 3 used next.
    QCOMPARE(game.spoken.size(), 4);
    QVERIFY(game.spoken[3].startsWith(QStringLiteral("Деньги 5, ")));
    for (qsizetype i = 0; i < game.spoken.size(); ++i) {
        // The lists of phrases and speakers grow together, so the same index gives a phrase and
        // what spoke it.
        QObject* speaker = game.listener.speakers[i];
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // An announcement carries its words itself; it is the game window's.
        QCOMPARE(speaker, static_cast<QObject*>(&game.window));
#else
        // The pointer is a QPointer and turns null if the notification was deleted. A count of 1
        // means that no two phrases share a notification, whose name the later one would have
        // replaced.
        QVERIFY(speaker && game.listener.speakers.count(speaker) == 1);
        QCOMPARE(QAccessible::queryAccessibleInterface(speaker)->text(QAccessible::Name),
                 game.spoken[i]);
#endif
    }
    // The key must leave no character in the box it was pressed in.
    QCOMPARE(game.amount()->text(), QStringLiteral("100"));
    QVERIFY(game.boxes.shown.isEmpty());

    // The amount box, which has the focus all the while, names the key.
    QVERIFY(QAccessible::queryAccessibleInterface(game.amount())
                ->text(QAccessible::Description)
                .contains(QKeySequence(key).toString(QKeySequence::NativeText)));
}

void TestAccessibility::theAmountIsOneRunOfText_data()
{
    // The game's amount, and any line edit given the one run.
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("text");
    // The same four texts go through both edits, which makes eight rows.
    for (const bool plain : {false, true}) {
        const char* edit = plain ? "plain edit" : "amount";
        QTest::addRow("%s: empty", edit) << plain << "";
        QTest::addRow("%s: one digit", edit) << plain << "7";
        QTest::addRow("%s: 5000", edit) << plain << "5000";
        QTest::addRow("%s: a money text", edit) << plain << " 999999999";
    }
}

// A screen reader reads the amount by its runs of text attributes: one run
// over the whole text at every offset, or the last character is lost.
void TestAccessibility::theAmountIsOneRunOfText()
{
    QFETCH(bool, plain);
    QFETCH(QString, text);
    ListenedGame game;
    // The largest amount in the rows, so that no row puts in more than the game has money for.
    game.set("denga", QStringLiteral(" 999999999"));
    QLineEdit plainEdit;
    // The game's amount box gets no such call here: it must have its one run from the program
    // itself.
    accessible::giveOneTextRun(&plainEdit);
    if (plain)
        plainEdit.setText(text);
    else
        game.amount()->setProgramText(text);
    QAccessibleInterface* amount =
        QAccessible::queryAccessibleInterface(plain ? &plainEdit : game.amount());
    QAccessibleTextInterface* runs = amount->textInterface();
    QVERIFY(runs);
    QCOMPARE(runs->characterCount(), int(text.size()));
    QCOMPARE(runs->text(0, runs->characterCount()), text);
    QCOMPARE(amount->text(QAccessible::Value), text);
    // The end is included, as the cursor may stand behind the last character. For " 999999999" the
    // offsets 0 to 10 must each give the run 0 to 10; for the empty text, offset 0 gives 0 to 0.
    for (int offset = 0; offset <= text.size(); ++offset) {
        // Neither -1 is a right answer for a start or an end, so a call that leaves them unset
        // fails.
        int start = -1;
        int end = -1;
        runs->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, int(text.size()));
    }
    // Having one run must not cost the edit its other abilities: a screen reader still has to find
    // a field it can type into.
    QVERIFY(amount->state().editable);
    QVERIFY(amount->editableTextInterface());
}

void TestAccessibility::openedWindowsSayWhatTheyShow_data()
{
    // What a screen reader reads on the window's opening after its title: its
    // description, as nothing in it takes the focus.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // Compared whole, character for character, so a change to the help window's wording has to be
    // made here as well.
    const QString rules = QStringLiteral(
        "Задача игры - за выделенное время купить и одновременно продать 10 пакетов акций. "
        "Для начала возьмите деньги в кредит и определённую сумму вложите в производство. "
        "Еслы вам повезёт, вы получите сумму в несколько раз больше. На эти деньги купите "
        "пакет акций, по возможности, самый дешёвый, а потом продайте, по возможности, "
        "подороже. И так повторяйте до тех пор, пока не продадите 10 акций.");
    // The name line is written as bytes because the record file is in code page 1251 while this
    // source is UTF-8. Both lines end in CR LF.
    const QByteArray shipped = "\xCD\xE5\xF2 \xEB\xE8\xE4\xE5\xF0\xE0\r\n0\r\n";
    // The record plays no part in what the help window says; the row gives one because the test
    // writes the file in each case.
    QTest::newRow("help") << shipped << "Command2"
                          << "Form4" << QStringLiteral("Помощь")
                          << rules + QStringLiteral(" Разработка: команда Torgovant");
    QTest::newRow("shipped record")
        << shipped << "Command3"
        << "Form3" << QStringLiteral("Рекордсмен. Нет лидера: 0") << QString();
    // The stored sum starts with a blank, and the frame's name still has a single one after the
    // colon.
    QTest::newRow("stored record")
        << QByteArray("Hans Peter Maier\r\n 123456\r\n") << "Command3"
        << "Form3" << QStringLiteral("Рекордсмен. Hans Peter Maier: 123456") << QString();
    // An empty name line still counts as the first line: the sum stays the sum and does not move
    // up into the name's place.
    QTest::newRow("no name") << QByteArray("\r\n 900\r\n") << "Command3"
                             << "Form3" << QStringLiteral("Рекордсмен. : 900") << QString();
}

void TestAccessibility::openedWindowsSayWhatTheyShow()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, description);
    Program program;
    // Written before the button is pressed, so that the window opens on this row's record.
    program.putRecord(record);
    program.press(qPrintable(button));
    QWidget* opened = program.window(window);
    QVERIFY(opened);
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(opened);
    QCOMPARE(frame->text(QAccessible::Name), name);
    QCOMPARE(frame->text(QAccessible::Description), description);
    // Nothing in the window may hold the focus, or a screen reader would go on to that control
    // instead of the description. If something does, the message names it.
    QWidget* focus = opened->focusWidget();
    QVERIFY2(!focus, qPrintable(focus ? focus->objectName() : QString()));
}

// Creates the QApplication that the widgets need before the test object is made.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
