#include "DesktopKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>

namespace zentavo {

bool isReturn(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

namespace {

// The button Return presses when it has the keyboard; null for a widget that
// is none, or whose Return is left to Qt.
QAbstractButton* pressedByReturn(QWidget* widget)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    const bool tool = qobject_cast<QToolButton*>(widget);
    const bool push = qobject_cast<QPushButton*>(widget);
    // In a dialog a push button follows the dialog's rules for Return.
    if (!button || !(tool || push) || (push && qobject_cast<QDialog*>(button->window())))
        return nullptr;
    return button->isEnabled() && button->isVisible() ? button : nullptr;
}

void press(QAbstractButton* button)
{
    auto* tool = qobject_cast<QToolButton*>(button);
    if (tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup)
        tool->showMenu();
    else
        button->click();
}

// Sends `widget` the context menu request the Menu key sends: from the keyboard,
// at the place the widget gives for its text cursor (a list's current row).
void requestContextMenu(QWidget* widget, Qt::KeyboardModifiers modifiers)
{
    const QPoint at = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), modifiers);
    QCoreApplication::sendEvent(widget, &request);
}

// The date field with a calendar to open that `widget` is, or holds the keyboard for.
QDateTimeEdit* dateFieldOf(QWidget* widget)
{
    auto* field = qobject_cast<QDateTimeEdit*>(widget);
    if (!field)
        field = qobject_cast<QDateTimeEdit*>(widget->parentWidget());
    return field && field->calendarPopup() && !field->isReadOnly() ? field : nullptr;
}

// Opens the field's calendar as a click on its arrow does (the field has no
// other way to open it).
void openCalendar(QDateTimeEdit* field)
{
    QStyleOptionComboBox arrow;
    arrow.initFrom(field);
    arrow.editable = true;
    arrow.subControls = QStyle::SC_All;
    const QPoint at =
        field->style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, field).center();
    QMouseEvent click(QEvent::MouseButtonPress, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(field, &click);
}

// Makes `menu`'s first item current, as Down does in a menu without one.
void openOnFirstItem(QMenu* menu)
{
    // Once the menu is on show and told of as a pop-up.
    QTimer::singleShot(0, menu, [menu] {
        if (!menu->isVisible() || menu->activeAction())
            return;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &down);
    });
}

} // namespace

DesktopKeys::DesktopKeys(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool DesktopKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)
        keyboardLast_ = false;
    if (event->type() == QEvent::Show && keyboardLast_)
        if (auto* menu = qobject_cast<QMenu*>(watched))
            openOnFirstItem(menu);
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    keyboardLast_ = true;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    if (QAbstractButton* button = isReturn(*key) ? pressedByReturn(widget) : nullptr) {
        // As with Space, a key held down presses once.
        if (!key->isAutoRepeat())
            press(button);
        return true;
    }
    const bool opensDropDown = (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) ||
                               (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier);
    if (QDateTimeEdit* field = opensDropDown ? dateFieldOf(widget) : nullptr) {
        openCalendar(field);
        return true;
    }
    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier && widget->isEnabled()) {
        requestContextMenu(widget, key->modifiers());
        return true;
    }
    return false;
}

} // namespace zentavo
