// SPDX-License-Identifier: GPL-3.0-or-later
#include "trust.h"

#include "recordformat.h"

#include <QByteArrayList>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <utility>

namespace trust {

namespace {

// Links followed on one way, from the record's name to the file a store
// replaces, or along one folder's path: the kernel's own bound.
constexpr int kMaxLinks = 40;

// Who made a link decides whether it is followed, never the folder it stands
// in: a folder's kind says nothing of a folder that was swapped for another.
bool madeByPlayerOrRoot(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// The text of the link `name` in `folder`, or none.
std::optional<QByteArray> linkText(int folder, const char* name)
{
    std::array<char, 4096> text{};
    const ssize_t length = ::readlinkat(folder, name, text.data(), text.size());
    if (length <= 0 || length >= ssize_t(text.size())) {
        if (length >= 0)
            errno = ENAMETOOLONG;
        return std::nullopt;
    }
    return QByteArray(text.data(), length);
}

// The names of `path` still to walk, the first last, so that a link's text
// is walked where the link stood.
void pushNames(QByteArrayList& pending, const QByteArray& path)
{
    QByteArrayList names = path.split('/');
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        if (!names[i].isEmpty() && names[i] != ".")
            pending.append(names[i]);
    }
}

Descriptor reopen(int folder, const char* name, int flags)
{
    return Descriptor(::openat(folder, name, flags | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

Descriptor openFolder(int at, const QByteArray& path, int flags, bool create, bool* foreign)
{
    if (foreign)
        *foreign = false;
    Descriptor current = path.startsWith('/')
                             ? Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC))
                             : reopen(at, ".", O_PATH);
    QByteArrayList pending;
    pushNames(pending, path);
    int links = 0;
    while (current.valid() && !pending.isEmpty()) {
        const QByteArray name = pending.takeLast();
        if (create && name != ".." && ::mkdirat(current.get(), name.constData(), 0700) != 0 &&
            errno != EEXIST)
            return Descriptor();
        struct stat entry = {};
        if (::fstatat(current.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            return Descriptor();
        if (S_ISLNK(entry.st_mode)) {
            if (!madeByPlayerOrRoot(entry)) {
                if (foreign)
                    *foreign = true;
                errno = EACCES;
                return Descriptor();
            }
            const std::optional<QByteArray> text = linkText(current.get(), name.constData());
            if (!text)
                return Descriptor();
            if (++links > kMaxLinks) {
                errno = ELOOP;
                return Descriptor();
            }
            if (text->startsWith('/'))
                current = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            pushNames(pending, *text);
            continue;
        }
        // No link is followed here: one swapped in since the look fails.
        current = reopen(current.get(), name.constData(), O_PATH | O_NOFOLLOW);
    }
    if (!current.valid())
        return current;
    return reopen(current.get(), ".", flags);
}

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
        if (!madeByPlayerOrRoot(target.status)) {
            target.found = Found::Foreign;
            target.error = EACCES;
            return target;
        }
        const std::optional<QByteArray> to = linkText(target.folder.get(), target.name.constData());
        if (!to)
            break;
        const qsizetype slash = to->lastIndexOf('/');
        const QByteArray within = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : to->left(slash);
        target.name = to->mid(slash + 1);
        if (target.name.isEmpty() || target.name == "." || target.name == "..")
            break;
        bool foreign = false;
        Descriptor next = openFolder(target.folder.get(), within, O_RDONLY, false, &foreign);
        if (foreign) {
            target.found = Found::Foreign;
            target.error = EACCES;
            return target;
        }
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

bool replaceableIn(int folder)
{
    return folder >= 0 && refusalToReplace(resolve(folder)) == 0;
}

} // namespace trust
