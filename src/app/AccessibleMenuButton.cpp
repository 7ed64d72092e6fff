#include "AccessibleMenuButton.h"

#include <QToolButton>

namespace zentavo::accessible {

MenuButtonAccessible::MenuButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

QString MenuButtonAccessible::text(QAccessible::Text type) const
{
    const QString text = QAccessibleWidget::text(type);
    return type == QAccessible::Description && text == QAccessibleWidget::text(QAccessible::Name) ? QString() : text;
}

QAccessible::State MenuButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    state.pressed = button()->isDown();
    return state;
}

QStringList MenuButtonAccessible::actionNames() const
{
    if (!widget()->isEnabled())
        return {};
    return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
}

void MenuButtonAccessible::doAction(const QString& action)
{
    if (action != pressAction() && action != showMenuAction()) {
        QAccessibleWidget::doAction(action);
        return;
    }
    // The menu stays open in a loop of its own until it closes: the screen
    // reader's call returns first.
    if (widget()->isEnabled())
        QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
}

// The constructor takes nothing but a tool button.
QToolButton* MenuButtonAccessible::button() const { return static_cast<QToolButton*>(widget()); }

} // namespace zentavo::accessible
