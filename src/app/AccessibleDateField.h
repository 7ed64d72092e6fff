// A date field as screen readers meet it: a spin box whose value is its date.
// Qt's own node reads a date field's value as a number it cannot find (0), so
// a reader says "0.0" and, the number never changing, stays silent when the
// date moves. Here the value is the date as the number yyyymmdd (20250307),
// which changes with every day and orders as the dates do; a step of one from
// it is the next or the previous day, never a day that is none. The value's
// text is the date as the field shows it, and so is its text.
// The field is one control: its line and arrows are not offered apart.
#pragma once

#include "AccessibleNodes.h"

#include <QAccessibleWidget>

class QDateEdit;

namespace zentavo::accessible {

class DateFieldAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public LineCursorText {
public:
    explicit DateFieldAccessible(QDateEdit* field);
    QDateEdit* field() const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 1; }

    // The text is the line the field shows (Qt offers that line no node of its own).
    QString text(int start, int end) const override;
    int characterCount() const override;
    // Where each character is painted is not told.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

private:
    QLineEdit* line() const override;
};

// The node of a date field; null for any other widget.
QAccessibleInterface* dateFieldAccessible(QWidget* widget);

} // namespace zentavo::accessible
