// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Speaks phrases through the screen reader on behalf of a window, whatever has
// the focus there: with Qt 6.8 and later, as an announcement of the window's;
// with older Qt, which has none, each phrase is a notification of its own that
// shows itself for an instant, as a desktop notification does, never seen.
class Announcer : public QObject
{
    Q_OBJECT
public:
    // How long a phrase's notification (before Qt 6.8) stays readable after
    // it was shown: a screen reader reads its text when it comes to the
    // event, not when it was sent.
    static constexpr int kReadableMs = 5000;

    explicit Announcer(QWidget* window);

    // Speaks `phrase` once, also when it repeats the one before.
    void announce(const QString& phrase);

private:
    QWidget* m_window; // the parent, which owns this
};
