// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// Whether `money` beats the record whose file holds `recordLines`: strictly
// more than the record's money, its second line read as a number field. A
// missing record counts as 0.
bool beatsRecord(const QStringList& recordLines, double money);
