// SPDX-License-Identifier: GPL-3.0-or-later
#include "heldfolder.h"

#include "trust.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

// Keeps a folder by an O_PATH descriptor shared between copies and opens usable ones from it on
// request, saving the errno of a failed opening for reopen to report.
HeldFolder HeldFolder::open(const QByteArray& path)
{
    HeldFolder folder;
    folder.m_path = path;
    if (path.isEmpty()) {
        folder.m_error = ENOENT;
        return folder;
    }
    folder.m_folder = std::make_shared<const Descriptor>(trust::openFolder(AT_FDCWD, path, O_PATH));
    folder.m_error = folder.m_folder->valid() ? 0 : errno;
    return folder;
}

Descriptor HeldFolder::reopen(int flags) const
{
    if (!held()) {
        errno = m_error ? m_error : ENOENT;
        return Descriptor();
    }
    // A folder removed since it was found takes no file again.
    struct stat status = {};
    if (::fstat(m_folder->get(), &status) == 0 && status.st_nlink == 0) {
        errno = ENOENT;
        return Descriptor();
    }
    // Resolving "." from the held descriptor reaches the same folder even after a rename.
    return Descriptor(::openat(m_folder->get(), ".", flags | O_DIRECTORY | O_CLOEXEC));
}
