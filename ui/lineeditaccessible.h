// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleInterface;
class QLineEdit;

// A single-line edit as a screen reader meets it, its whole text one run of
// the edit's single font, and otherwise a plain editable text. Made by the
// factory in accessible.cpp for an edit given accessible::giveOneTextRun.
QAccessibleInterface* oneRunLineEditAccessible(QLineEdit* edit);
