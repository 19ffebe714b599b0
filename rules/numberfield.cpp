// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberfield.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLeftOut(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// strtod in the "C" locale, whatever setlocale() the application made: it reads
// overflow as HUGE_VAL and underflow as the nearest representable value.
double parseCDecimal(const std::string& piece)
{
    return strtod_l(piece.c_str(), nullptr, cLocale());
}

} // namespace

double leadingNumber(QStringView text)
{
    std::string piece;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && isLeftOut(text[i]))
            ++i;
    };
    auto peek = [&]() -> QChar {
        skip();
        return i < n ? text[i] : QChar();
    };

    QChar c = peek();
    if (c == u'+' || c == u'-') {
        piece += char(c.unicode());
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (c = peek(); i < n; c = peek()) {
        if (isDigit(c)) {
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        piece += char(c.unicode());
        ++i;
    }
    if (digits == 0)
        return 0.0;

    // The exponent counts only when it is complete: "1e" and "1e+" read as 1.
    c = peek();
    if (c == u'e' || c == u'E') {
        std::string sign;
        ++i;
        c = peek();
        if (c == u'+' || c == u'-') {
            sign = char(c.unicode());
            ++i;
        }
        std::string exponent;
        for (c = peek(); i < n && isDigit(c); c = peek()) {
            exponent += char(c.unicode());
            ++i;
        }
        if (!exponent.empty())
            piece += "e" + sign + exponent;
    }
    return parseCDecimal(piece);
}

QString signedText(double x)
{
    if (std::isnan(x))
        return QStringLiteral(" 0");
    const QChar sign = x < 0 ? u'-' : u' ';
    if (std::isinf(x))
        return sign + QStringLiteral("1E+309");

    // "%.15g": plain notation from 1E-4 up to below 1E15 after rounding, no trailing zeros.
    // printf, not std::to_chars, whose tables would add to the program's
    // memory; in the "C" locale, so that the point is a point.
    char buffer[64];
    const locale_t previous = uselocale(cLocale());
    const int length = std::snprintf(buffer, sizeof buffer, "%.15g", std::fabs(x));
    uselocale(previous);
    QString text = sign + QString::fromLatin1(buffer, length);
    text.replace(u'e', u'E');
    return text;
}
