// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/recordfile.h"
#include "translations.h"

#include <QString>

#include <memory>
#include <optional>

class QApplication;
class StartUpGuard;

// The process-wide set-up of the program, made before anything else opens a
// file. Descriptors 0, 1 and 2 that were closed are opened on /dev/null, and a
// file-size limit fails a write with an error the player is told of, instead
// of killing the program with SIGXFSZ.
void prepareProcess();

// The names and the version the desktop, the terminal and the player's data
// folder know the program by. Call once the application object exists.
void nameApplication();

struct SetUpChoices
{
    // The one line a fatal message from Qt ends the program with during the
    // start (see StartUpGuard); empty: `qtSays`, %1 being Qt's first sentence.
    QString problem;
    QString qtSays = QStringLiteral("%1");
    // The folder that holds the record; empty: the player's record, where
    // playersRecordFile() places it, beside the program in `programFolder`.
    QString recordFolder;
    // The folder the program started from, as programFolder() found it first
    // thing; none: looked for at the set-up.
    std::optional<HeldFolder> programFolder;
};

// The program set up, as the game, the tools the tests run and the bench all
// set it up, for as long as the object lives: the application object on the
// platform QT_QPA_PLATFORM names, with its names, the last window's closing
// left to the menu, the font stand-ins, the desktop's language with its
// translators, and the record's place. In that order, each step's end traced
// (startuptrace.h): the data folder is named after the program, and the
// windows, built after it, take their texts and fonts when they are built.
// Qt's messages are held until the start is over (StartUpGuard).
class ProgramSetUp
{
public:
    ProgramSetUp(int& argc, char* argv[], const SetUpChoices& choices = {});
    ~ProgramSetUp();
    ProgramSetUp(const ProgramSetUp&) = delete;
    ProgramSetUp& operator=(const ProgramSetUp&) = delete;

    const LanguageTranslators& language() const { return *m_language; }
    const RecordFile& records() const { return m_records; }
    // The menu is drawn: Qt's messages held so far are passed on.
    void startUpIsOver();

private:
    // Made in this order, and gone in the reverse one.
    std::unique_ptr<StartUpGuard> m_guard;
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<LanguageTranslators> m_language;
    RecordFile m_records;
};
