#include "records/recordfile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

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

} // namespace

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

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
