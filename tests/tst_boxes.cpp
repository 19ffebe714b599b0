// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boxes.h"
#include "records/recordfile.h"
#include "shell/translations.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The real boxes: shown modal, found as the active modal widget, answered.
class TestBoxes : public QObject
{
    Q_OBJECT
private slots:
    // The boxes' guard against input meant for what stood before them is
    // off but where a test turns it on: each box answers at once.
    void initTestCase() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(0); }
    void messageBoxUsesItsTextAsTitle_data();
    void messageBoxUsesItsTextAsTitle();
    void nameBoxReturnsTheTypedName();
    void cancelledNameBoxGivesAnEmptyName();
    void nameBoxTakesOnlyWhatTheRecordKeeps_data();
    void nameBoxTakesOnlyWhatTheRecordKeeps();
    void nameBoxKeepsItsLengthLimit();
    void answeredNameBoxStaysUntilTheNextWindowHasTheFocus_data();
    void answeredNameBoxStaysUntilTheNextWindowHasTheFocus();
    void answeredNameBoxGoesWhenTheDesktopKeepsTheFocus();
    void answeredNameBoxGoesAsTheNextBoxOpens();
    void aBoxTakesNoClickOrAnsweringKeyAtFirst_data();
    void aBoxTakesNoClickOrAnsweringKeyAtFirst();
    void aKeyHeldFromBeforeTheBoxDoesNotAnswerIt();
    void aScreenReadersPressAnswersAtOnce();
    void programEndingClosesTheBoxUnanswered();
    void boxGoingWithItsParentIsUnanswered();
    void buttonsSpeakRussian();

private:
    // Queues the check on a zero timer, so it must be called before the blocking message() or
    // askName(): the timer then fires inside the box's own event loop, while that call has not yet
    // returned. This is also why a check may capture the test's locals by reference.
    template <typename Check> void whenModal(Check check)
    {
        QTimer::singleShot(0, this, [check] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            // A failed QVERIFY or QCOMPARE inside the check returns from the check alone, so
            // control still comes back here.
            check(modal);
            // A failed check must not leave the box waiting for ever.
            if (QTest::currentTestFailed() && QApplication::activeModalWidget() == modal)
                modal->close();
        });
    }
};

Q_DECLARE_METATYPE(BoxIcon)

void TestBoxes::messageBoxUsesItsTextAsTitle_data()
{
    QTest::addColumn<BoxIcon>("icon");
    QTest::addColumn<QMessageBox::Icon>("qtIcon");
    QTest::newRow("information") << BoxIcon::Information << QMessageBox::Information;
    QTest::newRow("warning") << BoxIcon::Warning << QMessageBox::Warning;
    QTest::newRow("error") << BoxIcon::Error << QMessageBox::Critical;
}

void TestBoxes::messageBoxUsesItsTextAsTitle()
{
    QFETCH(BoxIcon, icon);
    QFETCH(QMessageBox::Icon, qtIcon);
    const QString text = QStringLiteral("Вы получили  300 за производство!");
    // If message() returned without opening a box, the queued check would not have run by then and
    // its comparisons would be missed silently; this flag, verified after the call, turns that
    // into a failure.
    bool seen = false;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        seen = true;
        QCOMPARE(box->text(), text);
        QCOMPARE(box->windowTitle(), text);
        QCOMPARE(box->icon(), qtIcon);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    });
    QtBoxes boxes;
    QVERIFY(boxes.message(nullptr, icon, text));
    QVERIFY(seen);
}

void TestBoxes::nameBoxReturnsTheTypedName()
{
    whenModal([](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Введите имя"));
        QCOMPARE(box->labelText(), QStringLiteral("Вы набрали рекордное колличество денег!"));
        auto* edit = box->findChild<QLineEdit*>();
        QVERIFY(edit);
        QVERIFY(edit->text().isEmpty());
        edit->setText(QStringLiteral("Анна"));
        box->accept();
    });
    QtBoxes boxes;
    const auto name =
        boxes.askName(nullptr, QStringLiteral("Вы набрали рекордное колличество денег!"),
                      QStringLiteral("Введите имя"));
    QCOMPARE(name, std::optional<QString>(QStringLiteral("Анна")));
}

void TestBoxes::cancelledNameBoxGivesAnEmptyName()
{
    whenModal([](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        QVERIFY(box);
        // Something is typed first, so the empty result proves that cancelling drops the text, not
        // that there was none.
        QTest::keyClicks(box->findChild<QLineEdit*>(), QStringLiteral("typed"));
        box->reject();
    });
    QtBoxes boxes;
    const auto name = boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t"));
    // Cancel is an answer: the optional holds an empty string. A box closed by the program's end
    // or with its parent gives no value at all, and the two must stay distinct.
    QVERIFY(name.has_value());
    QVERIFY(name->isEmpty());
}

void TestBoxes::nameBoxTakesOnlyWhatTheRecordKeeps_data()
{
    QTest::addColumn<bool>("pasted"); // else typed, one key a character
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown"); // the line's text
    QTest::addColumn<QByteArray>("stored");
    auto row = [](const char* name, bool pasted, const char16_t* input, const char16_t* shown,
                  const char* stored) {
        QTest::newRow(name) << pasted << QString::fromUtf16(input) << QString::fromUtf16(shown)
                            << QByteArray(stored) + "\r\n 500\r\n";
    };
    row("typed Latin-1", false, u"Hans Müller Zoë", u"Hans Muller Zoe", "Hans Muller Zoe");
    row("pasted Latin-1", true, u"Zoë Ångström Ünal ©±µ", u"Zoe Angstrom Unal ©±µ",
        "Zoe Angstrom Unal \xA9\xB1\xB5");
    // A mark typed after its letter, as some keyboards send it, goes alone.
    row("typed combining mark", false, u"Mu\u0308ller", u"Muller", "Muller");
    row("pasted Latin Extended", true, u"Dvořák Łukasz Straße", u"Dvorak ukasz Strae",
        "Dvorak ukasz Strae");
    row("typed Cyrillic", false, u"Иван Ёлкин", u"Иван Ёлкин",
        "\xC8\xE2\xE0\xED \xA8\xEB\xEA\xE8\xED");
    row("pasted Cyrillic and signs", true, u"Ўсё «Ђ» №1 €", u"Ўсё «Ђ» №1 €",
        "\xA1\xF1\xB8 \xAB\x80\xBB \xB9"
        "1 \x88");
    row("typed CJK", false, u"李 Li", u" Li", " Li");
    row("pasted CJK", true, u"王小明Wang", u"Wang", "Wang");
    row("typed emoji", false, u"Аня 🙂", u"Аня ", "\xC0\xED\xFF ");
    row("pasted emoji", true, u"🎉Ann🎉a", u"Anna", "Anna");
    row("pasted line breaks", true, u"Ann\r\nBob\nCid\rDan", u"Ann\r\nBob\nCid\rDan",
        "Ann Bob Cid Dan");
}

void TestBoxes::nameBoxTakesOnlyWhatTheRecordKeeps()
{
    QFETCH(bool, pasted);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);
    QString inTheBox;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        QVERIFY(box);
        auto* edit = box->findChild<QLineEdit*>();
        QVERIFY(edit);
        if (pasted) {
            QGuiApplication::clipboard()->setText(input);
            QCOMPARE(QGuiApplication::clipboard()->text(), input);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            // One key event a character, as a keyboard or an input method sends it.
            for (const uint c : input.toUcs4()) {
                // toUcs4() keeps a surrogate pair together, so an emoji arrives as one event with
                // a text of two UTF-16 units, not as two events with half a character each.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                                QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1));
                QApplication::sendEvent(edit, &press);
            }
        }
        // Read before Return, as the box and its line may be gone once askName() returns.
        inTheBox = edit->text();
        // Where the cursor stands, the next character goes: after what was kept.
        QCOMPARE(edit->cursorPosition(), shown.size());
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QtBoxes boxes;
    const auto name = boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t"));
    QCOMPARE(inTheBox, shown);
    QCOMPARE(name, std::optional<QString>(shown));

    QTemporaryDir folder;
    const RecordFile records(folder.path());
    // The comparison accepts whatever is there, so the name is written in every row and its bytes
    // can be checked.
    const auto result = records.storeIfBetter(*name, QStringLiteral(" 500"),
                                              [](const QStringList&) { return true; });
    QCOMPARE(result.outcome, RecordFile::Outcome::Stored);
    QFile file(records.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toHex(' '), stored.toHex(' '));
}

void TestBoxes::nameBoxKeepsItsLengthLimit()
{
    const QString longest(32767, u'я');
    QString inTheBox;
    whenModal([&](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        QVERIFY(edit);
        QCOMPARE(edit->maxLength(), longest.size());
        // The paste is eight characters too long and is cut to 32767; the key after it finds the
        // line full and adds nothing.
        QGuiApplication::clipboard()->setText(longest + QStringLiteral("overflow"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("z"));
        inTheBox = edit->text();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QtBoxes boxes;
    QCOMPARE(boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t")),
             std::optional<QString>(longest));
    QCOMPARE(inTheBox, longest);
}

void TestBoxes::answeredNameBoxStaysUntilTheNextWindowHasTheFocus_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// Were the box hidden at its answer, the desktop would give the focus back to
// the game window and a screen reader would read its focused field before the
// record window. The box's parent here keeps a line of its own in focus.
void TestBoxes::answeredNameBoxStaysUntilTheNextWindowHasTheFocus()
{
    QFETCH(bool, accepted);
    QWidget game;
    auto* field = new QLineEdit(&game);
    game.show();
    game.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game));
    QVERIFY(field->hasFocus());

    // A bound far above the wait below: only the focus's move takes the box.
    QtBoxes boxes(60000);
    QPointer<QWidget> box;
    whenModal([&](QWidget* modal) {
        box = modal;
        QTest::keyClicks(modal->findChild<QLineEdit*>(), QStringLiteral("Hans"));
        QTest::keyClick(modal, accepted ? Qt::Key_Return : Qt::Key_Escape);
    });
    const auto name = boxes.askName(&game, QStringLiteral("p"), QStringLiteral("t"));
    QCOMPARE(name, std::optional<QString>(accepted ? QStringLiteral("Hans") : QString()));
    QVERIFY(box && box->isVisible());
    QCOMPARE(boxes.answeredBox(), box.data());
    QVERIFY(QApplication::activeWindow() != &game);

    // Whether the desktop lets the next window have the focus while the box
    // stands is seen only under a window manager: the bus scenario.
    QWidget next;
    next.winId(); // its window made, as show() would make it
    const QSignalSpy parentsOfNext(next.windowHandle(), &QWindow::transientParentChanged);
    // Opened as the program opens a window: shown, then activated.
    next.show();
    next.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&next));
    QTRY_VERIFY(!box);
    QVERIFY(!boxes.answeredBox());
    QCOMPARE(QApplication::activeWindow(), &next);
    // Let go of while the box was still there: Qt's Wayland plugin closes the
    // transient children of a window as it goes.
    QVERIFY(next.isVisible());
    QCOMPARE(parentsOfNext.count(), 2);
    QCOMPARE(parentsOfNext.last().first().value<QWindow*>(), nullptr);
    QVERIFY(!QApplication::activeModalWidget());
}

// A desktop that gives no window the focus does not keep the box for ever.
void TestBoxes::answeredNameBoxGoesWhenTheDesktopKeepsTheFocus()
{
    QtBoxes boxes;
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    QVERIFY(boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t")).has_value());
    const QPointer<QDialog> answered = boxes.answeredBox();
    QVERIFY(answered && answered->isVisible());
    // Its bound is a second: well within three.
    QTRY_VERIFY_WITH_TIMEOUT(!answered, 3000);
    QVERIFY(!boxes.answeredBox());
}

void TestBoxes::answeredNameBoxGoesAsTheNextBoxOpens()
{
    QtBoxes boxes;
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    QVERIFY(boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t")).has_value());
    const QPointer<QWidget> answered = boxes.answeredBox();
    QVERIFY(answered && answered->isVisible());
    whenModal([&](QWidget* modal) {
        QVERIFY(modal != answered);
        QVERIFY(!answered || !answered->isVisible());
        QTest::keyClick(modal, Qt::Key_Return);
    });
    QVERIFY(boxes.message(nullptr, BoxIcon::Information, QStringLiteral("Вы выиграли!")));
}

void TestBoxes::aBoxTakesNoClickOrAnsweringKeyAtFirst_data()
{
    QTest::addColumn<bool>("nameBox");
    QTest::addColumn<bool>("byMouse"); // else by Return
    QTest::newRow("name box, a click") << true << true;
    QTest::newRow("name box, Return") << true << false;
    QTest::newRow("message box, a click") << false << true;
    QTest::newRow("message box, Return") << false << false;
}

// The second click of a double click, or a key struck twice, meant for the
// box that just went, comes within the double-click interval: it does not
// answer the next box. The name typed then is kept, and an answer after the
// interval is taken.
void TestBoxes::aBoxTakesNoClickOrAnsweringKeyAtFirst()
{
    QFETCH(bool, nameBox);
    QFETCH(bool, byMouse);
    constexpr int kIntervalMs = 300;
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kIntervalMs);
    const auto restore =
        qScopeGuard([] { QGuiApplication::styleHints()->setMouseDoubleClickInterval(0); });
    QElapsedTimer shown;
    qint64 answeredAfter = -1;
    whenModal([&](QWidget* modal) {
        shown.start();
        auto* ok = qobject_cast<QPushButton*>(
            modal->findChild<QDialogButtonBox*>()->buttons().constFirst());
        auto answer = [&] {
            // Through the box's window, as the window system sends a click.
            if (byMouse)
                QTest::mouseClick(modal->windowHandle(), Qt::LeftButton, {},
                                  ok->mapTo(modal, ok->rect().center()));
            else
                QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal,
                                Qt::Key_Return);
        };
        answer();
        QVERIFY(modal->isVisible());
        // A click refused gives the focus to nothing: the name goes on going
        // into its line.
        if (nameBox)
            QCOMPARE(modal->focusWidget(), modal->findChild<QLineEdit*>());
        if (nameBox) {
            QTest::keyClicks(modal->findChild<QLineEdit*>(), QStringLiteral("Ann"));
            QCOMPARE(modal->findChild<QLineEdit*>()->text(), QStringLiteral("Ann"));
        }
        // Answered again and again until it takes the answer.
        auto* box = static_cast<QDialog*>(modal);
        QTRY_VERIFY_WITH_TIMEOUT(
            (answer(), !box->isVisible() || box->result() == QDialog::Accepted), 5000);
        answeredAfter = shown.elapsed();
    });
    QtBoxes boxes;
    if (nameBox)
        QCOMPARE(boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t")),
                 std::optional<QString>(QStringLiteral("Ann")));
    else
        QVERIFY(boxes.message(nullptr, BoxIcon::Information, QStringLiteral("Вы выиграли!")));
    QVERIFY2(answeredAfter >= kIntervalMs, qPrintable(QString::number(answeredAfter)));
}

// A key held down on the box before this one shows repeats into it: the
// repeats answer nothing; a new press of it does.
void TestBoxes::aKeyHeldFromBeforeTheBoxDoesNotAnswerIt()
{
    bool stood = false;
    whenModal([&](QWidget* modal) {
        QWidget* focused = modal->focusWidget() ? modal->focusWidget() : modal;
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(focused, &repeat);
        }
        stood = modal->isVisible();
        QTest::keyClick(focused, Qt::Key_Return);
    });
    QtBoxes boxes;
    QVERIFY(boxes.message(nullptr, BoxIcon::Information, QStringLiteral("Вы выиграли!")));
    QVERIFY(stood);
}

// A screen reader presses OK on purpose, whenever it does.
void TestBoxes::aScreenReadersPressAnswersAtOnce()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    const auto restore =
        qScopeGuard([] { QGuiApplication::styleHints()->setMouseDoubleClickInterval(0); });
    whenModal([&](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(), QStringLiteral("Ann"));
        QWidget* ok = modal->findChild<QDialogButtonBox*>()->buttons().constFirst();
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(ok);
        QVERIFY(button && button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    QtBoxes boxes;
    QCOMPARE(boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t")),
             std::optional<QString>(QStringLiteral("Ann")));
}

void TestBoxes::programEndingClosesTheBoxUnanswered()
{
    // QCoreApplication::exit ends the loops only while the program runs its own.
    QtBoxes boxes;
    // Both results start with values that the assertions reject, so a call that left them
    // unassigned fails the test.
    bool answered = true;
    std::optional<QString> name = QStringLiteral("unset");
    // Two timers nest here: this one fires inside exec() below and opens the box, then
    // whenModal()'s fires inside the box's loop and asks the program to exit. The box's loop has
    // to unwind before exec() can return 0.
    QTimer::singleShot(0, this, [&] {
        whenModal([](QWidget*) { QCoreApplication::exit(0); });
        answered = boxes.message(nullptr, BoxIcon::Error, QStringLiteral("Вы проиграли!"));
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!answered);

    QTimer::singleShot(0, this, [&] {
        whenModal([](QWidget*) { QCoreApplication::exit(0); });
        name = boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t"));
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!name.has_value());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestBoxes::boxGoingWithItsParentIsUnanswered()
{
    QtBoxes boxes;
    auto* parent = new QWidget;
    parent->show();
    // The box goes with the deleted widget while message() is still on the stack, and the call has
    // to come back with false. The parent is on the heap because the check deletes it; the second
    // half therefore needs a new one.
    whenModal([parent](QWidget*) { delete parent; });
    QVERIFY(!boxes.message(parent, BoxIcon::Information, QStringLiteral("Вы выиграли!")));

    parent = new QWidget;
    parent->show();
    whenModal([parent](QWidget*) { delete parent; });
    QVERIFY(!boxes.askName(parent, QStringLiteral("p"), QStringLiteral("t")).has_value());
}

void TestBoxes::buttonsSpeakRussian()
{
    const LanguageTranslators russian(QStringLiteral("ru"));
    // Checked first, so that a missing Qt translation is reported as such and not as a wrong
    // button text.
    QVERIFY(russian.qtSpeaksIt());
    QString ok, cancel;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        QVERIFY(box);
        // The button whose text holds "тм", as "Отмена" does, goes to cancel and any other to ok,
        // so the order of the buttons does not matter.
        for (QPushButton* button : box->findChildren<QPushButton*>())
            (button->text().contains(QStringLiteral("тм")) ? cancel : ok) = button->text();
        box->reject();
    });
    QtBoxes boxes;
    boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t"));
    QCOMPARE(cancel.remove(u'&'), QStringLiteral("Отмена"));
    QVERIFY(!ok.isEmpty()); // Qt's Russian keeps "OK"
}

// The .moc included below holds the meta-object code for the Q_OBJECT class of this .cpp; without
// it the test would not link.
QTEST_MAIN(TestBoxes)
#include "tst_boxes.moc"
