// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

// Code page 1251, the record file's: one byte for each character.

// Whether the code page has `c`, so that the file keeps it as it is.
bool inCodePage1251(QChar c);

// What the file keeps of `c`: `c` itself when the code page has it; else the
// letters its canonical decomposition leaves without their combining marks,
// as far as the code page has them ("ü" keeps "u", "Å" "A"); else nothing.
QString keptInCodePage1251(QChar c);

// The characters of `bytes`, one for each byte. Every byte has one.
QString fromCodePage1251(QByteArrayView bytes);

// The byte of each character of `text`; a character the code page lacks
// becomes "?", a character outside the BMP (a pair of surrogates) one "?".
QByteArray toCodePage1251(QStringView text);
