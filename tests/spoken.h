// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

// What the game gives a screen reader to speak, in order, from the moment
// this is made. With Qt 6.8 and later each phrase is an announcement event
// of a window's; before, a notification that comes to show, whose name it is
// (Qt tells the screen reader of the same showing).
class SpokenPhrases final : public QObject
{
public:
    QStringList phrases;
    // What spoke each phrase: the notification (Qt 6.4), or the window the
    // announcement is of (Qt 6.8).
    QList<QPointer<QObject>> speakers;

    SpokenPhrases()
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Events reach the handler only while accessibility is active, as it
        // is with a screen reader on the bus.
        QAccessible::setActive(true);
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&SpokenPhrases::update);
#else
        QApplication::instance()->installEventFilter(this);
#endif
    }
    ~SpokenPhrases() override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
#endif
    }
    SpokenPhrases(const SpokenPhrases&) = delete;
    SpokenPhrases& operator=(const SpokenPhrases&) = delete;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
private:
    static void update(QAccessibleEvent* event)
    {
        if (s_current && event->type() == QAccessible::Announcement) {
            s_current->phrases << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
            s_current->speakers << event->object();
        }
    }
    static inline SpokenPhrases* s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
#else
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
            if (shown && shown->role() == QAccessible::Notification) {
                phrases << shown->text(QAccessible::Name);
                speakers << watched;
            }
        }
        return false;
    }
#endif
};
