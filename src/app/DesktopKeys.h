// Keys a desktop's keyboard user expects of every window, which Qt's widgets
// give only in places:
// - Return and Enter press the focused button, as Space does. Qt does so for a
//   push button in a dialog alone, where the dialog's own rules stay (a sheet's
//   default button, a segment that leaves Return to it); everywhere else, on a
//   push button or a tool button, they press it here, and a tool button whose
//   menu opens at once opens its menu.
// - Shift+F10 opens the context menu of the widget that has the keyboard (a
//   register line's, a text field's), as the Menu key does.
// - A menu opened from the keyboard (those keys, or Return or Space on a menu
//   button) opens on its first item, told to screen readers, as the menu
//   bar's menus do; one opened by the mouse opens on none.
// - Alt+Down and F4 open a date field's calendar, as they open a drop-down
//   list, and change nothing else.
#pragma once

#include <QObject>

class QKeyEvent;

namespace zentavo {

// Return or Enter (the keypad's too) with no other modifier: the keys that
// press a button, here and wherever a control answers Return itself.
bool isReturn(const QKeyEvent& key);

class DesktopKeys : public QObject {
    Q_OBJECT
public:
    // Watches the keys of the whole application while it lives.
    explicit DesktopKeys(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the keyboard, not the mouse, was used last.
    bool keyboardLast_ = false;
};

} // namespace zentavo
