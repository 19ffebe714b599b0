// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// The drawings behind the image files in assets/, made anew here.

// The dollar sign: black straight strokes on a transparent background,
// 311 x 456 pixels times `scale`.
QImage dollarPicture(int scale);

// The program icon, `size` pixels square: a blue disc with white corners and a
// black lower-case i with a serif and a flat base.
QImage programIcon(int size);

// The sizes the icon is drawn at for desktops' icon themes, and the name of
// the image file of each.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
QString programIconFile(int size);

// The same icon as a scalable SVG document, for icon themes.
QByteArray programIconSvg();

// The dollar picture stretched to `box` (without keeping its proportions), at
// `scale` device pixels to the pixel: made from the drawing at that scale.
QImage stretchedPicture(QSize box, int scale);

// The name of the image file that holds stretchedPicture(box, scale).
QString stretchedPictureFile(QSize box, int scale);

// The dollar picture for a box of `box` pixels, drawn in `ink`, at two device
// pixels to the pixel when the screen has more than one, so that it stays
// sharp. Read from the file stretched ahead of time for that box; only a box
// without one is stretched here.
QPixmap loadPicture(QSize box, const QColor& ink = Qt::black);

// The program icon for the windows' captions, at 32 and 64 pixels.
QIcon programWindowIcon();
