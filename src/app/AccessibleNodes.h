// What the accessibility layer's files share: small helpers for the nodes they make.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace zentavo::accessible {

inline QRect globalRect(const QWidget* widget, const QRect& local)
{
    return local.isValid() ? QRect(widget->mapToGlobal(local.topLeft()), local.size()) : QRect();
}

inline QWindow* windowOf(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    return window ? window->windowHandle() : nullptr;
}

inline void forgetNode(QAccessible::Id id)
{
    if (QAccessible::accessibleInterface(id))
        QAccessible::deleteAccessibleInterface(id);
}

} // namespace zentavo::accessible
