// SPDX-License-Identifier: GPL-3.0-or-later
// The record file as the program finds and stores it, from a process of its
// own, so that tests can run it as another user, under limits, from any folder
// and two at a time.
//   record_tool read                  prints the record's lines, or
//                                     "unreadable: REASON"
//   record_tool check MONEY           the won game's first look at the record:
//                                     "beats", "does not beat" or
//                                     "unreadable: REASON"
//   record_tool store NAME MONEY [--after-go] [--wait MS] [--think MS]
//                                     stores as a won game does; with --after-go
//                                     it says "ready" and waits for a line first;
//                                     --think widens the time between the
//                                     reading and the writing; with
//                                     --go-after-read it says "read" there and
//                                     waits for a line, the first time; says
//                                     "OUTCOME: REASON", or "stored elsewhere:
//                                     WHY" for a record that went to the data
//                                     folder during the store
//   record_tool hold                  holds the record's lock until killed
// With --here, the record beside the tool, whoever may write there; with
// --seed, the record as a distribution's install finds it, where the file
// beside the program is the package's seed.
#include "records/recordfile.h"
#include "rules/numberfield.h"
#include "rules/recordrule.h"
#include "shell/places.h"
#include "shell/setup.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

void say(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

const char* outcomeName(RecordFile::Outcome outcome)
{
    switch (outcome) {
    case RecordFile::Outcome::Stored:
        return "stored";
    case RecordFile::Outcome::NotBetter:
        return "not better";
    case RecordFile::Outcome::Busy:
        return "busy";
    case RecordFile::Outcome::Failed:
        break;
    }
    return "failed";
}

} // namespace

int main(int argc, char* argv[])
{
    prepareProcess();
    const HeldFolder folder = programFolder();
    QCoreApplication app(argc, argv);
    nameApplication();
    QStringList arguments = app.arguments().mid(1);
    const bool here = arguments.removeAll(QStringLiteral("--here"));
    const bool seed = arguments.removeAll(QStringLiteral("--seed"));
    const RecordFile records = here   ? RecordFile(folder)
                               : seed ? playersRecordFile(folder, RecordFile::Beside::Seed)
                                      : playersRecordFile(folder);
    const QString command = arguments.value(0);

    if (command == QLatin1String("read")) {
        const RecordFile::Reading record = records.readRecord();
        for (const QString& line : record.lines)
            say(line);
        if (!record.failure.isEmpty())
            say(QStringLiteral("unreadable: ") + record.failure);
        return 0;
    }
    if (command == QLatin1String("check") && arguments.size() >= 2) {
        const RecordFile::Reading record = records.readRecord();
        if (!record.failure.isEmpty())
            say(QStringLiteral("unreadable: ") + record.failure);
        else
            say(QLatin1String(beatsRecord(record.lines, leadingNumber(arguments[1]))
                                  ? "beats"
                                  : "does not beat"));
        return 0;
    }
    if (command == QLatin1String("store") && arguments.size() >= 3) {
        const QString name = arguments[1];
        const QString money = arguments[2];
        auto option = [&](const char* flag, int otherwise) {
            const qsizetype at = arguments.indexOf(QLatin1String(flag));
            return at > 0 ? arguments.value(at + 1).toInt() : otherwise;
        };
        const int waitMs = option("--wait", RecordFile::kLockWaitMs);
        const int thinkMs = option("--think", 0);
        if (arguments.contains(QLatin1String("--after-go"))) {
            say(QStringLiteral("ready"));
            std::string go;
            std::getline(std::cin, go);
        }
        const double value = leadingNumber(money);
        const RecordFile::StoreResult result = records.storeIfBetter(
            name, money,
            [value, thinkMs, goAfterRead = arguments.contains(QLatin1String("--go-after-read"))](
                const QStringList& lines) mutable {
                if (goAfterRead) {
                    goAfterRead = false;
                    say(QStringLiteral("read"));
                    std::string go;
                    std::getline(std::cin, go);
                }
                usleep(useconds_t(thinkMs) * 1000);
                return beatsRecord(lines, value);
            },
            waitMs);
        if (!result.elsewhere.isEmpty())
            say(QStringLiteral("stored elsewhere: ") + result.elsewhere);
        else
            say(QString::fromLatin1(outcomeName(result.outcome)) + QStringLiteral(": ") +
                result.reason);
        return 0;
    }
    if (command == QLatin1String("hold")) {
        records.storeIfBetter({}, {}, [](const QStringList&) {
            say(QStringLiteral("held"));
            for (;;)
                pause();
            return false;
        });
        return 0;
    }
    std::fprintf(
        stderr,
        "usage: record_tool read | check MONEY | store NAME MONEY [--after-go] [--wait MS] | "
        "hold [--here | --seed]\n");
    return 2;
}
