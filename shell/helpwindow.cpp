// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpwindow.h"

#include "assets/artwork.h"
#include "assets/pictureboxes.h"
#include "ui/design.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

namespace {

constexpr QSize kClientSize = design::twipsSize(9630, 2340);
constexpr design::FontDesign kTextFont{"MS Sans Serif", 13, true}; // 9.75 pt

// Translated where they are shown, once the language is chosen.
constexpr const char* kRules = QT_TRANSLATE_NOOP(
    "HelpWindow",
    "Задача игры - за выделенное время купить и одновременно продать 10 пакетов акций. "
    "Для начала возьмите деньги в кредит и определённую сумму вложите в производство. "
    "Еслы вам повезёт, вы получите сумму в несколько раз больше. На эти деньги купите "
    "пакет акций, по возможности, самый дешёвый, а потом продайте, по возможности, "
    "подороже. И так повторяйте до тех пор, пока не продадите 10 акций.");
constexpr const char* kCredit = QT_TRANSLATE_NOOP("HelpWindow", "Разработка: команда Torgovant");

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    design::setWindowRole(this, QAccessible::Window);
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(tr("Помощь"));
    setWindowIcon(programWindowIcon());
    setFixedSize(kClientSize);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(design::twipsPlaced(120, 0, kHelpPictureBox));
    // Stretched to its box without keeping the picture's proportions.
    inkPicture();
    Image1->setAccessibleName(tr("Знак доллара"));

    // The system's colours: the labels paint no background of their own.
    Label1 = design::addLabel(this, "Label1", tr(kRules), design::twipsRect(1680, 0, 7935, 1695),
                              kTextFont, Qt::AlignLeft, design::LabelBackground::Transparent);
    Label2 = design::addLabel(this, "Label2", tr(kCredit), design::twipsRect(1680, 1920, 7935, 255),
                              kTextFont, Qt::AlignLeft, design::LabelBackground::Transparent);
    // Nothing here takes the focus, so a screen reader reads the window's
    // title and its description: the rules and the credit, as the window
    // shows them.
    setAccessibleDescription(Label1->text() + u' ' + Label2->text());
}

void HelpWindow::inkPicture()
{
    // In the window's text colour: black in the usual scheme, light on a dark one.
    Image1->setPixmap(loadPicture(Image1->size(), palette().color(QPalette::WindowText)));
}

void HelpWindow::changeEvent(QEvent* event)
{
    // The desktop's scheme changed while the window is open.
    if (event->type() == QEvent::PaletteChange)
        inkPicture();
    QWidget::changeEvent(event);
}
