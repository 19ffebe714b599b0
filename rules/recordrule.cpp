// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordrule.h"

// The record's money is stored as the game displays it, so it is read by the
// game's own rule for its number fields.
#include "numberfield.h"

bool beatsRecord(const QStringList& recordLines, double money)
{
    const double record = recordLines.size() >= 2 ? leadingNumber(recordLines[1]) : 0.0;
    return record < money;
}
