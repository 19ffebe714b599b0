// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "os/errorwords.h"
#include "setup.h"
#include "stderrline.h"
#include "translations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>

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
constexpr char kContext[] = "CommandLine";

// The options Qt takes out of the arguments itself, the same in Qt 6.4 and
// 6.8: QCoreApplication's, QGuiApplication's, QApplication's, and the X11
// platform's own, which mean nothing to another platform (Qt's Wayland
// platform takes none). Each is read as Qt reads it: "--name" as "-name",
// its value the next argument or, for some, after "=".
struct QtOption
{
    const char* name;
    bool takesValue;
    bool x11Only;
};
constexpr QtOption kQtOptions[] = {
    {"qmljsdebugger", true, false},
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"reverse", false, false},
    {"session", true, false},
    {"testability", false, false},
    {"style", true, false},
    {"stylesheet", true, false},
    {"widgetcount", false, false},
    {"qdevel", false, false},
    {"qdebug", false, false},
    {"display", true, true},
    {"name", true, true},
    {"visual", true, true},
    {"nograb", false, true},
    {"dograb", false, true},
    {"geometry", true, true},
    {"title", true, true},
    {"icon", true, true},
};

// An option's name as a parser reads it: without its dashes and its "=value".
QString optionName(const QString& argument)
{
    return QString(argument).remove(QRegularExpression(QStringLiteral("^--?"))).section(u'=', 0, 0);
}

const QtOption* qtOption(const QString& name)
{
    for (const QtOption& option : kQtOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// Why a write to the terminal failed, in the game's language.
QString writeError(int error)
{
    if (QString words = deviceErrorWords(error); !words.isEmpty())
        return words;
    if (error == EPIPE)
        return QCoreApplication::translate(kContext,
                                           QT_TRANSLATE_NOOP("CommandLine", "вывод закрыт"));
    return QString::fromLocal8Bit(std::strerror(error));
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
    sayOnStderr(
        QStringLiteral("%1: %2").arg(QString::fromStdString(g_notWritten), writeError(error)));
    std::_Exit(1);
}

// The one line of a usage error, and its status.
int refuse(const EarlyWords& words, const char* text, const QString& argument)
{
    sayOnStderr(words(kContext, text).arg(argument));
    return 2;
}

const char* const kUnknownOption =
    QT_TRANSLATE_NOOP("CommandLine", "неизвестный параметр «%1»; см. torgovant --help");

} // namespace

CommandLine::CommandLine(int argc, char* argv[]) : m_arguments(commandLineArguments(argc, argv))
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -display): each one
    // is read whole, never as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const QtOption& option : kQtOptions)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(option.name), QString(),
                               option.takesValue ? QStringLiteral("value") : QString()));
    parser.parse(m_arguments);
    const QStringList unknown = parser.unknownOptionNames();
    const QStringList positional = parser.positionalArguments();
    // The first argument in the line that the parser did not take, as typed.
    for (qsizetype i = 1; i < m_arguments.size() && m_refused.isEmpty(); ++i) {
        const QString& argument = m_arguments[i];
        const QString name = optionName(argument);
        if (argument.startsWith(u'-') && argument.size() > 1 && argument != QLatin1String("--")) {
            const QtOption* qt = qtOption(name);
            if (unknown.contains(name)) {
                m_refused = argument;
            } else if (qt && qt->takesValue && !argument.contains(u'=')) {
                if (i + 1 == m_arguments.size()) {
                    m_refused = argument;
                    m_noValue = true;
                }
                if (qt->x11Only && m_xOnly.isEmpty())
                    m_xOnly = argument;
                ++i; // its value
            } else if (qt && qt->x11Only && m_xOnly.isEmpty()) {
                m_xOnly = argument;
            }
        } else if (argument != QLatin1String("--") && positional.contains(argument)) {
            m_refused = argument;
            m_extra = true;
        }
    }
    if (m_refused.isEmpty() && !positional.isEmpty()) {
        m_refused = positional.constFirst();
        m_extra = true;
    }
    m_asked =
        parser.isSet(help) || parser.isSet(QStringLiteral("help-all")) || parser.isSet(version);
}

std::optional<int> CommandLine::answer(int argc, char* argv[], const EarlyWords& words) const
{
    if (!m_refused.isEmpty()) {
        static const char* const extraArgument =
            QT_TRANSLATE_NOOP("CommandLine", "лишний аргумент «%1»; см. torgovant --help");
        static const char* const noValue =
            QT_TRANSLATE_NOOP("CommandLine", "у параметра «%1» нет значения; см. torgovant --help");
        return refuse(words,
                      m_extra     ? extraArgument
                      : m_noValue ? noValue
                                  : kUnknownOption,
                      m_refused);
    }
    if (!m_asked)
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
    answer.setApplicationDescription(QCoreApplication::translate(
        kContext, QT_TRANSLATE_NOOP("CommandLine", "Продайте 10 пакетов акций за 165 секунд")));
    answer.addHelpOption();
    answer.addVersionOption();
    // The minimal platform leaves the X11 platform's own options: known, and
    // not listed, as Qt lists its options for --help-all itself.
    for (const QtOption& option : kQtOptions) {
        QCommandLineOption taken(QString::fromLatin1(option.name), QString(),
                                 option.takesValue ? QStringLiteral("value") : QString());
        taken.setFlags(QCommandLineOption::HiddenFromHelp);
        answer.addOption(taken);
    }
    g_notWritten =
        QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("CommandLine", "ответ не выведен"))
            .toStdString();
    std::atexit(checkAnswerWritten);
    answer.process(application); // answers, and ends the program
    return 0;
}

std::optional<int> CommandLine::refuseOutsideX(const WindowSystemChoice& choice,
                                               const EarlyWords& words) const
{
    if (m_xOnly.isEmpty())
        return std::nullopt;
    for (const QByteArray& platform : choice.platforms.split(';')) {
        if (platform.trimmed().toLower().startsWith("xcb"))
            return std::nullopt;
    }
    return refuse(words, kUnknownOption, m_xOnly);
}
