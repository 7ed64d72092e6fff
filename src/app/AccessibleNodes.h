// What the accessibility layer's files share: small helpers for the nodes they
// make, the base of a node that stands for a piece a widget paints, and the
// cursor and selection of a node's one line of text.
#pragma once

#include <QAccessible>
#include <QLineEdit>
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

// Passes on news that the layer makes itself (a row's new checked state), the
// way Qt's own news goes on from the layer.
void tell(QAccessibleEvent* event);

// A node for a piece that a widget paints (a row's button, a chart's line, a
// calendar's day): it has no object and no children of its own, its text is
// not for a screen reader to change, and it shows in its host widget's window,
// where the host's node is its parent. A leaf says whether it still stands for
// something, what its host is, where it is painted, and what it reads.
class LeafAccessible : public QAccessibleInterface {
public:
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return windowOf(host()); }
    QAccessibleInterface* parent() const override
    {
        QWidget* widget = host();
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QWidget* on = isValid() ? canvas() : nullptr;
        return on ? globalRect(on, area()) : QRect();
    }

protected:
    // The widget the piece belongs to; null once that is gone.
    virtual QWidget* host() const = 0;
    // Where the piece is painted: on canvas() (the host, or an item view's
    // viewport), at area() in its coordinates, an invalid rect where it shows
    // nowhere. Both are asked only of a valid node.
    virtual QWidget* canvas() const { return host(); }
    virtual QRect area() const = 0;

    // A state that is invisible where the node stands for nothing or its host
    // is hidden; the leaf adds the rest.
    QAccessible::State shownState() const
    {
        QAccessible::State state;
        const QWidget* widget = isValid() ? host() : nullptr;
        state.invisible = !widget || !widget->isVisible();
        return state;
    }
};

// The cursor and selection of a node whose text is one line (a text field's,
// a date field's), as the text interface offers them: the line's own. Its
// text has no attributes.
class LineCursorText : public QAccessibleTextInterface {
public:
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && line()->hasSelectedText()) {
            *start = line()->selectionStart();
            *end = line()->selectionEnd();
        }
    }
    int selectionCount() const override { return line()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            line()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            line()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return line()->cursorPosition(); }
    void setCursorPosition(int position) override { line()->setCursorPosition(position); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

protected:
    // The line whose cursor and selection these are.
    virtual QLineEdit* line() const = 0;
};

} // namespace zentavo::accessible
