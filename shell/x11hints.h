// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Asks an X11 window manager to give the window no task-bar entry. Qt has no
// window flag for it; elsewhere this does nothing. Call before the first show.
void keepOutOfTaskBar(QWidget* window);
