// How screen readers meet the app's lists, charts and composite widgets.
//
// Qt offers an item view to assistive technology one cell at a time: a row of
// four columns reads as four cells (the empty ones unnamed), a hidden header as
// more cells, and a widget placed on a row (the budget's month switcher and
// To-assign card, the sidebar's "Add account") is not offered at all. A list
// made readable here offers one node per row on show, in the order drawn:
// - a row holding a widget in its first column is that widget itself;
// - any other row is one item, named by its first column's accessible text or
//   else by its columns' texts joined, with the role its model gives it under
//   AccessibleRoleRole (a heading, say; a list item by default) and the action
//   "Press", which does what a click does; a row its model does not enable
//   (a heading the keyboard passes by) takes no focus and offers no action;
// - widgets on the row's other columns, and a button its delegate paints, are
//   that item's children;
// - a row that is checked or not (a tick, a check mark) says so as it changes.
// A painted widget (a chart) can carry lines of text that screen readers find
// as its children, and a widget made of several labels can be read as one
// element named by its accessible name. A tool button whose menu opens at once
// gets actions that open it, and a combo box can be named by what it is for
// rather than by its choice. And wherever Qt's calendar shows (a date field's
// pop-up), its days read their whole dates, not the day of the month alone; a
// date field's value is its date.
//
// News of the focus on a list's row is passed on only while that list has the
// keyboard: Qt also tells a tree's or a table's new current row when a model
// update or a hidden calendar moves it, which would tell a screen reader that
// the user is somewhere the keyboard is not. A row a list makes current as it
// takes the keyboard is told once, by the news that the list has it.
// Nor is news of a widget that was never on screen passed on (a sheet named
// and filled before it shows), or of a window's parts showing or hiding as the
// window comes or goes: a screen reader reads the window whole as it shows.
#pragma once

#include "AccessibleRowParts.h"

#include <QStringList>

class QAbstractItemView;
class QComboBox;
class QDateEdit;
class QToolButton;
class QWidget;

namespace zentavo {

// Sets the layer up: the app does so before it makes its first widget, as Qt
// keeps the first node it makes for a widget (a text field's, say). Each entry
// point below sets it up as well.
void installAccessibility();

// Makes screen readers meet `view` row by row.
void readRowByRow(QAbstractItemView* view, PaintedRowButton button = {});

// The lines screen readers find inside `widget`, in place of those it had.
void setAccessibleLines(QWidget* widget, const QStringList& lines);

// Offers `widget` as one element of `role`, named by its accessible name (a
// label without one by its text), with nothing of what it holds.
void readAsOne(QWidget* widget, int role);

// Offers `note` (a label) as a notification, which screen readers speak as it
// appears; but only when announce() shows it: shown again with its page or its
// window (back from another page, after the lock), it is no news.
void readAsNotification(QWidget* note);
// Shows `note`, visible already with its new text, anew as news, once the
// keyboard is back in its window: news of the focus coming back there (from a
// file panel or an alert) would cut it short.
void announce(QWidget* note);

// Tells screen readers that the row `row` of `view`, a view read row by row,
// is checked or no longer is (a mark its delegate paints moved).
void tellCheckedChanged(QAbstractItemView* view, const QModelIndex& row);

// Gives `widget` the accessible description `description`, or name `name`;
// news of it goes out only when it differs from the one the widget has.
void updateDescription(QWidget* widget, const QString& description);
void updateName(QWidget* widget, const QString& name);

// Makes screen readers meet `field`'s date as its value (see AccessibleDateField.h).
void readAsDateField(QDateEdit* field);

// Tells screen readers that `widget` has the keyboard (a list read row by row:
// its current row), after the keyboard was moved there under QuietFocus.
void tellFocus(QWidget* widget);

// While one lives, no news of the focus goes out: for a moment in which the
// keyboard passes through a place only to be put back where it was.
class QuietFocus {
public:
    QuietFocus();
    ~QuietFocus();
    QuietFocus(const QuietFocus&) = delete;
    QuietFocus& operator=(const QuietFocus&) = delete;
};

// Offers `box` named by its accessible name, with the choice it shows as its
// value (see AccessibleComboBox.h). Back from its list, it is told once the
// choice has run (see tellFocusAfterChoice()).
void readByName(QComboBox* box);

// From now on holds the news of the keyboard coming back from `popup` (a menu,
// a list dropped down), which Qt tells as the pop-up closes, until what was
// chosen in it has run; then tells it once. The control is heard with what the
// choice changed (its description, the choice it shows), rather than before
// the change, which a screen reader would then tell again.
void tellFocusAfterChoice(QWidget* popup);

// Offers a tool button that opens its menu at once (QToolButton::InstantPopup)
// with the actions Press and ShowMenu, each opening the menu as a click does.
void readAsMenuButton(QToolButton* button);

} // namespace zentavo
