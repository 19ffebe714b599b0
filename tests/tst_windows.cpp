// SPDX-License-Identifier: GPL-3.0-or-later
#include "designoracle.h"
#include "fakes.h"
#include "fit.h"
#include "game/amountedit.h"
#include "game/gamewindow.h"
#include "program.h"
#include "records/recordfile.h"
#include "records/recordwindow.h"
#include "shell/helpwindow.h"
#include "shell/menuwindow.h"
#include "shell/programwindows.h"
#include "shell/translations.h"
#include "ui/design.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Runs the whole program through the Program fixture and checks its windows against the design,
// then their life from opening to exit. Expected boxes, sizes and places come from the design
// oracle, while texts, colours and fonts are listed in the tables here. The behaviour tests press
// the menu's buttons and reach the controls by object name. A closed window is deleted through the
// event loop, so tests hold it in a QPointer and wait for that to become null before opening it
// again. The record file must be written before the record window opens, because it is read then.
QString text(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QPushButton*>(control))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    // A control of another kind reads as empty text.
    return {};
}

// Object names of the windows on screen. A minimised window still counts as visible, so tests that
// care about that ask isMinimized as well.
QStringList visibleTopLevels()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names.append(w->objectName());
    }
    // Qt gives top-level windows in no fixed order; sorting lets the tests compare whole lists.
    names.sort();
    return names;
}

// The pieces join into one string without line breaks, so breaking the lines is left to the
// label's word wrap.
const QString kRules = QStringLiteral(
    "Задача игры - за выделенное время купить и одновременно продать 10 пакетов акций. Для начала "
    "возьмите деньги в кредит и определённую сумму вложите в производство. Еслы вам повезёт, вы "
    "получите сумму в несколько раз больше. На эти деньги купите пакет акций, по возможности, "
    "самый "
    "дешёвый, а потом продайте, по возможности, подороже. И так повторяйте до тех пор, пока не "
    "продадите 10 акций.");

} // namespace

// The slots go from appearance to behaviour. Each test makes its own Program, so no window or
// record is handed from one to the next.
class TestWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windowsHaveTheirDesign_data();
    void windowsHaveTheirDesign();
    void controlsHaveTheirDesign_data();
    void controlsHaveTheirDesign();
    void windowsHoldTheDesignsControlsAlone();
    void everyTextFitsItsBox_data();
    void everyTextFitsItsBox();
    void gameControlsDoNotOverlap();

    void startsWithTheMenuOnly();
    void eachButtonOpensItsWindowOnce();
    void secondStartLeavesTheGameAlone();
    void closedGameStartsAfresh();
    void gameVariablesOutliveTheWindow();
    void menuKeys();
    void exitEndsTheProgram_data();
    void exitEndsTheProgram();
    void closingOtherWindowsKeepsTheProgram();

    void recordWindowShowsTheFile_data();
    void recordWindowShowsTheFile();
    void recordWindowReadsOncePerOpening();
    void newRecordWhileTheRecordWindowIsOpen();
};

void TestWindows::initTestCase()
{
    // Comes before any window exists, as the tests below compare fonts and check that texts fit.
    design::installFontSubstitutes();
}

// The help window alone keeps the system's background. The game and help windows have icons of
// their own; the other two do not.
void TestWindows::windowsHaveTheirDesign_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("yellow");
    QTest::addColumn<bool>("hasIcon");
    QTest::newRow("game") << "Form1"
                          << "Torgovant" << oracle::windowSize("Form1") << true << true;
    QTest::newRow("menu") << "Form2"
                          << "Torgovant" << oracle::windowSize("Form2") << true << false;
    QTest::newRow("record") << "Form3"
                            << "Рекордсмен" << oracle::windowSize("Form3") << true << false;
    QTest::newRow("help") << "Form4"
                          << "Помощь" << oracle::windowSize("Form4") << false << true;
}

// Opens all the windows and checks the frame of the one the row names: title, fixed size, buttons,
// icon, background and place.
void TestWindows::windowsHaveTheirDesign()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    QFETCH(bool, yellow);
    QFETCH(bool, hasIcon);
    Program program;
    program.openAll();
    QWidget* w = program.window(window);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->size(), size);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(w->minimumSize(), size);
    QCOMPARE(w->maximumSize(), size);
    QVERIFY(w->isWindow());
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    // A window without an icon reports the application's, so a non-null icon proves nothing.
    // Comparing the cache keys tells an icon of its own from the inherited one.
    QCOMPARE(!w->windowIcon().isNull() &&
                 w->windowIcon().cacheKey() != QApplication::windowIcon().cacheKey(),
             hasIcon);
    if (yellow)
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x00));
    else
        QCOMPARE(w->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Window));
    // A modal window would block the menu, from which the other windows are opened.
    QVERIFY(!w->isModal());
    // The design leaves some windows to the window manager; the place is compared where it gives a
    // position.
    const QPoint place = oracle::windowPlace(qPrintable(window));
    if (place != oracle::kPlacedByTheManager)
        QCOMPARE(w->geometry().topLeft(), place);
}

// One row for each control, with its state right after opening: an empty amount, no money or debt,
// and 165 on the clock.
void TestWindows::controlsHaveTheirDesign_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour"); // text colour, or empty for the system's
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("align"); // horizontal alignment

    // Plain integers, because the column they go into is an int.
    const int left = Qt::AlignLeft, centre = Qt::AlignHCenter, right = Qt::AlignRight;
    // The boxes are the design's (designoracle.h); the fonts' points x 4 / 3.
    auto row = [](const char* window, const char* control, const QString& text, const char* colour,
                  const char* family, int pixels, bool bold, int align) {
        // The box is looked up by window and control name. An unknown pair gives an invalid
        // rectangle, which the test reports as not in the design.
        QTest::addRow("%s.%s", window, control)
            << window << control << oracle::controlBox(window, control) << text << colour << family
            << pixels << bold << align;
    };
    // Game window.
    row("Form1", "gkredit", "Взять кредит", "#000040", "MS Sans Serif", 18, true, left);
    row("Form1", "gac", "Купить пакет акций", "#000040", "MS Sans Serif", 18, true, left);
    row("Form1", "hac", "Продать пакет акций", "#000040", "MS Sans Serif", 18, true, left);
    row("Form1", "proz", "Вложить деньги в производство", "#000040", "MS Sans Serif", 18, true,
        left);
    row("Form1", "Label9", "20000", "", "MS Sans Serif", 11, true, centre);
    row("Form1", "Label8", "1000000", "", "MS Sans Serif", 11, true, centre);
    row("Form1", "Label10", "0", "", "MS Sans Serif", 11, true, centre);
    row("Form1", "Text1", "", "", "MS Sans Serif", 11, true, left);
    row("Form1", "Label1", "Деньги", "", "Arial", 11, true, left);
    row("Form1", "denga", "0", "#ff0000", "Arial Black", 11, false, right);
    row("Form1", "Label2", "Долг", "", "Arial", 11, true, left);
    row("Form1", "dolg", "0", "#ff0000", "Arial Black", 11, false, right);
    row("Form1", "Label5", "Акции", "", "Arial", 11, true, left);
    row("Form1", "ac", "0", "#ff0000", "Arial Black", 11, false, right);
    row("Form1", "Label6", "Продано", "", "Arial", 11, true, left);
    row("Form1", "prac", "0", "#ff0000", "Arial Black", 11, false, right);
    row("Form1", "time", "165", "#ff0000", "Arial Black", 11, false, right);
    // An empty family skips the font checks, which mean nothing for a picture.
    row("Form1", "Image1", "", "", "", 0, false, 0);
    // Menu.
    row("Form2", "Command1", "Начать игру", "", "MS Sans Serif", 16, true, 0);
    row("Form2", "Command2", "Помощь", "", "MS Sans Serif", 16, true, 0);
    row("Form2", "Command3", "Рекордсмен", "", "MS Sans Serif", 16, true, 0);
    row("Form2", "Command4", "Выход", "", "MS Sans Serif", 16, true, 0);
    // Record window, with no record file.
    row("Form3", "nik", "Нет лидера", "#000080", "Arial", 24, true, centre);
    row("Form3", "Label1", "0", "#ff0000", "Arial", 24, true, centre);
    // Help.
    row("Form4", "Image1", "", "", "", 0, false, 0);
    row("Form4", "Label1", kRules, "", "MS Sans Serif", 13, true, left);
    row("Form4", "Label2", "Разработка: команда Torgovant", "", "MS Sans Serif", 13, true, left);
}

// Finds the row's control and checks what all kinds share, then what applies to labels or push
// buttons alone.
void TestWindows::controlsHaveTheirDesign()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(int, align);
    Program program;
    program.openAll();
    // Tells a name missing from the design apart from a control in the wrong place.
    QVERIFY2(geometry.isValid(), "not in the design");
    QWidget* w = program.window(window)->findChild<QWidget*>(control);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
    // The scope operator is needed because the fetched column named text hides the helper
    // function.
    QCOMPARE(::text(w), text);
    // Asks whether the control would show in its window, so the answer does not depend on the
    // window being on screen.
    QVERIFY(w->isVisibleTo(w->window()));
    if (!colour.isEmpty())
        QCOMPARE(w->palette().color(QPalette::WindowText), QColor(colour));
    if (!family.isEmpty()) {
        QCOMPARE(w->font().family(), family);
        // pixelSize is -1 for a font set in points, so this also requires the size to be set in
        // pixels.
        QCOMPARE(w->font().pixelSize(), pixels);
        QCOMPARE(w->font().bold(), bold);
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // Some labels, such as proz, are clicked like buttons, yet none of them may take the
        // keyboard focus.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // A label without a pixmap is a text label; the others are pictures.
        if (label->pixmap().isNull()) {
            QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
            // The mask drops the vertical part of the alignment, which the table does not
            // describe.
            QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), align);
            QVERIFY(label->wordWrap());
            // A record name can hold anything the player typed; as plain text, "<b>x</b>" is shown
            // with its tags.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            // Labels of the yellow windows paint their own yellow.
            if (window != "Form4") {
                QVERIFY(label->autoFillBackground());
                QCOMPARE(label->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x00));
            }
        } else {
            // Measured in device-independent pixels, so a picture made for a dense screen still
            // has to fill its box exactly.
            QCOMPARE(label->pixmap().deviceIndependentSize().toSize(), geometry.size());
        }
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        // Paints the button and samples two points near its edges, away from the middle of the
        // text, to see that the face is really orange and not just set so in the palette.
        const QImage face = button->grab().toImage();
        QCOMPARE(face.pixelColor(12, face.height() / 2), QColor(0xFF, 0x80, 0x00));
        QCOMPARE(face.pixelColor(face.width() - 12, 12), QColor(0xFF, 0x80, 0x00));
        // A default or auto-default button can be pressed with Return, which the menu must not
        // allow; menuKeys tries that key.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

// Each window has exactly the controls the design draws, in their boxes.
void TestWindows::windowsHoldTheDesignsControlsAlone()
{
    Program program;
    program.openAll();
    // Goes by the design's list of windows, so a window missing from the program fails here.
    for (const oracle::WindowTwips& designed : oracle::kWindows) {
        QWidget* window = program.window(designed.window);
        QVERIFY2(window, designed.window);
        QList<QRect> boxes;
        // Direct children alone, as a control may have inner widgets that the design does not
        // list.
        for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect box = oracle::controlBox(designed.window, qPrintable(w->objectName()));
            QVERIFY2(box.isValid(), qPrintable(w->objectName() + " is not in the design"));
            QCOMPARE(w->geometry(), box);
            boxes.append(box);
        }
        // The loop catches controls the design lacks; the count catches those the window lacks.
        QCOMPARE(boxes.size(), oracle::controlBoxes(designed.window).size());
    }
}

void TestWindows::everyTextFitsItsBox_data()
{
    // The rows come from a shared helper, which has to supply the language column fetched below.
    addLanguageRows();
}

void TestWindows::everyTextFitsItsBox()
{
    QFETCH(QString, language);
    checkTextsFitIn(language);
}

// Compares every control with every other. Boxes that merely touch do not intersect, so neighbours
// may share an edge.
void TestWindows::gameControlsDoNotOverlap()
{
    Program program;
    program.press("Command1");
    const QList<QWidget*> controls =
        program.windows.game()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // With controls missing, the pairs left could pass without saying much.
    QCOMPARE(controls.size(), oracle::controlBoxes("Form1").size());
    for (QWidget* a : controls) {
        for (QWidget* b : controls) {
            if (a != b)
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + " / " + b->objectName()));
        }
    }
}

// The other windows are made on demand, so at the start their pointers are null and not just
// hidden windows.
void TestWindows::startsWithTheMenuOnly()
{
    Program program;
    QCOMPARE(visibleTopLevels(), QStringList{"Form2"});
    QVERIFY(!program.windows.game() && !program.windows.help() && !program.windows.records());
    // There is no focus widget until a window of the program is active, so the check below has to
    // wait for it.
    QVERIFY(QTest::qWaitForWindowActive(program.windows.menu()));
    QCOMPARE(QApplication::focusWidget(), program.button("Command1"));
    // The Tab key follows this chain, from the top button to the bottom one.
    QCOMPARE(program.button("Command1")->nextInFocusChain(), program.button("Command2"));
    QCOMPARE(program.button("Command2")->nextInFocusChain(), program.button("Command3"));
    QCOMPARE(program.button("Command3")->nextInFocusChain(), program.button("Command4"));
}

// Pressing a button again must bring back the same window, not a second one, even after it was
// minimised.
void TestWindows::eachButtonOpensItsWindowOnce()
{
    Program program;
    program.putRecord("Ann\r\n 5\r\n");
    program.openAll();
    QCOMPARE(visibleTopLevels(), (QStringList{"Form1", "Form2", "Form3", "Form4"}));
    // A QPointer turns null when its window is deleted, so the comparisons below cannot match a
    // dead window.
    QPointer<QWidget> game = program.windows.game();
    QPointer<QWidget> help = program.windows.help();
    QPointer<QWidget> records = program.windows.records();

    // Minimised, each comes back when its button is pressed again.
    for (QWidget* window : {game.data(), help.data(), records.data()})
        window->showMinimized();
    program.openAll();
    QCOMPARE(visibleTopLevels(), (QStringList{"Form1", "Form2", "Form3", "Form4"}));
    for (QWidget* window : {game.data(), help.data(), records.data()})
        QVERIFY2(!window->isMinimized(), qPrintable(window->objectName()));
    // Same pointers mean that the windows were restored and not replaced.
    QCOMPARE(program.windows.game(), game.data());
    QCOMPARE(program.windows.help(), help.data());
    QCOMPARE(program.windows.records(), records.data());

    // Closed, the help window comes back the same.
    help->close();
    // close() does not delete the window at once; this runs the event loop until it is gone.
    QTRY_VERIFY(!help);
    program.press("Command2");
    QVERIFY(program.windows.help());
    QCOMPARE(program.windows.help()->findChild<QLabel*>("Label1")->text(), kRules);
}

// Moves a running game away from its starting state, presses the start button again and checks
// that nothing was reset.
void TestWindows::secondStartLeavesTheGameAlone()
{
    Program program;
    program.press("Command1");
    GameWindow* game = program.windows.game();
    // The handlers are called by hand instead of waiting for the timers. One call takes the clock
    // from 165 to 164, the other changes Label8 from 1000000 to 250000.
    game->onTimer1Timer();
    game->onTimerKupTimer();
    QTest::keyClicks(game->findChild<AmountEdit*>("Text1"), "abc");
    auto* clock = game->findChild<QTimer*>("Timer1");
    // Restarting a QTimer gives it a new id, so an unchanged id shows that the clock was left
    // running.
    const int clockId = clock->timerId();

    program.press("Command1");
    QCOMPARE(program.windows.game(), game);
    QCOMPARE(game->findChild<AmountEdit*>("Text1")->text(), QStringLiteral("abc"));
    QCOMPARE(game->findChild<QLabel*>("time")->text(), QStringLiteral(" 164"));
    QCOMPARE(game->findChild<QLabel*>("Label8")->text(), QStringLiteral(" 250000"));
    QCOMPARE(clock->timerId(), clockId);
}

// Ends a game with a win, closes it and expects the next one to have fresh labels and a running
// clock.
void TestWindows::closedGameStartsAfresh()
{
    Program program;
    program.press("Command1");
    QPointer<GameWindow> game = program.windows.game();
    // Ten sales is the winning number, so the next tick ends the game.
    game->findChild<QLabel*>("prac")->setText(" 10");
    game->onTimer1Timer(); // won: the clock stops
    QVERIFY(!game->findChild<QTimer*>("Timer1")->isActive());
    game->close();
    QTRY_VERIFY(!game);
    QVERIFY(!program.windows.game());

    program.press("Command1");
    GameWindow* fresh = program.windows.game();
    QVERIFY(fresh);
    // The texts a new window starts with have no leading space, unlike the " 10" put in above, so
    // they cannot be left over from the old game.
    QCOMPARE(fresh->findChild<QLabel*>("prac")->text(), QStringLiteral("0"));
    QCOMPARE(fresh->findChild<QLabel*>("time")->text(), QStringLiteral("165"));
    QVERIFY(fresh->findChild<AmountEdit*>("Text1")->text().isEmpty());
    QVERIFY(fresh->findChild<QTimer*>("Timer1")->isActive());
    QCOMPARE(visibleTopLevels(), (QStringList{"Form1", "Form2"}));
}

// koef and pribyl live in the program's game state and not in the window, so closing the game
// keeps them while its labels start again.
void TestWindows::gameVariablesOutliveTheWindow()
{
    Program program;
    program.press("Command1");
    program.random.values = {0.9}; // factor 4
    program.windows.game()->onTimerProizTimer();
    QPointer<GameWindow> game = program.windows.game();
    game->close();
    // The old window has to be gone before the state is read, or this would not show that the
    // state outlives it.
    QTRY_VERIFY(!game);
    QCOMPARE(program.windows.gameState().koef, qint16(4));

    // The new game's first investment still uses the last factor.
    program.press("Command1");
    GameWindow* fresh = program.windows.game();
    // Money 100, all of it invested at the kept factor 4, gives 400. A new game that reset the
    // factor would end with another sum.
    fresh->findChild<QLabel*>("denga")->setText(" 100");
    fresh->findChild<AmountEdit*>("Text1")->setProgramText("100");
    // A real click on the label also tests that it is connected to the investment.
    QTest::mouseClick(fresh->findChild<QLabel*>("proz"), Qt::LeftButton);
    QCOMPARE(fresh->findChild<QLabel*>("denga")->text(), QStringLiteral(" 400"));
    QCOMPARE(program.windows.gameState().pribyl, 400.0);
    fresh->close();
    QTRY_VERIFY(!program.windows.game());
    QCOMPARE(program.windows.gameState().pribyl, 400.0);
}

// Escape must not close the menu, as it would a plain dialog, and Return must not press a button.
// Space does.
void TestWindows::menuKeys()
{
    Program program;
    MenuWindow* menu = program.windows.menu();
    // Waits until the menu is active before keys are sent to it.
    QVERIFY(QTest::qWaitForWindowActive(menu));
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(program.button("Command1"), Qt::Key_Return);
    QCOMPARE(visibleTopLevels(), QStringList{"Form2"});

    QTest::keyClick(program.button("Command2"), Qt::Key_Space);
    QVERIFY(program.windows.help());
}

// Both ways out, the exit button and the window's close box, must behave alike.
void TestWindows::exitEndsTheProgram_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("Выход") << false;
    QTest::newRow("closing the menu") << true;
}

// Leaves by the menu while all windows are open, then checks that they are gone, that no box came
// up and that the record is untouched.
void TestWindows::exitEndsTheProgram()
{
    QFETCH(bool, byCloseBox);
    Program program;
    program.putRecord("Ann\r\n 5\r\n");
    program.openAll();
    // A game about to be won: one more tick would show the winner's box, so leaving must not run
    // that check.
    program.windows.game()->findChild<QLabel*>("prac")->setText(" 10");
    // Queued because the event loop has to be running for a quit to count; before exec() it would
    // have no effect.
    QTimer::singleShot(0, &program.windows, [&] {
        if (byCloseBox)
            program.windows.menu()->close();
        else
            program.press("Command4");
    });
    // A stray end would be told by another exit code.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });
    // 0 is the normal end. The code 3 of the late timer would mean that the exit did not work.
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(visibleTopLevels(), QStringList{});
    QVERIFY(program.boxes.shown.isEmpty());
    QFile file(program.records.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares the bytes, so rewriting the same record in another form would also fail.
    QCOMPARE(file.readAll(), QByteArray("Ann\r\n 5\r\n"));
}

// Closing every window but the menu must leave the program running.
void TestWindows::closingOtherWindowsKeepsTheProgram()
{
    Program program;
    program.openAll();
    QTimer::singleShot(0, &program.windows, [&] {
        program.windows.game()->close();
        program.windows.help()->close();
        program.windows.records()->close();
    });
    // Queued after the closing. Had closing those windows ended the program, exec() would return 0
    // and not 7.
    QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    QCOMPARE(QApplication::exec(), 7);
    QCOMPARE(visibleTopLevels(), QStringList{"Form2"});
}

void TestWindows::recordWindowShowsTheFile_data()
{
    // The bytes of the file, with "-" standing for no file at all. A missing first line and an
    // empty one differ: without a file the name is "Нет лидера", while an empty name stays empty.
    QTest::addColumn<QByteArray>("file"); // "-": none
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("money");
    // The name is stored in code page 1251 and shown as Unicode. The space before the number is
    // kept.
    QTest::newRow("as written") << QByteArray("\xC8\xE2\xE0\xED\r\n 5000\r\n") << "Иван"
                                << " 5000";
    QTest::newRow("empty name") << QByteArray("\r\n 20\r\n") << ""
                                << " 20";
    QTest::newRow("third line ignored") << QByteArray("A\r\n 1\r\nB\r\n") << "A"
                                        << " 1";
    QTest::newRow("no file") << QByteArray("-") << "Нет лидера"
                             << "0";
    // A file without a money line shows 0 next to the name it has.
    QTest::newRow("one line") << QByteArray("Solo") << "Solo"
                              << "0";
    QTest::newRow("markup shown as typed") << QByteArray("<b>x</b>\r\n 1") << "<b>x</b>"
                                           << " 1";
}

void TestWindows::recordWindowShowsTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QString, money);
    Program program;
    // Has to come before the button is pressed, as the window reads the file on opening.
    if (file != "-")
        program.putRecord(file);
    program.press("Command3");
    RecordWindow* window = program.windows.records();
    QVERIFY(window);
    QCOMPARE(window->findChild<QLabel*>("nik")->text(), name);
    QCOMPARE(window->findChild<QLabel*>("Label1")->text(), money);
}

// Changes the file behind an open window. Pressing the button again shows the same window with the
// old record; the new one appears after closing and reopening.
void TestWindows::recordWindowReadsOncePerOpening()
{
    Program program;
    program.putRecord("First\r\n 1\r\n");
    program.press("Command3");
    QPointer<RecordWindow> window = program.windows.records();
    program.putRecord("Second\r\n 2\r\n");
    program.press("Command3");
    QCOMPARE(program.windows.records(), window.data());
    QCOMPARE(window->findChild<QLabel*>("nik")->text(), QStringLiteral("First"));

    window->close();
    // Pressing the button before the old window is deleted could find that one again instead of
    // making a new one.
    QTRY_VERIFY(!window);
    program.press("Command3");
    QCOMPARE(program.windows.records()->findChild<QLabel*>("nik")->text(),
             QStringLiteral("Second"));
    QCOMPARE(program.windows.records()->findChild<QLabel*>("Label1")->text(), QStringLiteral(" 2"));
}

// A record set during play goes to the file at once, but an open record window keeps the old one
// until it is opened again.
void TestWindows::newRecordWhileTheRecordWindowIsOpen()
{
    Program program;
    program.putRecord("Old\r\n 10\r\n");
    program.press("Command3");
    program.press("Command1");
    GameWindow* game = program.windows.game();
    // 500 beats the stored 10, so checkRecord asks for a name.
    game->findChild<QLabel*>("denga")->setText(" 500");
    // The fake box hands this name back as if the player had typed it.
    program.boxes.names = {QStringLiteral("New")};
    game->checkRecord();

    // Read back from the file, so it shows what was stored and not what a window displays.
    QCOMPARE(program.records.readRecordLines(), (QStringList{"New", " 500"}));
    QCOMPARE(program.windows.records()->findChild<QLabel*>("nik")->text(), QStringLiteral("Old"));
    QPointer<RecordWindow> window = program.windows.records();
    window->close();
    QTRY_VERIFY(!window);
    program.press("Command3");
    QCOMPARE(program.windows.records()->findChild<QLabel*>("nik")->text(), QStringLiteral("New"));
}

// Makes main() and the QApplication that widgets need. The .moc file follows because the test
// class is declared in this source file.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
