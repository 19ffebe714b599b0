// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The record file's format: two lines, the holder's name and the money text,
// each ended by CR LF, in code page 1251. No file is touched here.
namespace recordformat {

// The record's name in its folder.
inline constexpr char kFileName[] = "ntgv.tgv";
// Reading stops after this many bytes: well above the largest record the
// game writes. The name box's line takes at most 32767 characters (Qt's
// default for QLineEdit, which the box keeps), one byte each in the file,
// and the money line is short.
inline constexpr qint64 kMaxBytes = 64 * 1024;
// At most this many lines are taken from one file, the most a 16-bit signed
// line counter can count.
inline constexpr int kMaxLines = 32767;

// The lines of a record file's `bytes`, line 1 first, line ends removed. CR
// LF, a lone LF and a lone CR each end a line; the end of the bytes ends the
// last one.
QStringList lines(const QByteArray& bytes);

// The bytes of a record: `name` and `moneyText` in the code page, each
// ended by CR LF. A line break in either becomes a blank, so that no name can
// make a line of its own; a character outside the code page becomes "?".
QByteArray bytes(const QString& name, const QString& moneyText);

} // namespace recordformat
