#pragma once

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

// The image at `resource` (":/assets/dollar.png") stretched to `box`, made from
// its drawing at twice the size ("dollar@2x.png") when the screen has more than
// one device pixel to the pixel, so that it stays sharp. Only the stretched
// pixmap is kept.
QPixmap loadPicture(const QString& resource, QSize box);
