// SPDX-License-Identifier: GPL-3.0-or-later
#include "trust.h"

#include "folderfiles.h"
#include "recordformat.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace trust {

namespace {

// Links followed from the record's name to the file a store replaces.
constexpr int kMaxLinks = 40;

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

} // namespace

Target resolve(int folder)
{
    Target target;
    target.folder = Descriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    target.name = recordformat::kFileName;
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

bool replaceableIn(const QByteArray& path)
{
    const Descriptor folder = folderfiles::openPath(path, O_RDONLY);
    return folder.valid() && refusalToReplace(resolve(folder.get())) == 0;
}

} // namespace trust
