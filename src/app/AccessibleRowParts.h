// What a list's model and delegate tell the row-by-row layer about a row (see
// Accessibility.h): its role, its painted mark, and a button painted on it.
#pragma once

#include <QModelIndex>
#include <QRect>
#include <QString>

#include <functional>

namespace zentavo {

// A row's QAccessible::Role, as an int; a row without one is a list item.
inline constexpr int AccessibleRoleRole = Qt::UserRole + 900;
// Whether a row that paints its own mark (no check box) is checked, as a bool;
// a row without it is checkable only when its model gives Qt::CheckStateRole.
inline constexpr int AccessibleCheckedRole = Qt::UserRole + 901;

// A button that a list's delegate paints on some of its rows (a row's menu).
struct PaintedRowButton {
    // Its spoken name; empty on a row without the button.
    std::function<QString(const QModelIndex& row)> name;
    // Where it sits, in the view's viewport.
    std::function<QRect(const QModelIndex& row)> rect;
    std::function<void(const QModelIndex& row)> press;
};

} // namespace zentavo
