// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

// Speaks a phrase through the screen reader, whatever holds the focus: a
// notification that shows itself with the phrase, as a desktop notification
// does. It has no size and paints nothing, so the window looks as designed.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    // Shows `phrase` afresh, so that it is spoken once, also when it repeats
    // the one before.
    void announce(const QString& phrase);
    // The phrase last announced.
    QString phrase() const { return m_phrase; }

private:
    QString m_phrase;
};
