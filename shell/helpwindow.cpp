#include "helpwindow.h"

#include "assets/artwork.h"
#include "assets/fonts.h"

#include <QLabel>
#include <QPixmap>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr QSize kClientSize{px(9630), px(2340)};

const QString kRules = QStringLiteral(
    "Задача игры - за выделенное время купить и одновременно продать 10 пакетов акций. "
    "Для начала возьмите деньги в кредит и определённую сумму вложите в производство. "
    "Еслы вам повезёт, вы получите сумму в несколько раз больше. На эти деньги купите "
    "пакет акций, по возможности, самый дешёвый, а потом продайте, по возможности, "
    "подороже. И так повторяйте до тех пор, пока не продадите 10 акций.");
const QString kCredit = QStringLiteral("Разработка: команда Torgovant");

QLabel* addText(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setGeometry(geometry);
    label->setFont(designFont("MS Sans Serif", 13, true)); // 9.75 pt
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Помощь"));
    setWindowIcon(programWindowIcon());
    setFixedSize(kClientSize);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(px(120), px(0), px(1545), px(2400));
    // Stretched to its box without keeping the picture's proportions.
    Image1->setPixmap(loadPicture(Image1->size()));
    Image1->setAccessibleName(QStringLiteral("Знак доллара"));

    Label1 = addText(this, "Label1", kRules, {px(1680), px(0), px(7935), px(1695)});
    Label2 = addText(this, "Label2", kCredit, {px(1680), px(1920), px(7935), px(255)});
}
