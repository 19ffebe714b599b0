// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Asks an X11 window manager to give the window no task-bar entry while it is
// shown, and one for as long as it is minimised: window managers offer to
// minimise any window (openbox's button, GNOME's Super+H), and one minimised
// with no entry could not be brought back, the menu being the only way to
// quit. Qt has no window flag for it; elsewhere this does nothing. Call
// before the first show.
void keepOutOfTaskBar(QWidget* window);
