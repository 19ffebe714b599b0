// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QKeySequence>
#include <QString>

class QLineEdit;
class QWidget;

// What screen readers are told of our widgets beyond what Qt tells them. One
// accessibility factory makes every interface of ours; a widget asks for one
// by a mark set here, first in its constructor, before anything asks for its
// accessible interface (Qt keeps the first one it made for an object).
namespace accessible {

// A widget that a screen reader meets as a button it can press: a label
// mixes this in. Its name is its text, its one action "Press", bound to key(),
// and its buddy is labelled by it.
class Pressable
{
public:
    Pressable();
    virtual ~Pressable() = default;
    Pressable(const Pressable&) = delete;
    Pressable& operator=(const Pressable&) = delete;

    // A whole click, for a screen reader's "press".
    virtual void press() = 0;
    // The key that acts as the press does; empty when there is none.
    virtual QKeySequence key() const = 0;
};

// Gives the top-level `window` the accessible role of its kind of frame, as
// Qt's own main windows (Window, a "frame" to AT-SPI) and dialogs (Dialog)
// have it; a plain widget would be a "filler".
void setWindowRole(QWidget* window, QAccessible::Role role);

// Makes `widget` a notification whose name is `phrase`: a screen reader
// speaks it as it comes to show, whatever has the focus.
void setNotification(QWidget* widget, const QString& phrase);

// Gives `edit` an accessible text whose attributes are one run over the whole
// text: Qt's own answers every text-attribute query with a run of no
// characters, which Orca takes as the end of the text, dropping the last
// character ("5000" is read as "500").
void giveOneTextRun(QLineEdit* edit);

} // namespace accessible
