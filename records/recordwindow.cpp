// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordwindow.h"

#include "recordfile.h"
#include "ui/design.h"

#include <QLabel>

namespace {

constexpr QRect kClientArea = design::twipsRect(2430, 1080, 9870, 750);
constexpr design::FontDesign kFont{"Arial", 24, true}; // 18 pt
// The name's design text, which is also the holder of the record shipped with
// the game: that one is the game's own text, shown in the game's language.
constexpr const char* kNoLeader = QT_TRANSLATE_NOOP("RecordWindow", "Нет лидера");

} // namespace

RecordWindow::RecordWindow(const RecordFile& records, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // A frame like the other windows: a dialog among them would be counted
    // by Orca as "1 unfocused dialog" each time another one takes the focus.
    design::setWindowRole(this, QAccessible::Window);
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("Рекордсмен"));
    // setGeometry places the client area, not the frame, at the given point.
    setGeometry(kClientArea);
    setFixedSize(kClientArea.size());
    design::paintBackground(this, design::kYellow);

    nik = design::addLabel(this, "nik", tr(kNoLeader), design::twipsRect(120, 120, 5535, 495),
                           kFont, Qt::AlignHCenter, design::LabelBackground::Opaque);
    design::setTextColour(nik, design::kNavy);
    nik->setAccessibleDescription(tr("Имя рекордсмена"));
    Label1 = design::addLabel(this, "Label1", QStringLiteral("0"),
                              design::twipsRect(5880, 120, 3855, 495), kFont, Qt::AlignHCenter,
                              design::LabelBackground::Opaque);
    design::setTextColour(Label1, design::kRed);
    Label1->setAccessibleDescription(tr("Рекордная сумма денег"));

    onForm3Load(records);
}

void RecordWindow::onForm3Load(const RecordFile& records)
{
    const QStringList lines = records.readRecordLines();
    if (lines.size() >= 1)
        nik->setText(lines[0] == QString::fromUtf8(kNoLeader) ? tr(kNoLeader) : lines[0]);
    if (lines.size() >= 2)
        Label1->setText(lines[1]);
    // Nothing here takes the focus: a screen reader reads the window's name,
    // and opened after the name box, only the name, so the name says what
    // the window shows.
    //: The record window to a screen reader: its title, the holder's name, the record money.
    setAccessibleName(tr("%1. %2: %3").arg(windowTitle(), nik->text(), Label1->text().trimmed()));
}
