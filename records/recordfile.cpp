// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordfile.h"

#include "descriptor.h"
#include "reasons.h"
#include "rules/codepage.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
// The name a store gives its new file before the file replaces the record, and
// only for the moment between the two: hidden, and no name a player would
// choose, so that removing it can never take a file of the player's. Where
// someone else holds it, the same name with a unique ending.
constexpr char kNewName[] = ".ntgv.tgv.torgovant-new";
// How many names a store tries for its new file.
constexpr int kNameAttempts = 16;
// A store's own leftover older than this is a killed store's, lock or none:
// no store takes a minute.
constexpr int kLeftoverAgeS = 60;
// How often a store looks again when what it locked is no longer what it
// would replace.
constexpr int kPlaceAttempts = 3;
// How often a store asks for the lock while another copy holds it.
constexpr int kLockPollMs = 10;
// Links followed from the record's name to the file a store replaces.
constexpr int kMaxLinks = 40;
// Opens the folder `path` one name at a time, each relative to the folder
// before it, so that no length of path is too long to reach. With `create`,
// the missing folders on the way are made, private as the XDG rules ask.
Descriptor openPath(const QByteArray& path, int flags, bool create = false)
{
    Descriptor at(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    QByteArrayList names = path.split('/');
    names.removeAll(QByteArray());
    names.removeAll(QByteArray("."));
    if (names.isEmpty() && at.valid())
        return Descriptor(::openat(at.get(), ".", flags | O_DIRECTORY | O_CLOEXEC));
    for (qsizetype i = 0; i < names.size() && at.valid(); ++i) {
        const char* name = names[i].constData();
        if (create && ::mkdirat(at.get(), name, 0700) != 0 && errno != EEXIST)
            return Descriptor();
        const bool last = i + 1 == names.size();
        at =
            Descriptor(::openat(at.get(), name, (last ? flags : O_PATH) | O_DIRECTORY | O_CLOEXEC));
    }
    return at;
}

// What stands at the record's name, once its links are followed as far as
// the player may follow them.
enum class Found
{
    Nothing,    // no entry at the name: no record
    File,       // a regular file: the record
    NotRegular, // a device, a folder, a FIFO, a dangling link, links without end
    Foreign,    // a link that someone else planted where others may write
    Error,      // the name could not be looked at: see `error`
};

// The file a store replaces: the record's own entry, or the regular file its
// links end at, with the folder that holds it.
struct Target
{
    Found found = Found::Nothing;
    int error = 0;
    Descriptor folder;
    QByteArray name;
    bool throughLink = false;
    struct stat status = {};
};

bool othersMayWrite(const struct stat& folder)
{
    return folder.st_mode & (S_IWGRP | S_IWOTH);
}

// The kernel's protected_symlinks rule, kept whatever the system's setting,
// and in every folder that others may write to, not in sticky ones alone: a
// shared games folder of mode 2775 lets any member of its group plant a link.
// There a link is followed only when its owner is the one following it or the
// folder's owner.
bool mayFollow(int folder, const struct stat& link)
{
    struct stat status = {};
    if (::fstat(folder, &status) != 0)
        return false;
    return !othersMayWrite(status) || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

// Follows the links from `name` in `folder` without leaving the descriptors:
// the folders on the way need not have names that decode. A link must end at
// an existing regular file; anything else at the name is not the record's.
Target resolve(int folder)
{
    Target target;
    target.folder = Descriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    target.name = kFileName;
    if (!target.folder.valid()) {
        target.found = Found::Error;
        target.error = errno;
        return target;
    }
    for (int links = 0; links <= kMaxLinks; ++links) {
        if (::fstatat(target.folder.get(), target.name.constData(), &target.status,
                      AT_SYMLINK_NOFOLLOW) != 0) {
            target.error = errno;
            target.found = errno == ENOENT && links == 0 ? Found::Nothing
                           : errno == ENOENT             ? Found::NotRegular
                                                         : Found::Error;
            return target;
        }
        if (S_ISREG(target.status.st_mode)) {
            target.found = Found::File;
            return target;
        }
        if (!S_ISLNK(target.status.st_mode))
            break;
        if (!mayFollow(target.folder.get(), target.status)) {
            target.found = Found::Foreign;
            target.error = EACCES;
            return target;
        }
        std::array<char, 4096> link{};
        const ssize_t length =
            ::readlinkat(target.folder.get(), target.name.constData(), link.data(), link.size());
        if (length <= 0 || length >= ssize_t(link.size()))
            break;
        const QByteArray to(link.data(), length);
        const qsizetype slash = to.lastIndexOf('/');
        const QByteArray within = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : to.left(slash);
        target.name = to.mid(slash + 1);
        target.throughLink = true;
        if (target.name.isEmpty())
            break;
        Descriptor next(
            ::openat(target.folder.get(), within.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!next.valid())
            break;
        target.folder = std::move(next);
    }
    target.found = Found::NotRegular;
    return target;
}

// The one answer to "may the player replace what `target` found?": 0 when a
// store may go on, else the error the kernel would give, or one in its spirit.
int refusalToReplace(const Target& target)
{
    if (target.found == Found::Error)
        return target.error;
    if (target.found == Found::Foreign)
        return EACCES;
    const int within = target.folder.get();
    const uid_t us = ::geteuid();
    struct stat folder = {};
    if (::fstat(within, &folder) != 0)
        return errno;
    if (target.found == Found::File) {
        if (::faccessat(within, target.name.constData(), W_OK, AT_EACCESS) != 0)
            return errno;
        // Through a link, only a file of the player's, or one in a folder that
        // no one but its owner may change.
        if (target.throughLink && target.status.st_uid != us && othersMayWrite(folder))
            return EACCES;
        // In a sticky folder (/tmp and its kind), only the file's owner, the
        // folder's owner or root may replace the file.
        if ((folder.st_mode & S_ISVTX) && us != 0 && folder.st_uid != us &&
            target.status.st_uid != us)
            return EPERM;
    }
    if (::faccessat(within, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

// Why what stands at the name cannot be replaced, in the player's words.
QString refusalReason(const Target& target, int error, RecordFile::Place place)
{
    if (target.found == Found::NotRegular)
        return reasons::notRegular();
    if (target.found == Found::File && error != 0 && error != EROFS &&
        ::faccessat(target.folder.get(), target.name.constData(), W_OK, AT_EACCESS) != 0)
        return reasons::fileReadOnly();
    return reasons::forError(error, place);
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

// The lines of the file `target` found, or why they could not be read.
RecordFile::Reading readTarget(const Target& target, RecordFile::Place place)
{
    switch (target.found) {
    case Found::Nothing:
        return {};
    case Found::NotRegular:
        return {{}, reasons::notRegular()};
    case Found::Foreign:
    case Found::Error:
        return {{}, reasons::forError(target.error, place, reasons::Access::Read)};
    case Found::File:
        break;
    }
    // Not blocking: a FIFO put in its place meanwhile would otherwise wait for
    // a writer for ever. What was opened is checked, not what stood there.
    const Descriptor file(::openat(target.folder.get(), target.name.constData(),
                                   O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status = {};
    if (!file.valid())
        return {{},
                errno == ELOOP ? reasons::notRegular()
                               : reasons::forError(errno, place, reasons::Access::Read)};
    if (::fstat(file.get(), &status) != 0)
        return {{}, reasons::forError(errno, place, reasons::Access::Read)};
    if (!S_ISREG(status.st_mode))
        return {{}, reasons::notRegular()};
    QByteArray bytes(RecordFile::kMaxBytesRead, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {{}, reasons::forError(errno, place, reasons::Access::Read)};
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return {splitLines(fromCodePage1251(bytes)), {}};
}

// One line of the record: the text in the code page, each line break in it a
// blank, so that no name can make a line of its own. Only CR and LF are
// written as their own bytes, so the breaks are found after the encoding.
QByteArray storableLine(const QString& text)
{
    QByteArray line = toCodePage1251(text);
    line.replace("\r\n", " ");
    line.replace('\r', ' ').replace('\n', ' ');
    return line;
}

QByteArray encodedRecord(const QString& name, const QString& moneyText)
{
    return storableLine(name) + "\r\n" + storableLine(moneyText) + "\r\n";
}

// Writes all of `bytes`; on failure errno names the cause. A write that takes
// nothing and says nothing is a write error of its own, never an errno left
// by an earlier call.
bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = 0;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The names a store gives its new file, one at a time, for the moment
// between writing it and putting it in the record's place: the one hidden
// name first, then the same name made unique, for when someone else holds it.
QByteArray newName(int attempt)
{
    if (attempt == 0)
        return kNewName;
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = QByteArray(kNewName) + '.';
    for (int i = 0; i < 8; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
    return name;
}

bool isNewName(const char* name)
{
    const std::size_t length = std::strlen(kNewName);
    return std::strncmp(name, kNewName, length) == 0 &&
           (name[length] == '\0' || name[length] == '.');
}

// Removes what stores killed before their rename left in `folder`: names of
// the store's own form, owned by the player; without a lock to keep stores
// apart, only those older than a store could take. Nothing here can fail a
// store: a name that stays is passed by.
void removeLeftovers(int folder, bool locked)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const uid_t us = ::geteuid();
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    QByteArrayList gone;
    while (const dirent* entry = ::readdir(entries)) {
        struct stat status = {};
        if (!isNewName(entry->d_name) ||
            ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode) && status.st_uid == us &&
            (locked || now - status.st_mtime > kLeftoverAgeS))
            gone.append(entry->d_name);
    }
    ::closedir(entries);
    for (const QByteArray& name : std::as_const(gone))
        ::unlinkat(folder, name.constData(), 0);
}

// Gives the unnamed file `fd` the name `name` in `folder`. Without
// CAP_DAC_READ_SEARCH the kernel refuses AT_EMPTY_PATH; the descriptor's entry
// in /proc is the documented way for everyone else.
bool linkUnnamed(int fd, int folder, const QByteArray& name)
{
    if (::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno != ENOENT && errno != EPERM)
        return false;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

// Writes `bytes` into a new file in `folder`, synced, and gives it a name of
// the store's own form: unnamed first and named once whole, or, on a file
// system without unnamed files or where nothing can name one (no /proc),
// created under its name. The name, or none with errno set.
std::optional<QByteArray> writeNewFile(int folder, mode_t mode, bool keepMode,
                                       const QByteArray& bytes)
{
    auto filled = [&](int fd) {
        // The old record's permissions carry over, whatever the umask.
        return (!keepMode || ::fchmod(fd, mode) == 0) && writeAll(fd, bytes) &&
               ::fdatasync(fd) == 0;
    };
    const Descriptor unnamed(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (unnamed.valid()) {
        if (!filled(unnamed.get()))
            return std::nullopt;
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const QByteArray name = newName(attempt);
            if (linkUnnamed(unnamed.get(), folder, name))
                return name;
            if (errno == ENOENT)
                break; // nothing can name it: make it again, by its name
            if (errno != EEXIST)
                return std::nullopt;
        }
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return std::nullopt;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray name = newName(attempt);
        const Descriptor file(::openat(folder, name.constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.valid() && errno == EEXIST)
            continue;
        if (!file.valid())
            return std::nullopt;
        if (filled(file.get()))
            return name;
        const int error = errno;
        ::unlinkat(folder, name.constData(), 0);
        errno = error;
        return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

// Writes the record into a new file beside what `target` found, syncs it, puts
// it in the target's place and syncs the folder: a crash at any point leaves
// the old record or the new one, and at most the new file's name beside them,
// which the next store removes. Once the rename is done the record is stored:
// the file holds it, whatever the folder's sync says after. `refused` tells
// whether the player may not replace what stands there, as against a failure
// of the disk.
RecordFile::StoreResult replace(const Target& target, RecordFile::Place place,
                                const QByteArray& bytes, bool locked, bool* refused)
{
    using Outcome = RecordFile::Outcome;
    *refused = false;
    if (const int refusal = refusalToReplace(target)) {
        *refused = true;
        return {Outcome::Failed, refusalReason(target, refusal, place)};
    }
    const int folder = target.folder.get();
    removeLeftovers(folder, locked);
    const bool exists = target.found == Found::File;
    const mode_t mode = exists ? target.status.st_mode & 07777 : 0666;
    const std::optional<QByteArray> name = writeNewFile(folder, mode, exists, bytes);
    if (!name)
        return {Outcome::Failed, reasons::forError(errno, place)};
    if (::renameat(folder, name->constData(), folder, target.name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder, name->constData(), 0);
        // Another user's link put in the record's place in a sticky folder.
        *refused = error == EPERM || error == EACCES;
        return {Outcome::Failed, reasons::forError(error, place)};
    }
    ::fsync(folder);
    return {Outcome::Stored, {}};
}

// The record in `folder`, or the seed's where nothing stands at its name. A
// link of someone else's where the seed lies is no seed.
RecordFile::Reading recordOrSeed(int folder, RecordFile::Place place, const QByteArray& seedFolder)
{
    if (folder >= 0) {
        const Target target = resolve(folder);
        if (target.found != Found::Nothing || seedFolder.isEmpty())
            return readTarget(target, place);
    }
    if (seedFolder.isEmpty())
        return {};
    const Descriptor seed = openPath(seedFolder, O_PATH);
    if (!seed.valid())
        return {};
    const Target target = resolve(seed.get());
    if (target.found == Found::Foreign)
        return {};
    return readTarget(target, RecordFile::Place::ProgramFolder);
}

// Whether the player may create or replace the record in `path`: what a
// store there would need, asked without writing anything.
bool replaceableIn(const QByteArray& path)
{
    const Descriptor folder = openPath(path, O_RDONLY);
    return folder.valid() && refusalToReplace(resolve(folder.get())) == 0;
}

// The process that holds the kernel's lock on the folder `fd`, if /proc
// tells: its user, or none.
std::optional<uid_t> lockHoldersUser(int fd)
{
    struct stat folder = {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (::fstat(fd, &folder) != 0 || !locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray inode =
        QByteArray::number(quint64(major(folder.st_dev)), 16).rightJustified(2, '0') + ':' +
        QByteArray::number(quint64(minor(folder.st_dev)), 16).rightJustified(2, '0') + ':' +
        QByteArray::number(quint64(folder.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QByteArrayList fields = line.simplified().split(' ');
        // "1: FLOCK ADVISORY WRITE PID MAJOR:MINOR:INODE 0 EOF"; waiters have "->".
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[5] != inode)
            continue;
        struct stat process = {};
        if (::stat(("/proc/" + fields[4]).constData(), &process) != 0)
            return std::nullopt;
        return process.st_uid;
    }
    return std::nullopt;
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
    RecordFile records(dataFolder, Place::DataFolder, programFolder);
    records.m_forPlayer = true;
    records.m_beside = beside;
    return records;
}

RecordFile::Where RecordFile::where(bool besideRefused) const
{
    if (!m_forPlayer)
        return {m_folder, m_place, m_seedFolder, {}, {}};
    const QByteArray& program = m_seedFolder;
    const QByteArray& data = m_folder;
    if (!data.isEmpty()) {
        // Looked into by descriptors, so that no length of path hides a record.
        const Descriptor folder = openPath(data, O_PATH);
        struct stat status = {};
        if (folder.valid() && ::fstatat(folder.get(), kFileName, &status, AT_SYMLINK_NOFOLLOW) == 0)
            return {data, Place::DataFolder, program, {}, {}};
        if (errno != ENOENT && errno != ENOTDIR)
            return {data,
                    Place::DataFolder,
                    program,
                    reasons::forError(errno, Place::DataFolder, reasons::Access::Read),
                    {}};
    }
    // A record beside a program that cannot be found may be there all the
    // same: one stored in the data folder would hide it for good.
    if (program.isEmpty() && m_beside == Beside::Replaceable)
        return {{}, Place::ProgramFolder, {}, reasons::notFound(Place::ProgramFolder), {}};
    if (!besideRefused && m_beside == Beside::Replaceable && replaceableIn(program))
        return {program, Place::ProgramFolder, {}, {}, {}};
    if (!data.isEmpty())
        return {data, Place::DataFolder, program, {}, {}};
    // No data folder: the record beside the program is read, and none stored.
    return {program, Place::ProgramFolder, {}, {}, reasons::notFound(Place::DataFolder)};
}

QString RecordFile::path() const
{
    const QByteArray at = where().folder;
    return at.isEmpty() ? QString() : QFile::decodeName(at) + u'/' + QLatin1String(kFileName);
}

QByteArray RecordFile::folder() const
{
    return where().folder;
}

RecordFile::Place RecordFile::place() const
{
    return where().place;
}

RecordFile::Reading RecordFile::readRecord() const
{
    Where at = where();
    if (!at.failure.isEmpty())
        return {{}, at.failure};
    if (at.folder.isEmpty())
        return {};
    Descriptor folder = openPath(at.folder, O_PATH);
    // Beside the program, what a store could not replace at this moment (a
    // link put there since the place was chosen) is not the player's record:
    // the read goes where a store would.
    if (folder.valid() && m_forPlayer && at.place == Place::ProgramFolder &&
        at.storeFailure.isEmpty() && refusalToReplace(resolve(folder.get())) != 0) {
        at = where(true);
        if (!at.failure.isEmpty())
            return {{}, at.failure};
        folder = openPath(at.folder, O_PATH);
    }
    if (!folder.valid() && errno != ENOENT && errno != ENOTDIR)
        return {{}, reasons::forError(errno, at.place, reasons::Access::Read)};
    return recordOrSeed(folder.get(), at.place, at.seedFolder);
}

QStringList RecordFile::readRecordLines() const
{
    return readRecord().lines;
}

RecordFile::StoreResult
RecordFile::storeIfBetter(const QString& name, const QString& moneyText,
                          const std::function<bool(const QStringList&)>& beats, int waitMs) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    bool besideRefused = false;
    for (int attempt = 0;; ++attempt) {
        const Where at = where(besideRefused);
        if (!at.failure.isEmpty())
            return {Outcome::Failed, at.failure};
        if (!at.storeFailure.isEmpty())
            return {Outcome::Failed, at.storeFailure};
        if (at.folder.isEmpty())
            return {Outcome::Failed, reasons::notFound(at.place)};
        // The player's data folder is made by the first store; the program's
        // folder never is: one that went while the game ran stays gone.
        const bool create = at.place == Place::DataFolder;
        const Descriptor folder = openPath(at.folder, O_RDONLY, create);
        if (!folder.valid())
            return {Outcome::Failed,
                    create ? reasons::forError(errno, at.place) : reasons::unreachable(at.place)};

        // The lock is on the folder of the file the store replaces: copies
        // whose records link to one file take turns on that file.
        Target target = resolve(folder.get());
        bool locked = false;
        int lastError = 0;
        for (;;) {
            if (::flock(target.folder.get(), LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            lastError = errno;
            // A file system without locks still gets the atomic replacement.
            if (lastError != EWOULDBLOCK && lastError != EINTR)
                break;
            // Counted in time, whatever the call returns.
            if (Clock::now() >= deadline) {
                if (lastError != EWOULDBLOCK)
                    return {Outcome::Failed, reasons::lockFailed()};
                // Another copy of the game is named only when it can be known
                // to be one of the player's own.
                const std::optional<uid_t> holder = lockHoldersUser(target.folder.get());
                if (holder && *holder == ::geteuid())
                    return {Outcome::Busy, {}};
                return {Outcome::Failed, reasons::heldElsewhere()};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
        }

        // What was locked must still be what a store would replace, and the
        // place still the record's: a link may have been changed, or another
        // copy may have stored the first record in the data folder meanwhile.
        const Target now = resolve(folder.get());
        // Beside the program, a store that may no longer replace what stands
        // there (a link put there meanwhile) goes where the rule sends a
        // record the player cannot keep there: the data folder.
        if (m_forPlayer && at.place == Place::ProgramFolder && !besideRefused &&
            refusalToReplace(now) != 0) {
            besideRefused = true;
            continue;
        }
        struct stat lockedFolder = {};
        struct stat nowFolder = {};
        const bool sameFolder = ::fstat(target.folder.get(), &lockedFolder) == 0 &&
                                ::fstat(now.folder.get(), &nowFolder) == 0 &&
                                lockedFolder.st_dev == nowFolder.st_dev &&
                                lockedFolder.st_ino == nowFolder.st_ino;
        const Where after = where();
        if ((!sameFolder || after.folder != at.folder) && attempt < kPlaceAttempts)
            continue;

        const Reading record = recordOrSeed(folder.get(), at.place, at.seedFolder);
        if (!record.failure.isEmpty())
            return {Outcome::Failed, record.failure};
        if (!beats(record.lines))
            return {Outcome::NotBetter, {}};
        bool refused = false;
        StoreResult result =
            replace(now, at.place, encodedRecord(name, moneyText), locked, &refused);
        if (refused && m_forPlayer && at.place == Place::ProgramFolder && !besideRefused) {
            besideRefused = true;
            continue;
        }
        return result;
    }
}
