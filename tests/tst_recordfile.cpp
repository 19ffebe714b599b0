// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/recordfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QByteArray cp1251(const char* utf8)
{
    // The few Cyrillic letters the tests use, by their code page 1251 bytes.
    QByteArray out;
    const QString text = QString::fromUtf8(utf8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'А' && u <= u'я')
            out += char(0xC0 + (u - u'А'));
        else if (u == u'ё')
            out += char(0xB8);
        else if (u == u'Ё')
            out += char(0xA8);
        else
            out += char(u);
    }
    return out;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

enum class Situation
{
    LinkToFile,
    LinkToDevice,
    DanglingLink,
    LinkToFolder,
    ReadOnlyFile,
    ReadOnlyFolder,
    FileSizeLimit,
};

const QString kNotRegular = QStringLiteral("файл рекорда не является обычным файлом");
constexpr uid_t kNobody = 65534;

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
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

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
    QStringList entries;
    const QDir dir(QFile::decodeName(folder));
    for (const QString& name : dir.entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QByteArray path = folder + '/' + QFile::encodeName(name);
        struct stat entry = {};
        ::lstat(path.constData(), &entry);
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
        QFile tool(QStringLiteral(RECORD_TOOL));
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

    bool ready() const { return m_ready; }
    QByteArray record() const { return game + "/ntgv.tgv"; }

    // Runs the tool, as the player: as root, the player is nobody.
    QProcess* start(const QStringList& arguments, bool asPlayer,
                    rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        auto* process = new QProcess(&m_processes);
        // The tool's path may not be UTF-8: the shell takes it from octal escapes.
        QString escaped;
        for (const char byte : game + "/record_tool")
            escaped += QStringLiteral("\\%1").arg(uint(static_cast<unsigned char>(byte)), 3, 8,
                                                  QLatin1Char('0'));
        QStringList command{QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("exec \"$(printf '%1')\" \"$@\"").arg(escaped),
                            QStringLiteral("sh")};
        command += arguments;
        if (asPlayer && isRoot())
            command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                  QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                  QStringLiteral("--")} +
                      command;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QFile::decodeName(home));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           QFile::decodeName(home + "/.local/share"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QFile::decodeName(work));
        process->setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        process->start(command.takeFirst(), command);
        return process;
    }

    struct Run
    {
        int exitStatus; // QProcess::ExitStatus
        int exitCode;
        QStringList lines;
    };
    Run run(const QStringList& arguments, bool asPlayer, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        QProcess* process = start(arguments, asPlayer, fileSizeLimit);
        process->waitForFinished(30000);
        const QString out = QString::fromUtf8(process->readAllStandardOutput());
        if (process->exitCode() != 0)
            qWarning().noquote() << process->readAllStandardError();
        return {int(process->exitStatus()), process->exitCode(),
                out.split(u'\n', Qt::SkipEmptyParts)};
    }

    QByteArray game, outside, home, work;

private:
    QByteArray m_root;
    bool m_ready = false;
    QObject m_processes;
};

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
    void leftoversOfKilledWritesAreRemoved();
    void systemWideInstallStoresInTheDataFolder();
    void noFolderAtAllReadsNothingAndRefusesToWrite();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestRecordFile::init()
{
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
    QTest::newRow("empty name") << QString() << QStringLiteral(" 20000");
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
    QVERIFY(file.writeRecord(name, money).saved);
    QCOMPARE(file.readRecordLines(), (QStringList{name, money}));
}

void TestRecordFile::writesCodePage1251WithCrLf()
{
    const RecordFile file(m_dir->path());
    const auto result = file.writeRecord(QStringLiteral("Ёж"), QStringLiteral(" 500"));
    QVERIFY(result.saved);
    QVERIFY(result.reason.isEmpty());
    QCOMPARE(contents(m_path), QByteArray("\xA8\xE6\r\n 500\r\n"));
    QCOMPARE(file.path(), m_path);
}

void TestRecordFile::writingReplacesALongerFile()
{
    put(m_path, QByteArray("A very long old holder name\r\n 99999999\r\nthird\r\nfourth\r\n"));
    QVERIFY(
        RecordFile(m_dir->path()).writeRecord(QStringLiteral("Bo"), QStringLiteral(" 1")).saved);
    QCOMPARE(contents(m_path), QByteArray("Bo\r\n 1\r\n"));
}

// The game's own table against the converter the system has for the code page:
// every byte read, and every character written.
void TestRecordFile::codePageIsTheSystemConverters()
{
    QStringDecoder decoder("windows-1251");
    QStringEncoder encoder("windows-1251");
    QVERIFY(decoder.isValid() && encoder.isValid());

    QByteArray everyByte;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            everyByte += char(b);
    }
    put(m_path, everyByte);
    const RecordFile file(m_dir->path());
    QCOMPARE(file.readRecordLines(), QStringList{decoder.decode(everyByte)});

    QString everyCharacter;
    QByteArray expected;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        if (c == u'\r' || c == u'\n' || c.isSurrogate())
            continue;
        everyCharacter += c;
        const QByteArray byte = encoder.encode(QStringView(&c, 1));
        const bool held = byte.size() == 1 && decoder.decode(byte) == QString(c);
        expected += held ? byte : QByteArray("?");
    }
    QVERIFY(file.writeRecord(everyCharacter, QStringLiteral(" 1")).saved);
    QCOMPARE(contents(m_path), expected + "\r\n 1\r\n");
}

void TestRecordFile::lineBreaksAndForeignCharactersCannotForgeLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("CR LF") << QStringLiteral("Ann\r\n 999999")
                           << QByteArray("Ann  999999\r\n 5\r\n");
    QTest::newRow("lone LF and CR") << QStringLiteral("a\nb\rc") << QByteArray("a b c\r\n 5\r\n");
    QTest::newRow("CJK") << QStringLiteral("日本") << QByteArray("??\r\n 5\r\n");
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
    QVERIFY(file.writeRecord(name, QStringLiteral(" 5")).saved);
    QCOMPARE(contents(m_path), stored);
    QCOMPARE(file.readRecordLines().size(), 2);
}

void TestRecordFile::missingFileHasNoLines()
{
    QVERIFY(RecordFile(m_dir->path()).readRecordLines().isEmpty());
    QVERIFY(
        RecordFile(m_dir->filePath(QStringLiteral("no-such-folder"))).readRecordLines().isEmpty());
}

void TestRecordFile::hostileFilesAreReadWithinTheBound()
{
    const RecordFile file(m_dir->path());

    put(m_path, QByteArray(20 * 1024 * 1024, 'x'));
    QStringList lines = file.readRecordLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].size(), RecordFile::kMaxBytesRead);

    put(m_path, QByteArray(100000, '\n'));
    QCOMPARE(file.readRecordLines().size(), RecordFile::kMaxLines);

    // The largest record the game writes still reads back whole.
    const QString longest(32767, u'ж');
    QVERIFY(file.writeRecord(longest, QStringLiteral("-1.79769313486232E+308")).saved);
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
    const auto result =
        RecordFile(blocker).writeRecord(QStringLiteral("Ann"), QStringLiteral(" 5"));
    QVERIFY(!result.saved);
    QCOMPARE(result.reason, QStringLiteral("папка игры недоступна"));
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
    tight.rlim_cur = 8;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    const auto result = RecordFile(m_dir->path())
                            .writeRecord(QStringLiteral("Newcomer"), QStringLiteral(" 123456"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!result.saved);
    QCOMPARE(result.reason, QStringLiteral("файл превысил допустимый размер"));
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
        << QStringList{QStringLiteral("ntgv.tgv -> outside/null"), tool}
        << QStringList{QStringLiteral("null (device)")};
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
        if (!isRoot())
            QSKIP("making a device node needs root");
        QVERIFY(::mknod((place.outside + "/null").constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        link("null");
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
        // Larger than the limit, which the lock file's few lines stay under.
        name = QString(1000, u'x');
        limit = 400;
        break;
    }

    const auto run =
        place.run({QStringLiteral("store"), name, QStringLiteral(" 500"), QStringLiteral("--here")},
                  asPlayer, limit);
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

    QCOMPARE(place.run({QStringLiteral("read")}, false).lines, (QStringList{"Иван", " 5000"}));
    QCOMPARE(
        place.run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 6000")}, false)
            .lines,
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
                race,
            false);
        QProcess* higher = place.start(
            QStringList{QStringLiteral("store"), QStringLiteral("Higher"), QStringLiteral(" 200")} +
                race,
            false);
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
    QProcess* holder = place.start({QStringLiteral("hold"), QStringLiteral("--here")}, false);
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

void TestRecordFile::leftoversOfKilledWritesAreRemoved()
{
    put(m_path, "Old\r\n 1\r\n");
    const QStringList leftovers{"ntgv.tgv.a1B2c3", "ntgv.tgv.ZZZZZZ"};
    const QStringList kept{"ntgv.tgv.bak", "ntgv.tgv.a1B2c3d", "ntgv.tgv.a1-2c3", "other.a1B2c3"};
    for (const QString& name : leftovers + kept)
        put(m_dir->filePath(name), "x");
    // A link of that name is not ours to remove.
    QVERIFY(QFile::link(m_dir->filePath("other.a1B2c3"), m_dir->filePath("ntgv.tgv.L1nk00")));

    const auto result =
        RecordFile(m_dir->path())
            .storeIfBetter(QStringLiteral("Ann"), QStringLiteral(" 5"),
                           [](const QStringList& lines) { return lines.size() == 2; });
    QCOMPARE(result.outcome, RecordFile::Outcome::Stored);
    QStringList expected = kept + QStringList{"ntgv.tgv", "ntgv.tgv.L1nk00"};
    expected.sort();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System, QDir::Name), expected);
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

    QCOMPARE(place.run({QStringLiteral("read")}, true).lines, (QStringList{"Нет лидера", "0"}));
    QCOMPARE(
        place.run({QStringLiteral("store"), QStringLiteral("Ann"), QStringLiteral(" 500")}, true)
            .lines,
        QStringList{QStringLiteral("stored: ")});
    QCOMPARE(readBytes(place.home + "/.local/share/torgovant/ntgv.tgv"),
             QByteArray("Ann\r\n 500\r\n"));
    QCOMPARE(readBytes(place.record()), seed);
    QCOMPARE(place.run({QStringLiteral("read")}, true).lines, (QStringList{"Ann", " 500"}));
}

void TestRecordFile::noFolderAtAllReadsNothingAndRefusesToWrite()
{
    // Never the working directory: a record there stays untouched.
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    put(m_path, "Decoy\r\n 999\r\n");
    const RecordFile nowhere{QByteArray()};
    QVERIFY(nowhere.readRecordLines().isEmpty());
    const auto written = nowhere.writeRecord(QStringLiteral("Ann"), QStringLiteral(" 5"));
    QVERIFY(!written.saved);
    QCOMPARE(written.reason, QStringLiteral("папка игры не найдена"));
    const auto stored = nowhere.storeIfBetter(QStringLiteral("Ann"), QStringLiteral(" 5"),
                                              [](const QStringList&) { return true; });
    QCOMPARE(stored.outcome, RecordFile::Outcome::Failed);
    QCOMPARE(stored.reason, QStringLiteral("папка игры не найдена"));
    QCOMPARE(contents(m_path), QByteArray("Decoy\r\n 999\r\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"ntgv.tgv"});
    QVERIFY(QDir::setCurrent(saved));
}

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
