// The buttons the accessibility layer offers: one that a list's delegate paints
// on a row, and a tool button whose menu opens at once.
#pragma once

#include "AccessibleNodes.h"

#include <QAccessibleWidget>
#include <QPersistentModelIndex>
#include <QPointer>

class QToolButton;

namespace zentavo::accessible {

class RowsTracker;

// A button the delegate paints on a row (PaintedRowButton): a child of the
// row's node, whose actions Press and ShowMenu do what a click does.
class PaintedButtonAccessible : public LeafAccessible, public QAccessibleActionInterface {
public:
    PaintedButtonAccessible(RowsTracker* tracker, const QModelIndex& row);

    bool isValid() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::ButtonMenu; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    QWidget* host() const override;
    QWidget* canvas() const override;
    QRect area() const override;

private:
    QPointer<RowsTracker> tracker_;
    QPersistentModelIndex row_;
};

// A tool button that opens its menu at once. Qt offers such a button the one
// action ShowMenu and opens nothing with it; here Press and ShowMenu open the
// menu as a click does.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(QToolButton* button);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QToolButton* button() const;
};

} // namespace zentavo::accessible
