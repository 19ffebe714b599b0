// SPDX-License-Identifier: GPL-3.0-or-later
#include "menuwindow.h"

#include "ui/design.h"

#include <QCloseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

constexpr QSize kClientSize = design::twipsSize(4830, 3975);
constexpr design::FontDesign kButtonFont{"MS Sans Serif", 16, true}; // 12 pt
// The focus frame's width: the classic Windows style's one-pixel dotted line
// is all but lost on the orange.
constexpr int kFocusFrameWidth = 2;

// The classic Windows style, whose bevelled face takes the button's own
// colour (styles such as Fusion shade it into a gradient), with a focus frame
// a keyboard player sees: solid, in the caption's colour.
class MenuButtonStyle final : public QProxyStyle
{
public:
    MenuButtonStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QColor ink = option->palette.color(QPalette::ButtonText);
        const QRect frame = option->rect;
        const int w = kFocusFrameWidth;
        painter->fillRect(QRect(frame.left(), frame.top(), frame.width(), w), ink);
        painter->fillRect(QRect(frame.left(), frame.bottom() - w + 1, frame.width(), w), ink);
        painter->fillRect(QRect(frame.left(), frame.top(), w, frame.height()), ink);
        painter->fillRect(QRect(frame.right() - w + 1, frame.top(), w, frame.height()), ink);
    }
};

} // namespace

MenuWindow::MenuWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    // A frame, though a dialog to the window system: Orca would otherwise add
    // "1 unfocused dialog" each time another window takes the focus.
    design::setWindowRole(this, QAccessible::Window);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Torgovant"));
    // The game window has the same title: a screen reader tells them apart.
    //: The menu to a screen reader: %1 is its title, Torgovant.
    setAccessibleName(tr("%1, главное меню").arg(windowTitle()));
    setFixedSize(kClientSize);
    design::paintBackground(this, design::kYellow);

    Command1 = addButton("Command1", tr("Начать игру"), 120);
    Command2 = addButton("Command2", tr("Помощь"), 1080);
    Command3 = addButton("Command3", tr("Рекордсмен"), 2040);
    Command4 = addButton("Command4", tr("Выход"), 3000);
    // Made after the buttons, so that it outlives them.
    m_buttonStyle = new MenuButtonStyle;
    m_buttonStyle->setParent(this);
    for (QPushButton* button : {Command1, Command2, Command3, Command4})
        button->setStyle(m_buttonStyle);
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
    button->setGeometry(design::twipsRect(120, top, 4575, 855));
    // Not a dialog: no button is the default one, and Enter presses none.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFont(kButtonFont.font());
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, design::kOrange);
    button->setPalette(palette);
    return button;
}

void MenuWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit endProgram();
}
