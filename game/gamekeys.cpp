// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamekeys.h"

#include "actionlabel.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// One action's key: `key` is the one screen readers announce, `twin` acts the
// same (the keypad's Enter beside Return), or is Qt::Key_unknown.
struct ActionKey
{
    ActionLabel* GameKeys::Actions::*action;
    Qt::Key key;
    Qt::Key twin;
};

// Every action's key, read both by the binding the action announces and by
// actionForKey, so that what is announced is what acts. Keys that act as the
// mouse does on the labels; none of them is one of the edit's.
constexpr ActionKey kActionKeys[] = {
    {&GameKeys::Actions::credit, Qt::Key_F2, Qt::Key_unknown},
    {&GameKeys::Actions::buy, Qt::Key_F3, Qt::Key_unknown},
    {&GameKeys::Actions::sell, Qt::Key_F4, Qt::Key_unknown},
    {&GameKeys::Actions::invest, Qt::Key_Return, Qt::Key_Enter},
};

} // namespace

GameKeys::GameKeys(QWidget* window, QWidget* edit, const Actions& actions)
    : QObject(window), m_window(window), m_edit(edit), m_actions(actions)
{
    for (const ActionKey& row : kActionKeys)
        (m_actions.*row.action)->setKey(QKeySequence(row.key));
    m_edit->installEventFilter(this);
    m_window->installEventFilter(this);
}

ActionLabel* GameKeys::actionForKey(int key) const
{
    for (const ActionKey& row : kActionKeys) {
        if (key == row.key || (row.twin != Qt::Key_unknown && key == row.twin))
            return m_actions.*row.action;
    }
    return nullptr;
}

bool GameKeys::actionKey(QKeyEvent* event)
{
    // With a chord the key is the edit's, as its editing shortcuts are.
    const Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->type() == QEvent::KeyPress && (event->modifiers() & chords))
        return false;
    if (event->key() == kStateKey) {
        if (event->type() == QEvent::KeyPress && !event->isAutoRepeat())
            emit stateAsked();
        return true;
    }
    ActionLabel* action = actionForKey(event->key());
    if (!action)
        return false;
    // A held key repeats: it acts once, as a held mouse button does.
    if (event->isAutoRepeat())
        return true;
    if (event->type() == QEvent::KeyPress) {
        m_heldKeys.insert(event->key());
        action->pressKey();
    } else if (m_heldKeys.remove(event->key())) {
        // Only the release of a press made here: the release of the key that
        // closed a box must not act again.
        action->releaseKey();
    }
    return true;
}

bool GameKeys::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_edit || watched == m_window) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return actionKey(static_cast<QKeyEvent*>(event));
    // A key held while the window loses the keyboard comes up elsewhere.
    if (watched == m_window && event->type() == QEvent::ActivationChange &&
        !m_window->isActiveWindow()) {
        for (const int key : std::as_const(m_heldKeys))
            actionForKey(key)->cancelKey();
        m_heldKeys.clear();
    }
    return QObject::eventFilter(watched, event);
}
