#pragma once

#include <QImage>

// The drawings behind the image files in assets/, made anew here.

// The dollar sign: black straight strokes on a transparent background,
// 311 x 456 pixels times `scale`.
QImage dollarPicture(int scale);

// The program icon, `size` pixels square: a blue disc with white corners and a
// black lower-case i with a serif and a flat base.
QImage programIcon(int size);
