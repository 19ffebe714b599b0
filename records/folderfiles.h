// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "os/descriptor.h"

#include <QByteArray>

#include <sys/stat.h>

// One file in one folder, reached only through descriptors: reading a regular
// file within a bound, and replacing a file atomically and durably. Mechanism only: whom to believe
// and where the file lies are decided by the caller. Failures are the failed call's errno.
namespace folderfiles {

struct Read
{
    QByteArray bytes;
    int error = 0;           // the call that failed, when not 0
    bool notRegular = false; // what was opened is no regular file
};
// At most `maxBytes` of the regular file `name` in `folder`. A link, a FIFO
// or a device put there meanwhile is neither followed nor waited on.
Read readRegular(int folder, const QByteArray& name, qint64 maxBytes);

struct Replaced
{
    bool done = false;
    int error = 0;         // the failed call's errno; 0 for a write that took nothing
    bool atRename = false; // the new file was whole, and only its renaming failed
};
// Writes `bytes` into a new file in `folder`, syncs it, puts it in the place
// of `name` there and syncs the folder: a crash at any point leaves the old
// file or the new one, and at most the new file's hidden name beside them,
// which the next replacement removes. `old`, the file replaced, gives the new
// one its permissions whatever the umask; none: a new file, 0666 less the
// umask. Once the rename is done the file is replaced, whatever the folder's
// sync says after. With `locked`, no other replacement runs in `folder`
// meanwhile, and every leftover of the player's is a killed one's.
Replaced replace(int folder, const QByteArray& name, const struct stat* old,
                 const QByteArray& bytes, bool locked);

} // namespace folderfiles
