// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "descriptor.h"

#include <QByteArray>

#include <sys/stat.h>

// Whom the store believes: what stands at the record's name once its links
// are followed as far as the player may follow them, and whether the player
// may replace it. In a folder that others may write to, sticky or not, a link
// is followed only when the player or the folder's owner made it, as the
// kernel's protected_symlinks rule has it; a file reached through a link is
// replaced only when it is the player's or its folder is writable by its
// owner alone.
namespace trust {

enum class Found
{
    Nothing,    // no entry at the name: no record
    File,       // a regular file: the record
    NotRegular, // a device, a folder, a FIFO, a dangling link, links without end
    Foreign,    // a link that someone else planted where others may write
    Error,      // the name could not be looked at: see `error`
};

// The file a store would replace: the record's own entry, or the regular
// file its links end at, with the folder that holds it.
struct Target
{
    Found found = Found::Nothing;
    int error = 0;
    Descriptor folder;
    QByteArray name;
    bool throughLink = false;
    struct stat status = {};
};

// What stands at the record's name in `folder`. The links are followed
// without leaving the descriptors: the folders on the way need not have names
// that decode. A link must end at an existing regular file.
Target resolve(int folder);

// 0 when the player may replace what `target` found, else the error the
// kernel would give, or one in its spirit.
int refusalToReplace(const Target& target);

// Whether the player may create or replace the record in the folder `path`:
// what a store there would need, asked without writing anything.
bool replaceableIn(const QByteArray& path);

} // namespace trust
