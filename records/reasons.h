// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recordplace.h"

#include <QString>

// The player's words, in the game's language, for why the record could not be
// read or stored: the one table from a failed system call to its reason, and
// the reasons no system call gives.
namespace reasons {

// What the failed call was doing: a refusal to read is not a refusal to write.
enum class Access
{
    Read,
    Write,
};

// The reason for the error `error` of the system call that failed.
QString forError(int error, RecordPlace place, Access access = Access::Write);

// No folder could be found to hold the record.
QString notFound(RecordPlace place);
// The record's folder could not be opened.
QString unreachable(RecordPlace place);
// What stands at the record's name is no regular file.
QString notRegular();
// The record file is there, but the player may not write it.
QString fileReadOnly();
// A link that someone other than the player or root made stands on the way
// to the record: it is not followed.
QString foreignLink();
// Someone other than the player holds the record's lock.
QString heldElsewhere();
// The lock could not be taken, for another cause than someone holding it.
QString lockFailed();

} // namespace reasons
