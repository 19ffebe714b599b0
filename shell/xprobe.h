// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/windowsystem.h"

// Asks the X server `display` names for its handshake and one round trip, on
// a thread, for at most kXAnswerMs: the XProbe the program chooses its window
// system with. Without a thread to be had, or built without libxcb, it asks
// nothing and says Answers: the question is left to Qt, and the watchdog.
XAnswer askXServer(const QByteArray& display, QString* reason);
