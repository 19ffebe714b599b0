// SPDX-License-Identifier: GPL-3.0-or-later
// leadingNumber against a plain second reading of the same grammar, and the
// round trip of signedText for any finite double.
#include "rules/numberfield.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

// The grammar written out plainly: leave out blanks, tabs and line feeds, then
// the longest [+-]? digits-with-one-point [eE [+-]? digits]? at the start.
double referenceReading(const QString& text)
{
    std::string s;
    // A character beyond ASCII becomes \x01, which no rule of the grammar accepts, so it ends the
    // number. Cut to its low byte instead, U+0131 would pass for the digit 1.
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c.unicode() < 128 ? char(c.unicode()) : '\x01';
    size_t i = 0;
    std::string piece;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        piece += s[i++];
    bool point = false;
    int digits = 0;
    // A second point ends the number: "1.2.3" leaves "1.2" in piece.
    while (i < s.size() &&
           (std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] == '.' && !point))) {
        if (s[i] == '.')
            point = true;
        else
            ++digits;
        piece += s[i++];
    }
    // A sign or a point without a digit, such as "-" or "+.", reads as 0, whatever follows it.
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is gathered apart and joined only if a digit follows: "5e+2" reads 500,
        // while "5e+" reads 5.
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        size_t first = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            exponent += s[j++];
        if (j > first)
            piece += exponent;
    }
    // The locale is fixed because the point must be the decimal separator: where a comma is, plain
    // strtod would read "1.5" as 1. It is made once and kept for all later inputs.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(piece.c_str(), nullptr, c);
}

bool same(double a, double b)
{
    // NaN differs even from itself, so it needs its own test. Zeros of either sign count as equal.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString latin1 =
        QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& text : {utf8, latin1}) {
        const double got = leadingNumber(text);
        const double want = referenceReading(text);
        if (!same(got, want)) {
            std::fprintf(stderr, "leadingNumber(%s) = %.17g, the grammar reads %.17g\n",
                         qPrintable(text), got, want);
            std::abort();
        }
    }

    if (size >= sizeof(double)) {
        double x;
        std::memcpy(&x, data, sizeof x);
        if (std::isfinite(x)) {
            char rounded[64];
            // The expected value is x after this rounding, not x itself: 0.30000000000000004 must
            // come back as 0.3. The largest double rounds up past the range, so there both sides
            // must be infinite.
            std::snprintf(rounded, sizeof rounded, "%.14e", x); // 15 significant digits
            static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
            const double want = strtod_l(rounded, nullptr, c);
            const double got = leadingNumber(signedText(x));
            if (!same(got, std::fabs(want) == 0 ? 0.0 : want)) {
                std::fprintf(stderr, "signedText(%.17g) = %s reads %.17g, not %.17g\n", x,
                             qPrintable(signedText(x)), got, want);
                std::abort();
            }
        }
    }
    return 0;
}
