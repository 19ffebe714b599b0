// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "setup.h"
#include "xprobe.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <vector>

QStringList commandLineArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    const QStringList arguments = commandLineArguments(argc, argv);
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -display): each one
    // is read whole, never as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(TORGOVANT_DESCRIPTION));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Which of Qt's options there are is known only to an application
    // object, so what else is given is no error here: it is left to Qt.
    parser.parse(arguments);
    if (!parser.isSet(help) && !parser.isSet(QStringLiteral("help-all")) && !parser.isSet(version))
        return std::nullopt;

    // Qt lists its own options for --help-all from an application object of
    // the widgets' kind; the minimal platform needs no display.
    std::vector<char*> helpArguments(argv, argv + argc);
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
    parser.process(application); // answers, and ends the program
    return 0;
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
