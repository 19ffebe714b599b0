// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordfile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

// Below QSaveFile and QLockFile, on purpose. QSaveFile::commit() ignores a
// failed fdatasync and renames the file into place all the same; it leaves
// named temporary files behind when killed, and reaches a folder only by a
// path held as text. QLockFile opens whatever stands at its name (a FIFO hangs
// it, a link to /dev/zero spins), guesses at stale locks, and reports a full
// disk as a lock it could not get. Neither says which system call failed.

namespace {

constexpr char kFileName[] = "ntgv.tgv";
// The one name a store gives its new file before the file replaces the record,
// and only for the moment between the two: hidden, and no name a player would
// choose, so that removing it can never take a file of the player's.
constexpr char kNewName[] = ".ntgv.tgv.torgovant-new";
// How often a store asks for the lock while another copy holds it.
constexpr int kLockPollMs = 10;
// Links followed from the record's name to the file a store replaces.
constexpr int kMaxLinks = 40;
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

// A descriptor that closes itself.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The reasons, in the player's language when the file is written.
QString said(const char* reason)
{
    return QCoreApplication::translate("RecordFile", reason);
}

constexpr const char* kNotRegular =
    QT_TRANSLATE_NOOP("RecordFile", "файл рекорда не является обычным файлом");
constexpr const char* kFileReadOnly =
    QT_TRANSLATE_NOOP("RecordFile", "файл рекорда доступен только для чтения");
constexpr const char* kDiskReadOnly =
    QT_TRANSLATE_NOOP("RecordFile", "диск доступен только для чтения");
constexpr const char* kNoSpace = QT_TRANSLATE_NOOP("RecordFile", "нет места на диске");
constexpr const char* kTooLarge =
    QT_TRANSLATE_NOOP("RecordFile", "файл превысил допустимый размер");
constexpr const char* kIoError = QT_TRANSLATE_NOOP("RecordFile", "ошибка ввода-вывода диска");
constexpr const char* kWriteError = QT_TRANSLATE_NOOP("RecordFile", "ошибка записи файла рекорда");

QString notFound(RecordFile::Place place)
{
    return place == RecordFile::Place::DataFolder
               ? said(QT_TRANSLATE_NOOP("RecordFile", "папка данных игрока не найдена"))
               : said(QT_TRANSLATE_NOOP("RecordFile", "папка игры не найдена"));
}

QString unreachable(RecordFile::Place place)
{
    return place == RecordFile::Place::DataFolder
               ? said(QT_TRANSLATE_NOOP("RecordFile", "папка данных игрока недоступна"))
               : said(QT_TRANSLATE_NOOP("RecordFile", "папка игры недоступна"));
}

QString notWritable(RecordFile::Place place)
{
    return place == RecordFile::Place::DataFolder
               ? said(QT_TRANSLATE_NOOP("RecordFile", "нет прав на запись в папку данных игрока"))
               : said(QT_TRANSLATE_NOOP("RecordFile", "нет прав на запись в папку игры"));
}

// The player's words for the error of the system call that failed.
QString reasonFor(int error, RecordFile::Place place)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return said(kNoSpace);
    case EFBIG:
        return said(kTooLarge);
    case EIO:
        return said(kIoError);
    case EROFS:
        return said(kDiskReadOnly);
    case EACCES:
    case EPERM:
        return notWritable(place);
    case ENOENT:
    case ENOTDIR:
        return unreachable(place);
    default:
        return said(kWriteError);
    }
}

Descriptor openFolder(const QByteArray& path, int flags)
{
    return Descriptor(::open(path.constData(), flags | O_DIRECTORY | O_CLOEXEC));
}

// The file a store replaces: the record's own entry, or the regular file its
// links end at, with the folder that holds it.
struct Target
{
    Descriptor folder;
    QByteArray name;
    bool exists = false;
    struct stat status = {};
};

// Follows the links from `name` in `folder` without leaving the descriptors:
// the folders on the way need not have names that decode. A link must end at
// an existing regular file; anything else at the name is not the record's.
std::optional<Target> resolve(int folder, RecordFile::Place place, QString* why)
{
    Target target;
    target.folder = Descriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    target.name = kFileName;
    if (!target.folder.valid()) {
        *why = reasonFor(errno, place);
        return std::nullopt;
    }
    for (int links = 0; links <= kMaxLinks; ++links) {
        if (::fstatat(target.folder.get(), target.name.constData(), &target.status,
                      AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && links == 0)
                return target;
            *why = errno == ENOENT ? said(kNotRegular) : reasonFor(errno, place);
            return std::nullopt;
        }
        if (S_ISREG(target.status.st_mode)) {
            target.exists = true;
            return target;
        }
        if (!S_ISLNK(target.status.st_mode))
            break;
        std::array<char, 4096> link{};
        const ssize_t length =
            ::readlinkat(target.folder.get(), target.name.constData(), link.data(), link.size());
        if (length <= 0 || length >= ssize_t(link.size()))
            break;
        const QByteArray to(link.data(), length);
        const qsizetype slash = to.lastIndexOf('/');
        const QByteArray within = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : to.left(slash);
        target.name = to.mid(slash + 1);
        if (target.name.isEmpty())
            break;
        Descriptor next(
            ::openat(target.folder.get(), within.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!next.valid())
            break;
        target.folder = std::move(next);
    }
    *why = said(kNotRegular);
    return std::nullopt;
}

QByteArray encodedRecord(const QString& name, const QString& moneyText)
{
    const QString text = storableLine(name) + QStringLiteral("\r\n") + storableLine(moneyText) +
                         QStringLiteral("\r\n");
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes += encode(c).value_or('?');
    return bytes;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Gives the unnamed file `fd` the new file's name in `folder`. Without
// CAP_DAC_READ_SEARCH the kernel refuses AT_EMPTY_PATH; the descriptor's entry
// in /proc is the documented way for everyone else.
bool linkUnnamed(int fd, int folder)
{
    if (::linkat(fd, "", folder, kNewName, AT_EMPTY_PATH) == 0)
        return true;
    if (errno != ENOENT && errno != EPERM)
        return false;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), folder, kNewName, AT_SYMLINK_FOLLOW) == 0;
}

// Writes the record into a new file beside its target, syncs it, puts it in
// the target's place and syncs the folder: a crash at any point leaves the old
// record or the new one, and at most the one new file's name beside them,
// which the next store removes.
RecordFile::WriteResult replace(int recordFolder, RecordFile::Place place, const QByteArray& bytes)
{
    QString why;
    std::optional<Target> target = resolve(recordFolder, place, &why);
    if (!target)
        return {false, why};
    const int folder = target->folder.get();
    if (target->exists && ::faccessat(folder, target->name.constData(), W_OK, AT_EACCESS) != 0)
        return {false, said(errno == EROFS ? kDiskReadOnly : kFileReadOnly)};

    // A leftover of a store that was killed before its rename.
    if (::unlinkat(folder, kNewName, 0) != 0 && errno != ENOENT)
        return {false, reasonFor(errno, place)};
    const mode_t mode = target->exists ? target->status.st_mode & 07777 : 0666;
    bool named = false;
    Descriptor file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!file.valid() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files.
        named = true;
        file = Descriptor(
            ::openat(folder, kNewName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    }
    if (!file.valid())
        return {false, reasonFor(errno, place)};
    auto fail = [&](int error) {
        if (named)
            ::unlinkat(folder, kNewName, 0);
        return RecordFile::WriteResult{false, reasonFor(error, place)};
    };
    // The old record's permissions carry over, whatever the umask.
    if (target->exists && ::fchmod(file.get(), mode) != 0)
        return fail(errno);
    if (!writeAll(file.get(), bytes) || ::fdatasync(file.get()) != 0)
        return fail(errno);
    if (!named && !linkUnnamed(file.get(), folder))
        return fail(errno);
    named = true;
    if (::renameat(folder, kNewName, folder, target->name.constData()) != 0)
        return fail(errno);
    if (::fsync(folder) != 0)
        return {false, reasonFor(errno, place)};
    return {true, {}};
}

QStringList splitLines(const QString& text)
{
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

// The lines of the record in `folder`; `found` says whether anything stands at
// its name, so that a seed is read only where there is no record at all.
QStringList readAt(int folder, bool* found = nullptr)
{
    struct stat status = {};
    const bool exists = ::fstatat(folder, kFileName, &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (found)
        *found = exists;
    if (!exists)
        return {};
    // Not blocking: a FIFO put in its place would otherwise wait for a writer
    // for ever. What was opened is checked, not what stood there before.
    const Descriptor file(
        ::openat(folder, kFileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    QByteArray bytes(RecordFile::kMaxBytesRead, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return splitLines(decode(bytes));
}

// The record in `folder`, or the seed's where nothing stands at its name.
QStringList recordOrSeed(int folder, const QByteArray& seedFolder)
{
    bool found = false;
    QStringList lines = folder >= 0 ? readAt(folder, &found) : QStringList();
    if (found || seedFolder.isEmpty())
        return lines;
    const Descriptor seed = openFolder(seedFolder, O_PATH);
    return seed.valid() ? readAt(seed.get()) : QStringList();
}

// Creates the player's data folder and the folders above it, private as the
// XDG rules ask.
bool makeFolders(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? path : path.left(slash);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            return true;
    }
}

// Whether the player may create or replace the record in `folder`: what a
// store there would need, asked without writing anything.
bool replaceableIn(const QByteArray& path)
{
    const Descriptor folder = openFolder(path, O_RDONLY);
    if (!folder.valid())
        return false;
    QString why;
    const std::optional<Target> target =
        resolve(folder.get(), RecordFile::Place::ProgramFolder, &why);
    if (!target)
        return false;
    const int within = target->folder.get();
    if (target->exists && ::faccessat(within, target->name.constData(), W_OK, AT_EACCESS) != 0)
        return false;
    struct stat status = {};
    if (::faccessat(within, ".", W_OK | X_OK, AT_EACCESS) != 0 || ::fstat(within, &status) != 0)
        return false;
    // In a sticky folder (/tmp and its kind), only the file's owner, the
    // folder's owner or root may replace the file.
    const uid_t us = ::geteuid();
    return !target->exists || !(status.st_mode & S_ISVTX) || us == 0 || status.st_uid == us ||
           target->status.st_uid == us;
}

} // namespace

RecordFile::RecordFile(QByteArray folder, Place place, QByteArray seedFolder)
    : m_folder(std::move(folder)), m_place(place), m_seedFolder(std::move(seedFolder))
{
}

RecordFile::RecordFile(const QString& folder) : RecordFile(QFile::encodeName(folder)) {}

RecordFile RecordFile::forPlayer(const QByteArray& programFolder, const QByteArray& dataFolder,
                                 Beside beside)
{
    if (!dataFolder.isEmpty()) {
        struct stat status = {};
        const QByteArray record = dataFolder + '/' + kFileName;
        if (::lstat(record.constData(), &status) == 0)
            return RecordFile(dataFolder, Place::DataFolder, programFolder);
    }
    if (!programFolder.isEmpty() && beside == Beside::Replaceable && replaceableIn(programFolder))
        return RecordFile(programFolder);
    if (!dataFolder.isEmpty())
        return RecordFile(dataFolder, Place::DataFolder, programFolder);
    return RecordFile(beside == Beside::Seed ? QByteArray() : programFolder);
}

QString RecordFile::path() const
{
    return m_folder.isEmpty() ? QString()
                              : QFile::decodeName(m_folder) + u'/' + QLatin1String(kFileName);
}

QStringList RecordFile::readRecordLines() const
{
    if (m_folder.isEmpty())
        return {};
    const Descriptor folder = openFolder(m_folder, O_PATH);
    return recordOrSeed(folder.get(), m_seedFolder);
}

RecordFile::WriteResult RecordFile::writeRecord(const QString& name, const QString& moneyText) const
{
    if (m_folder.isEmpty())
        return {false, notFound(m_place)};
    const Descriptor folder = openFolder(m_folder, O_RDONLY);
    if (!folder.valid())
        return {false, unreachable(m_place)};
    return replace(folder.get(), m_place, encodedRecord(name, moneyText));
}

RecordFile::StoreResult
RecordFile::storeIfBetter(const QString& name, const QString& moneyText,
                          const std::function<bool(const QStringList&)>& beats, int waitMs) const
{
    if (m_folder.isEmpty())
        return {Outcome::Failed, notFound(m_place)};
    // The player's data folder is made by the first store; the program's
    // folder never is: one that went while the game ran stays gone.
    if (m_place == Place::DataFolder && !makeFolders(m_folder))
        return {Outcome::Failed, reasonFor(errno, m_place)};
    const Descriptor folder = openFolder(m_folder, O_RDONLY);
    if (!folder.valid())
        return {Outcome::Failed, unreachable(m_place)};

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // A file system without locks still gets the atomic replacement.
        if (errno != EWOULDBLOCK)
            break;
        if (Clock::now() >= deadline)
            return {Outcome::Busy, {}};
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
    }

    const QStringList lines = recordOrSeed(folder.get(), m_seedFolder);
    if (!beats(lines))
        return {Outcome::NotBetter, {}};
    const WriteResult written = replace(folder.get(), m_place, encodedRecord(name, moneyText));
    return {written.saved ? Outcome::Stored : Outcome::Failed, written.reason};
}

bool RecordFile::keeps(QChar c)
{
    return encode(c).has_value();
}
