// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Text in code page 1251 by the bytes of the few Cyrillic letters the tests
// use, written out here rather than taken from the program's own encoder,
// which the tests check.
inline QByteArray cp1251(const char* utf8)
{
    QByteArray out;
    const QString text = QString::fromUtf8(utf8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'А' && u <= u'я')
            out += char(0xC0 + (u - u'А'));
        else if (u == u'ё')
            out += char(0xB8);
        else if (u == u'Ё')
            out += char(0xA8);
        else
            out += char(u);
    }
    return out;
}

// A record file as the program writes it: the holder and the money, CR LF.
inline QByteArray cp1251Record(const char* holder, const char* money)
{
    return cp1251(holder) + "\r\n" + money + "\r\n";
}
