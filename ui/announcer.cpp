// SPDX-License-Identifier: GPL-3.0-or-later
#include "announcer.h"

#include <QAccessible>
#include <QWidget>

Announcer::Announcer(QWidget* window) : QObject(window), m_window(window) {}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void Announcer::announce(const QString& phrase)
{
    // An announcement of the window's: the screen reader is given the words
    // with the event itself, so that phrases in quick succession each keep
    // their own, and nothing else is added to the window's tree.
    QAccessibleAnnouncementEvent event(m_window, phrase);
    QAccessible::updateAccessibility(&event);
}

#else

#include "accessible.h"

#include <QTimer>

namespace {

// One phrase: a notification of no size, shown and hidden at once.
class Announcement final : public QWidget
{
    Q_OBJECT
public:
    Announcement(const QString& phrase, QWidget* window) : QWidget(window)
    {
        accessible::setNotification(this, phrase);
        setObjectName(QStringLiteral("announcement"));
        setGeometry(0, 0, 0, 0);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

} // namespace

void Announcer::announce(const QString& phrase)
{
    // A screen reader speaks a notification as it comes to show. A new one
    // for each phrase: on one object, a showing that a later one follows
    // quickly is dropped, and the name read only then, with the later figures.
    auto* announcement = new Announcement(phrase, m_window);
    announcement->show();
    announcement->hide();
    QTimer::singleShot(kReadableMs, announcement, &QObject::deleteLater);
}

#include "announcer.moc"

#endif
