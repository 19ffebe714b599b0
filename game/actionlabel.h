// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A label the player acts on with any mouse button. Every press is a mouseDown
// (also the second press of a quick double press), every release a mouseUp, and
// a release over the label of a press made on it a clicked.
class ActionLabel : public QLabel
{
    Q_OBJECT
public:
    ActionLabel(const QString& text, QWidget* parent);

    // A whole click as the mouse makes it, for assistive technology: a screen
    // reader's "press" on the label acts as a press and release on it.
    void press();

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
};
