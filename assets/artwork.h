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

// The image at `resource` (":/assets/dollar.png"), or its drawing at twice the
// size ("dollar@2x.png") when the screen has more than one device pixel to the
// pixel: a picture stretched into its box then stays sharp.
QPixmap loadPicture(const QString& resource);
