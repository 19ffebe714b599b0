// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSet>

class ActionLabel;
class QKeyEvent;
class QWidget;

// The game window played from the keyboard: each action has a key that acts
// as the mouse does on its label, and one more key has the state spoken.
class GameKeys : public QObject
{
    Q_OBJECT
public:
    // The key that has the whole state spoken; it acts on nothing.
    static constexpr Qt::Key kStateKey = Qt::Key_F5;

    // The game window's actions.
    struct Actions
    {
        ActionLabel* credit;
        ActionLabel* buy;
        ActionLabel* sell;
        ActionLabel* invest;
    };

    // Gives each of `actions` its key and takes the keys in `window` and in
    // `edit`, where the focus is, before the edit does. Owned by `window`.
    GameKeys(QWidget* window, QWidget* edit, const Actions& actions);

signals:
    // The state key went down.
    void stateAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The action whose key `key` is, or none.
    ActionLabel* actionForKey(int key) const;
    // Acts on an action's key: true when `event` is one, consumed.
    bool actionKey(QKeyEvent* event);

    QWidget* m_window;
    QWidget* m_edit;
    Actions m_actions;
    QSet<int> m_heldKeys;
};
