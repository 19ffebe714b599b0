#include "menuwindow.h"

#include "assets/fonts.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr QSize kClientSize{px(4830), px(3975)};
const QColor kYellow{0xFF, 0xFF, 0x00};
const QColor kButtonFace{0xFF, 0x80, 0x00};

} // namespace

MenuWindow::MenuWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Torgovant"));
    setFixedSize(kClientSize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kYellow);
    setPalette(palette);
    setAutoFillBackground(true);

    Command1 = addButton("Command1", QStringLiteral("Начать игру"), 120);
    Command2 = addButton("Command2", QStringLiteral("Помощь"), 1080);
    Command3 = addButton("Command3", QStringLiteral("Рекордсмен"), 2040);
    Command4 = addButton("Command4", QStringLiteral("Выход"), 3000);
    // Styles such as Fusion shade the face colour into a gradient; the classic
    // Windows style paints the orange itself, with a raised bevel. Made after
    // the buttons, so that it outlives them.
    m_buttonStyle = QStyleFactory::create(QStringLiteral("Windows"));
    if (m_buttonStyle) {
        m_buttonStyle->setParent(this);
        for (QPushButton* button : {Command1, Command2, Command3, Command4})
            button->setStyle(m_buttonStyle);
    }
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command4);

    connect(Command1, &QPushButton::clicked, this, &MenuWindow::startGame);
    connect(Command2, &QPushButton::clicked, this, &MenuWindow::showHelp);
    connect(Command3, &QPushButton::clicked, this, &MenuWindow::showRecords);
    connect(Command4, &QPushButton::clicked, this, &MenuWindow::endProgram);

    Command1->setFocus();
}

QPushButton* MenuWindow::addButton(const char* name, const QString& caption, int top)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(px(120), px(top), px(4575), px(855));
    // Not a dialog: no button is the default one, and Enter presses none.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFont(designFont("MS Sans Serif", 16, true)); // 12 pt
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, kButtonFace);
    button->setPalette(palette);
    return button;
}

void MenuWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit endProgram();
}
