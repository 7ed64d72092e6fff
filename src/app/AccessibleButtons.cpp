/*
 * Offers screen readers two menu buttons. The first is painted by a list's delegate on a row. It
 * reaches the view, the row's node and the button's name, rect and press callbacks through a
 * RowsTracker. The second is a tool button whose Press and ShowMenu actions open its menu. The
 * painted button holds the tracker by QPointer and its row by a persistent index, so it turns
 * invalid once either is gone.
 */
#include "AccessibleButtons.h"
#include "AccessibleRows.h"

#include <QToolButton>

namespace zentavo::accessible {

PaintedButtonAccessible::PaintedButtonAccessible(RowsTracker* tracker, const QModelIndex& row)
    : tracker_(tracker), row_(row)
{
}

bool PaintedButtonAccessible::isValid() const { return tracker_ && row_.isValid(); }

// The row's node, not the view's: the button is one of the row's children.
QAccessibleInterface* PaintedButtonAccessible::parent() const { return tracker_ ? tracker_->nodeOf(row_) : nullptr; }

QString PaintedButtonAccessible::text(QAccessible::Text t) const
{
    // Only the Name is told, and only while the tracker's button has a name callback; any other
    // case gives an empty string.
    return t == QAccessible::Name && isValid() && tracker_->button().name ? tracker_->button().name(row_) : QString();
}

QAccessible::State PaintedButtonAccessible::state() const
{
    QAccessible::State state = shownState();
    // Marked as opening a popup, matching its ButtonMenu role and its ShowMenu action.
    state.hasPopup = true;
    return state;
}

void* PaintedButtonAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

void PaintedButtonAccessible::doAction(const QString& action)
{
    // Both actions do the same press. Nothing happens without a press callback or once the row is
    // gone.
    if (isValid() && tracker_->button().press && (action == pressAction() || action == showMenuAction()))
        tracker_->button().press(row_);
}

QWidget* PaintedButtonAccessible::host() const { return tracker_ ? tracker_->view() : nullptr; }

QWidget* PaintedButtonAccessible::canvas() const { return tracker_->view()->viewport(); }

QRect PaintedButtonAccessible::area() const
{
    // An empty rect when the tracker's button gives no rect callback.
    return tracker_->button().rect ? tracker_->button().rect(row_) : QRect();
}

MenuButtonAccessible::MenuButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

QAccessible::State MenuButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    // Pressed follows whether the button is held down at the moment of asking.
    state.pressed = button()->isDown();
    return state;
}

QStringList MenuButtonAccessible::actionNames() const
{
    // A disabled button offers no action at all, not even Qt's own.
    if (!widget()->isEnabled())
        return {};
    return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
}

void MenuButtonAccessible::doAction(const QString& action)
{
    if (action != pressAction() && action != showMenuAction()) {
        // Other actions, such as Qt's own, go to the base class unchanged.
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
