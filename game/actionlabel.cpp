// SPDX-License-Identifier: GPL-3.0-or-later
#include "actionlabel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// A screen reader meets the label as a button it can press.
class ActionLabelAccessible final : public QAccessibleWidget
{
public:
    explicit ActionLabelAccessible(ActionLabel* label)
        : QAccessibleWidget(label, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<ActionLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            label()->press();
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name != pressAction() || label()->key().isEmpty())
            return {};
        return {label()->key().toString(QKeySequence::NativeText)};
    }
    // The figure beside the action is labelled by it.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && label()->buddy()) {
            if (QAccessibleInterface* figure =
                    QAccessible::queryAccessibleInterface(label()->buddy()))
                found.append({figure, QAccessible::Labelled});
        }
        return found;
    }

private:
    ActionLabel* label() const { return static_cast<ActionLabel*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String("ActionLabel"))
        return new ActionLabelAccessible(static_cast<ActionLabel*>(object));
    return nullptr;
}

} // namespace

ActionLabel::ActionLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleFor), true);
    Q_UNUSED(factoryInstalled);
}

void ActionLabel::press()
{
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
    mousePressEvent(event);
}

void ActionLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    // A click ends with the last button released; other buttons may still be down.
    if (event->buttons() == Qt::NoButton)
        m_pressed = false;
    emit mouseUp();
    if (click)
        emit clicked();
}
