// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/numberfield.h"

#include <QLocale>
#include <QTest>
#include <clocale>
#include <cmath>
#include <limits>

// Checks two opposite conversions: leadingNumber turns text into a double, and signedText turns a
// double into text with a blank or a minus in front. Tables test each direction alone, then a
// round trip feeds written text to the reader and expects the value rounded to 15 digits. The last
// test repeats a few conversions under locales with a decimal comma, which are process-wide
// settings.
class TestNumberField : public QObject
{
    Q_OBJECT
private slots:
    void leadingNumberReadsTheLeadingDecimal_data();
    void leadingNumberReadsTheLeadingDecimal();
    void signedTextWritesSignAndDigits_data();
    void signedTextWritesSignAndDigits();
    void writtenFieldsReadBack_data();
    void writtenFieldsReadBack();
    void userLocaleChangesNothing();
};

void TestNumberField::leadingNumberReadsTheLeadingDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    const double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("blank then digits") << " 20000" << 20000.0;
    QTest::newRow("negative") << "-20000" << -20000.0;
    QTest::newRow("design clock") << "165" << 165.0;
    QTest::newRow("letters after") << "12abc" << 12.0;
    // Blanks are dropped even between digits, so the number goes on to 1000 and does not stop at
    // 1.
    QTest::newRow("blank inside") << "1 000" << 1000.0;
    QTest::newRow("twenty thousand apart") << "20 000" << 20000.0;
    QTest::newRow("tab and line feed left out") << "\t2\n0" << 20.0;
    // The comma is neither a decimal point nor a skipped character, so reading stops at 1.
    QTest::newRow("comma ends") << "1,5" << 1.0;
    QTest::newRow("exponent") << "2.5E3" << 2500.0;
    QTest::newRow("small exponent") << "1e3" << 1000.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("trailing point") << "7." << 7.0;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("sign and point") << "-." << 0.0;
    // An exponent without digits is left out and the number before it still counts.
    QTest::newRow("incomplete exponent") << "1e" << 1.0;
    QTest::newRow("exponent sign only") << "1e+" << 1.0;
    QTest::newRow("negative exponent") << "5e-1" << 0.5;
    // Unlike the tab and line feed above, a carriage return is not skipped: 4 is the result, not
    // 42.
    QTest::newRow("carriage return ends") << "4\r2" << 4.0;
    QTest::newRow("beyond a double") << "1e999" << inf;
    QTest::newRow("beyond a double, negative") << "-1e999" << -inf;
    // The exponent itself is too large for a 64-bit integer, yet the result must still be
    // infinity.
    QTest::newRow("huge exponent digits") << "1e99999999999999999999" << inf;
    QTest::newRow("below a double") << "1e-999" << 0.0;
    QTest::newRow("inf is letters") << "inf" << 0.0;
    QTest::newRow("nan is letters") << "nan" << 0.0;
    QTest::newRow("hex prefix is not read") << "&H10" << 0.0;
    QTest::newRow("C hex reads its zero") << "0x1A" << 0.0;
    // An Arabic-Indic three is a digit to Unicode, but only 0 to 9 are read.
    QTest::newRow("other digits do not count") << QString::fromUtf8("٣") << 0.0;
    QTest::newRow("double sign") << "--5" << 0.0;
    QTest::newRow("fifteen digits") << " 20000.3333333333" << 20000.3333333333;
}

void TestNumberField::leadingNumberReadsTheLeadingDecimal()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(leadingNumber(text), value);
}

void TestNumberField::signedTextWritesSignAndDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << " 0";
    // The sign of negative zero is dropped, so the text starts with a blank like that of plain
    // zero.
    QTest::newRow("negative zero") << -0.0 << " 0";
    QTest::newRow("credit") << 20000.0 << " 20000";
    QTest::newRow("negative") << -150.0 << "-150";
    QTest::newRow("fraction") << 12.5 << " 12.5";
    QTest::newRow("a third, 15 digits") << 20000.0 + 1.0 / 3 << " 20000.3333333333";
    // The sum is about 10.299999999999999 in binary, and rounding to 15 digits brings back 10.3.
    QTest::newRow("just below 10.3") << 10.1 + 0.2 << " 10.3";
    QTest::newRow("below one keeps its zero") << 0.5 << " 0.5";
    QTest::newRow("negative below one") << -0.25 << "-0.25";
    QTest::newRow("no grouping") << 123456789.0 << " 123456789";
    QTest::newRow("largest plain") << 999999999999999.0 << " 999999999999999";
    QTest::newRow("1E15 takes the exponent") << 1e15 << " 1E+15";
    // Rounding comes before the choice of form: 15 digits turn this into 1000000000000000, which
    // needs 16 places and so takes the exponent.
    QTest::newRow("rounds up into the exponent") << 999999999999999.6 << " 1E+15";
    QTest::newRow("2^31") << 2147483648.0 << " 2147483648";
    QTest::newRow("far beyond a game") << 4e300 << " 4E+300";
    QTest::newRow("smallest plain") << 0.0001 << " 0.0001";
    QTest::newRow("very small") << 0.00001 << " 1E-05";
    // Infinity is written as a number beyond the range of a double, so reading it back overflows
    // to infinity again.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << " 1E+309";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-1E+309";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << " 0";
}

void TestNumberField::signedTextWritesSignAndDigits()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(signedText(value), text);
}

void TestNumberField::writtenFieldsReadBack_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << 40000.0;
    QTest::newRow("negative") << -19999.0;
    QTest::newRow("fraction") << 0.1 + 0.2;
    QTest::newRow("exponent") << 6.02214076e23;
    QTest::newRow("tiny") << -1.5e-200;
    // Rounded to 15 digits this is 1.79769313486232E+308, slightly above the largest double, so
    // both sides of the comparison become infinity.
    QTest::newRow("largest") << std::numeric_limits<double>::max();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
}

void TestNumberField::writtenFieldsReadBack()
{
    QFETCH(double, value);
    // Writing keeps 15 digits, so 0.1 + 0.2 comes back as 0.3 and the expected value is rounded
    // alike. Infinity bypasses this, since its text from QString::number is no digits.
    const double rounded = std::isinf(value) ? value : QString::number(value, 'g', 15).toDouble();
    QCOMPARE(leadingNumber(signedText(value)), rounded);
}

void TestNumberField::userLocaleChangesNothing()
{
    // A Russian desktop writes "1,5" and groups digits: the fields must not.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because later setlocale calls may overwrite the buffer the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    // The German locale is tried only if the Russian one is missing; its decimal comma serves as
    // well.
    const bool russian =
        std::setlocale(LC_ALL, "ru_RU.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Qt keeps its default locale apart from the C library's, so both are switched to cover either
    // way of converting.
    QLocale::setDefault(QLocale(QLocale::Russian));

    QCOMPARE(leadingNumber(u" 2.5"), 2.5);
    QCOMPARE(leadingNumber(u"2,5"), 2.0);
    QCOMPARE(signedText(1234567.5), QStringLiteral(" 1234567.5"));

    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(QLocale::c());
    // Checked after the locales are put back, because a failing QVERIFY2 returns at once.
    QVERIFY2(russian,
             "no Russian or German C locale: make_russian_locale makes one with localedef");
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestNumberField)
#include "tst_numberfield.moc"
