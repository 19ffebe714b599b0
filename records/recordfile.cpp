// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr char kFileName[] = "ntgv.tgv";
constexpr char kLockName[] = "ntgv.tgv.lock";
// Code page 1251 above ASCII: the character of each byte from 0x80 to 0xFF, as
// the system's converter decodes it (0x98, undefined in the code page, stands
// for U+0098). A table of our own, not the converter: opening that converter
// maps in pages of its library and data that the rest of the program never needs.
// clang-format off
constexpr char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

QString decode(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b < 0x80 ? char16_t(b) : kUpperHalf[b - 0x80]);
    }
    return text;
}

// The byte of `c` in the code page, or none.
std::optional<char> encode(QChar c)
{
    if (c.unicode() < 0x80)
        return char(c.unicode());
    static const auto byCharacter = [] {
        std::array<std::pair<char16_t, unsigned char>, 128> pairs{};
        for (int i = 0; i < 128; ++i)
            pairs[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    const auto found = std::lower_bound(byCharacter.begin(), byCharacter.end(),
                                        std::pair{c.unicode(), static_cast<unsigned char>(0)});
    if (found == byCharacter.end() || found->first != c.unicode())
        return std::nullopt;
    return char(found->second);
}

QString storableLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            line += u' ';
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            line += u' ';
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            line += u'?';
            ++i;
        } else {
            line += encode(c) ? c : QChar(u'?');
        }
    }
    return line;
}

const QString kNoFolder = QStringLiteral("папка игры не найдена");
const QString kFolderUnreachable = QStringLiteral("папка игры недоступна");
const QString kFolderNotWritable = QStringLiteral("нет прав на запись в папку игры");
const QString kFileReadOnly = QStringLiteral("файл рекорда доступен только для чтения");
const QString kDiskReadOnly = QStringLiteral("диск доступен только для чтения");
const QString kNotRegular = QStringLiteral("файл рекорда не является обычным файлом");
const QString kNoSpace = QStringLiteral("нет места на диске");
const QString kTooLarge = QStringLiteral("файл превысил допустимый размер");
const QString kIoError = QStringLiteral("ошибка ввода-вывода диска");

// Reaches the files of a folder by a path Qt can hold, whatever bytes the
// folder's name is made of: a name that survives decoding is used as it is;
// another is reached through a descriptor of the folder, held while this lives.
class FolderPath
{
public:
    explicit FolderPath(const QByteArray& folder)
    {
        if (folder.isEmpty())
            return;
        const QString decoded = QFile::decodeName(folder);
        if (QFile::encodeName(decoded) == folder) {
            m_path = decoded;
            return;
        }
#ifdef Q_OS_LINUX
        m_descriptor = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_descriptor >= 0)
            m_path = QStringLiteral("/proc/self/fd/%1").arg(m_descriptor);
#endif
    }
    ~FolderPath()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FolderPath(const FolderPath&) = delete;
    FolderPath& operator=(const FolderPath&) = delete;

    bool found() const
    {
        return !m_path.isEmpty();
    }
    QString path() const
    {
        return m_path;
    }
    QString file(const char* name) const
    {
        return m_path + u'/' + QLatin1String(name);
    }

private:
    QString m_path;
    int m_descriptor = -1;
};

bool entryExists(const QString& path)
{
    struct stat entry = {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

bool writableByUs(const QByteArray& path, int mode)
{
    return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
}

// What stands in the way of replacing the record at `path`, asked of the
// system before anything is written; empty when nothing does. A link counts
// only when it ends at an existing regular file, whose folder then takes the
// temporary file.
QString obstacle(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat entry = {};
    if (::lstat(file.constData(), &entry) == 0) {
        struct stat target = {};
        if (::stat(file.constData(), &target) != 0 || !S_ISREG(target.st_mode))
            return kNotRegular;
        if (!writableByUs(file, W_OK))
            return errno == EROFS ? kDiskReadOnly : kFileReadOnly;
        if (S_ISLNK(entry.st_mode)) {
            char resolved[PATH_MAX];
            if (!::realpath(file.constData(), resolved))
                return kNotRegular;
            folder = QByteArray(resolved);
            folder.truncate(std::max<qsizetype>(folder.lastIndexOf('/'), 1));
        }
    } else if (errno != ENOENT) {
        return kFolderUnreachable;
    }
    struct stat directory = {};
    if (::stat(folder.constData(), &directory) != 0 || !S_ISDIR(directory.st_mode))
        return kFolderUnreachable;
    if (!writableByUs(folder, W_OK | X_OK))
        return errno == EROFS ? kDiskReadOnly : kFolderNotWritable;
    return {};
}

// Why a write that passed the checks above still failed: the system error that
// Qt recorded in the file's error text at the failing call, where it is one the
// player can act on.
QString reasonAfter(const QFileDevice& file)
{
    const QString recorded = file.errorString();
    const std::pair<int, const QString&> known[] = {
        {ENOSPC, kNoSpace},
        {EDQUOT, kNoSpace},
        {EFBIG, kTooLarge},
        {EIO, kIoError},
        {EROFS, kDiskReadOnly},
        {EACCES, kFolderNotWritable},
        {EPERM, kFolderNotWritable},
        {ENOENT, kFolderUnreachable},
        {ENOTDIR, kFolderUnreachable},
    };
    for (const auto& [code, reason] : known) {
        if (recorded.contains(qt_error_string(code)))
            return reason;
    }
    switch (file.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("не удалось открыть файл рекорда");
    case QFileDevice::RenameError:
        return QStringLiteral("не удалось заменить файл рекорда");
    default:
        return QStringLiteral("ошибка записи файла рекорда");
    }
}

// Why a write stopped short: Qt records no error for a write that got part of
// its bytes out, so the cause is read from the limits it ran into.
QString shortWriteReason(const QFileDevice& file, const QString& folder, qsizetype size)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < rlim_t(size))
        return kTooLarge;
    struct statvfs space = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) == 0 &&
        space.f_bavail * space.f_frsize < std::uint64_t(size))
        return kNoSpace;
    return reasonAfter(file);
}

// A write killed between its temporary file and the rename leaves the
// temporary file behind: "ntgv.tgv." and six letters or digits.
bool isLeftover(const QFileInfo& entry)
{
    const QString name = entry.fileName();
    const QString prefix = QLatin1String(kFileName) + u'.';
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix) || entry.isSymLink() ||
        !entry.isFile())
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

void removeLeftovers(const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (isLeftover(entry))
            QFile::remove(entry.filePath());
    }
}

QStringList readLines(const QString& path)
{
    // A regular file only: opening a FIFO put in its place would wait for ever.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = decode(file.read(RecordFile::kMaxBytesRead));
    file.close();

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n && lines.size() < RecordFile::kMaxLines) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

RecordFile::RecordFile(QByteArray folder, QByteArray seedFolder)
    : m_folder(std::move(folder)), m_seedFolder(std::move(seedFolder))
{
}

RecordFile::RecordFile(const QString& folder) : RecordFile(QFile::encodeName(folder)) {}

RecordFile RecordFile::forPlayer(const QByteArray& programFolder, const QString& dataFolder)
{
    if (!programFolder.isEmpty()) {
        const FolderPath beside(programFolder);
        if (beside.found() && obstacle(beside.file(kFileName)).isEmpty())
            return RecordFile(programFolder);
    }
    if (dataFolder.isEmpty())
        return RecordFile(programFolder);
    return RecordFile(QFile::encodeName(dataFolder), programFolder);
}

QString RecordFile::path() const
{
    return m_folder.isEmpty()
               ? QString()
               : QDir(QFile::decodeName(m_folder)).filePath(QLatin1String(kFileName));
}

QStringList RecordFile::readRecordLines() const
{
    const FolderPath folder(m_folder);
    if (!folder.found())
        return {};
    const QString path = folder.file(kFileName);
    if (m_seedFolder.isEmpty() || entryExists(path))
        return readLines(path);
    const FolderPath seed(m_seedFolder);
    return seed.found() ? readLines(seed.file(kFileName)) : QStringList();
}

RecordFile::WriteResult RecordFile::writeRecord(const QString& name, const QString& moneyText) const
{
    const FolderPath folder(m_folder);
    if (!folder.found())
        return {false, m_folder.isEmpty() ? kNoFolder : kFolderUnreachable};
    const QString path = folder.file(kFileName);
    if (const QString why = obstacle(path); !why.isEmpty())
        return {false, why};

    const QString text = storableLine(name) + QStringLiteral("\r\n") + storableLine(moneyText) +
                         QStringLiteral("\r\n");
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes += encode(c).value_or('?');

    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile loses the error of its final flush, and
    // commit() then renames a truncated file into place and reports success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, reasonAfter(file)};
    if (const qint64 written = file.write(bytes); written != bytes.size() || !file.flush()) {
        const QString reason =
            written >= 0 ? shortWriteReason(file, folder.path(), bytes.size()) : reasonAfter(file);
        file.cancelWriting();
        return {false, reason};
    }
    if (!file.commit())
        return {false, reasonAfter(file)};
    return {true, {}};
}

RecordFile::StoreResult
RecordFile::storeIfBetter(const QString& name, const QString& moneyText,
                          const std::function<bool(const QStringList&)>& beats, int waitMs) const
{
    const FolderPath folder(m_folder);
    if (!folder.found())
        return {Outcome::Failed, m_folder.isEmpty() ? kNoFolder : kFolderUnreachable};
    // The player's data folder is made by the first store.
    QDir().mkpath(folder.path());
    QLockFile lock(folder.file(kLockName));
    if (!lock.tryLock(waitMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            return {Outcome::Busy, {}};
        const QString why = obstacle(folder.file(kFileName));
        return {Outcome::Failed, why.isEmpty() ? kFolderNotWritable : why};
    }
    removeLeftovers(folder.path());
    if (!beats(readRecordLines()))
        return {Outcome::NotBetter, {}};
    const WriteResult written = writeRecord(name, moneyText);
    return {written.saved ? Outcome::Stored : Outcome::Failed, written.reason};
}
