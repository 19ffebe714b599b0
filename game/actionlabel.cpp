// SPDX-License-Identifier: GPL-3.0-or-later
#include "actionlabel.h"

#include <QMouseEvent>

ActionLabel::ActionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ActionLabel::press()
{
    // The label is the context object, so a call still queued when it is destroyed is dropped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit mouseDown();
            emit mouseUp();
            emit clicked();
        },
        Qt::QueuedConnection);
}

void ActionLabel::pressKey()
{
    emit mouseDown();
}

void ActionLabel::releaseKey()
{
    emit mouseUp();
    emit clicked();
}

void ActionLabel::cancelKey()
{
    emit mouseUp();
}

void ActionLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_pressed = true;
    emit mouseDown();
}

void ActionLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a quick pair here; unforwarded, m_pressed would stay false
    // and its release would not click.
    mousePressEvent(event);
}

void ActionLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Read before the reset below, which would lose the click.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    // A click ends with the last button released; other buttons may still be down.
    if (event->buttons() == Qt::NoButton)
        m_pressed = false;
    // Precedes clicked, whose handler may open a modal box, so the rest colour is already back.
    emit mouseUp();
    if (click)
        emit clicked();
}
