// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderfiles.h"

#include <QByteArrayList>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

// Below QSaveFile, on purpose. QSaveFile::commit() ignores a failed fdatasync
// and renames the file into place all the same; it leaves named temporary
// files behind when killed, and reaches a folder only by a path held as text.
// It does not say which system call failed.

namespace folderfiles {

namespace {

// The name a replacement gives its new file before the file takes the old
// one's place, and only for the moment between the two: hidden, and no name a
// player would choose, so that removing it can never take a file of the
// player's. Where someone else holds it, the same name with a unique ending.
constexpr char kNewName[] = ".ntgv.tgv.torgovant-new";
// How many names a replacement tries for its new file.
constexpr int kNameAttempts = 16;
// A leftover of the player's older than this is a killed replacement's, lock
// or none: no replacement takes a minute.
constexpr int kLeftoverAgeS = 60;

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

// The names a replacement gives its new file, one at a time: the one hidden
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

// Removes what replacements killed before their rename left in `folder`:
// names of the new file's form, owned by the player; without a lock to keep
// replacements apart, only those older than one could take. Nothing here can
// fail a replacement: a name that stays is passed by.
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
// the new file's form: unnamed first and named once whole, or, on a file
// system without unnamed files or where nothing can name one (no /proc),
// created under its name. The name, or none with errno set.
std::optional<QByteArray> writeNewFile(int folder, mode_t mode, bool keepMode,
                                       const QByteArray& bytes)
{
    auto filled = [&](int fd) {
        // The old file's permissions carry over, whatever the umask.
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

} // namespace

Read readRegular(int folder, const QByteArray& name, qint64 maxBytes)
{
    // Not blocking: a FIFO put in its place meanwhile would otherwise wait for
    // a writer for ever. What was opened is checked, not what stood there.
    const Descriptor file(::openat(folder, name.constData(),
                                   O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid())
        return errno == ELOOP ? Read{{}, 0, true} : Read{{}, errno, false};
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return {{}, errno, false};
    if (!S_ISREG(status.st_mode))
        return {{}, 0, true};
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {{}, errno, false};
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return {bytes, 0, false};
}

Replaced replace(int folder, const QByteArray& name, const struct stat* old,
                 const QByteArray& bytes, bool locked)
{
    removeLeftovers(folder, locked);
    const mode_t mode = old ? old->st_mode & 07777 : 0666;
    const std::optional<QByteArray> newFile = writeNewFile(folder, mode, old != nullptr, bytes);
    if (!newFile)
        return {false, errno, false};
    if (::renameat(folder, newFile->constData(), folder, name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder, newFile->constData(), 0);
        return {false, error, true};
    }
    ::fsync(folder);
    return {true, 0, false};
}

} // namespace folderfiles
