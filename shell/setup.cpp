// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup.h"

#include "places.h"
#include "startupguard.h"
#include "startuptrace.h"
#include "ui/design.h"

#include <QApplication>
#include <QGuiApplication>

#include <csignal>

// Brings the process up in stages: the signal first, then, in ProgramSetUp's initialisers, the
// application object, the language and the record's place. answerCommandLine() shares
// nameApplication() for its own short-lived application object.
void prepareProcess()
{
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

// QApplication keeps the reference to argc, so the caller's variable must outlive the result.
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

RecordFile placeRecord(const QString& folder)
{
    // With a folder given, neither programFolder() nor playersDataFolder() is consulted.
    RecordFile records = folder.isEmpty() ? playersRecordFile() : RecordFile(folder);
    traceStartUp("record's place");
    return records;
}

} // namespace

// The members' declaration order in the class decides which helper runs first, not the order
// written here.
ProgramSetUp::ProgramSetUp(int& argc, char* argv[], const SetUpChoices& choices)
    : m_application(makeApplication(argc, argv, choices.problem)), m_language(installLanguage()),
      m_records(placeRecord(choices.recordFolder))
{
}

// Defined here because the header only forward-declares QApplication, and unique_ptr needs the
// full type to delete it.
ProgramSetUp::~ProgramSetUp() = default;
