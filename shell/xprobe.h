// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/windowsystem.h"

// Asks the X server `display` names, on a thread, for at most kXAnswerMs; the
// XProbe the program chooses its window system with. Built without libxcb it
// asks nothing and says Answers: the question is left to Qt, and the start-up
// guard.
XAnswer askXServer(const QByteArray& display, QString* reason);
