// SPDX-License-Identifier: GPL-3.0-or-later
// The record file: any content reads without a crash, within the bound, with no
// line break inside a line; any name and money text write and read back.
#include "records/recordfile.h"
#include "rules/numberfield.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// What a name becomes in the file: line breaks made blanks, characters outside
// code page 1251 made "?", found here one by one through the encoder.
QString expectedLine(const QString& name)
{
    QString text = name;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += u'?';
            ++i;
            continue;
        }
        QStringEncoder encoder("windows-1251");
        QStringDecoder decoder("windows-1251");
        const QByteArray one = encoder.encode(QString(text[i]));
        const QString back = decoder.decode(one);
        out += (one.size() == 1 && back == QString(text[i])) ? text[i] : QChar(u'?');
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const RecordFile records(folder.path());
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    {
        QFile file(records.path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            fail("could not prepare the file");
    }
    const QStringList lines = records.readRecordLines();
    if (lines.size() > RecordFile::kMaxLines)
        fail("more lines than the counter holds");
    qsizetype total = 0;
    for (const QString& line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            fail("a line break inside a line");
        total += line.size();
    }
    if (total > RecordFile::kMaxBytesRead)
        fail("more read than the bound");

    // Then the input as a record: a double for the money, the rest for the name.
    double money = 0;
    if (size >= sizeof money)
        std::memcpy(&money, data, sizeof money);
    const QString moneyText = signedText(money);
    const QString name = QString::fromUtf8(bytes.mid(sizeof money));
    const auto stored =
        records.storeIfBetter(name, moneyText, [](const QStringList&) { return true; });
    if (stored.outcome != RecordFile::Outcome::Stored)
        fail("a record was not written");
    const QStringList back = records.readRecordLines();
    if (back.size() != 2)
        fail("a written record does not read back as two lines");
    if (back[0] != expectedLine(name))
        fail("the name did not come back as stored");
    if (back[1] != moneyText)
        fail("the money text did not come back");
    return 0;
}
