// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "os/descriptor.h"

#include <QByteArray>

#include <memory>

// A folder held open from the moment it was found, with the path it had then,
// for people: renaming it, or a folder above it, or putting another in its
// place does not change the folder it is.
class HeldFolder
{
public:
    // Holds nothing: no folder could be found.
    HeldFolder() = default;
    // Opens `path` now, following only the links the player or root made.
    // A folder that cannot be opened is held by its path alone, and reached
    // by nothing.
    static HeldFolder open(const QByteArray& path);

    const QByteArray& path() const { return m_path; }
    bool held() const { return m_folder && m_folder->valid(); }
    // The folder again, opened with `flags` (O_RDONLY, O_PATH); on failure
    // errno names the cause.
    Descriptor reopen(int flags) const;

private:
    QByteArray m_path;
    std::shared_ptr<const Descriptor> m_folder;
    int m_error = 0; // why it could not be opened
};
