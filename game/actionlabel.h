// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/accessible.h"

#include <QKeySequence>
#include <QLabel>

// A label the player acts on with any mouse button or with its key. Every press
// is a mouseDown (also the second press of a quick double press), every release
// a mouseUp, and a release over the label of a press made on it a clicked. The
// key acts as the mouse does: its press is a mouseDown, its release a mouseUp
// and a clicked. A screen reader meets it as a button it can press.
class ActionLabel : public QLabel, public accessible::Pressable
{
    Q_OBJECT
public:
    ActionLabel(const QString& text, QWidget* parent);

    // The key that acts on the label, for the player and for screen readers.
    void setKey(const QKeySequence& key) { m_key = key; }
    QKeySequence key() const override { return m_key; }

    // A whole click as the mouse makes it, for assistive technology: a screen
    // reader's "press" on the label acts as a press and release on it. Queued,
    // as Qt's own buttons do it, so that the screen reader's call returns before
    // the action shows a box.
    void press() override;

    // The action's key going down and coming up; or its press lost, when the
    // window lost the keyboard before the key came up: no click follows.
    void pressKey();
    void releaseKey();
    void cancelKey();

signals:
    void mouseDown();
    void mouseUp();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
    QKeySequence m_key;
};
