// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// The two rules by which the game reads and writes its number fields. Both are
// independent of the user's locale: "." is always the decimal point.

// The decimal number at the start of `text`, after leaving out every blank, tab
// and line feed; 0 when the text does not start with one. A magnitude beyond a
// double's range reads as infinity of its sign.
double leadingNumber(QStringView text);

// A blank (x >= 0) or "-" (x < 0), then |x| rounded to 15 significant digits in
// plain notation; an exponent form ("1E+15", "1E-05") from 1E15 up and below 1E-4.
// Infinity writes as "1E+309", which reads back as infinity; NaN writes as " 0".
QString signedText(double x);
