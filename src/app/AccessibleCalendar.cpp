/*
 * Replaces the node of the day grid inside a QCalendarWidget, so its cells read whole dates,
 * weekday names and week numbers. calendarGridAccessible checks that the widget is such a grid and
 * makes one CalendarDays per grid, owned by the grid and listed in a static map. It then returns a
 * CalendarGridAccessible, which finds that CalendarDays through the map on each call. CalendarDays
 * makes and registers cell nodes lazily by Qt's cell number, and forgets them when it is
 * destroyed. Each cell node holds only that number and a QPointer to the days, and works out its
 * index, role, text and state anew on each call.
 */
#include "AccessibleCalendar.h"
#include "AccessibleNodes.h"

#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QHash>
#include <QPointer>
#include <QTableView>

namespace zentavo::accessible {

namespace {

// The grid of a calendar's days (Qt's QCalendarWidget draws it with a table
// view of its own, whose cells hold only the day of the month) and the nodes
// made for its cells. The cells are numbered as Qt numbers them in the news it
// sends about the grid: row by row over the view's own headers too, which are
// hidden and read as nothing.
class CalendarDays : public QObject {
public:
    CalendarDays(QCalendarWidget* calendar, QTableView* grid) : QObject(grid), calendar_(calendar), grid_(grid)
    {
        // Registered so that the grid's node, which holds only the widget, can find these days;
        // the destructor takes the entry out again.
        calendarGrids().insert(grid_, this);
    }
    ~CalendarDays() override
    {
        calendarGrids().remove(grid_);
        // Hands each cell node made so far to forgetNode, so none is left registered once the grid
        // goes.
        for (QAccessible::Id id : std::as_const(nodes_))
            forgetNode(id);
    }

    static QHash<const QTableView*, CalendarDays*>& calendarGrids()
    {
        static QHash<const QTableView*, CalendarDays*> all;
        return all;
    }

    QCalendarWidget* calendar() const { return calendar_; }
    QTableView* grid() const { return grid_; }
    // Zero rows and columns while the grid has no model.
    int rows() const { return grid_->model() ? grid_->model()->rowCount() : 0; }
    int columns() const { return grid_->model() ? grid_->model()->columnCount() : 0; }
    // Counts the view's hidden header row and column too: a 7 by 7 model gives 8 * 8 = 64 numbers.
    int count() const { return (rows() + 1) * (columns() + 1); }
    // The model's cell that Qt numbers `number`: invalid for the view's own headers.
    QModelIndex cellOf(int number) const
    {
        // With 7 columns, number 19 gives row 19 / 8 - 1 = 1 and column 19 % 8 - 1 = 2. Numbers 0
        // to 7 and every multiple of 8 give a -1 and fall on the view's headers.
        const int row = number / (columns() + 1) - 1, column = number % (columns() + 1) - 1;
        return row >= 0 && column >= 0 && grid_->model() ? grid_->model()->index(row, column) : QModelIndex();
    }
    int numberOf(const QModelIndex& index) const
    {
        // The inverse of cellOf: row 1, column 2 gives 2 * 8 + 2 + 1 = 19. An invalid index gives
        // -1, which node() refuses.
        return index.isValid() ? (index.row() + 1) * (columns() + 1) + index.column() + 1 : -1;
    }

    // The calendar's own header row names the days of the week; its first
    // column, when shown, holds the week numbers.
    int firstDayRow() const
    {
        return calendar_->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    }
    int firstDayColumn() const
    {
        return calendar_->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    }

    // The date a day's cell shows. The cells run through the days in reading
    // order, and the first that shows a 1 is the first of the month on show.
    QDate dateOf(const QModelIndex& index) const
    {
        // The header row and the week-number column have no date.
        if (!index.isValid() || index.row() < firstDayRow() || index.column() < firstDayColumn())
            return {};
        const QAbstractItemModel* model = grid_->model();
        // The scan finds the first cell holding 1. A cell before it gets a negative offset and so
        // a day of the previous month. If the 1 sits at row 1, column 3, the cell at row 2, column
        // 1 lies 7 * 1 + 1 - 3 = 5 days after the first.
        for (int row = firstDayRow(); row < rows(); ++row)
            for (int column = firstDayColumn(); column < columns(); ++column)
                if (model->index(row, column).data().toInt() == 1) {
                    // Built in the widget's own calendar system, in which yearShown and monthShown
                    // count.
                    const QDate first(calendar_->yearShown(), calendar_->monthShown(), 1, calendar_->calendar());
                    return first.addDays(7 * (index.row() - row) + index.column() - column);
                }
        // A grid with no cell showing 1, such as an empty model, gives no date.
        return {};
    }
    // The day of the week a column shows.
    int weekdayOf(int column) const
    {
        // Uses Qt::DayOfWeek numbering, 1 for Monday to 7 for Sunday. With weeks starting on
        // Sunday and week numbers shown, column 1 gives (7 - 1 + 1 - 1) % 7 + 1 = 7 and column 2
        // gives 1.
        return (int(calendar_->firstDayOfWeek()) - 1 + column - firstDayColumn()) % 7 + 1;
    }

    QAccessibleInterface* node(int number);
    int numberOfNode(const QAccessibleInterface* node) const
    {
        // A linear search over the nodes made so far; a node never made gives -1.
        for (auto entry = nodes_.cbegin(); entry != nodes_.cend(); ++entry)
            if (QAccessible::accessibleInterface(entry.value()) == node)
                return entry.key();
        return -1;
    }

private:
    QCalendarWidget* calendar_;
    QTableView* grid_;
    // Maps Qt's cell number to a registered id, filled only as node() is asked.
    QHash<int, QAccessible::Id> nodes_;
};

class CalendarCellAccessible : public LeafAccessible,
                               public QAccessibleTableCellInterface,
                               public QAccessibleActionInterface {
public:
    CalendarCellAccessible(CalendarDays* days, int number) : days_(days), number_(number) {}

    // Invalid once the days are gone or the grid has shrunk below this number.
    bool isValid() const override { return days_ && number_ < days_->count(); }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        const QModelIndex index = cell();
        const QLocale locale = days_->calendar()->locale();
        switch (role()) {
        case QAccessible::ColumnHeader:
            // The corner above the week numbers is empty.
            return index.column() < days_->firstDayColumn()
                ? QString()
                : locale.dayName(days_->weekdayOf(index.column()), QLocale::LongFormat);
        case QAccessible::RowHeader:
            // The cell's data is the week number, read as "Week" followed by it.
            return QStringLiteral("Week %1").arg(index.data().toString());
        case QAccessible::Cell:
            if (const QDate date = days_->dateOf(index); date.isValid())
                return locale.toString(date, QLocale::LongFormat, days_->calendar()->calendar());
            return {};
        default:
            return {};
        }
    }
    QAccessible::Role role() const override
    {
        const QModelIndex index = cell();
        if (!index.isValid())
            return QAccessible::NoRole;
        if (index.row() < days_->firstDayRow())
            return QAccessible::ColumnHeader;
        if (index.column() < days_->firstDayColumn())
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = shownState();
        // The view's own headers, and the calendar's empty corner, show nothing.
        if (text(QAccessible::Name).isEmpty()) {
            state.invisible = true;
            return state;
        }
        // Header cells take no selection, focus or enabled states.
        if (role() != QAccessible::Cell)
            return state;
        const QModelIndex index = cell();
        QTableView* grid = days_->grid();
        // Disabled follows the model's enabled flag for the cell.
        state.disabled = !(index.flags() & Qt::ItemIsEnabled);
        state.selectable = true;
        state.selected = isSelected();
        state.focusable = true;
        // Focused only while the grid has keyboard focus and its current index is this cell.
        state.focused = grid->hasFocus() && grid->currentIndex() == index;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        const QModelIndex index = cell();
        return index.isValid() && days_->grid()->selectionModel() &&
               days_->grid()->selectionModel()->isSelected(index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        const QModelIndex index = cell();
        if (role() != QAccessible::Cell || days_->firstDayRow() == 0)
            return {};
        // The weekday header is model row 0 of the same column. Its node comes from the same
        // CalendarDays, so every call returns the same node.
        return {days_->node(days_->numberOf(index.siblingAtRow(0)))};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        const QModelIndex index = cell();
        if (role() != QAccessible::Cell || days_->firstDayColumn() == 0)
            return {};
        return {days_->node(days_->numberOf(index.siblingAtColumn(0)))};
    }
    int columnIndex() const override { return cell().column(); }
    int rowIndex() const override { return cell().row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    QStringList actionNames() const override
    {
        const QAccessible::State now = state();
        // Only enabled, shown day cells can be pressed; headers offer no action.
        return role() == QAccessible::Cell && !now.disabled && !now.invisible ? QStringList{pressAction()}
                                                                               : QStringList();
    }
    void doAction(const QString& action) override
    {
        // Checking against actionNames keeps headers and disabled days from being chosen.
        if (!actionNames().contains(action))
            return;
        // What a click on the day does: the calendar chooses it and says so.
        QCalendarWidget* calendar = days_->calendar();
        const QDate date = days_->dateOf(cell());
        // Sets the selected date first, then emits clicked as a mouse click would, so anything
        // connected to clicked also reacts.
        calendar->setSelectedDate(date);
        emit calendar->clicked(date);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    QWidget* host() const override { return days_ ? days_->grid() : nullptr; }
    QWidget* canvas() const override { return days_->grid()->viewport(); }
    QRect area() const override
    {
        const QModelIndex index = cell();
        // visualRect is in the viewport's coordinates, the same widget canvas() gives.
        return index.isValid() ? days_->grid()->visualRect(index) : QRect();
    }

private:
    // Works the index out anew on each call, so a node keeps its place in the grid as the month
    // shown changes.
    QModelIndex cell() const { return days_ ? days_->cellOf(number_) : QModelIndex(); }

    QPointer<CalendarDays> days_;
    int number_;
};

QAccessibleInterface* CalendarDays::node(int number)
{
    // Numbers outside the grid get no node, including the -1 that numberOf gives for an invalid
    // index.
    if (number < 0 || number >= count())
        return nullptr;
    // The hash inserts a 0 on first use; the node is made and registered only then, and found
    // again by its id afterwards.
    QAccessible::Id& id = nodes_[number];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new CalendarCellAccessible(this, number));
    return QAccessible::accessibleInterface(id);
}

// The calendar's grid as a table of its cells.
class CalendarGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CalendarGridAccessible(QTableView* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    // Named by the month it shows.
    QString text(QAccessible::Text t) const override
    {
        // Other texts, and a grid whose days are gone, keep Qt's own.
        if (t != QAccessible::Name || !days())
            return QAccessibleWidget::text(t);
        const QCalendarWidget* calendar = days()->calendar();
        const QDate first(calendar->yearShown(), calendar->monthShown(), 1, calendar->calendar());
        // Month name and year in the calendar's locale and calendar system.
        return calendar->locale().toString(first, QStringLiteral("MMMM yyyy"), calendar->calendar());
    }

    // Children include the hidden header row and column, so a child's index is Qt's cell number.
    int childCount() const override { return days() ? days()->count() : 0; }
    QAccessibleInterface* child(int index) const override { return days() ? days()->node(index) : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return days() ? days()->numberOfNode(child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // x and y are screen coordinates; they are mapped into the viewport, where indexAt looks.
        const QModelIndex index = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
        return days() && index.isValid() ? days()->node(days()->numberOf(index)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // No focus child while the grid lacks focus.
        return days() && grid()->hasFocus() ? days()->node(days()->numberOf(grid()->currentIndex())) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const QAbstractItemModel* model = grid()->model();
        // Row and column are the model's; numberOf shifts them into Qt's numbering with headers.
        return days() && model ? days()->node(days()->numberOf(model->index(row, column))) : nullptr;
    }
    // Counts by building the whole list of selected cells.
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (days() && grid()->selectionModel())
            for (const QModelIndex& index : grid()->selectionModel()->selectedIndexes())
                cells << days()->node(days()->numberOf(index));
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return days() ? days()->columns() : 0; }
    int rowCount() const override { return days() ? days()->rows() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // One day is chosen at a time, by its cell.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells stand for places in the grid, whatever month it shows.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QTableView* grid() const { return static_cast<QTableView*>(widget()); }
    // Looked up on each call, so this gives null once the days have been destroyed.
    CalendarDays* days() const { return CalendarDays::calendarGrids().value(grid()); }
};

// The grid of a calendar's days: Qt's calendar makes it as a table view of its own.
QTableView* calendarGrid(QObject* object)
{
    auto* grid = qobject_cast<QTableView*>(object);
    return grid && qobject_cast<QCalendarWidget*>(grid->parent()) ? grid : nullptr;
}


} // namespace

QAccessibleInterface* calendarGridAccessible(QWidget* widget)
{
    QTableView* grid = calendarGrid(widget);
    if (!grid)
        return nullptr;
    // Only one CalendarDays per grid, however often a node is made; the grid owns it as its
    // parent.
    if (!CalendarDays::calendarGrids().contains(grid))
        new CalendarDays(static_cast<QCalendarWidget*>(grid->parent()), grid);
    return new CalendarGridAccessible(grid);
}

} // namespace zentavo::accessible
