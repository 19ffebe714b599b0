// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup.h"

#include "places.h"
#include "startupguard.h"
#include "startuptrace.h"
#include "stderrline.h"
#include "ui/design.h"

#include <QApplication>
#include <QGuiApplication>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <langinfo.h>
#include <string>
#include <unistd.h>

namespace {

// Qt 6.8 and later warn at length on a locale of plain ASCII, C or POSIX (a
// minimal system, su -), that they depend on UTF-8, and switch the character
// type to C.UTF-8. It is made so before Qt looks; the locale's language and
// formats stay as the environment asks.
void characterTypeInUtf8()
{
    if (!std::setlocale(LC_CTYPE, ""))
        return;
    const std::string codeset = ::nl_langinfo(CODESET);
    const std::string name = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    if (codeset == "UTF-8" || (name != "C" && name != "POSIX"))
        return;
    const char* all = std::getenv("LC_ALL");
    ::setenv(all && *all ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
}

} // namespace

void prepareProcess()
{
    // Descriptors 0, 1 and 2 left closed by whoever started us would be
    // taken by the next file or socket opened: Qt's warnings would go into
    // the X server's stream, a record's bytes onto the terminal. Each one
    // closed is opened on /dev/null, in order, so that it takes its own number.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            ::open("/dev/null", O_RDWR | O_NOCTTY);
    }
    keepStandardError();
    characterTypeInUtf8();
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void nameApplication()
{
    // Also the last part of playersDataFolder(): XDG_DATA_HOME=/data gives /data/torgovant.
    QCoreApplication::setApplicationName(QStringLiteral("torgovant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TORGOVANT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.torgovant.Torgovant"));
}

namespace {

std::unique_ptr<QApplication> makeApplication(int& argc, char* argv[])
{
    auto application = std::make_unique<QApplication>(argc, argv);
    nameApplication();
    // Only the menu ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    traceStartUp(StartUpStep::Application);
    return application;
}

std::unique_ptr<LanguageTranslators> installLanguage()
{
    design::installFontSubstitutes();
    traceStartUp(StartUpStep::Fonts);
    std::unique_ptr<LanguageTranslators> language = installDesktopLanguage();
    traceStartUp(StartUpStep::Translator);
    return language;
}

RecordFile placeRecord(const SetUpChoices& choices)
{
    RecordFile records = !choices.recordFolder.isEmpty() ? RecordFile(choices.recordFolder)
                         : choices.programFolder         ? playersRecordFile(*choices.programFolder)
                                                         : playersRecordFile(programFolder());
    traceStartUp(StartUpStep::RecordsPlace);
    return records;
}

} // namespace

ProgramSetUp::ProgramSetUp(int& argc, char* argv[], const SetUpChoices& choices)
    : m_guard(std::make_unique<StartUpGuard>(choices.problem, choices.qtSays)),
      m_application(makeApplication(argc, argv)), m_language(installLanguage()),
      m_records(placeRecord(choices))
{
}

void ProgramSetUp::startUpIsOver()
{
    m_guard.reset();
}

// Defined here because the header only forward-declares QApplication, and unique_ptr needs the
// full type to delete it.
ProgramSetUp::~ProgramSetUp() = default;
