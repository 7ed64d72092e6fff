/*
 * Gives a combo box a node whose name is its own accessible name and whose value is the choice it
 * shows. When no description is set, the description is that choice too. Its only child is Qt's
 * node for the pop-up list, and Press and ShowMenu toggle that list.
 */
#include "AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace zentavo::accessible {

NamedComboBoxAccessible::NamedComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

QString NamedComboBoxAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Description) {
        const QString own = QAccessibleWidget::text(type);
        // With no description of its own, the description follows the shown choice.
        return own.isEmpty() ? text(QAccessible::Value) : own;
    }
    if (type != QAccessible::Value)
        return QAccessibleWidget::text(type);
    // A held choice without a row shows greyed as the placeholder.
    const QString shown = box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    // The placeholder is used only for an empty choice with no current row.
    return shown.isEmpty() && box()->currentIndex() < 0 ? box()->placeholderText() : shown;
}

QAccessibleInterface* NamedComboBoxAccessible::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
}

int NamedComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child && child->object() == box()->view() ? 0 : -1;
}

QStringList NamedComboBoxAccessible::actionNames() const
{
    if (!widget()->isEnabled())
        return {};
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void NamedComboBoxAccessible::doAction(const QString& action)
{
    if (action != showMenuAction() && action != pressAction()) {
        QAccessibleWidget::doAction(action);
        return;
    }
    if (!widget()->isEnabled())
        return;
    // Toggles, so a second Press closes the open list.
    if (box()->view()->isVisible())
        box()->hidePopup();
    else
        box()->showPopup();
}

// The constructor takes nothing but a combo box.
QComboBox* NamedComboBoxAccessible::box() const { return static_cast<QComboBox*>(widget()); }

} // namespace zentavo::accessible
