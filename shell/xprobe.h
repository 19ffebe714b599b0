// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/windowsystem.h"

// Asks the X server `display` names for its handshake and one round trip, on
// a thread: the XProbe the program chooses its window system with. The server
// is silent when the question waits kXAnswerMs on it alone; while the thread
// is at work (starved of the processor, say), the wait goes on. Without a
// thread to be had, or built without libxcb, it asks nothing and says
// Answers: the question is left to Qt, and the watchdog. A server that
// answers keeps the connection until letGoOfXServer(): a server with no
// client left resets, and Qt's own connection would wait for the reset, or
// fail in it.
XAnswer askXServer(const QByteArray& display, QString* reason);

// Closes the connection of the question, once Qt's own connection is made.
void letGoOfXServer();
