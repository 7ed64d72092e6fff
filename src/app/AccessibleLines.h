// Lines of text given to a painted widget (a chart), which screen readers find
// as its children.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QObject>
#include <QStringList>

#include <vector>

namespace zentavo::accessible {

// Lines of text given to a painted widget, and their nodes. It lives as long as its widget.
class LinesHolder : public QObject {
public:
    explicit LinesHolder(QWidget* widget);
    ~LinesHolder() override;

    // The holder of a widget given lines; null for any other widget.
    static LinesHolder* of(const QWidget* widget);

    QWidget* widget() const { return widget_; }
    const QStringList& lines() const { return lines_; }
    void setLines(const QStringList& lines);
    QAccessibleInterface* node(int line);
    int lineOf(const QAccessibleInterface* node) const;

private:
    void forget();

    QWidget* widget_;
    QStringList lines_;
    std::vector<QAccessible::Id> nodes_;
};

// A painted widget with lines: its children are the lines.
class LinesAccessible : public QAccessibleWidget {
public:
    explicit LinesAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Chart) {}

    int childCount() const override { return holder() ? int(holder()->lines().size()) : 0; }
    QAccessibleInterface* child(int index) const override { return holder() ? holder()->node(index) : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return holder() ? holder()->lineOf(child) : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
    LinesHolder* holder() const { return LinesHolder::of(widget()); }
};

} // namespace zentavo::accessible
