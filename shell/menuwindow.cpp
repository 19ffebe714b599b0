// SPDX-License-Identifier: GPL-3.0-or-later
#include "menuwindow.h"

#include "ui/design.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

namespace {

constexpr QSize kClientSize = design::twipsSize(4830, 3975);
constexpr design::FontDesign kButtonFont{"MS Sans Serif", 16, true}; // 12 pt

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
