// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "accessible.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

class QLabel;
class QLineEdit;
class QWidget;

// The windows' designs are drawn in twips: 1440 to the inch, 15 to a pixel at
// 96 dots per inch. Every window lays out its controls through these.
namespace design {

constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr QSize twipsSize(int width, int height)
{
    return {px(width), px(height)};
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

// A box of `size` pixels whose top left corner the design places in twips.
constexpr QRect twipsPlaced(int left, int top, QSize size)
{
    return {QPoint(px(left), px(top)), size};
}

constexpr QColor kYellow{0xFF, 0xFF, 0x00};
constexpr QColor kOrange{0xFF, 0x80, 0x00};
constexpr QColor kRed{0xFF, 0x00, 0x00};
constexpr QColor kNavy{0x00, 0x00, 0x80};

// A font of the windows' design: `family` as the design names it, `pixels`
// high (the design's points at 96 dots per inch, so that the fixed boxes hold
// their texts whatever DPI the desktop reports).
struct FontDesign
{
    const char* family;
    int pixels;
    bool bold;

    QFont font() const;
};

// Maps the families the windows are designed in ("MS Sans Serif", "Arial",
// "Arial Black") to an installed family of fitting metrics where they are
// missing. Call once after the application object exists.
void installFontSubstitutes();

// Every window gives itself the accessible role of its kind of frame, first
// in its constructor.
using accessible::setWindowRole;

// Gives `window` the background the design fixes for it, and with it the
// usual light scheme whatever the desktop's palette: the design's colours are
// chosen against that scheme's black text, which a dark palette would turn
// light on the design's yellow.
void paintBackground(QWidget* window, const QColor& background);

// Sets the colour of `widget`'s text, and of its children's.
void setTextColour(QWidget* widget, const QColor& colour);

// Makes the text of `edit` run left to right whatever it holds, as what the
// record keeps does (Latin and Cyrillic letters, digits). This also keeps Qt
// 6.4's Wayland platform from crashing the name box where the compositor
// offers text input but no seat, as weston's headless backend does: a line
// edit of no fixed direction asks the input method for the direction of its
// empty text as it draws its cursor, and QtWaylandClient's input context then
// reads the text input of a default input device that is null (QTBUG-114671,
// mended in Qt 6.5.3 and 6.6.0).
void keepLeftToRight(QLineEdit* edit);

enum class LabelBackground
{
    Transparent,
    Opaque, // painted in the window's background colour
};

// Makes `label` a label as the designs draw them: a plain text that can be
// neither selected nor edited, in a fixed box (`box`, in pixels) where it
// wraps at blanks and is clipped.
void setUpLabel(QLabel* label, const char* name, QRect box, const FontDesign& font,
                Qt::Alignment alignment, LabelBackground background);

// A new label of `parent`, set up as above.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, QRect box,
                 const FontDesign& font, Qt::Alignment alignment, LabelBackground background);

} // namespace design
