// Wherever Qt's calendar shows (a date field's pop-up), its days read their
// whole dates, not the day of the month alone.
#pragma once

#include <QAccessible>

class QWidget;

namespace zentavo::accessible {

// The node of Qt's grid of a calendar's days, whose cells read their whole date;
// null for any other widget.
QAccessibleInterface* calendarGridAccessible(QWidget* widget);

} // namespace zentavo::accessible
