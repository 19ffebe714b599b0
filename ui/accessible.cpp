// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible.h"

#include "lineeditaccessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

namespace accessible {

namespace {

// The marks the factory reads, as properties of the marked widget.
constexpr char kWindowRole[] = "torgovantWindowRole";
// Holds the phrase itself, so one property both marks the widget and supplies its accessible name.
constexpr char kNotification[] = "torgovantNotification";
constexpr char kOneTextRun[] = "torgovantOneTextRun";

// A label a screen reader meets as a button it can press.
class PressableLabelAccessible final : public QAccessibleWidget
{
public:
    PressableLabelAccessible(QLabel* label, Pressable* pressable)
        : QAccessibleWidget(label, QAccessible::Button), m_pressable(pressable)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Only the one action offered above is acted on; a request by another name does nothing.
        if (name == pressAction())
            m_pressable->press();
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name != pressAction() || m_pressable->key().isEmpty())
            return {};
        return {m_pressable->key().toString(QKeySequence::NativeText)};
    }
    // The figure beside the action is labelled by it.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        // `match` is a set of flags, so the bit is tested rather than compared: a query for all
        // relations gets this one too.
        if ((match & QAccessible::Labelled) && label()->buddy()) {
            // No interface for the buddy means no entry, so callers never receive a null target
            // from here.
            if (QAccessibleInterface* figure =
                    QAccessible::queryAccessibleInterface(label()->buddy()))
                found.append({figure, QAccessible::Labelled});
        }
        return found;
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
    // Not owned: it is another base of the same object as the label, found by the cast in
    // ourInterface().
    Pressable* m_pressable;
};

class NotificationAccessible final : public QAccessibleWidget
{
public:
    explicit NotificationAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // Read afresh at each query, so a phrase set again later shows even though the interface
        // is kept.
        if (t == QAccessible::Name)
            return widget()->property(kNotification).toString();
        return QAccessibleWidget::text(t);
    }
};

// Qt asks with each class of the object's, the most derived first: the first
// interface any factory gives is the object's, so this one answers at once.
QAccessibleInterface* ourInterface(const QString&, QObject* object)
{
    // The factory is asked about objects that are not widgets too; this test makes the static_cast
    // below valid.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Tested first, so a window role wins over the other marks. isValid() tells an unset property
    // from a role whose value is 0.
    if (const QVariant role = widget->property(kWindowRole); role.isValid())
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    // An empty phrase is still a valid QVariant, so it makes a notification as well.
    if (widget->property(kNotification).isValid())
        return new NotificationAccessible(widget);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Pressable is no QObject, so qobject_cast cannot find it; dynamic_cast crosses from the
        // widget to its other base.
        if (auto* pressable = dynamic_cast<Pressable*>(widget))
            return new PressableLabelAccessible(label, pressable);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->property(kOneTextRun).toBool())
        return oneRunLineEditAccessible(edit);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

void installFactory()
{
    // A static local is initialised once, so later calls install nothing; the comma supplies a
    // value, since installFactory() returns void.
    static const bool installed = (QAccessible::installFactory(ourInterface), true);
    Q_UNUSED(installed);
}

} // namespace

Pressable::Pressable()
{
    // No property is set here: the type itself is the mark.
    installFactory();
}

void setWindowRole(QWidget* window, QAccessible::Role role)
{
    installFactory();
    // Stored as an int for toInt() in the factory: QAccessible::Dialog goes in as 18 and is cast
    // back.
    window->setProperty(kWindowRole, int(role));
}

void setNotification(QWidget* widget, const QString& phrase)
{
    installFactory();
    widget->setProperty(kNotification, phrase);
}

void giveOneTextRun(QLineEdit* edit)
{
    installFactory();
    edit->setProperty(kOneTextRun, true);
}

} // namespace accessible
