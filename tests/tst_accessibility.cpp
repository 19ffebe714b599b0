// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "game/gamewindow.h"
#include "program.h"
#include "records/recordfile.h"
#include "shell/menuwindow.h"
#include "shell/programwindows.h"
#include "ui/design.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool russian(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    return text.contains(cyrillic);
}

struct Node
{
    QString objectName;
    QAccessible::Role role;
    QString name;
    QString description;
};

QList<Node> walk(QAccessibleInterface* root)
{
    QList<Node> found;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child || child->state().invisible)
            continue;
        found.append({child->object() ? child->object()->objectName() : QString(), child->role(),
                      child->text(QAccessible::Name), child->text(QAccessible::Description)});
        found += walk(child);
    }
    return found;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyControlHasARoleAndARussianName_data();
    void everyControlHasARoleAndARussianName();
    void numberFieldsReadTheirValue();
    void actionsCanBePressedFromAScreenReader();

private:
    std::unique_ptr<Program> m_program;
};

void TestAccessibility::initTestCase()
{
    design::installFontSubstitutes();
    m_program = std::make_unique<Program>();
    m_program->openAll();
}

void TestAccessibility::everyControlHasARoleAndARussianName_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("controls");
    QTest::newRow("game") << "Form1" << 18;
    QTest::newRow("menu") << "Form2" << 4;
    QTest::newRow("record") << "Form3" << 2;
    QTest::newRow("help") << "Form4" << 3;
}

void TestAccessibility::everyControlHasARoleAndARussianName()
{
    QFETCH(QString, window);
    QFETCH(int, controls);
    QWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == window)
            w = top;
    QVERIFY(w);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(w);
    QVERIFY(root);
    QCOMPARE(root->text(QAccessible::Name), w->windowTitle());

    const QList<Node> nodes = walk(root);
    int named = 0;
    for (const Node& node : nodes) {
        if (node.objectName.isEmpty())
            continue; // a control's own parts, such as a line edit's buttons
        ++named;
        QVERIFY2(node.role != QAccessible::NoRole, qPrintable(node.objectName));
        // A field that holds a number is named by it; its description says in Russian what it is.
        QVERIFY2(russian(node.name) || russian(node.description),
                 qPrintable(node.objectName + ": " + node.name));
    }
    QCOMPARE(named, controls);
}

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
        QCOMPARE(field->text(QAccessible::Name), label->text());
        QCOMPARE(field->text(QAccessible::Description), QString::fromUtf8(description));
    }
    auto* money = game->findChild<QLabel*>("denga");
    money->setText(QStringLiteral(" 20000"));
    QCOMPARE(QAccessible::queryAccessibleInterface(money)->text(QAccessible::Name),
             QStringLiteral(" 20000"));
    QCOMPARE(QAccessible::queryAccessibleInterface(game->findChild<QWidget*>("Text1"))->role(),
             QAccessible::EditableText);
}

void TestAccessibility::actionsCanBePressedFromAScreenReader()
{
    GameWindow* game = m_program->windows.game();
    game->findChild<QLabel*>("denga")->setText(QStringLiteral("0"));
    game->findChild<QLabel*>("dolg")->setText(QStringLiteral("0"));
    QAccessibleInterface* credit =
        QAccessible::queryAccessibleInterface(game->findChild<QLabel*>("gkredit"));
    QCOMPARE(credit->role(), QAccessible::Button);
    QCOMPARE(credit->text(QAccessible::Name), QStringLiteral("Взять кредит"));
    QVERIFY(credit->actionInterface());
    QCOMPARE(credit->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    credit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(game->findChild<QLabel*>("dolg")->text(), QStringLiteral(" 20000"));
    QCOMPARE(game->findChild<QLabel*>("gkredit")->palette().color(QPalette::WindowText),
             QColor(0x00, 0x00, 0x40));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
