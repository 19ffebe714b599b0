#include "recordwindow.h"

#include "assets/fonts.h"
#include "recordfile.h"

#include <QLabel>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr QRect kClientArea{px(2430), px(1080), px(9870), px(750)};
const QColor kYellow{0xFF, 0xFF, 0x00};

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                 const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(designFont("Arial", 24, true)); // 18 pt
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kYellow);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

RecordWindow::RecordWindow(const RecordFile& records, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Рекордсмен"));
    // setGeometry places the client area, not the frame, at the given point.
    setGeometry(kClientArea);
    setFixedSize(kClientArea.size());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kYellow);
    setPalette(palette);
    setAutoFillBackground(true);

    nik = addLabel(this, "nik", QStringLiteral("Нет лидера"), {px(120), px(120), px(5535), px(495)},
                   QColor(0x00, 0x00, 0x80));
    nik->setAccessibleDescription(QStringLiteral("Имя рекордсмена"));
    Label1 = addLabel(this, "Label1", QStringLiteral("0"), {px(5880), px(120), px(3855), px(495)},
                      QColor(0xFF, 0x00, 0x00));
    Label1->setAccessibleDescription(QStringLiteral("Рекордная сумма денег"));

    onForm3Load(records);
}

void RecordWindow::onForm3Load(const RecordFile& records)
{
    const QStringList lines = records.readRecordLines();
    if (lines.size() >= 1)
        nik->setText(lines[0]);
    if (lines.size() >= 2)
        Label1->setText(lines[1]);
}
