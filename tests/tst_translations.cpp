// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "game/gamewindow.h"
#include "places.h"
#include "program.h"
#include "records/recordfile.h"
#include "rules/gamestate.h"
#include "shell/translations.h"
#include "ui/design.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Checks that the program speaks the right language, from picking it out of the desktop's list to
// the words in its windows and boxes. The early tests call the language choice and read the
// translation sources directly. The start-up test runs a separate tool under a controlled
// environment and compares its printed lines with the two tables of expected texts. The other
// tests make a LanguageTranslators object first and then windows, boxes or Qt texts, so the
// lookups happen while that object is alive. Data functions supply the rows, and each row builds
// its own state.
Q_DECLARE_METATYPE(BoxIcon)

namespace {

using Texts = QMap<QString, QString>;

// What the language tool prints in each language, for the windows it opens,
// the boxes of a lost investment and a record, and Qt's Cancel button.
const Texts kRussian{
    {"language", "ru"},
    {"Form2.title", "Torgovant"},
    {"Form2.Command1", "Начать игру"},
    {"Form2.Command2", "Помощь"},
    {"Form2.Command3", "Рекордсмен"},
    {"Form2.Command4", "Выход"},
    {"Form4.title", "Помощь"},
    {"Form4.Label2", "Разработка: команда Torgovant"},
    {"Form4.Image1.name", "Знак доллара"},
    {"Form3.title", "Рекордсмен"},
    {"Form3.nik", "Нет лидера"},
    {"Form3.Label1", "0"},
    {"Form1.gkredit", "Взять кредит"},
    {"Form1.gac", "Купить пакет акций"},
    {"Form1.hac", "Продать пакет акций"},
    {"Form1.proz", "Вложить деньги в производство"},
    {"Form1.Label1", "Деньги"},
    {"Form1.Label2", "Долг"},
    {"Form1.Label5", "Акции"},
    {"Form1.Label6", "Продано"},
    {"Form1.Text1.name", "Сумма для вложения в производство"},
    {"Form1.Text1.description", "Клавиша F5 называет состояние игры"},
    {"Form1.denga.description", "Деньги"},
    {"Form1.spoken", "Взят кредит 20000. Деньги 20000, долг 20000"},
    {"qt.cancel", "Отмена"},
    {"box", "Вы прогорели на производстве!"},
    {"name.prompt", "Вы набрали рекордное колличество денег!"},
    {"name.title", "Введите имя"},
};
// Holds the same keys as the Russian table. The start-up test walks the expected table, not the
// tool's output, so a key added to one table alone is checked in one language alone.
const Texts kEnglish{
    {"language", "en"},
    {"Form2.title", "Torgovant"},
    {"Form2.Command1", "Start game"},
    {"Form2.Command2", "Help"},
    {"Form2.Command3", "Record holder"},
    {"Form2.Command4", "Exit"},
    {"Form4.title", "Help"},
    {"Form4.Label2", "Made by the Torgovant team"},
    {"Form4.Image1.name", "Dollar sign"},
    {"Form3.title", "Record holder"},
    {"Form3.nik", "No record yet"},
    {"Form3.Label1", "0"},
    {"Form1.gkredit", "Take out a loan"},
    {"Form1.gac", "Buy a block of shares"},
    {"Form1.hac", "Sell a block of shares"},
    {"Form1.proz", "Invest money in production"},
    {"Form1.Label1", "Money"},
    {"Form1.Label2", "Debt"},
    {"Form1.Label5", "Shares"},
    {"Form1.Label6", "Sold"},
    {"Form1.Text1.name", "Amount to invest in production"},
    {"Form1.Text1.description", "Press F5 to hear the game's state"},
    {"Form1.denga.description", "Money"},
    {"Form1.spoken", "Took out a loan of 20000. Money 20000, debt 20000"},
    {"qt.cancel", "Cancel"},
    {"box", "You lost your investment in production!"},
    {"name.prompt", "You have set a new record!"},
    {"name.title", "Enter your name"},
};

// The record the tool's game stores, the same in every language: the name in
// code page 1251, its character outside it a "?", then the money.
const QByteArray kStoredRecord = "\xC8\xE2\xE0\xED ?\r\n 19900\r\n";
// The record file as it lies in the folder before the tool runs: a name line, then 0 money. It
// differs from kStoredRecord, so a tool that stored nothing would be noticed.
const QByteArray kShippedRecord = "\xCD\xE5\xF2 \xEB\xE8\xE4\xE5\xF0\xE0\r\n0\r\n";

// One Cyrillic letter anywhere is enough. The match is by Unicode script, so letters outside the а
// to я range, such as ё, count too.
bool hasCyrillic(const QString& text)
{
    // Static, so the pattern is compiled once although this runs for each text checked.
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(cyrillic);
}

} // namespace

// Qt Test runs the private slots in order. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row; initTestCase runs before them all.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void languageIsTheFirstSpoken_data();
    void languageIsTheFirstSpoken();
    void englishIsCarried();
    void everyTextIsTranslated();
    void startUpSpeaksTheDesktopsLanguage_data();
    void startUpSpeaksTheDesktopsLanguage();
    void boxesSpeakTheLanguage_data();
    void boxesSpeakTheLanguage();
    void englishWindowsKeepNoRussian();
    void englishLeavesQtInEnglish();
};

void TestTranslations::initTestCase()
{
    // Done once ahead of the tests, so that every window they build comes after the substitutes.
    design::installFontSubstitutes();
}

// The expected rule is to walk the list in order and take the first language that is Russian or
// has a translation, with Russian as the fallback. So "de", "de-DE", "en", "en-US" passes over
// German and gives "en", while German alone gives "ru".
void TestTranslations::languageIsTheFirstSpoken_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("language");
    const QStringList none;
    QTest::newRow("Russian") << QStringList{"ru-RU", "ru-Cyrl-RU", "ru"} << "ru";
    QTest::newRow("C") << QStringList{"C"} << "ru";
    QTest::newRow("nothing") << none << "ru";
    QTest::newRow("German") << QStringList{"de-DE", "de-Latn-DE", "de"} << "ru";
    QTest::newRow("American") << QStringList{"en-US", "en-Latn-US", "en"} << "en";
    QTest::newRow("British") << QStringList{"en-GB", "en-Latn-GB"} << "en";
    QTest::newRow("English alone") << QStringList{"en"} << "en";
    QTest::newRow("Russian before English") << QStringList{"ru", "ru-Cyrl-RU", "en-US"} << "ru";
    QTest::newRow("English before Russian") << QStringList{"en-US", "ru-RU"} << "en";
    QTest::newRow("German, then English") << QStringList{"de", "de-DE", "en", "en-US"} << "en";
    // Russian must stop the search although it is not in the list of translations handed over;
    // otherwise the "en" behind it would win.
    QTest::newRow("German, then Russian") << QStringList{"de", "ru", "en"} << "ru";
    // An empty or unknown name must not be taken for a language, so the search ends at the Russian
    // fallback.
    QTest::newRow("names it cannot read") << QStringList{"", "xx-nonsense", "C"} << "ru";
}

void TestTranslations::languageIsTheFirstSpoken()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, language);
    // The translations are passed in here rather than taken from the program, so the rows hold
    // whatever languages it carries.
    QCOMPARE(chooseLanguage(uiLanguages, {QStringLiteral("en")}), language);
    // Without the translation, English is just another language.
    QCOMPARE(chooseLanguage(uiLanguages, {}), QStringLiteral("ru"));
}

void TestTranslations::englishIsCarried()
{
    // The whole list is compared, so carrying a further language means naming it here as well.
    QCOMPARE(translatedLanguages(), QStringList{QStringLiteral("en")});
    const LanguageTranslators english(QStringLiteral("en"));
    QVERIFY(english.gameSpeaksIt());
    QVERIFY(english.qtSpeaksIt());
}

// Streams through each file once and remembers the latest context and source. This relies on the
// order in the file: the context's name, then a message's source, then its translation.
void TestTranslations::everyTextIsTranslated()
{
    // Each translation's source, as lupdate keeps it: every text translated,
    // with the placeholders of its Russian, and in a language of its own.
    const QDir folder(sourceFolder(QStringLiteral("translations")));
    const QStringList files = folder.entryList({QStringLiteral("torgovant_*.ts")}, QDir::Files);
    // One file per carried language. A source that is not carried, or a language without its
    // source, makes the counts differ.
    QCOMPARE(files.size(), translatedLanguages().size());
    // Matches a percent sign and one digit. Forms such as %n or %L1 are not seen by this check.
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    auto placeholders = [](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
            found.append(m.captured());
        // Sorted because a translation may reorder its placeholders: "%2 of %1" and "%1, %2" both
        // give %1, %2. Repeats stay in the list, so using %1 twice where the source has it once is
        // a mismatch.
        found.sort();
        return found;
    };
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString context, source;
        // Set from the root element, which comes before any translation in the file.
        bool cyrillic = false; // a language written in it
        int messages = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Built before the element is handled, so at a translation it already names the
            // context and source that belong to it and can serve as the failure message.
            const QString where = name + u' ' + context + u' ' + source;
            if (xml.name() == QLatin1String("TS")) {
                QCOMPARE(xml.attributes().value("sourcelanguage").toString(), kSourceLanguage);
                const QString language = xml.attributes().value("language").toString();
                // Ties the file name to the language declared inside it: "en" must be found in
                // torgovant_en.ts.
                QCOMPARE(QStringLiteral("torgovant_%1.ts").arg(language), name);
                // Cyrillic letters in a translation are a mistake for a Latin-script language such
                // as English, but normal for one that is written in them.
                cyrillic = QLocale(language).script() == QLocale::CyrillicScript;
            } else if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // The type attribute marks entries that are unfinished or no longer in use; a
                // finished translation has none.
                QVERIFY2(xml.attributes().value("type").isEmpty(), qPrintable(where));
                // By default readElementText raises an error on a child element, so a translation
                // with nested plural forms would not pass as plain text.
                const QString translation = xml.readElementText();
                QVERIFY2(!translation.isEmpty(), qPrintable(where));
                QVERIFY2(cyrillic || !hasCyrillic(translation), qPrintable(where));
                QCOMPARE(placeholders(translation), placeholders(source));
                ++messages;
            }
        }
        // atEnd is also true after a parse error, so without this check a broken file would look
        // like a short one.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Guards against a file in which few or no messages were recognised, since the checks
        // above pass when they never run.
        QVERIFY(messages >= 50);
    }
}

void TestTranslations::startUpSpeaksTheDesktopsLanguage_data()
{
    // The environment of the start-up: each variable given, every other
    // language variable taken away.
    QTest::addColumn<QStringList>("environment");
    // The rows with two variables settle which one wins: LANGUAGE and LC_ALL both go before LANG.
    // A colon separates the languages of LANGUAGE, in order of preference.
    QTest::addColumn<QString>("language");
    QTest::newRow("ru_RU.UTF-8") << QStringList{"LANG=ru_RU.UTF-8"} << "ru";
    QTest::newRow("C") << QStringList{"LANG=C"} << "ru";
    QTest::newRow("POSIX") << QStringList{"LC_ALL=POSIX"} << "ru";
    QTest::newRow("unset") << QStringList{} << "ru";
    QTest::newRow("de_DE.UTF-8") << QStringList{"LANG=de_DE.UTF-8"} << "ru";
    QTest::newRow("en_US.UTF-8") << QStringList{"LANG=en_US.UTF-8"} << "en";
    QTest::newRow("en_GB.UTF-8") << QStringList{"LANG=en_GB.UTF-8"} << "en";
    QTest::newRow("LANGUAGE=en") << QStringList{"LANGUAGE=en"} << "en";
    QTest::newRow("LANGUAGE=ru with en_US")
        << QStringList{"LANGUAGE=ru", "LANG=en_US.UTF-8"} << "ru";
    QTest::newRow("LANGUAGE=ru:en with en_US")
        << QStringList{"LANGUAGE=ru:en", "LANG=en_US.UTF-8"} << "ru";
    QTest::newRow("LC_ALL=ru_RU with en_US")
        << QStringList{"LC_ALL=ru_RU.UTF-8", "LANG=en_US.UTF-8"} << "ru";
    // German has no translation and is passed over, so the second entry of LANGUAGE decides.
    QTest::newRow("LANGUAGE=de:en with de_DE")
        << QStringList{"LANGUAGE=de:en", "LANG=de_DE.UTF-8"} << "en";
}

// Each row starts the tool in a process of its own, because the language comes from the
// environment the program starts with. The tool's texts and the record it stores are then compared
// with the expected ones.
void TestTranslations::startUpSpeaksTheDesktopsLanguage()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, language);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    RecordFile shipped(folder.path());
    {
        // The inner block closes the file at its end, so the bytes are written out before the tool
        // opens it.
        QFile seed(shipped.path());
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write(kShippedRecord);
    }

    QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing entries during the loop is fine. Variables
    // that do not concern language stay, as the tool may need them to run.
    for (const QString& name : system.keys()) {
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") ||
            name.startsWith(QLatin1String("LC_")))
            system.remove(name);
    }
    // Splits at the first equals sign: "LANG=en_US.UTF-8" gives LANG and en_US.UTF-8. This comes
    // after the removal, or the row's own settings would be lost.
    for (const QString& setting : environment)
        system.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess tool;
    tool.setProcessEnvironment(system);
    tool.start(builtBesideTheSuite(QStringLiteral("programs/language_tool")),
               {folder.path(), QStringLiteral("Иван \u2713")}); // ✓ is outside code page 1251
    // Allows 60 seconds. The result is also false when the tool could not be started.
    QVERIFY(tool.waitForFinished(60000));
    const QByteArray errors = tool.readAllStandardError();
    // The exit code means little after a crash, so the exit status is tested with it. The tool's
    // error output becomes the failure message.
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, errors.constData());

    Texts said;
    // Each line is a key, a tab and a text. Further tabs stay in the text, and a repeated key
    // keeps its last text.
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n')) {
        if (!line.isEmpty())
            said.insert(line.section(u'\t', 0, 0), line.section(u'\t', 1));
    }
    const Texts& expected = language == QLatin1String("en") ? kEnglish : kRussian;
    // A key the tool did not print reads as empty and fails, since no expected text is empty.
    // Extra keys are ignored.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QString text = said.value(it.key());
        if (it.key() == QLatin1String("qt.cancel"))
            text.remove(u'&'); // the mnemonic's mark
        // The key is put on both sides so that a failure shows which text is wrong.
        QCOMPARE(it.key() + u' ' + text, it.key() + u' ' + it.value());
    }
    // The tool prints the record in hexadecimal, which carries its line ends and its bytes above
    // ASCII through the text output unchanged.
    QCOMPARE(QByteArray::fromHex(said.value(QStringLiteral("record")).toLatin1()), kStoredRecord);
}

// Each box is described once and gives two rows, one per language, that differ in the language and
// the expected text.
void TestTranslations::boxesSpeakTheLanguage_data()
{
    // The fields a box is reached from, and how: "credit", "invest", "tick"
    // or "record"; a record file that cannot be written is left out.
    QTest::addColumn<QString>("language");
    // Each entry is "object name=text", put into the control of that name before the action.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("koef");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("noFolder");
    // A column of this type needs BoxIcon to be known as a metatype.
    QTest::addColumn<BoxIcon>("icon");
    QTest::addColumn<QString>("text");
    struct Box
    {
        const char* name;
        QStringList fields;
        int koef;
        const char* action;
        bool noFolder;
        BoxIcon icon;
        const char* russian;
        const char* english;
    };
    // Texts are compared exactly, spaces included. In the gained row 100 invested at koef 3 gives
    // 300; the Russian text has two spaces before the number and the English one. Numbers such as
    // " 1" have the leading space that the game's own labels show.
    const Box boxes[] = {
        {"shares held",
         {"ac= 1"},
         0,
         "credit",
         false,
         BoxIcon::Error,
         "Продайте акции",
         "Sell your shares first"},
        {"investment lost",
         {"denga= 500", "Text1=100"},
         0,
         "invest",
         false,
         BoxIcon::Error,
         "Вы прогорели на производстве!",
         "You lost your investment in production!"},
        {"investment gained",
         {"denga= 500", "Text1=100"},
         3,
         "invest",
         false,
         BoxIcon::Warning,
         "Вы получили  300 за производство!",
         "You earned 300 from production!"},
        {"tenth sale",
         {"prac= 10"},
         0,
         "tick",
         false,
         BoxIcon::Information,
         "Вы выиграли!",
         "You won!"},
        {"time out", {"time=0"}, 0, "tick", false, BoxIcon::Error, "Вы проиграли!", "You lost!"},
        {"record not stored",
         {"denga= 500"},
         0,
         "record",
         true,
         BoxIcon::Error,
         "Рекорд не сохранён: папка игры не найдена",
         "Record not saved: the game's folder was not found"},
    };
    // The language goes into the row's name, as both rows of a box would otherwise be called the
    // same.
    for (const Box& box : boxes) {
        QTest::addRow("ru: %s", box.name) << "ru" << box.fields << box.koef << box.action
                                          << box.noFolder << box.icon << box.russian;
        QTest::addRow("en: %s", box.name) << "en" << box.fields << box.koef << box.action
                                          << box.noFolder << box.icon << box.english;
    }
}

// Sets up a game window around fake boxes, fills the row's fields, calls one handler directly and
// looks at the first box it asked for. No timer or event loop is involved.
void TestTranslations::boxesSpeakTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, fields);
    QFETCH(int, koef);
    QFETCH(QString, action);
    QFETCH(bool, noFolder);
    QFETCH(BoxIcon, icon);
    QFETCH(QString, text);
    // Comes before the window and outlives it, so the texts of the window and of its boxes are
    // looked up in the row's language.
    const LanguageTranslators translators(language);
    GameState state;
    state.koef = qint16(koef);
    ScriptedRandom random;
    // Records the boxes instead of opening them, so nothing waits for a user.
    FakeBoxes boxes;
    QTemporaryDir folder;
    // The row without a folder gets an empty path, which leads to the message that the game's
    // folder was not found.
    const RecordFile records(noFolder ? QByteArray() : QFile::encodeName(folder.path()));
    GameWindow window(state, random, boxes, records, [] {});
    // Text1 is found as a line edit; the other names must be those of labels, because the pointer
    // is used directly.
    for (const QString& field : fields) {
        const QString name = field.section(u'=', 0, 0), value = field.section(u'=', 1);
        if (auto* edit = window.findChild<QLineEdit*>(name))
            edit->setText(value);
        else
            window.findChild<QLabel*>(name)->setText(value);
    }
    if (action == QLatin1String("credit"))
        window.onGkreditClick();
    else if (action == QLatin1String("invest"))
        window.onProzClick();
    else if (action == QLatin1String("tick"))
        window.onTimer1Timer();
    else
        window.checkRecord();
    // Ends the test when no box came, as first() needs a non-empty list.
    QVERIFY(!boxes.shown.isEmpty());
    QCOMPARE(boxes.shown.first(), (FakeBoxes::Shown{icon, text}));
    // The name must have been asked for exactly once, in the row's language, even though the
    // record could not be stored.
    if (action == QLatin1String("record")) {
        QCOMPARE(boxes.asked.size(), 1);
        const bool english = language == QLatin1String("en");
        QCOMPARE(boxes.asked[0].prompt,
                 english ? QStringLiteral("You have set a new record!")
                         : QStringLiteral("Вы набрали рекордное колличество денег!"));
        QCOMPARE(boxes.asked[0].title,
                 english ? QStringLiteral("Enter your name") : QStringLiteral("Введите имя"));
    }
}

// Opens all the windows in English and searches titles, accessible names, descriptions and the
// texts of labels and buttons for Cyrillic letters left over.
void TestTranslations::englishWindowsKeepNoRussian()
{
    const LanguageTranslators english(QStringLiteral("en"));
    Program program;
    program.openAll();
    int checked = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // findChildren leaves out the window itself, whose title matters here.
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            QStringList texts{w->windowTitle(), w->accessibleName(), w->accessibleDescription()};
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << button->text();
            for (const QString& text : texts) {
                QVERIFY2(!hasCyrillic(text),
                         qPrintable(window->objectName() + u'.' + w->objectName() + u' ' + text));
                // Adds 1 for a text with content and 0 for an empty one.
                checked += !text.isEmpty();
            }
        }
    }
    // With too few texts found, the search would have passed without proving much.
    QVERIFY(checked >= 40);
}

void TestTranslations::englishLeavesQtInEnglish()
{
    // Qt's own texts are English already; Russian brings Qt's Russian.
    {
        // The inner block ends this object before the Russian one is made, so the two do not
        // overlap.
        const LanguageTranslators english(QStringLiteral("en"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
    const LanguageTranslators russian(QStringLiteral("ru"));
    // Names the missing package, which is easier to act on than the mismatch that would follow.
    if (!russian.qtSpeaksIt())
        QFAIL("Qt's Russian translations are missing (qt6-translations-l10n)");
    // The translated button text may carry a mnemonic mark, which is no part of the word.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel").remove(u'&'),
             QStringLiteral("Отмена"));
}

// Supplies main() with a QApplication. The .moc file is included below because the class with
// Q_OBJECT is declared in this source file.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
