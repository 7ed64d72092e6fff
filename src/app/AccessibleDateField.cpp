#include "AccessibleDateField.h"

#include <QDateEdit>
#include <QLineEdit>

namespace zentavo::accessible {

namespace {

// A date as the number yyyymmdd, and back; 0 and an invalid date for none.
int dayNumber(QDate date) { return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0; }

QDate dateOfNumber(int number) { return QDate(number / 10000, number / 100 % 100, number % 100); }

} // namespace

DateFieldAccessible::DateFieldAccessible(QDateEdit* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

QDateEdit* DateFieldAccessible::field() const { return static_cast<QDateEdit*>(widget()); }

void* DateFieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::TextInterface && line())
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString DateFieldAccessible::text(QAccessible::Text type) const
{
    return type == QAccessible::Value ? field()->text() : QAccessibleWidget::text(type);
}

QVariant DateFieldAccessible::currentValue() const { return dayNumber(field()->date()); }

void DateFieldAccessible::setCurrentValue(const QVariant& value)
{
    // A number that is no day (a step of one past a month's last day, 20250332,
    // or before its first, 20250300) moves the date one day towards it.
    const int number = value.toInt();
    QDate date = dateOfNumber(number);
    if (!date.isValid())
        date = field()->date().addDays(number > currentValue().toInt() ? 1 : -1);
    field()->setDate(date);
}

QVariant DateFieldAccessible::maximumValue() const { return dayNumber(field()->maximumDate()); }

QVariant DateFieldAccessible::minimumValue() const { return dayNumber(field()->minimumDate()); }

QLineEdit* DateFieldAccessible::line() const
{
    return field()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

QString DateFieldAccessible::text(int start, int end) const { return field()->text().mid(start, end - start); }

int DateFieldAccessible::characterCount() const { return int(field()->text().size()); }

QAccessibleInterface* dateFieldAccessible(QWidget* widget)
{
    auto* field = qobject_cast<QDateEdit*>(widget);
    return field ? new DateFieldAccessible(field) : nullptr;
}

} // namespace zentavo::accessible
