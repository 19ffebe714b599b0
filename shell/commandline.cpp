// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "setup.h"
#include "translations.h"
#include "xprobe.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

QStringList commandLineArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

namespace {

// The command a player types, whatever path started the program (the
// package's launcher starts it by a path of its own): the usage line's.
char kCommand[] = "torgovant";

QString said(const char* text)
{
    return QCoreApplication::translate("CommandLine", text);
}

// Why a write to the terminal failed, in the game's language.
QString writeError(int error)
{
    switch (error) {
    case ENOSPC:
        return said(QT_TRANSLATE_NOOP("CommandLine", "нет места на устройстве"));
    case EPIPE:
        return said(QT_TRANSLATE_NOOP("CommandLine", "вывод закрыт"));
    case EIO:
        return said(QT_TRANSLATE_NOOP("CommandLine", "ошибка ввода-вывода"));
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The line said when the answer could not be written, made while the
// translation is at hand: QCommandLineParser writes its answer and ends the
// program with exit(), so the answer is known to be written only at the exit.
std::string g_notWritten;

void checkAnswerWritten()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    const int error = errno;
    const QByteArray line = QStringLiteral("torgovant: %1: %2\n")
                                .arg(QString::fromStdString(g_notWritten), writeError(error))
                                .toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::_Exit(1);
}

} // namespace

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    const QStringList arguments = commandLineArguments(argc, argv);
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -display): each one
    // is read whole, never as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Which of Qt's options there are is known only to an application
    // object, so what else is given is no error here: it is left to Qt, and
    // what Qt leaves is refused by refuseUnknownArguments().
    parser.parse(arguments);
    if (!parser.isSet(help) && !parser.isSet(QStringLiteral("help-all")) && !parser.isSet(version))
        return std::nullopt;

    // Qt lists its own options for --help-all from an application object of
    // the widgets' kind; the minimal platform needs no display.
    std::vector<char*> helpArguments(argv, argv + argc);
    helpArguments[0] = kCommand;
    static char platformOption[] = "-platform";
    static char minimal[] = "minimal";
    helpArguments.push_back(platformOption);
    helpArguments.push_back(minimal);
    int count = int(helpArguments.size());
    helpArguments.push_back(nullptr);
    // The terminal gets the answer alone, without Qt's remarks on the session.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                qt_message_output(type, context, text);
        });
    QApplication application(count, helpArguments.data());
    nameApplication();
    // In the game's language, as its windows are; Qt's own words (the usage
    // line, the options' heading, its options) from Qt's translations.
    const std::unique_ptr<LanguageTranslators> language = installDesktopLanguage();
    QCommandLineParser answer;
    answer.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    answer.setApplicationDescription(
        said(QT_TRANSLATE_NOOP("CommandLine", "Продайте 10 пакетов акций за 165 секунд")));
    answer.addHelpOption();
    answer.addVersionOption();
    g_notWritten = said(QT_TRANSLATE_NOOP("CommandLine", "ответ не выведен")).toStdString();
    std::atexit(checkAnswerWritten);
    answer.process(application); // answers, and ends the program
    return 0;
}

std::optional<int> refuseUnknownArguments()
{
    const QStringList left = QCoreApplication::arguments().mid(1);
    if (left.isEmpty())
        return std::nullopt;
    const QString& first = left.constFirst();
    static const char* const unknownOption =
        QT_TRANSLATE_NOOP("CommandLine", "неизвестный параметр «%1»; см. torgovant --help");
    static const char* const extraArgument =
        QT_TRANSLATE_NOOP("CommandLine", "лишний аргумент «%1»; см. torgovant --help");
    const QString line = said(first.startsWith(u'-') ? unknownOption : extraArgument);
    std::fprintf(stderr, "torgovant: %s\n", qPrintable(line.arg(first)));
    return 2;
}

WindowSystemChoice takeWindowSystem(int& argc, char* argv[])
{
    const WindowSystemChoice choice = chooseWindowSystem(
        DisplayEnvironment::current(), commandLineArguments(argc, argv), askXServer);
    if (choice.platforms.isEmpty())
        std::fprintf(stderr, "torgovant: %s\n", qPrintable(choice.problem));
    else
        argc = applyWindowSystem(choice, argc, argv);
    return choice;
}
