// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "os/descriptor.h"

#include <QByteArray>

#include <sys/stat.h>

// Whom the store believes. A link is followed only when the player or root
// made it, wherever it stands and whatever the folder: at the record's name,
// on the way to a link's target, and on the way to the player's data folder.
// Someone else's link is never followed, so that no one can send the store,
// or the game's reading, to a file of their choosing.
namespace trust {

enum class Found
{
    Nothing,    // no entry at the name: no record
    File,       // a regular file: the record
    NotRegular, // a device, a folder, a FIFO, a dangling link, links without end
    Foreign,    // a link on the way that someone other than the player or root made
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
    struct stat status = {};
};

// What stands at the record's name in `folder`. The links are followed
// without leaving the descriptors: the folders on the way need not have names
// that decode. A link must end at an existing regular file.
Target resolve(int folder);

// Opens the folder `path` one name at a time, each relative to the folder
// before it (an absolute path from the root, a relative one from `at`), so
// that no length of path is too long to reach, following only the links the
// player or root made. With `create`, the missing folders on the way are
// made, private as the XDG rules ask. On failure errno names the cause, and
// `foreign`, when given, tells whether someone else's link stood on the way.
Descriptor openFolder(int at, const QByteArray& path, int flags, bool create = false,
                      bool* foreign = nullptr);

// 0 when the player may replace what `target` found, else the error the
// kernel would give, or one in its spirit.
int refusalToReplace(const Target& target);

// Whether the player may create or replace the record in `folder`: what a
// store there would need, asked without writing anything.
bool replaceableIn(int folder);

} // namespace trust
