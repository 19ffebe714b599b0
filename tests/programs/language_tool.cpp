// SPDX-License-Identifier: GPL-3.0-or-later
// The game's language as a start-up in this process's environment chooses it:
// the program's own set-up (its record in FOLDER), then a few texts of each
// window, of the boxes and of Qt's buttons, one a line as KEY<tab>TEXT, and
// the record a won game stores, as the file's bytes in hex.
//   language_tool FOLDER NAME   FOLDER holds the record; NAME is typed into the name box
#include "game/boxes.h"
#include "game/gamewindow.h"
#include "records/recordfile.h"
#include "records/recordwindow.h"
#include "rules/randomsource.h"
#include "shell/helpwindow.h"
#include "shell/menuwindow.h"
#include "shell/programwindows.h"
#include "shell/setup.h"
#include "tests/spoken.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

void say(const QString& key, const QString& text)
{
    std::printf("%s\t%s\n", qPrintable(key), text.toUtf8().constData());
}

// Says what each box would show, and types the name it is given.
class SayingBoxes final : public Boxes
{
public:
    explicit SayingBoxes(QString name) : m_name(std::move(name)) {}

    bool message(QWidget*, BoxIcon, const QString& text) override
    {
        say(QStringLiteral("box"), text);
        return true;
    }
    std::optional<QString> askName(QWidget*, const QString& prompt, const QString& title) override
    {
        say(QStringLiteral("name.prompt"), prompt);
        say(QStringLiteral("name.title"), title);
        return m_name;
    }

private:
    QString m_name;
};

template <typename Control> Control* control(QWidget* window, const char* name)
{
    auto* found = window->findChild<Control*>(QLatin1String(name));
    if (!found)
        qFatal("no %s in %s", name, qPrintable(window->objectName()));
    return found;
}

void sayLabels(QWidget* window, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        say(window->objectName() + u'.' + QLatin1String(name),
            control<QLabel>(window, name)->text());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: language_tool FOLDER NAME\n", stderr);
        return 2;
    }
    const ProgramSetUp program(argc, argv,
                               {.problem = {},
                                .qtSays = QStringLiteral("%1"),
                                .recordFolder = QString::fromLocal8Bit(argv[1]),
                                .programFolder = {}});
    say(QStringLiteral("language"), program.language().language());

    DefaultRandomSource random;
    SayingBoxes boxes(QString::fromLocal8Bit(argv[2]));
    const RecordFile& records = program.records();
    ProgramWindows windows(random, boxes, records);
    windows.showMenu();
    windows.showHelp();
    windows.showRecords();
    windows.showGame();

    QWidget* menu = windows.menu();
    say(QStringLiteral("Form2.title"), menu->windowTitle());
    for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
        say(QStringLiteral("Form2.") + QLatin1String(name),
            control<QPushButton>(menu, name)->text());
    QWidget* help = windows.help();
    say(QStringLiteral("Form4.title"), help->windowTitle());
    sayLabels(help, {"Label2"});
    say(QStringLiteral("Form4.Image1.name"), control<QLabel>(help, "Image1")->accessibleName());
    QWidget* record = windows.records();
    say(QStringLiteral("Form3.title"), record->windowTitle());
    sayLabels(record, {"nik", "Label1"});
    GameWindow* game = windows.game();
    sayLabels(game, {"gkredit", "gac", "hac", "proz", "Label1", "Label2", "Label5", "Label6"});
    say(QStringLiteral("Form1.Text1.name"), control<QLineEdit>(game, "Text1")->accessibleName());
    say(QStringLiteral("Form1.Text1.description"),
        control<QLineEdit>(game, "Text1")->accessibleDescription());
    say(QStringLiteral("Form1.denga.description"),
        control<QLabel>(game, "denga")->accessibleDescription());

    // Qt's buttons, as the name box makes them.
    const QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    say(QStringLiteral("qt.cancel"), buttons.button(QDialogButtonBox::Cancel)->text());

    // A credit, an investment lost to the factor of 0 that a game starts with,
    // and the record check of a won game: the boxes and the name box.
    const SpokenPhrases spoken;
    game->onGkreditClick();
    // Its phrase for a screen reader, once the repayment check has run.
    game->onTimerCreditTimer();
    if (spoken.phrases.isEmpty())
        qFatal("the credit was not spoken");
    say(QStringLiteral("Form1.spoken"), spoken.phrases.last());
    control<QLineEdit>(game, "Text1")->setText(QStringLiteral("100"));
    game->onProzClick();
    game->checkRecord();
    QFile file(records.path());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no record stored at %s", qPrintable(records.path()));
    say(QStringLiteral("record"), QString::fromLatin1(file.readAll().toHex()));
    return 0;
}
