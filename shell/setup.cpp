// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup.h"

#include "places.h"
#include "startupguard.h"
#include "startuptrace.h"
#include "ui/design.h"

#include <QApplication>
#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

void prepareProcess()
{
    // A descriptor of 0, 1 or 2 left closed by whoever started us would go to
    // the next file or socket opened: Qt's warnings would then be written
    // into the X server's stream, or a record's bytes onto the terminal.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int null = ::open("/dev/null", O_RDWR | O_NOCTTY);
        if (null >= 0 && null != fd) {
            // The lowest free descriptor came back: one below is open already.
            ::dup2(null, fd);
            ::close(null);
        }
    }
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("torgovant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TORGOVANT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.torgovant.Torgovant"));
}

namespace {

std::unique_ptr<QApplication> makeApplication(int& argc, char* argv[], const QString& problem)
{
    std::unique_ptr<QApplication> application;
    {
        // Around the constructor alone, as it holds Qt's messages back.
        const StartUpGuard guard(problem);
        application = std::make_unique<QApplication>(argc, argv);
    }
    nameApplication();
    // Only the menu ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    traceStartUp("application");
    return application;
}

std::unique_ptr<LanguageTranslators> installLanguage()
{
    design::installFontSubstitutes();
    traceStartUp("fonts");
    std::unique_ptr<LanguageTranslators> language = installDesktopLanguage();
    traceStartUp("translator");
    return language;
}

RecordFile placeRecord(const SetUpChoices& choices)
{
    RecordFile records = !choices.recordFolder.isEmpty() ? RecordFile(choices.recordFolder)
                         : choices.programFolder         ? playersRecordFile(*choices.programFolder)
                                                         : playersRecordFile(programFolder());
    traceStartUp("record's place");
    return records;
}

} // namespace

ProgramSetUp::ProgramSetUp(int& argc, char* argv[], const SetUpChoices& choices)
    : m_application(makeApplication(argc, argv, choices.problem)), m_language(installLanguage()),
      m_records(placeRecord(choices))
{
}

ProgramSetUp::~ProgramSetUp() = default;
