// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boxes.h"
#include "shell/translations.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The real boxes: shown modal, found as the active modal widget, answered.
class TestBoxes : public QObject
{
    Q_OBJECT
private slots:
    void messageBoxUsesItsTextAsTitle_data();
    void messageBoxUsesItsTextAsTitle();
    void nameBoxReturnsTheTypedName();
    void cancelledNameBoxGivesAnEmptyName();
    void programEndingClosesTheBoxUnanswered();
    void boxGoingWithItsParentIsUnanswered();
    void buttonsSpeakRussian();

private:
    template <typename Check> void whenModal(Check check)
    {
        QTimer::singleShot(0, this, [check] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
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
        QTest::keyClicks(box->findChild<QLineEdit*>(), QStringLiteral("typed"));
        box->reject();
    });
    QtBoxes boxes;
    const auto name = boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t"));
    QVERIFY(name.has_value());
    QVERIFY(name->isEmpty());
}

void TestBoxes::programEndingClosesTheBoxUnanswered()
{
    // QCoreApplication::exit ends the loops only while the program runs its own.
    QtBoxes boxes;
    bool answered = true;
    std::optional<QString> name = QStringLiteral("unset");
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
    QVERIFY(russian.qtSpeaksIt());
    QString ok, cancel;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        QVERIFY(box);
        for (QPushButton* button : box->findChildren<QPushButton*>())
            (button->text().contains(QStringLiteral("тм")) ? cancel : ok) = button->text();
        box->reject();
    });
    QtBoxes boxes;
    boxes.askName(nullptr, QStringLiteral("p"), QStringLiteral("t"));
    QCOMPARE(cancel.remove(u'&'), QStringLiteral("Отмена"));
    QVERIFY(!ok.isEmpty()); // Qt's Russian keeps "OK"
}

QTEST_MAIN(TestBoxes)
#include "tst_boxes.moc"
