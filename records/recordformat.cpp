// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordformat.h"

#include "rules/codepage.h"

namespace recordformat {

namespace {

// One line of the record. Only CR and LF are written as their own bytes in
// the code page, so the breaks are found after the encoding.
QByteArray storableLine(const QString& text)
{
    QByteArray line = toCodePage1251(text);
    line.replace("\r\n", " ");
    line.replace('\r', ' ').replace('\n', ' ');
    return line;
}

} // namespace

QStringList lines(const QByteArray& bytes)
{
    const QString text = fromCodePage1251(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n && lines.size() < kMaxLines) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

QByteArray bytes(const QString& name, const QString& moneyText)
{
    return storableLine(name) + "\r\n" + storableLine(moneyText) + "\r\n";
}

} // namespace recordformat
