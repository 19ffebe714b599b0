// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp1251.h"
#include "places.h"
#include "records/recordfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker text instead of nothing, so a comparison can tell a
// missing file from an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed check here returns from this helper and not from the test that called it: the failure
// is recorded, but the caller goes on to its next line.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What stands in the store's way in writerRefusesWhatIsNotItsFile. The data table names one per
// row and the switch in the test builds it. Q_DECLARE_METATYPE below is what lets the type serve
// as a test column.
enum class Situation
{
    LinkToFile,
    LinkToDevice,
    DanglingLink,
    LinkToFolder,
    ReadOnlyFile,
    ReadOnlyFolder,
    // Unlike the others, this one is a limit on the tool's process and not a state of the file or
    // folder.
    FileSizeLimit,
};

const QString kNotRegular = QStringLiteral("файл рекорда не является обычным файлом");
// What a store says of a first record that went to the data folder, while
// the one read was beside the program, and why it went there.
const QString kElsewhere = QStringLiteral("stored elsewhere: ");
const QString kNoRightBeside = QStringLiteral("нет прав на запись в папку игры");
const QString kReadOnlyBeside = QStringLiteral("файл рекорда доступен только для чтения");
const QString kForeignLink =
    QStringLiteral("на пути к файлу рекорда стоит ссылка другого пользователя");
constexpr uid_t kNobody = 65534;
// A second user who is neither root nor the player, with no entry in passwd.
constexpr uid_t kOther = 65533;
// A group that the player and the second user share, as the players of a
// shared games folder do.
constexpr gid_t kPlayers = 5000;

// Root passes over permission bits and may hand files to other users. Tests that need a second
// user skip without it, and tests about permissions use it to decide whom the tool runs as.
bool isRoot()
{
    return geteuid() == 0;
}

// Files by the bytes of their names, which need not be UTF-8.
QByteArray readBytes(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QByteArray bytes;
    char buffer[4096];
    // read gives 0 at the end and -1 on an error, and both end the loop, so a read that fails
    // midway returns the bytes that came before it.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// The final chmod is needed because open cuts the mode by the umask and ignores it for a file that
// exists: 0666 under a umask of 022 would come out as 0644. The content goes in through the open
// descriptor before that, so even a file of mode 0 can be filled.
bool writeBytes(const QByteArray& path, const QByteArray& bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    ::close(fd);
    return written && ::chmod(path.constData(), mode) == 0;
}

// The entries of a folder, one line each: "name: content", "name -> target",
// "name/ N entries" or "name (device)".
QStringList tree(const QByteArray& folder)
{
    // Describing a whole folder lets one comparison check the record's text and, at the same time,
    // that no lock, half-written file or other leftover stands beside it.
    QStringList entries;
    const QDir dir(QFile::decodeName(folder));
    // Hidden must be asked for because the store's new file starts with a dot, and System because
    // dangling links, FIFOs and devices are left out without it. Sorting by name gives the
    // expected lists a fixed order.
    for (const QString& name : dir.entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QByteArray path = folder + '/' + QFile::encodeName(name);
        // lstat describes a link itself, where stat would describe what it leads to and miss that
        // a link was replaced by a plain file.
        struct stat entry = {};
        ::lstat(path.constData(), &entry);
        // Qt gives a link's target as a full path, and the last two parts are kept:
        // /tmp/.../outside/target becomes outside/target. The playground's random name thus stays
        // out of the expected texts. Further down, the record tool is listed by name alone, since
        // its content is a whole executable.
        if (S_ISLNK(entry.st_mode))
            entries << name + QStringLiteral(" -> ") +
                           QFile::symLinkTarget(QFile::decodeName(path)).section(u'/', -2);
        else if (S_ISDIR(entry.st_mode))
            entries << name + QStringLiteral("/ %1 entries")
                                  .arg(QDir(QFile::decodeName(path))
                                           .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                           .size());
        else if (S_ISCHR(entry.st_mode) || S_ISBLK(entry.st_mode))
            entries << name + QStringLiteral(" (device)");
        else if (name == QLatin1String("record_tool"))
            entries << name;
        else
            entries << name + QStringLiteral(": ") + QString::fromLatin1(readBytes(path));
    }
    return entries;
}

// The command that runs the tool with strace's `inject` (its -e inject=
// argument) at the system calls that argument names.
QStringList straceInjecting(const QString& inject)
{
    // An empty list tells the caller that strace is not installed. Run as a wrapper, an empty list
    // would mean no wrapper at all and the store would simply succeed, so callers must check for
    // it first.
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        return {};
    // The system calls to trace are the part of the argument before its first colon:
    // write:error=ENOSPC:when=1 gives trace=write. strace's own output goes to /dev/null, so it
    // does not mix with the tool's messages.
    return {QStringLiteral("strace"), QStringLiteral("-qq"),
            QStringLiteral("-o"),     QStringLiteral("/dev/null"),
            QStringLiteral("-e"),     QStringLiteral("trace=") + inject.section(u':', 0, 0),
            QStringLiteral("-e"),     QStringLiteral("inject=") + inject};
}

// What a run of the record tool changes about its process.
struct RunOptions
{
    bool asPlayer = false; // as root, the player is nobody
    rlim_t fileSizeLimit = RLIM_INFINITY;
    QStringList wrapper;                      // a command the tool runs under
    QList<QPair<QByteArray, QByteArray>> env; // set, or unset when empty
    QByteArray program;                       // the tool's folder, when not `game`
    uid_t user = 0;                           // as root, run as this user instead
    bool inPlayersGroup = false;              // that user is in kPlayers too
};

RunOptions runOptions(bool asPlayer, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    RunOptions options;
    options.asPlayer = asPlayer;
    options.fileSizeLimit = fileSizeLimit;
    return options;
}

// A run as the player.
const RunOptions kAsPlayer = runOptions(true);

// A folder under /tmp that every user can reach (the test's own TMPDIR is
// private to root), with the record tool copied into `game/`, the program's
// folder, and a home for the player.
class Playground
{
public:
    explicit Playground(const QByteArray& gameName = "game")
    {
        char name[] = "/tmp/torgovant-records-XXXXXX";
        if (!::mkdtemp(name))
            return;
        m_root = name;
        ::chmod(name, 0755);
        game = m_root + '/' + gameName;
        outside = m_root + "/outside";
        home = m_root + "/home";
        work = m_root + "/work";
        for (const QByteArray& folder : {game, outside, home, work}) {
            ::mkdir(folder.constData(), 0755);
        }
        if (isRoot())
            ::chown(home.constData(), kNobody, kNobody);
        QFile tool(builtBesideTheSuite(QStringLiteral("programs/record_tool")));
        m_ready = tool.open(QIODevice::ReadOnly) &&
                  writeBytes(game + "/record_tool", tool.readAll(), 0755);
    }
    ~Playground()
    {
        if (m_root.isEmpty())
            return;
        QProcess::execute(QStringLiteral("chmod"),
                          {QStringLiteral("-R"), QStringLiteral("u+w"), QFile::decodeName(m_root)});
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QFile::decodeName(m_root)});
    }

    // The command that runs what follows as `user`, with a group of its own
    // and, when `shared`, the players' group beside it.
    static QStringList asUser(uid_t user, bool shared = false)
    {
        return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(user),
                QStringLiteral("--regid=%1").arg(user),
                shared ? QStringLiteral("--groups=%1").arg(kPlayers)
                       : QStringLiteral("--clear-groups"),
                QStringLiteral("--")};
    }

    bool ready() const { return m_ready; }
    QByteArray root() const { return m_root; }
    QByteArray record() const { return game + "/ntgv.tgv"; }
    // This matches the data folder that start() sets through XDG_DATA_HOME. A test that overrides
    // HOME or XDG_DATA_HOME has to work out the path for itself.
    QByteArray dataRecord() const { return home + "/.local/share/torgovant/ntgv.tgv"; }

    using Options = RunOptions;

    // Runs the tool, as root unless the options say otherwise.
    QProcess* start(const QStringList& arguments, const Options& options = {})
    {
        auto* process = new QProcess(&m_processes);
        // Paths and values that may not be UTF-8 reach the shell as octal escapes.
        auto escaped = [](const QByteArray& bytes) {
            QString out;
            for (const char byte : bytes)
                out += QStringLiteral("\\%1").arg(uint(static_cast<unsigned char>(byte)), 3, 8,
                                                  QLatin1Char('0'));
            return u'"' + QStringLiteral("$(printf '%1')").arg(out) + u'"';
        };
        QString script;
        for (const auto& [name, value] : options.env)
            script +=
                value.isEmpty()
                    ? QStringLiteral("unset %1; ").arg(QLatin1String(name))
                    : QStringLiteral("export %1=%2; ").arg(QLatin1String(name), escaped(value));
        script += QStringLiteral("exec");
        for (const QString& word : options.wrapper)
            script += QStringLiteral(" '%1'").arg(word);
        script += u' ' +
                  escaped((options.program.isEmpty() ? game : options.program) + "/record_tool") +
                  QStringLiteral(" \"$@\"");
        QStringList command{QStringLiteral("sh"), QStringLiteral("-c"), script,
                            QStringLiteral("sh")};
        command += arguments;
        const uid_t user = options.user ? options.user : options.asPlayer ? kNobody : 0;
        if (user && isRoot())
            command = asUser(user, options.inPlayersGroup) + command;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QFile::decodeName(home));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           QFile::decodeName(home + "/.local/share"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QFile::decodeName(work));
        const rlim_t fileSizeLimit = options.fileSizeLimit;
        process->setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        process->start(command.takeFirst(), command);
        return process;
    }

    struct Run;
    // Stores "Ann" with " 500" as a won game does, beside the tool, under `wrapper`.
    Run storeBeside(const QStringList& wrapper);
    // Which of a store's writes is the first of the record's bytes, counted
    // as strace counts them: a sanitized program also writes to a pipe of its
    // own whenever it first checks an object's type. 0 when none is.
    int recordsFirstWrite();

    struct Run
    {
        int exitStatus; // QProcess::ExitStatus
        int exitCode;
        // What the tool printed, without empty lines. A tool that was killed before it could
        // report leaves this list empty.
        QStringList lines;
    };
    Run run(const QStringList& arguments, const Options& options = {})
    {
        QProcess* process = start(arguments, options);
        process->waitForFinished(30000);
        const QString out = QString::fromUtf8(process->readAllStandardOutput());
        if (const QByteArray errors = process->readAllStandardError(); !errors.isEmpty())
            qWarning().noquote() << errors;
        return {int(process->exitStatus()), process->exitCode(),
                out.split(u'\n', Qt::SkipEmptyParts)};
    }

    // Bytes rather than QString, because some tests use names that are no valid UTF-8.
    QByteArray game, outside, home, work;

private:
    // Empty until the folder has been made. The destructor goes by this and not by m_ready, so a
    // folder whose tool could not be copied is still removed.
    QByteArray m_root;
    bool m_ready = false;
    QObject m_processes;
};

int Playground::recordsFirstWrite()
{
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("writes"));
    const Run run =
        storeBeside({QStringLiteral("strace"), QStringLiteral("-qq"), QStringLiteral("-o"), log,
                     QStringLiteral("-e"), QStringLiteral("trace=write")});
    QFile writes(log);
    if (run.lines != QStringList{QStringLiteral("stored: ")} || !writes.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    while (!writes.atEnd()) {
        const QByteArray line = writes.readLine();
        if (!line.startsWith("write("))
            continue;
        ++count;
        if (line.contains("\"Ann\\r\\n"))
            return count;
    }
    return 0;
}

Playground::Run Playground::storeBeside(const QStringList& wrapper)
{
    Options options;
    options.wrapper = wrapper;
    return run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500"),
                QStringLiteral("--here")},
               options);
}

// Stores `name` and `money` whatever the record holds: the store's one write,
// with a rule that anything beats.
RecordFile::StoreResult storeOver(const RecordFile& records, const QString& name,
                                  const QString& money)
{
    // The rule is handed the lines of the present record and ignores them, so the outcome depends
    // on the writing alone.
    return records.storeIfBetter(name, money, [](const QStringList&) { return true; });
}

} // namespace

Q_DECLARE_METATYPE(Situation)

class TestRecordFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readsLines_data();
    void readsLines();
    void writeThenReadGivesBothTexts_data();
    void writeThenReadGivesBothTexts();
    void writesCodePage1251WithCrLf();
    void writingReplacesALongerFile();
    void codePageIsTheSystemConverters();
    void lineBreaksAndForeignCharactersCannotForgeLines_data();
    void lineBreaksAndForeignCharactersCannotForgeLines();
    void missingFileHasNoLines();
    void hostileFilesAreReadWithinTheBound();
    void writeIntoAMissingFolderFailsAndSaysWhy();
    void fullDiskLeavesTheOldRecord();
    void writerRefusesWhatIsNotItsFile_data();
    void writerRefusesWhatIsNotItsFile();
    void folderNamedInAnotherCodePage();
    void twoCopiesStoringAtOnceKeepTheHigherRecord();
    void aHeldLockWaitsAndAStaleOneIsTakenOver();
    void aLockHeldForASecondIsWaitedFor();
    void onlyTheStoresOwnNewFileIsRemoved();
    void systemWideInstallStoresInTheDataFolder();
    void noFolderAtAllReadsNothingAndRefusesToWrite();
    void aStoredRecordIsNeverHiddenByALaterStart_data();
    void aStoredRecordIsNeverHiddenByALaterStart();
    void anotherOwnersRecordInAStickyFolderGoesToTheDataFolder();
    void theShippedSeedIsNeverWrittenEvenByRoot();
    void dataFolderComesFromTheEnvironmentsBytes_data();
    void dataFolderComesFromTheEnvironmentsBytes();
    void oddFilesAtTheOldLockNameStandAside_data();
    void oddFilesAtTheOldLockNameStandAside();
    void failuresAtTheSystemCallNameTheirCause_data();
    void failuresAtTheSystemCallNameTheirCause();
    void aFullDiskNamesItsCause();
    void aKillAtEveryStepLeavesTheOldOrTheNewRecord_data();
    void aKillAtEveryStepLeavesTheOldOrTheNewRecord();
    void aDeletedProgramFolderIsNotMadeAgain();
    void aFifoAtTheRecordsNameIsNeitherReadNorWritten();
    void aLinkIntoAFolderNamedInAnotherCodePage();
    void anUnreadableRecordIsNeverReplaced_data();
    void anUnreadableRecordIsNeverReplaced();
    void aLinkIsFollowedOnlyWhenThePlayerOrRootMadeIt_data();
    void aLinkIsFollowedOnlyWhenThePlayerOrRootMadeIt();
    void theDataFolderFollowsOnlyThePlayersOrRootsLinks_data();
    void theDataFolderFollowsOnlyThePlayersOrRootsLinks();
    void theProgramsFolderIsTheOneItStartedFrom();
    void rootReplacesAFileInAnotherUsersStickyFolder();
    void anotherUsersFileAtTheHiddenNameIsPassedBy_data();
    void anotherUsersFileAtTheHiddenNameIsPassedBy();
    void aSecondCopyFindsTheRecordTheFirstStored();
    void twoInstallsLinkedToOneFileTakeTurns();
    void aLongHomeHidesNoRecord();
    void aLockOfAnotherUsersIsNotAnotherCopy_data();
    void aLockOfAnotherUsersIsNotAnotherCopy();
    void aLinkPutInPlaceDuringAStoreSendsItToTheDataFolder();
    void withoutProcTheRecordBesideTheProgramIsNeverHidden_data();
    void withoutProcTheRecordBesideTheProgramIsNeverHidden();
    void withoutADataFolderTheStoreSaysSo_data();
    void withoutADataFolderTheStoreSaysSo();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestRecordFile::init()
{
    // The assignment deletes the folder of the test before, with everything in it, once the new
    // one exists.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("ntgv.tgv"));
}

void TestRecordFile::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("as written") << cp1251("Иван\r\n 5000\r\n") << QStringList{"Иван", " 5000"};
    QTest::newRow("second line without line end")
        << QByteArray("Ann\r\n 12") << QStringList{"Ann", " 12"};
    QTest::newRow("three lines") << QByteArray("a\r\n 1\r\nextra\r\n")
                                 << QStringList{"a", " 1", "extra"};
    QTest::newRow("trailing extra line end")
        << QByteArray("a\r\n 1\r\n\r\n") << QStringList{"a", " 1", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty first line") << QByteArray("\r\n 7\r\n") << QStringList{"", " 7"};
    QTest::newRow("Linux line ends") << QByteArray("a\n 1\n") << QStringList{"a", " 1"};
    QTest::newRow("old Mac line ends") << QByteArray("a\r 1\r") << QStringList{"a", " 1"};
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\n 1") << QStringList{"a", "", " 1"};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\r 1") << QStringList{"a", "", " 1"};
    QTest::newRow("two LFs are two ends") << QByteArray("a\n\n 1") << QStringList{"a", "", " 1"};
    QTest::newRow("ё and Ё") << cp1251("Пётр Ёлкин\r\n 1\r\n") << QStringList{"Пётр Ёлкин", " 1"};
    QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n 1", 7)
                               << QStringList{QString::fromLatin1("a\0b", 3), " 1"};
}

void TestRecordFile::readsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    put(m_path, bytes);
    QCOMPARE(RecordFile(m_dir->path()).readRecordLines(), lines);
}

void TestRecordFile::writeThenReadGivesBothTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("money");
    QTest::newRow("Cyrillic with ё") << QStringLiteral("Семён") << QStringLiteral(" 123456");
    // An empty name still takes a line of its own. Were it left out, the sum would be read back as
    // the name.
    QTest::newRow("empty name") << QString() << QStringLiteral(" 20000");
    // Blanks around a name are part of it, and so is the one in front of a sum, so neither is
    // trimmed on the way out or in.
    QTest::newRow("blanks kept") << QStringLiteral("  Ann  ") << QStringLiteral(" 1E+15");
    QTest::newRow("every code page letter")
        << QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№«»€")
        << QStringLiteral("-5");
}

void TestRecordFile::writeThenReadGivesBothTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, money);
    const RecordFile file(m_dir->path());
    QCOMPARE(storeOver(file, name, money).outcome, RecordFile::Outcome::Stored);
    // The same object reads after it wrote, which shows that the text comes from the file as it is
    // now and not from an earlier reading.
    QCOMPARE(file.readRecordLines(), (QStringList{name, money}));
}

void TestRecordFile::writesCodePage1251WithCrLf()
{
    const RecordFile file(m_dir->path());
    const auto result = storeOver(file, QStringLiteral("Ёж"), QStringLiteral(" 500"));
    QCOMPARE(result.outcome, RecordFile::Outcome::Stored);
    QVERIFY(result.reason.isEmpty());
    // The bytes are spelled out and not made by a helper: 0xA8 is Ё and 0xE6 is ж, followed by CR
    // LF after both lines.
    QCOMPARE(contents(m_path), QByteArray("\xA8\xE6\r\n 500\r\n"));
    QCOMPARE(file.path(), m_path);
}

void TestRecordFile::writingReplacesALongerFile()
{
    // The old text is longer than the new one on purpose. If the new record were written over it
    // without cutting the file, the rest of the old lines would remain behind it.
    put(m_path, QByteArray("A very long old holder name\r\n 99999999\r\nthird\r\nfourth\r\n"));
    QCOMPARE(
        storeOver(RecordFile(m_dir->path()), QStringLiteral("Bo"), QStringLiteral(" 1")).outcome,
        RecordFile::Outcome::Stored);
    QCOMPARE(contents(m_path), QByteArray("Bo\r\n 1\r\n"));
}

// The game's own table against the converter the system has for the code page:
// every byte read, and every character written.
void TestRecordFile::codePageIsTheSystemConverters()
{
    QStringDecoder decoder("windows-1251");
    QStringEncoder encoder("windows-1251");
    // A Qt without this code page gives converters that are not valid. The test stops here then,
    // as it would have nothing to compare with.
    QVERIFY(decoder.isValid() && encoder.isValid());

    QByteArray everyByte;
    for (int b = 0; b < 256; ++b) {
        // The two line end bytes are left out because they would split the text. The other 254
        // must come back as one line.
        if (b != '\r' && b != '\n')
            everyByte += char(b);
    }
    put(m_path, everyByte);
    const RecordFile file(m_dir->path());
    QCOMPARE(file.readRecordLines(), QStringList{decoder.decode(everyByte)});

    QString everyCharacter;
    QByteArray expected;
    // The counter is wider than 16 bits so that the loop can end: a char16_t would go from 0xFFFF
    // back to 0 and stay within the bound for ever.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        // Line ends are turned into blanks and are tested elsewhere. Half of a surrogate pair is
        // no character, and two of them side by side could join into one.
        if (c == u'\r' || c == u'\n' || c.isSurrogate())
            continue;
        everyCharacter += c;
        const QByteArray byte = encoder.encode(QStringView(&c, 1));
        // An encoder may answer with a substitute for a character it lacks, so getting one byte
        // proves nothing. The byte must also decode to the same character: Ё gives 0xA8, which
        // gives Ё again, while a substitute gives another character, and a question mark is then
        // expected in the file.
        const bool held = byte.size() == 1 && decoder.decode(byte) == QString(c);
        expected += held ? byte : QByteArray("?");
    }
    QCOMPARE(storeOver(file, everyCharacter, QStringLiteral(" 1")).outcome,
             RecordFile::Outcome::Stored);
    QCOMPARE(contents(m_path), expected + "\r\n 1\r\n");
}

void TestRecordFile::lineBreaksAndForeignCharactersCannotForgeLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("stored");
    // The CR LF becomes one blank, and the sum brings its own, hence two blanks. The forged sum
    // stays in the name's line, and the real one, 5, keeps the second line.
    QTest::newRow("CR LF") << QStringLiteral("Ann\r\n 999999")
                           << QByteArray("Ann  999999\r\n 5\r\n");
    QTest::newRow("lone LF and CR") << QStringLiteral("a\nb\rc") << QByteArray("a b c\r\n 5\r\n");
    QTest::newRow("CJK") << QStringLiteral("日本") << QByteArray("??\r\n 5\r\n");
    // The character takes two UTF-16 units in the QString, but one question mark stands for the
    // pair.
    QTest::newRow("outside the BMP")
        << QString::fromUtf8("x\xF0\x9F\x98\x80y") << QByteArray("x?y\r\n 5\r\n");
    QTest::newRow("Latin accent") << QStringLiteral("é") << QByteArray("?\r\n 5\r\n");
    QTest::newRow("question mark kept") << QStringLiteral("?") << QByteArray("?\r\n 5\r\n");
}

void TestRecordFile::lineBreaksAndForeignCharactersCannotForgeLines()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, stored);
    const RecordFile file(m_dir->path());
    QCOMPARE(storeOver(file, name, QStringLiteral(" 5")).outcome, RecordFile::Outcome::Stored);
    QCOMPARE(contents(m_path), stored);
    // However the name is built, the file must hold two lines when read back, or a name could
    // supply a sum of its own.
    QCOMPARE(file.readRecordLines().size(), 2);
}

void TestRecordFile::missingFileHasNoLines()
{
    QVERIFY(RecordFile(m_dir->path()).readRecordLines().isEmpty());
    // A folder that does not exist reads like one without a record: no lines and no failure.
    QVERIFY(
        RecordFile(m_dir->filePath(QStringLiteral("no-such-folder"))).readRecordLines().isEmpty());
}

void TestRecordFile::hostileFilesAreReadWithinTheBound()
{
    const RecordFile file(m_dir->path());

    // One line of 20 MiB without an end. It must come back cut at the limit on bytes, so a huge
    // file cannot fill the memory.
    put(m_path, QByteArray(20 * 1024 * 1024, 'x'));
    QStringList lines = file.readRecordLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].size(), RecordFile::kMaxBytesRead);

    // Here the bytes are few, but each is a line end, so it is the limit on lines that must hold.
    put(m_path, QByteArray(100000, '\n'));
    QCOMPARE(file.readRecordLines().size(), RecordFile::kMaxLines);

    // The largest record the game writes still reads back whole.
    const QString longest(32767, u'ж');
    // In this code page each letter is one byte, so the file takes 32767 + 2 + 22 + 2 = 32793
    // bytes. kMaxBytesRead must not be set below that, or a record the game has stored would come
    // back cut.
    QCOMPARE(storeOver(file, longest, QStringLiteral("-1.79769313486232E+308")).outcome,
             RecordFile::Outcome::Stored);
    lines = file.readRecordLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], longest);
    QCOMPARE(lines[1], QStringLiteral("-1.79769313486232E+308"));
}

void TestRecordFile::writeIntoAMissingFolderFailsAndSaysWhy()
{
    // Root writes into read-only folders, so use a "folder" that is a regular file.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    put(blocker, "not a folder");
    const auto result = storeOver(RecordFile(blocker), QStringLiteral("Ann"), QStringLiteral(" 5"));
    QCOMPARE(result.outcome, RecordFile::Outcome::Failed);
    QCOMPARE(result.reason, QStringLiteral("папка игры недоступна"));
    // The file that stood in for a folder must not be replaced or changed by the attempt.
    QCOMPARE(contents(blocker), QByteArray("not a folder"));
}

void TestRecordFile::fullDiskLeavesTheOldRecord()
{
    const QByteArray old("Old\r\n 100\r\n");
    put(m_path, old);

    // A file size limit fails the write as a full disk would.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit tight = saved;
    // The soft limit alone is lowered, because an ordinary user could not raise the hard one
    // again. The new record needs 8 + 2 + 7 + 2 = 19 bytes, so 8 are too few for it.
    tight.rlim_cur = 8;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    const auto result =
        storeOver(RecordFile(m_dir->path()), QStringLiteral("Newcomer"), QStringLiteral(" 123456"));
    // Limit and signal handler are put back before the checks. A failing check returns at once,
    // and the rest of the run, with its own output files, would be left under the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(result.outcome, RecordFile::Outcome::Failed);
    QCOMPARE(result.reason, QStringLiteral("файл превысил допустимый размер"));
    // The old record is whole because the new text goes to another file first and takes the name
    // when it is complete.
    QCOMPARE(contents(m_path), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"ntgv.tgv"});
}

void TestRecordFile::writerRefusesWhatIsNotItsFile_data()
{
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("game");    // the program's folder afterwards
    QTest::addColumn<QStringList>("outside"); // the other folder afterwards

    const QString tool = QStringLiteral("record_tool");
    const QString old = QStringLiteral("ntgv.tgv: Old\r\n 1\r\n");
    QTest::newRow("link to a regular file")
        << Situation::LinkToFile << QStringLiteral("stored: ")
        << QStringList{QStringLiteral("ntgv.tgv -> outside/target"), tool}
        << QStringList{QStringLiteral("target: Ann\r\n 500\r\n")};
    QTest::newRow("link to a device")
        << Situation::LinkToDevice << QStringLiteral("failed: ") + kNotRegular
        << QStringList{QStringLiteral("ntgv.tgv -> dev/null"), tool} << QStringList{};
    QTest::newRow("dangling link")
        << Situation::DanglingLink << QStringLiteral("failed: ") + kNotRegular
        << QStringList{QStringLiteral("ntgv.tgv -> outside/missing"), tool} << QStringList{};
    QTest::newRow("link to a folder")
        << Situation::LinkToFolder << QStringLiteral("failed: ") + kNotRegular
        << QStringList{QStringLiteral("ntgv.tgv -> outside/folder"), tool}
        << QStringList{QStringLiteral("folder/ 0 entries")};
    QTest::newRow("read-only file")
        << Situation::ReadOnlyFile
        << QStringLiteral("failed: файл рекорда доступен только для чтения")
        << QStringList{old, tool} << QStringList{};
    QTest::newRow("folder without write access")
        << Situation::ReadOnlyFolder << QStringLiteral("failed: нет прав на запись в папку игры")
        << QStringList{tool} << QStringList{};
    QTest::newRow("file-size limit")
        << Situation::FileSizeLimit << QStringLiteral("failed: файл превысил допустимый размер")
        << QStringList{old, tool} << QStringList{};
}

// The record tool stores as a won game does, in a process of its own, beside
// itself: as the player (nobody, when the test runs as root) and under a limit.
void TestRecordFile::writerRefusesWhatIsNotItsFile()
{
    QFETCH(Situation, situation);
    QFETCH(QString, outcome);
    QFETCH(QStringList, game);
    QFETCH(QStringList, outside);
    Playground place;
    QVERIFY(place.ready());
    auto link = [&](const char* target) {
        QVERIFY(::symlink((QByteArray("../outside/") + target).constData(),
                          place.record().constData()) == 0);
    };
    QString name = QStringLiteral("Ann");
    bool asPlayer = false;
    rlim_t limit = RLIM_INFINITY;
    switch (situation) {
    case Situation::LinkToFile:
        QVERIFY(writeBytes(place.outside + "/target", "Old\r\n 1\r\n"));
        link("target");
        break;
    case Situation::LinkToDevice:
        // The system's own: making a device needs root outside a user namespace.
        QVERIFY(::symlink("/dev/null", place.record().constData()) == 0);
        break;
    case Situation::DanglingLink:
        link("missing");
        break;
    case Situation::LinkToFolder:
        QVERIFY(::mkdir((place.outside + "/folder").constData(), 0755) == 0);
        link("folder");
        break;
    case Situation::ReadOnlyFile:
        QVERIFY(writeBytes(place.record(), "Old\r\n 1\r\n", 0444));
        asPlayer = true;
        break;
    case Situation::ReadOnlyFolder:
        QVERIFY(::chmod(place.game.constData(), 0555) == 0);
        asPlayer = true;
        break;
    case Situation::FileSizeLimit:
        QVERIFY(writeBytes(place.record(), "Old\r\n 1\r\n"));
        // "Ann", CR LF, " 500", CR LF: eleven bytes.
        limit = 10;
        break;
    }

    const auto run =
        place.run({QStringLiteral("store"), name, QStringLiteral(" 500"), QStringLiteral("--here")},
                  runOptions(asPlayer, limit));
    QCOMPARE(run.exitStatus, int(QProcess::NormalExit));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines, QStringList{outcome});
    QCOMPARE(tree(place.game), game);
    QCOMPARE(tree(place.outside), outside);
}

void TestRecordFile::folderNamedInAnotherCodePage()
{
    // "Игра" in code page 1251: not valid UTF-8.
    Playground place("\xC8\xE3\xF0\xE0");
    QVERIFY(place.ready());
    QVERIFY(writeBytes(place.record(), cp1251("Иван\r\n 5000\r\n")));
    const QByteArray decoy = "Decoy\r\n 999999\r\n";
    QVERIFY(writeBytes(place.work + "/ntgv.tgv", decoy));

    QCOMPARE(place.run({QStringLiteral("read")}).lines, (QStringList{"Иван", " 5000"}));
    QCOMPARE(
        place.run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 6000")}).lines,
        QStringList{QStringLiteral("stored: ")});
    QCOMPARE(readBytes(place.record()), QByteArray("Ann\r\n 6000\r\n"));
    QCOMPARE(readBytes(place.work + "/ntgv.tgv"), decoy);
    QCOMPARE(tree(place.work), QStringList{"ntgv.tgv: " + QString::fromLatin1(decoy)});
}

void TestRecordFile::twoCopiesStoringAtOnceKeepTheHigherRecord()
{
    Playground place;
    QVERIFY(place.ready());
    for (int round = 0; round < 20; ++round) {
        QVERIFY(writeBytes(place.record(), "Old\r\n 0\r\n"));
        // Each copy takes a while between reading the record and writing its own.
        const QStringList race{QStringLiteral("--after-go"), QStringLiteral("--think"),
                               QStringLiteral("20")};
        QProcess* lower = place.start(
            QStringList{QStringLiteral("store"), QStringLiteral("Lower"), QStringLiteral(" 100")} +
            race);
        QProcess* higher = place.start(
            QStringList{QStringLiteral("store"), QStringLiteral("Higher"), QStringLiteral(" 200")} +
            race);
        for (QProcess* copy : {lower, higher})
            QVERIFY(copy->waitForReadyRead(30000) && copy->readLine() == "ready\n");
        // Both answer their name boxes at the same moment, each first in turn.
        const QList<QProcess*> copies = round % 2 ? QList{lower, higher} : QList{higher, lower};
        for (QProcess* copy : copies)
            copy->write("\n");
        for (QProcess* copy : copies)
            QVERIFY(copy->waitForBytesWritten(30000));
        for (QProcess* copy : {lower, higher})
            QVERIFY(copy->waitForFinished(30000));
        QCOMPARE(readBytes(place.record()), QByteArray("Higher\r\n 200\r\n"));
        delete lower;
        delete higher;
    }
    QCOMPARE(tree(place.game), (QStringList{"ntgv.tgv: Higher\r\n 200\r\n", "record_tool"}));
}

void TestRecordFile::aHeldLockWaitsAndAStaleOneIsTakenOver()
{
    Playground place;
    QVERIFY(place.ready());
    QVERIFY(writeBytes(place.record(), "Old\r\n 1\r\n"));
    QProcess* holder = place.start({QStringLiteral("hold"), QStringLiteral("--here")});
    QVERIFY(holder->waitForReadyRead(30000));
    QCOMPARE(holder->readLine(), QByteArray("held\n"));

    const RecordFile records{QFile::decodeName(place.game)};
    auto beats = [](const QStringList&) { return true; };
    const auto busy =
        records.storeIfBetter(QStringLiteral("Ann"), QStringLiteral(" 5"), beats, 200);
    QCOMPARE(busy.outcome, RecordFile::Outcome::Busy);
    QCOMPARE(readBytes(place.record()), QByteArray("Old\r\n 1\r\n"));

    // A copy that crashed holding the lock leaves it stale.
    holder->kill();
    QVERIFY(holder->waitForFinished());
    const auto stored =
        records.storeIfBetter(QStringLiteral("Ann"), QStringLiteral(" 5"), beats, 200);
    QCOMPARE(stored.outcome, RecordFile::Outcome::Stored);
    QCOMPARE(readBytes(place.record()), QByteArray("Ann\r\n 5\r\n"));
    QCOMPARE(QDir(QFile::decodeName(place.game)).entryList(QDir::Files),
             (QStringList{"ntgv.tgv", "record_tool"}));
}

// Another copy of the game that holds the lock for a second, as one storing
// to a slow disk may, is waited for: the store that comes meanwhile stores.
void TestRecordFile::aLockHeldForASecondIsWaitedFor()
{
    Playground place;
    QVERIFY(place.ready());
    QVERIFY(writeBytes(place.record(), "Old\r\n 1\r\n"));
    QProcess* holder = place.start({QStringLiteral("hold"), QStringLiteral("--here")});
    QVERIFY(holder->waitForReadyRead(30000));
    QCOMPARE(holder->readLine(), QByteArray("held\n"));
    // With the store's own wait, as a won game stores.
    QProcess* store =
        place.start({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 5"),
                     QStringLiteral("--here"), QStringLiteral("--after-go")});
    QVERIFY(store->waitForReadyRead(30000));
    QCOMPARE(store->readLine(), QByteArray("ready\n"));
    store->write("\n");
    QVERIFY(store->waitForBytesWritten(30000));
    // The fault itself: the lock stays held for a second after the store began.
    QTest::qWait(1000);
    holder->kill();
    QVERIFY(holder->waitForFinished());
    QVERIFY(store->state() == QProcess::NotRunning || store->waitForFinished(30000));
    QCOMPARE(store->readAllStandardOutput(), QByteArray("stored: \n"));
    QCOMPARE(readBytes(place.record()), QByteArray("Ann\r\n 5\r\n"));
}

void TestRecordFile::onlyTheStoresOwnNewFileIsRemoved()
{
    put(m_path, "Old\r\n 1\r\n");
    // The player's own backups, whatever they look like, stay.
    const QStringList kept{"ntgv.tgv.backup",  "ntgv.tgv.2024v1", "ntgv.tgv.a1B2c3",
                           ".ntgv.tgv.a1B2c3", "ntgv.tgv.lock",   "other.a1B2c3"};
    for (const QString& name : kept)
        put(m_dir->filePath(name), "x");
    // What stores killed before their rename leave: the one name a store
    // uses, and the same made unique, where another user held that name.
    put(m_dir->filePath(".ntgv.tgv.torgovant-new"), "Half");
    put(m_dir->filePath(".ntgv.tgv.torgovant-new.a1B2c3d4"), "Half");

    const auto result =
        RecordFile(m_dir->path())
            .storeIfBetter(QStringLiteral("Ann"), QStringLiteral(" 5"),
                           [](const QStringList& lines) { return lines.size() == 2; });
    QCOMPARE(result.outcome, RecordFile::Outcome::Stored);
    QStringList expected = kept + QStringList{"ntgv.tgv"};
    expected.sort();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             expected);
    for (const QString& name : kept)
        QCOMPARE(contents(m_dir->filePath(name)), QByteArray("x"));
}

void TestRecordFile::systemWideInstallStoresInTheDataFolder()
{
    Playground place;
    QVERIFY(place.ready());
    const QByteArray seed = cp1251("Нет лидера\r\n0\r\n");
    QVERIFY(writeBytes(place.record(), seed));
    // The program's folder is not the player's: root's, or read-only.
    if (!isRoot())
        QVERIFY(::chmod(place.game.constData(), 0555) == 0);

    QCOMPARE(place.run({QStringLiteral("read")}, kAsPlayer).lines,
             (QStringList{"Нет лидера", "0"}));
    QCOMPARE(place
                 .run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500")},
                      kAsPlayer)
                 .lines,
             QStringList{kElsewhere + kReadOnlyBeside});
    QCOMPARE(readBytes(place.home + "/.local/share/torgovant/ntgv.tgv"),
             QByteArray("Ann\r\n 500\r\n"));
    QCOMPARE(readBytes(place.record()), seed);
    QCOMPARE(place.run({QStringLiteral("read")}, kAsPlayer).lines, (QStringList{"Ann", " 500"}));
}

void TestRecordFile::noFolderAtAllReadsNothingAndRefusesToWrite()
{
    // Never the working directory: a record there stays untouched.
    const QString saved = QDir::currentPath();
    // An empty folder name put in front of a file name gives a relative path, which would lead to
    // the working directory. Moving there, to a folder with a record in it, makes such a mistake
    // show.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    put(m_path, "Decoy\r\n 999\r\n");
    const RecordFile nowhere{QByteArray()};
    QVERIFY(nowhere.readRecordLines().isEmpty());
    const auto stored = storeOver(nowhere, QStringLiteral("Ann"), QStringLiteral(" 5"));
    QCOMPARE(stored.outcome, RecordFile::Outcome::Failed);
    QCOMPARE(stored.reason, QStringLiteral("папка игры не найдена"));
    QCOMPARE(contents(m_path), QByteArray("Decoy\r\n 999\r\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"ntgv.tgv"});
    // The old directory must be current again, because this one is deleted when the next test
    // begins.
    QVERIFY(QDir::setCurrent(saved));
}

void TestRecordFile::aStoredRecordIsNeverHiddenByALaterStart_data()
{
    QTest::addColumn<bool>("besideWritableFirst");
    QTest::addColumn<QByteArray>("besideAfter");
    // First is stored beside the program. Once that folder is closed, Second goes to the data
    // folder, so the file beside the program keeps First and its 500.
    QTest::newRow("beside the program first, then not writable")
        << true << QByteArray("First\r\n 500\r\n");
    // Both stores end in the data folder here, even the one made while the program's folder is
    // open, so the seed is not touched.
    QTest::newRow("the data folder first, then beside writable")
        << false << QByteArray("Seed\r\n 100\r\n");
}

// Three starts of the game, each choosing the record's place anew, while the
// program's folder turns from the player's to root's or back.
void TestRecordFile::aStoredRecordIsNeverHiddenByALaterStart()
{
    QFETCH(bool, besideWritableFirst);
    QFETCH(QByteArray, besideAfter);
    if (!isRoot())
        QSKIP("handing the program's folder to another owner needs root");
    Playground place;
    QVERIFY(place.ready());
    QVERIFY(writeBytes(place.record(), "Seed\r\n 100\r\n", 0666));
    auto besideWritable = [&](bool writable) {
        QVERIFY(::chown(place.game.constData(), writable ? kNobody : 0, 0) == 0);
    };
    auto store = [&](const char* name, const char* money) {
        return place.run({QStringLiteral("store"), name, money}, kAsPlayer).lines;
    };

    // The first record the data folder gets says where it went.
    const QStringList first{besideWritableFirst ? QStringLiteral("stored: ")
                                                : kElsewhere + kNoRightBeside};
    const QStringList second{besideWritableFirst ? kElsewhere + kNoRightBeside
                                                 : QStringLiteral("stored: ")};
    besideWritable(besideWritableFirst);
    QCOMPARE(store("First", " 500"), first);
    besideWritable(!besideWritableFirst);
    QCOMPARE(place.run({QStringLiteral("read")}, kAsPlayer).lines, (QStringList{"First", " 500"}));
    QCOMPARE(store("Lower", " 300"), QStringList{QStringLiteral("not better: ")});
    QCOMPARE(store("Second", " 700"), second);
    besideWritable(besideWritableFirst);
    QCOMPARE(place.run({QStringLiteral("read")}, kAsPlayer).lines, (QStringList{"Second", " 700"}));

    QCOMPARE(readBytes(place.record()), besideAfter);
    QCOMPARE(readBytes(place.dataRecord()), QByteArray("Second\r\n 700\r\n"));
}

void TestRecordFile::anotherOwnersRecordInAStickyFolderGoesToTheDataFolder()
{
    if (!isRoot())
        QSKIP("a record of root's in a shared folder needs root to make");
    Playground place;
    QVERIFY(place.ready());
    // Writable by all, and yet only its owner may replace it there.
    QVERIFY(::chmod(place.game.constData(), 01777) == 0);
    QVERIFY(writeBytes(place.record(), "Root\r\n 100\r\n", 0666));
    QCOMPARE(place
                 .run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500")},
                      kAsPlayer)
                 .lines,
             QStringList{kElsewhere + kNoRightBeside});
    QCOMPARE(readBytes(place.record()), QByteArray("Root\r\n 100\r\n"));
    QCOMPARE(readBytes(place.dataRecord()), QByteArray("Ann\r\n 500\r\n"));
}

void TestRecordFile::theShippedSeedIsNeverWrittenEvenByRoot()
{
    Playground place;
    QVERIFY(place.ready());
    const QByteArray seed = cp1251("Нет лидера\r\n0\r\n");
    QVERIFY(writeBytes(place.record(), seed));
    const QStringList seedOnly{QStringLiteral("--seed")};
    // Root, who may write anywhere, and the program's folder root's own.
    QCOMPARE(place.run(seedOnly + QStringList{QStringLiteral("read")}).lines,
             (QStringList{"Нет лидера", "0"}));
    QCOMPARE(place
                 .run(seedOnly + QStringList{QStringLiteral("store"), QStringLiteral("Root"),
                                             QStringLiteral(" 500")})
                 .lines,
             QStringList{QStringLiteral("stored: ")});
    QCOMPARE(readBytes(place.record()), seed);
    QCOMPARE(readBytes(place.dataRecord()), QByteArray("Root\r\n 500\r\n"));
    QCOMPARE(tree(place.game),
             (QStringList{"ntgv.tgv: " + QString::fromLatin1(seed), "record_tool"}));
}

void TestRecordFile::dataFolderComesFromTheEnvironmentsBytes_data()
{
    QTest::addColumn<QByteArray>("dataHome"); // XDG_DATA_HOME, unset when empty
    QTest::addColumn<QByteArray>("home");     // below the playground
    QTest::addColumn<QByteArray>("stored");   // where the record lands, below the playground

    // The @ stands for the playground's root. The table is filled before there is a playground, so
    // the test puts the real path in later.
    QTest::newRow("absolute XDG_DATA_HOME")
        << QByteArray("@/data") << QByteArray("home") << QByteArray("data/torgovant/ntgv.tgv");
    // A relative path would depend on the directory the game was started from, so the record goes
    // below HOME as if the variable were not set.
    QTest::newRow("relative XDG_DATA_HOME is ignored")
        << QByteArray("rel") << QByteArray("home")
        << QByteArray("home/.local/share/torgovant/ntgv.tgv");
    QTest::newRow("XDG_DATA_HOME of a dot is ignored")
        << QByteArray(".") << QByteArray("home")
        << QByteArray("home/.local/share/torgovant/ntgv.tgv");
    QTest::newRow("unset XDG_DATA_HOME")
        << QByteArray() << QByteArray("home") << QByteArray("home/.local/share/torgovant/ntgv.tgv");
    // 0xFF and 0xFE cannot occur in UTF-8. Turned into text and back, they would name another
    // folder, and the record would land in a mangled path beside the right one.
    QTest::newRow("HOME not UTF-8") << QByteArray() << QByteArray("h\xFF\xFE")
                                    << QByteArray("h\xFF\xFE/.local/share/torgovant/ntgv.tgv");
}

// As the player, for whom the program's folder is not writable.
void TestRecordFile::dataFolderComesFromTheEnvironmentsBytes()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, stored);
    Playground place;
    QVERIFY(place.ready());
    if (!isRoot())
        QVERIFY(::chmod(place.game.constData(), 0555) == 0);
    const QByteArray homePath = place.root() + '/' + home;
    ::mkdir(homePath.constData(), 0755);
    const QByteArray data = place.root() + "/data";
    QVERIFY(::mkdir(data.constData(), 0755) == 0);
    if (isRoot()) {
        QVERIFY(::chown(homePath.constData(), kNobody, kNobody) == 0);
        QVERIFY(::chown(data.constData(), kNobody, kNobody) == 0);
    }
    Playground::Options options;
    options.asPlayer = true;
    options.env = {{"HOME", homePath}, {"XDG_DATA_HOME", dataHome.replace("@", place.root())}};
    const auto run = place.run(
        {QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500")}, options);
    QCOMPARE(run.lines, QStringList{kElsewhere + kNoRightBeside});
    QCOMPARE(readBytes(place.root() + '/' + stored), QByteArray("Ann\r\n 500\r\n"));
    // Nothing below the working directory, nothing in a mangled sibling tree.
    QCOMPARE(tree(place.work), QStringList{});
    QCOMPARE(tree(place.game), QStringList{"record_tool"});
}

void TestRecordFile::oddFilesAtTheOldLockNameStandAside_data()
{
    QTest::addColumn<QString>("kind");
    // Each text is both the row's name and what the test chooses by. The last one, empty, has no
    // branch of its own and falls to the final else.
    for (const char* kind : {"FIFO", "link to /dev/zero", "big file", "folder", "dangling link",
                             "mode 000", "root-owned", "empty"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Where earlier copies of the game kept a lock file: whatever stands there now
// is none of the store's business, never opened, waited on or removed.
void TestRecordFile::oddFilesAtTheOldLockNameStandAside()
{
    QFETCH(QString, kind);
    Playground place;
    QVERIFY(place.ready());
    if (isRoot())
        QVERIFY(::chown(place.game.constData(), kNobody, kNobody) == 0);
    QVERIFY(writeBytes(place.record(), "Old\r\n 1\r\n"));
    if (isRoot())
        QVERIFY(::chown(place.record().constData(), kNobody, kNobody) == 0);
    const QByteArray lock = place.game + "/ntgv.tgv.lock";
    if (kind == u"FIFO") {
        QVERIFY(::mkfifo(lock.constData(), 0666) == 0);
    } else if (kind == u"link to /dev/zero") {
        QVERIFY(::symlink("/dev/zero", lock.constData()) == 0);
    } else if (kind == u"big file") {
        QVERIFY(writeBytes(lock, "x"));
        QVERIFY(::truncate(lock.constData(), 1LL << 30) == 0);
    } else if (kind == u"folder") {
        QVERIFY(::mkdir(lock.constData(), 0755) == 0);
    } else if (kind == u"dangling link") {
        QVERIFY(::symlink("missing", lock.constData()) == 0);
    } else if (kind == u"mode 000") {
        QVERIFY(writeBytes(lock, "12345\nhost\napp\n", 0));
    } else if (kind == u"root-owned") {
        QVERIFY(writeBytes(lock, "1\ntorgovant\nhost\n", 0644));
    } else {
        QVERIFY(writeBytes(lock, ""));
    }
    struct stat before = {};
    QVERIFY(::lstat(lock.constData(), &before) == 0);

    const auto run = place.run({QStringLiteral("store"), QStringLiteral("Ann"),
                                QStringLiteral(" 500"), QStringLiteral("--here")},
                               kAsPlayer);
    QCOMPARE(run.lines, QStringList{QStringLiteral("stored: ")});
    QCOMPARE(readBytes(place.record()), QByteArray("Ann\r\n 500\r\n"));
    struct stat after = {};
    QVERIFY(::lstat(lock.constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
}

void TestRecordFile::failuresAtTheSystemCallNameTheirCause_data()
{
    // strace's -e inject= argument; RECORD: the count of the record's first write
    QTest::addColumn<QString>("inject");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("replaced"); // whether the new record is in place all the same

    QTest::newRow("file sync, I/O error") << QStringLiteral("fdatasync:error=EIO")
                                          << QStringLiteral("failed: ошибка ввода-вывода") << false;
    QTest::newRow("file sync, no space") << QStringLiteral("fdatasync:error=ENOSPC")
                                         << QStringLiteral("failed: нет места на диске") << false;
    QTest::newRow("write, no space") << QStringLiteral("write:error=ENOSPC:when=RECORD")
                                     << QStringLiteral("failed: нет места на диске") << false;
    QTest::newRow("write, quota") << QStringLiteral("write:error=EDQUOT:when=RECORD")
                                  << QStringLiteral("failed: нет места на диске") << false;
    QTest::newRow("naming the file, read-only disk")
        << QStringLiteral("linkat:error=EROFS")
        << QStringLiteral("failed: диск доступен только для чтения") << false;
    QTest::newRow("rename, permission")
        << QStringLiteral("rename,renameat,renameat2:error=EPERM")
        << QStringLiteral("failed: нет прав на запись в папку игры") << false;
    // Once the new record has taken the old one's place, the file holds it:
    // the player is told it is stored, as the record window will show.
    QTest::newRow("folder sync, I/O error")
        << QStringLiteral("fsync:error=EIO") << QStringLiteral("stored: ") << true;
    QTest::newRow("folder sync, no space")
        << QStringLiteral("fsync:error=ENOSPC") << QStringLiteral("stored: ") << true;
    // A write that takes nothing and names no error leaves no old errno to blame.
    QTest::newRow("write takes nothing")
        << QStringLiteral("write:retval=0:when=RECORD")
        << QStringLiteral("failed: ошибка записи файла рекорда") << false;
    // As without /proc, and without the right to name an unnamed file: the new
    // file is made by its name instead.
    QTest::newRow("naming the file, nothing can name it")
        << QStringLiteral("linkat:error=ENOENT") << QStringLiteral("stored: ") << true;
    // Interrupted at every try, the wait for the lock still ends in its time,
    // and says that the lock is what failed.
    QTest::newRow("lock, interrupted every time")
        << QStringLiteral("flock:error=EINTR")
        << QStringLiteral("failed: не удалось заблокировать файл рекорда") << false;
}

// Errors made to happen at one system call of a real store.
void TestRecordFile::failuresAtTheSystemCallNameTheirCause()
{
    QFETCH(QString, inject);
    QFETCH(QString, outcome);
    QFETCH(bool, replaced);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QFAIL("strace is missing: it makes the store's system calls fail");
    Playground place;
    QVERIFY(place.ready());
    if (inject.contains(QLatin1String("when=RECORD"))) {
        const int nth = place.recordsFirstWrite();
        QVERIFY2(nth > 0, "the record's write was not found among the store's");
        inject.replace(QLatin1String("when=RECORD"), QStringLiteral("when=%1").arg(nth));
    }
    QVERIFY(writeBytes(place.record(), "Old\r\n 1\r\n"));
    const auto run = place.storeBeside(straceInjecting(inject));
    QCOMPARE(run.lines, QStringList{outcome});
    const QByteArray record = replaced ? "Ann\r\n 500\r\n" : "Old\r\n 1\r\n";
    QCOMPARE(tree(place.game),
             (QStringList{"ntgv.tgv: " + QString::fromLatin1(record), "record_tool"}));
}

// A small file system of its own, filled up but for a few bytes.
void TestRecordFile::aFullDiskNamesItsCause()
{
    if (!isRoot())
        QSKIP("mounting a file system needs root");
    Playground place;
    QVERIFY(place.ready());
    const QByteArray disk = place.root() + "/disk";
    QVERIFY(::mkdir(disk.constData(), 0755) == 0);
    // A tiny file system in memory can be filled at once and does not fill the disk of the
    // machine. Where mounting is not allowed, the test skips.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k,mode=0755"), QStringLiteral("tmpfs"),
                           QFile::decodeName(disk)}) != 0)
        QSKIP("no tmpfs could be mounted here");
    // Declared after the playground and so run before its destructor, on every way out of the
    // test. The folder could not be removed while something is mounted on it.
    auto unmount = qScopeGuard(
        [&] { QProcess::execute(QStringLiteral("umount"), {QFile::decodeName(disk)}); });
    // The old record must be on the disk before the filler takes the rest of the space.
    QVERIFY(writeBytes(disk + "/ntgv.tgv", "Old\r\n 1\r\n"));
    // Fill what is left, a page at a time.
    const int filler = ::open((disk + "/filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(filler >= 0);
    const QByteArray page(4096, 'x');
    // The loop ends when write takes nothing more or reports an error, which is what a full disk
    // gives.
    while (::write(filler, page.constData(), page.size()) > 0) {
    }
    ::close(filler);

    const auto result = storeOver(RecordFile(QFile::decodeName(disk)), QStringLiteral("Ann"),
                                  QStringLiteral(" 500"));
    QCOMPARE(result.outcome, RecordFile::Outcome::Failed);
    QCOMPARE(result.reason, QStringLiteral("нет места на диске"));
    QCOMPARE(readBytes(disk + "/ntgv.tgv"), QByteArray("Old\r\n 1\r\n"));
    // Neither a visible nor a hidden file of the store is left to take up space on the full disk.
    QCOMPARE(QDir(QFile::decodeName(disk)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"filler", "ntgv.tgv"}));
}

void TestRecordFile::aKillAtEveryStepLeavesTheOldOrTheNewRecord_data()
{
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QByteArray>("record"); // what the record holds after the kill
    QTest::addColumn<bool>("leftover");     // an earlier killed store's new file is there
    const QByteArray old = "Old\r\n 1\r\n";
    const QByteArray stored = "Ann\r\n 500\r\n";
    QTest::newRow("taking the lock") << QStringLiteral("flock") << old << false;
    // This row needs the leftover: a store that finds none has nothing to remove, and the kill
    // would then not come where it is meant to.
    QTest::newRow("removing a leftover") << QStringLiteral("unlinkat") << old << true;
    QTest::newRow("keeping the permissions") << QStringLiteral("fchmod") << old << false;
    QTest::newRow("writing") << QStringLiteral("write") << old << false;
    QTest::newRow("syncing the file") << QStringLiteral("fdatasync") << old << false;
    QTest::newRow("naming the file") << QStringLiteral("linkat") << old << false;
    // Killed at the rename itself, the new file is complete but does not yet have the record's
    // name, so the old record still counts.
    QTest::newRow("renaming") << QStringLiteral("rename,renameat,renameat2") << old << false;
    // By the time the folder is synced, the rename is done, so this is the one row in which the
    // new record must be found.
    QTest::newRow("syncing the folder") << QStringLiteral("fsync") << stored << false;
}

// The store killed at one system call; the next store then finds the folder
// as it finds any other.
void TestRecordFile::aKillAtEveryStepLeavesTheOldOrTheNewRecord()
{
    QFETCH(QString, calls);
    QFETCH(QByteArray, record);
    QFETCH(bool, leftover);
    const QStringList strace = straceInjecting(calls + QStringLiteral(":signal=SIGKILL"));
    if (strace.isEmpty())
        QFAIL("strace is missing: it makes the store's system calls fail");
    Playground place;
    QVERIFY(place.ready() && writeBytes(place.record(), "Old\r\n 1\r\n"));
    if (leftover)
        QVERIFY(writeBytes(place.game + "/.ntgv.tgv.torgovant-new", "Ann\r\n 500\r\n"));
    const auto killed = place.storeBeside(strace);
    QCOMPARE(killed.lines, QStringList{});
    QCOMPARE(readBytes(place.record()), record);
    // At most the one new file the store names, and only between its link and its rename.
    QStringList entries = tree(place.game);
    entries.removeAll(QStringLiteral(".ntgv.tgv.torgovant-new: Ann\r\n 500\r\n"));
    QCOMPARE(entries, (QStringList{"ntgv.tgv: " + QString::fromLatin1(record), "record_tool"}));

    const auto next = place.run({QStringLiteral("store"), QStringLiteral("Bo"),
                                 QStringLiteral(" 900"), QStringLiteral("--here")});
    QCOMPARE(next.lines, QStringList{QStringLiteral("stored: ")});
    QCOMPARE(tree(place.game), (QStringList{"ntgv.tgv: Bo\r\n 900\r\n", "record_tool"}));
}

void TestRecordFile::aDeletedProgramFolderIsNotMadeAgain()
{
    const QString folder = m_dir->filePath(QStringLiteral("game"));
    QVERIFY(QDir().mkdir(folder));
    // The object is made while the folder is there, and the folder goes before the store, as when
    // the game is deleted while it runs.
    const RecordFile records(folder);
    QVERIFY(QDir().rmdir(folder));
    const auto result = storeOver(records, QStringLiteral("Ann"), QStringLiteral(" 5"));
    QCOMPARE(result.outcome, RecordFile::Outcome::Failed);
    QCOMPARE(result.reason, QStringLiteral("папка игры недоступна"));
    // A store that made missing folders would bring back a folder the player has removed, with
    // nothing but a record in it.
    QVERIFY(!QFileInfo::exists(folder));
}

void TestRecordFile::aFifoAtTheRecordsNameIsNeitherReadNorWritten()
{
    // A FIFO nobody writes to: opening it to read would wait for ever.
    QVERIFY(::mkfifo(QFile::encodeName(m_path).constData(), 0644) == 0);
    const RecordFile records(m_dir->path());
    // That this line is reached at all is the main point: the reading must not wait on the FIFO.
    QCOMPARE(records.readRecordLines(), QStringList{});
    const auto result = storeOver(records, QStringLiteral("Ann"), QStringLiteral(" 5"));
    QCOMPARE(result.outcome, RecordFile::Outcome::Failed);
    QCOMPARE(result.reason, kNotRegular);
    QVERIFY(QFileInfo(m_path).isSymLink() || !QFileInfo(m_path).isFile());
}

void TestRecordFile::aLinkIntoAFolderNamedInAnotherCodePage()
{
    Playground place;
    QVERIFY(place.ready());
    // "Игра" in code page 1251, beside the program's folder.
    const QByteArray foreign = place.outside + "/\xC8\xE3\xF0\xE0";
    QVERIFY(::mkdir(foreign.constData(), 0755) == 0);
    QVERIFY(writeBytes(foreign + "/target", "Old\r\n 1\r\n"));
    QVERIFY(::symlink("../outside/\xC8\xE3\xF0\xE0/target", place.record().constData()) == 0);
    QCOMPARE(place.run({QStringLiteral("read"), QStringLiteral("--here")}).lines,
             (QStringList{"Old", " 1"}));
    QCOMPARE(place
                 .run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500"),
                       QStringLiteral("--here")})
                 .lines,
             QStringList{QStringLiteral("stored: ")});
    QCOMPARE(readBytes(foreign + "/target"), QByteArray("Ann\r\n 500\r\n"));
    // Nothing else was left in the folder, by the bytes of the names.
    QStringList names;
    if (DIR* listing = ::opendir(foreign.constData())) {
        while (const dirent* entry = ::readdir(listing))
            names << QString::fromLatin1(entry->d_name);
        ::closedir(listing);
    }
    names.sort();
    QCOMPARE(names, (QStringList{".", "..", "target"}));
    struct stat link = {};
    QVERIFY(::lstat(place.record().constData(), &link) == 0 && S_ISLNK(link.st_mode));
}

// The command that runs the tool with strace making every read of `path` fail
// with `error`.
static QStringList failingReadsOf(const QByteArray& path, const char* error)
{
    // Unlike straceInjecting(), this limits the errors to one path. Otherwise the reads by which
    // the tool's own libraries are loaded would fail too, and it would not start.
    return {QStringLiteral("strace"), QStringLiteral("-qq"),
            QStringLiteral("-o"),     QStringLiteral("/dev/null"),
            QStringLiteral("-P"),     QFile::decodeName(path),
            QStringLiteral("-e"),     QStringLiteral("trace=read"),
            QStringLiteral("-e"),     QStringLiteral("inject=read:error=") + QLatin1String(error)};
}

void TestRecordFile::anUnreadableRecordIsNeverReplaced_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("inDataFolder"); // else beside the program
    QTest::addColumn<QString>("reason");
    const QString io = QStringLiteral("ошибка ввода-вывода");
    const QString denied = QStringLiteral("нет прав на чтение файла рекорда");
    QTest::newRow("I/O error beside the program") << QStringLiteral("EIO") << false << io;
    QTest::newRow("I/O error in the data folder") << QStringLiteral("EIO") << true << io;
    QTest::newRow("mode 0200 beside the program") << QStringLiteral("0200") << false << denied;
    QTest::newRow("mode 0200 in the data folder") << QStringLiteral("0200") << true << denied;
}

// A record that is there but cannot be read may hold any sum: the won game's
// check asks no name, the store refuses, and the file stays as it was.
void TestRecordFile::anUnreadableRecordIsNeverReplaced()
{
    QFETCH(QString, how);
    QFETCH(bool, inDataFolder);
    QFETCH(QString, reason);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty(),
             "strace is needed");
    if (!isRoot())
        QSKIP("a record only its owner may not read needs a second user");
    Playground place;
    QVERIFY(place.ready());
    const QByteArray high = "Rich\r\n 999999999\r\n";
    // The folder is the player's, so replacing the record would succeed. It is the failed reading
    // alone that must stop the store.
    QVERIFY(::chown(place.game.constData(), kNobody, kNobody) == 0);
    QByteArray record = place.record();
    // The record beside the program is readable here and low, at 0. The store must not fall back
    // to it and take 283729 for a win.
    if (inDataFolder) {
        QVERIFY(writeBytes(place.record(), "Seed\r\n 0\r\n"));
        const QByteArray data = place.home + "/.local/share/torgovant";
        QVERIFY(QDir().mkpath(QFile::decodeName(data)));
        // mkpath ran as root, so each folder it made below home is root's. They go to the player
        // together, with kNobody's number written out as text.
        QProcess::execute(
            QStringLiteral("chown"),
            {QStringLiteral("-R"), QStringLiteral("65534:65534"), QFile::decodeName(place.home)});
        record = place.dataRecord();
    }
    QVERIFY(writeBytes(record, high));
    QVERIFY(::chown(record.constData(), kNobody, kNobody) == 0);
    Playground::Options options;
    options.asPlayer = true;
    // The two ways fail at different points: with strace the file opens but its reads give an
    // error, while mode 0200 lets its owner write but not open it for reading.
    if (how == u"EIO")
        options.wrapper = failingReadsOf(record, "EIO");
    else
        QVERIFY(::chmod(record.constData(), 0200) == 0);

    // 283729 is below the 999999999 in the file, so storing it would lose a higher record. The
    // check must report the cause and not treat the file as empty.
    QCOMPARE(place.run({QStringLiteral("check"), QStringLiteral(" 283729")}, options).lines,
             QStringList{"unreadable: " + reason});
    QCOMPARE(place
                 .run({QStringLiteral("store"), QStringLiteral("Weak"), QStringLiteral(" 283729")},
                      options)
                 .lines,
             QStringList{"failed: " + reason});
    // The test is root and can read the file in spite of its mode.
    QCOMPARE(readBytes(record), high);
    QCOMPARE(tree(place.game).size(), 2);
    // Storing in the data folder instead would hide the unreadable record behind a lower one, so
    // nothing may appear there.
    if (!inDataFolder)
        QVERIFY(!QFile::exists(QFile::decodeName(place.dataRecord())));
}

void TestRecordFile::aLinkIsFollowedOnlyWhenThePlayerOrRootMadeIt_data()
{
    QTest::addColumn<uid_t>("folderOwner"); // the program's folder's, group kPlayers
    QTest::addColumn<mode_t>("folderMode");
    QTest::addColumn<uid_t>("player");
    QTest::addColumn<uid_t>("linkOwner");
    // "home": the player's own file; "secret": root's, 0640; "theirs": another
    // user's, 0666, in a folder all may write to
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("followed");
    // Whatever the folder: sticky and writable by all, like /tmp; a shared
    // games folder that the players' group may write to; a folder of another
    // user's, which no one else may write; the player's own.
    struct Folder
    {
        const char* kind;
        uid_t owner;
        mode_t mode;
    };
    const Folder folders[] = {{"sticky", 0, 01777},
                              {"group-writable", 0, 02775},
                              {"another user's", kOther, 0755},
                              {"the player's", kNobody, 0755}};
    for (const Folder& folder : folders) {
        auto row = [&folder](const char* name) -> QTestData& {
            return QTest::addRow("%s folder: %s", folder.kind, name) << folder.owner << folder.mode;
        };
        row("another user's link to the player's file")
            << kNobody << kOther << QStringLiteral("home") << false;
        row("another user's link to root's file, root playing")
            << uid_t(0) << kOther << QStringLiteral("secret") << false;
        row("the player's own link") << kNobody << kNobody << QStringLiteral("home") << true;
        row("root's link") << kNobody << uid_t(0) << QStringLiteral("home") << true;
        // The player chose where the record goes.
        row("the player's link to another user's file in a folder all may write")
            << kNobody << kNobody << QStringLiteral("theirs") << true;
    }
}

// The record's name in the program's folder is a link: followed when the
// player or root made it, whatever the folder, and else passed by, the win
// going to the data folder.
void TestRecordFile::aLinkIsFollowedOnlyWhenThePlayerOrRootMadeIt()
{
    QFETCH(uid_t, folderOwner);
    QFETCH(mode_t, folderMode);
    QFETCH(uid_t, player);
    QFETCH(uid_t, linkOwner);
    QFETCH(QString, target);
    QFETCH(bool, followed);
    if (!isRoot())
        QSKIP("links of other users need root to make");
    Playground place;
    QVERIFY(place.ready());
    QVERIFY(::chown(place.game.constData(), folderOwner, kPlayers) == 0);
    QVERIFY(::chmod(place.game.constData(), folderMode) == 0);
    QByteArray file;
    QByteArray before;
    if (target == u"home") {
        file = place.home + "/.profile";
        before = "PATH=/usr/bin\n";
        QVERIFY(writeBytes(file, before, 0644));
        QVERIFY(::chown(file.constData(), kNobody, kNobody) == 0);
    } else if (target == u"secret") {
        file = place.outside + "/secret";
        before = "root only\n";
        QVERIFY(writeBytes(file, before, 0640));
    } else if (target == u"theirs") {
        QVERIFY(::chmod(place.outside.constData(), 0777) == 0);
        file = place.outside + "/theirs";
        before = "Theirs\r\n 1\r\n";
        QVERIFY(writeBytes(file, before, 0666));
        QVERIFY(::chown(file.constData(), kOther, kOther) == 0);
    }
    QVERIFY(::symlink(file.constData(), place.record().constData()) == 0);
    QVERIFY(::lchown(place.record().constData(), linkOwner, linkOwner) == 0);

    Playground::Options options;
    options.user = player;
    options.inPlayersGroup = true;
    QCOMPARE(
        place.run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500")}, options)
            .lines,
        QStringList{followed ? QStringLiteral("stored: ") : kElsewhere + kForeignLink});
    struct stat link = {};
    QVERIFY(::lstat(place.record().constData(), &link) == 0 && S_ISLNK(link.st_mode));
    const QByteArray stored = "Ann\r\n 500\r\n";
    if (followed) {
        QCOMPARE(readBytes(file), stored);
        QVERIFY(!QFile::exists(QFile::decodeName(place.dataRecord())));
    } else {
        QCOMPARE(readBytes(file), before);
        QCOMPARE(readBytes(place.dataRecord()), stored);
    }
    // The next start reads what was stored, never through the planted link.
    QCOMPARE(place.run({QStringLiteral("read")}, options).lines, (QStringList{"Ann", " 500"}));
}

void TestRecordFile::theDataFolderFollowsOnlyThePlayersOrRootsLinks_data()
{
    QTest::addColumn<QString>("link"); // what the other user's data folder holds
    QTest::addColumn<uid_t>("linkOwner");
    QTest::addColumn<bool>("followed");
    const QString atName = QStringLiteral("the record's name a link to the player's file");
    const QString onTheWay = QStringLiteral("the data folder a link to the player's folder");
    QTest::newRow("another user's link at the record's name") << atName << kOther << false;
    QTest::newRow("another user's link on the way") << onTheWay << kOther << false;
    QTest::newRow("the player's link at the record's name") << atName << kNobody << true;
    QTest::newRow("root's link on the way") << onTheWay << uid_t(0) << true;
}

// XDG_DATA_HOME names a folder another user made, and that user put a link
// in it, at the record's name or in the data folder's place, to a file of
// the player's: a link of theirs is not followed, to read or to write.
void TestRecordFile::theDataFolderFollowsOnlyThePlayersOrRootsLinks()
{
    QFETCH(QString, link);
    QFETCH(uid_t, linkOwner);
    QFETCH(bool, followed);
    if (!isRoot())
        QSKIP("links of other users need root to make");
    Playground place;
    QVERIFY(place.ready());
    // Beside the program is not the player's: the record is the data folder's.
    QVERIFY(writeBytes(place.record(), "Seed\r\n 100\r\n"));
    const QByteArray theirs = place.root() + "/x";
    const QByteArray data = theirs + "/torgovant";
    QVERIFY(::mkdir(theirs.constData(), 0755) == 0);
    QVERIFY(::chown(theirs.constData(), kOther, kOther) == 0);
    // A file of the player's that a record could overwrite: a profile, or,
    // in a folder of the player's, a record of another game's install.
    QByteArray file;
    const QByteArray before = "PATH=/usr/bin\nexport PATH\n";
    if (link.startsWith(QLatin1String("the record's name"))) {
        QVERIFY(::mkdir(data.constData(), 0755) == 0);
        QVERIFY(::chown(data.constData(), kOther, kOther) == 0);
        file = place.home + "/.profile";
        QVERIFY(::symlink(file.constData(), (data + "/ntgv.tgv").constData()) == 0);
        QVERIFY(::lchown((data + "/ntgv.tgv").constData(), linkOwner, linkOwner) == 0);
    } else {
        const QByteArray mine = place.home + "/other-game";
        QVERIFY(::mkdir(mine.constData(), 0755) == 0);
        QVERIFY(::chown(mine.constData(), kNobody, kNobody) == 0);
        file = mine + "/ntgv.tgv";
        QVERIFY(::symlink(mine.constData(), data.constData()) == 0);
        QVERIFY(::lchown(data.constData(), linkOwner, linkOwner) == 0);
    }
    QVERIFY(writeBytes(file, before, 0644));
    QVERIFY(::chown(file.constData(), kNobody, kNobody) == 0);

    Playground::Options options;
    options.asPlayer = true;
    options.env = {{"XDG_DATA_HOME", theirs}};
    const QString foreign = kForeignLink;
    const QStringList read = place.run({QStringLiteral("read")}, options).lines;
    const QStringList stored =
        place
            .run({QStringLiteral("store"), QStringLiteral("Me"), QStringLiteral(" 100500")},
                 options)
            .lines;
    if (followed) {
        QCOMPARE(read, (QStringList{"PATH=/usr/bin", "export PATH"}));
        QCOMPARE(stored, QStringList{QStringLiteral("stored: ")});
        QCOMPARE(readBytes(file), QByteArray("Me\r\n 100500\r\n"));
    } else {
        QCOMPARE(read, QStringList{QStringLiteral("unreadable: ") + foreign});
        QCOMPARE(stored, QStringList{QStringLiteral("failed: ") + foreign});
        QCOMPARE(readBytes(file), before);
    }
    QCOMPARE(readBytes(place.record()), QByteArray("Seed\r\n 100\r\n"));
}

// The program's folder is renamed while the game runs, and another folder
// put in its place, with a link at the record's name: the store goes to the
// folder the program started from, whatever now has its name.
void TestRecordFile::theProgramsFolderIsTheOneItStartedFrom()
{
    if (!isRoot())
        QSKIP("another user needs root to become");
    Playground place;
    QVERIFY(place.ready());
    // A parent folder others may write to, the program's folder the player's.
    QVERIFY(::chmod(place.root().constData(), 0777) == 0);
    QVERIFY(::chown(place.game.constData(), kNobody, kNobody) == 0);
    const QByteArray profile = place.home + "/.profile";
    QVERIFY(writeBytes(profile, "PATH=/usr/bin\n", 0644));
    QVERIFY(::chown(profile.constData(), kNobody, kNobody) == 0);
    QProcess* store = place.start({QStringLiteral("store"), QStringLiteral("P"),
                                   QStringLiteral(" 777"), QStringLiteral("--after-go")},
                                  kAsPlayer);
    QVERIFY(store->waitForReadyRead(30000) && store->readLine() == "ready\n");
    const QString swap = QStringLiteral("cd '%1' && mv game old && mkdir game && ln -s '%2' "
                                        "game/ntgv.tgv")
                             .arg(QFile::decodeName(place.root()), QFile::decodeName(profile));
    QCOMPARE(QProcess::execute(QStringLiteral("setpriv"),
                               Playground::asUser(kOther).mid(1) +
                                   QStringList{QStringLiteral("sh"), QStringLiteral("-c"), swap}),
             0);
    store->write("\n");
    QVERIFY(store->waitForFinished(30000));
    QCOMPARE(store->readAllStandardOutput(), QByteArray("stored: \n"));
    QCOMPARE(readBytes(profile), QByteArray("PATH=/usr/bin\n"));
    QCOMPARE(readBytes(place.root() + "/old/ntgv.tgv"), QByteArray("P\r\n 777\r\n"));
    QVERIFY(!QFile::exists(QFile::decodeName(place.dataRecord())));
}

// Root stores in another user's sticky folder, over that user's file: root
// may, as the kernel lets root replace any file there.
void TestRecordFile::rootReplacesAFileInAnotherUsersStickyFolder()
{
    if (!isRoot())
        QSKIP("another user's folder needs root to make");
    Playground place;
    QVERIFY(place.ready());
    QVERIFY(::chown(place.game.constData(), kOther, kOther) == 0);
    QVERIFY(::chmod(place.game.constData(), 01777) == 0);
    QVERIFY(writeBytes(place.record(), "Theirs\r\n 100\r\n", 0666));
    QVERIFY(::chown(place.record().constData(), kOther, kOther) == 0);
    QCOMPARE(
        place.run({QStringLiteral("store"), QStringLiteral("Root"), QStringLiteral(" 500")}).lines,
        QStringList{QStringLiteral("stored: ")});
    QCOMPARE(readBytes(place.record()), QByteArray("Root\r\n 500\r\n"));
    QVERIFY(!QFile::exists(QFile::decodeName(place.dataRecord())));
}

void TestRecordFile::anotherUsersFileAtTheHiddenNameIsPassedBy_data()
{
    QTest::addColumn<QStringList>("theirs"); // names another user holds in the folder
    QTest::addColumn<uint>("mode");          // the program's folder's
    const QStringList name{QStringLiteral(".ntgv.tgv.torgovant-new")};
    const QStringList names =
        name + QStringList{QStringLiteral(".ntgv.tgv.torgovant-new.a1B2c3d4")};
    QTest::newRow("sticky: the store's name") << name << 01777u;
    QTest::newRow("sticky: the store's name and one of its unique ones") << names << 01777u;
    // Where the kernel would let the player remove it, only the store's own
    // rule keeps another user's file.
    QTest::newRow("not sticky: the store's name") << name << 0777u;
    QTest::newRow("not sticky: the store's name and one of its unique ones") << names << 0777u;
}

// Another user's file at the hidden name is not the player's leftover: it
// stays, and the store takes another name.
void TestRecordFile::anotherUsersFileAtTheHiddenNameIsPassedBy()
{
    QFETCH(QStringList, theirs);
    QFETCH(uint, mode);
    if (!isRoot())
        QSKIP("a file of another user's needs root to make");
    Playground place;
    QVERIFY(place.ready());
    QVERIFY(::chmod(place.game.constData(), mode) == 0);
    QVERIFY(writeBytes(place.record(), "Old\r\n 1\r\n", 0644));
    QVERIFY(::chown(place.record().constData(), kNobody, kNobody) == 0);
    QStringList expected;
    for (const QString& name : theirs) {
        const QByteArray path = place.game + '/' + name.toLatin1();
        QVERIFY(writeBytes(path, "theirs", 0644));
        QVERIFY(::chown(path.constData(), kOther, kOther) == 0);
        // Left long ago: a store without the lock would take it too.
        const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        QVERIFY(::utimensat(AT_FDCWD, path.constData(), old, AT_SYMLINK_NOFOLLOW) == 0);
        expected << name + QStringLiteral(": theirs");
    }
    expected << QStringLiteral("ntgv.tgv: Ann\r\n 500\r\n") << QStringLiteral("record_tool");
    // Again and again: no store is blocked by what another user left.
    for (const char* money : {" 300", " 500"}) {
        QCOMPARE(
            place.run({QStringLiteral("store"), QStringLiteral("Ann"), money}, kAsPlayer).lines,
            QStringList{QStringLiteral("stored: ")});
    }
    QCOMPARE(tree(place.game), expected);
    struct stat record = {};
    QVERIFY(::stat(place.record().constData(), &record) == 0);
    QCOMPARE(record.st_uid, kNobody);
    QVERIFY(!QFile::exists(QFile::decodeName(place.dataRecord())));
}

// Copy B starts while the record beside the program is the player's to
// replace; copy A starts while it is not, and stores the first record in the
// data folder. B's store, later, finds that record and goes there too.
void TestRecordFile::aSecondCopyFindsTheRecordTheFirstStored()
{
    if (!isRoot())
        QSKIP("a read-only record of the player's needs a player who is not root");
    Playground place;
    QVERIFY(place.ready());
    QVERIFY(::chown(place.game.constData(), kNobody, kNobody) == 0);
    const QByteArray seed = "Seed\r\n 100\r\n";
    QVERIFY(writeBytes(place.record(), seed, 0644));
    QVERIFY(::chown(place.record().constData(), kNobody, kNobody) == 0);

    QProcess* b = place.start({QStringLiteral("store"), QStringLiteral("B"),
                               QStringLiteral(" 9000"), QStringLiteral("--after-go")},
                              kAsPlayer);
    QVERIFY(b->waitForReadyRead(30000) && b->readLine() == "ready\n");
    QVERIFY(::chmod(place.record().constData(), 0444) == 0);
    QCOMPARE(
        place.run({QStringLiteral("store"), QStringLiteral("A"), QStringLiteral(" 500")}, kAsPlayer)
            .lines,
        QStringList{kElsewhere + kReadOnlyBeside});
    QVERIFY(::chmod(place.record().constData(), 0644) == 0);
    b->write("\n");
    QVERIFY(b->waitForFinished(30000));
    QCOMPARE(b->readAllStandardOutput(), QByteArray("stored: \n"));

    QCOMPARE(readBytes(place.dataRecord()), QByteArray("B\r\n 9000\r\n"));
    QCOMPARE(readBytes(place.record()), seed);
    QCOMPARE(place.run({QStringLiteral("read")}, kAsPlayer).lines, (QStringList{"B", " 9000"}));
    // A lower win of a copy that chose beside the program is compared with it.
    QCOMPARE(
        place.run({QStringLiteral("store"), QStringLiteral("C"), QStringLiteral(" 800")}, kAsPlayer)
            .lines,
        QStringList{QStringLiteral("not better: ")});
}

// Two program folders whose records link to one shared file: their copies take
// turns on that file, and the higher record always stays.
void TestRecordFile::twoInstallsLinkedToOneFileTakeTurns()
{
    Playground place;
    QVERIFY(place.ready());
    const QByteArray second = place.root() + "/game2";
    QVERIFY(::mkdir(second.constData(), 0755) == 0);
    QVERIFY(writeBytes(second + "/record_tool", readBytes(place.game + "/record_tool"), 0755));
    const QByteArray shared = place.outside + "/shared";
    for (const QByteArray& folder : {place.game, second})
        QVERIFY(::symlink("../outside/shared", (folder + "/ntgv.tgv").constData()) == 0);
    const QStringList race{QStringLiteral("--here"), QStringLiteral("--after-go"),
                           QStringLiteral("--think"), QStringLiteral("20")};
    Playground::Options fromSecond;
    fromSecond.program = second;
    for (int round = 0; round < 100; ++round) {
        QVERIFY(writeBytes(shared, "Old\r\n 0\r\n"));
        QProcess* lower = place.start(
            QStringList{QStringLiteral("store"), QStringLiteral("Lower"), QStringLiteral(" 100")} +
            race);
        QProcess* higher = place.start(
            QStringList{QStringLiteral("store"), QStringLiteral("Higher"), QStringLiteral(" 200")} +
                race,
            fromSecond);
        for (QProcess* copy : {lower, higher})
            QVERIFY(copy->waitForReadyRead(30000) && copy->readLine() == "ready\n");
        const QList<QProcess*> copies = round % 2 ? QList{lower, higher} : QList{higher, lower};
        for (QProcess* copy : copies)
            copy->write("\n");
        for (QProcess* copy : copies)
            QVERIFY(copy->waitForBytesWritten(30000));
        for (QProcess* copy : {lower, higher})
            QVERIFY(copy->waitForFinished(30000));
        QVERIFY2(readBytes(shared) == "Higher\r\n 200\r\n",
                 qPrintable(QStringLiteral("round %1: %2")
                                .arg(round)
                                .arg(QString::fromLatin1(readBytes(shared)))));
        delete lower;
        delete higher;
    }
    QCOMPARE(tree(place.outside), QStringList{QStringLiteral("shared: Higher\r\n 200\r\n")});
}

// A home whose record's path is longer than any path the system takes whole.
void TestRecordFile::aLongHomeHidesNoRecord()
{
    if (!isRoot())
        QSKIP("handing the program's folder to another owner needs root");
    Playground place;
    QVERIFY(place.ready());
    QByteArray home = place.root() + "/long";
    QVERIFY(::mkdir(home.constData(), 0755) == 0);
    while (home.size() < 4070) {
        home += '/' + QByteArray(std::min<qsizetype>(200, 4070 - home.size() - 1), 'h');
        QVERIFY(::mkdir(home.constData(), 0755) == 0);
    }
    QCOMPARE(home.size(), 4070);
    QVERIFY(::chown(home.constData(), kNobody, kNobody) == 0);
    const QByteArray seed = "Seed\r\n 100\r\n";
    QVERIFY(writeBytes(place.record(), seed, 0666));
    Playground::Options options;
    options.asPlayer = true;
    options.env = {{"HOME", home}, {"XDG_DATA_HOME", {}}};
    auto run = [&](const QStringList& arguments) { return place.run(arguments, options).lines; };

    // Beside the program is root's: the record goes to the data folder.
    QCOMPARE(run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500")}),
             QStringList{kElsewhere + kNoRightBeside});
    // Now beside the program is the player's: the stored record is still the one.
    QVERIFY(::chown(place.game.constData(), kNobody, kNobody) == 0);
    QCOMPARE(run({QStringLiteral("read")}), (QStringList{"Ann", " 500"}));
    QCOMPARE(run({QStringLiteral("store"), QStringLiteral("Lower"), QStringLiteral(" 300")}),
             QStringList{QStringLiteral("not better: ")});
    QCOMPARE(run({QStringLiteral("store"), QStringLiteral("Bo"), QStringLiteral(" 700")}),
             QStringList{QStringLiteral("stored: ")});
    QCOMPARE(run({QStringLiteral("read")}), (QStringList{"Bo", " 700"}));
    QCOMPARE(readBytes(place.record()), seed);
}

void TestRecordFile::aLockOfAnotherUsersIsNotAnotherCopy_data()
{
    QTest::addColumn<uid_t>("holder");
    QTest::addColumn<bool>("inDataFolder"); // the record and the lock; else beside the program
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QByteArray>("beside"); // the record beside the program afterwards
    QTest::addColumn<QByteArray>("data");   // the data folder's afterwards
    const QByteArray old = "Old\r\n 1\r\n";
    const QByteArray won = "Ann\r\n 500\r\n";
    const QByteArray none = "<missing>";
    // Beside the program, where anyone who may read the folder may lock it,
    // the win goes to the data folder and says why.
    QTest::newRow("another user, beside the program")
        << kOther << false
        << QStringLiteral("stored elsewhere: файл рекорда занят другой программой") << old << won;
    // A process of the player's own: taken for another copy of the game, as
    // the player may end it.
    QTest::newRow("the player's own process, beside the program")
        << kNobody << false << QStringLiteral("busy: ") << old << none;
    // The data folder has no place after it to go to.
    QTest::newRow("another user, in the data folder")
        << kOther << true << QStringLiteral("failed: файл рекорда занят другой программой")
        << QByteArray("Seed\r\n 0\r\n") << old;
}

// Only a holder of the lock known to be the player's own is called another
// copy of the game.
void TestRecordFile::aLockOfAnotherUsersIsNotAnotherCopy()
{
    QFETCH(uid_t, holder);
    QFETCH(bool, inDataFolder);
    QFETCH(QString, outcome);
    QFETCH(QByteArray, beside);
    QFETCH(QByteArray, data);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty(), "flock is needed");
    if (!isRoot())
        QSKIP("a second user needs root");
    Playground place;
    QVERIFY(place.ready());
    QVERIFY(::chown(place.game.constData(), kNobody, kNobody) == 0);
    QVERIFY(writeBytes(place.record(), inDataFolder ? "Seed\r\n 0\r\n" : "Old\r\n 1\r\n"));
    QVERIFY(::chown(place.record().constData(), kNobody, kNobody) == 0);
    QByteArray locked = place.game;
    if (inDataFolder) {
        locked = place.home + "/.local/share/torgovant";
        QVERIFY(QDir().mkpath(QFile::decodeName(locked)));
        QVERIFY(writeBytes(place.dataRecord(), "Old\r\n 1\r\n"));
        QProcess::execute(
            QStringLiteral("chown"),
            {QStringLiteral("-R"), QStringLiteral("65534:65534"), QFile::decodeName(place.home)});
    }
    QProcess locker;
    locker.start(QStringLiteral("setpriv"),
                 Playground::asUser(holder).mid(1) +
                     QStringList{QStringLiteral("flock"), QFile::decodeName(locked),
                                 QStringLiteral("sh"), QStringLiteral("-c"),
                                 QStringLiteral("echo held; exec sleep 60")});
    QVERIFY(locker.waitForReadyRead(30000));
    QCOMPARE(locker.readLine(), QByteArray("held\n"));
    const auto run =
        place.run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500"),
                   QStringLiteral("--wait"), QStringLiteral("300")},
                  kAsPlayer);
    locker.kill();
    locker.waitForFinished();
    QCOMPARE(run.lines, QStringList{outcome});
    QCOMPARE(readBytes(place.record()), beside);
    QCOMPARE(readBytes(place.dataRecord()), data);
}

// Another user puts a link in the record's place in a sticky folder after the
// store chose it, between the reading and the writing: the rename over that
// link is refused, and the won record goes to the data folder as it would
// have, had the link stood from the start.
void TestRecordFile::aLinkPutInPlaceDuringAStoreSendsItToTheDataFolder()
{
    if (!isRoot())
        QSKIP("a link of another user's needs root to make");
    Playground place;
    QVERIFY(place.ready());
    QVERIFY(::chmod(place.game.constData(), 01777) == 0);
    const QByteArray profile = place.home + "/.profile";
    QVERIFY(writeBytes(profile, "PATH=/usr/bin\n", 0644));
    QVERIFY(::chown(profile.constData(), kNobody, kNobody) == 0);
    QProcess* store = place.start({QStringLiteral("store"), QStringLiteral("Victim"),
                                   QStringLiteral(" 297370"), QStringLiteral("--go-after-read")},
                                  kAsPlayer);
    QVERIFY(store->waitForReadyRead(30000) && store->readLine() == "read\n");
    QVERIFY(::symlink(profile.constData(), place.record().constData()) == 0);
    QVERIFY(::lchown(place.record().constData(), kOther, kOther) == 0);
    store->write("\n");
    QVERIFY(store->waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(store->readAllStandardOutput()).trimmed(),
             kElsewhere + kForeignLink);
    QCOMPARE(readBytes(profile), QByteArray("PATH=/usr/bin\n"));
    struct stat link = {};
    QVERIFY(::lstat(place.record().constData(), &link) == 0 && S_ISLNK(link.st_mode));
    QCOMPARE(readBytes(place.dataRecord()), QByteArray("Victim\r\n 297370\r\n"));
}

void TestRecordFile::withoutProcTheRecordBesideTheProgramIsNeverHidden_data()
{
    QTest::addColumn<QString>("start"); // how the tool is started, in a namespace without /proc
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("read");
    const QStringList notBetter{QStringLiteral("not better: ")};
    const QStringList holder{QStringLiteral("Holder"), QStringLiteral(" 999999")};
    // Found from the name the kernel executed, whatever argv[0] says.
    QTest::newRow("named by its path")
        << QStringLiteral("exec \"$0\" \"$@\"") << notBetter << holder;
    QTest::newRow("named as a program on the PATH")
        << QStringLiteral("exec -a ls \"$0\" \"$@\"") << notBetter << holder;
    QTest::newRow("named by nothing it can be found by")
        << QStringLiteral("exec -a nowhere-torgovant \"$0\" \"$@\"") << notBetter << holder;
    // Not found at all: nothing is stored where it would hide that record.
    QTest::newRow("its path unresolvable")
        << QStringLiteral("exec strace -f -qq -o /dev/null -e trace=readlink "
                          "-e inject=readlink:error=EACCES \"$0\" \"$@\"")
        << QStringList{QStringLiteral("failed: папка игры не найдена")}
        << QStringList{QStringLiteral("unreadable: папка игры не найдена")};
}

// The program's folder is read from /proc/self/exe; a mount namespace
// without /proc has none, and the name the kernel executed tells instead.
void TestRecordFile::withoutProcTheRecordBesideTheProgramIsNeverHidden()
{
    QFETCH(QString, start);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, read);
    if (!isRoot())
        QSKIP("a mount namespace of its own needs root");
    Playground place;
    QVERIFY(place.ready());
    const QByteArray record = "Holder\r\n 999999\r\n";
    QVERIFY(writeBytes(place.record(), record));
    Playground::Options options;
    // Propagation unchanged, as a chroot's root is no mount point to change,
    // and /proc made private, then covered by an empty file system, so that
    // the cover stays in the namespace: a /proc inherited into a user
    // namespace cannot be unmounted there.
    options.wrapper = {QStringLiteral("unshare"),
                       QStringLiteral("--mount"),
                       QStringLiteral("--propagation"),
                       QStringLiteral("unchanged"),
                       QStringLiteral("bash"),
                       QStringLiteral("-c"),
                       QStringLiteral("mount --make-private /proc && "
                                      "mount -t tmpfs -o size=4k,mode=0555 none /proc && ") +
                           start};
    QCOMPARE(
        place.run({QStringLiteral("store"), QStringLiteral("Low"), QStringLiteral(" 900")}, options)
            .lines,
        stored);
    QCOMPARE(place.run({QStringLiteral("read")}, options).lines, read);
    QCOMPARE(readBytes(place.record()), record);
    QVERIFY(!QFile::exists(QFile::decodeName(place.dataRecord())));
    // With /proc back, the record beside the program is still the one read.
    QCOMPARE(place.run({QStringLiteral("read")}).lines,
             (QStringList{QStringLiteral("Holder"), QStringLiteral(" 999999")}));
}

void TestRecordFile::withoutADataFolderTheStoreSaysSo_data()
{
    QTest::addColumn<QByteArray>("home"); // empty: unset
    QTest::newRow("HOME unset") << QByteArray();
    QTest::newRow("HOME relative") << QByteArray("relative/home");
}

// A player with no home to be found (no HOME, and no entry in passwd) whose
// program folder is root's: the record beside the program is read, and a
// store names what is missing.
void TestRecordFile::withoutADataFolderTheStoreSaysSo()
{
    QFETCH(QByteArray, home);
    if (!isRoot())
        QSKIP("a user without a passwd entry needs root to become");
    Playground place;
    QVERIFY(place.ready());
    const QByteArray seed = "Seed\r\n 100\r\n";
    QVERIFY(writeBytes(place.record(), seed));
    Playground::Options options;
    options.user = kOther;
    options.env = {{"HOME", home}, {"XDG_DATA_HOME", {}}};
    QCOMPARE(place.run({QStringLiteral("read")}, options).lines,
             (QStringList{QStringLiteral("Seed"), QStringLiteral(" 100")}));
    QCOMPARE(
        place.run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500")}, options)
            .lines,
        QStringList{QStringLiteral("failed: папка данных игрока не найдена")});
    QCOMPARE(readBytes(place.record()), seed);
}

// No window is opened here, so the test runs with a core application and needs no display.
QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
