// The row-by-row layer: an item view made readable offers one node per row on
// show, in the order drawn, in place of Qt's cells (see Accessibility.h).
#pragma once

#include "AccessibleRowParts.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>

#include <utility>
#include <vector>

namespace zentavo::accessible {

// Nodes made for rows, found by their row. A row's index moves when rows are
// added or removed above it: the table is told, and looks its rows up afresh.
class NodeTable {
public:
    QAccessibleInterface* find(const QModelIndex& row);
    void add(const QModelIndex& row, QAccessibleInterface* node);
    // Rows may have moved; the nodes of rows that are gone go with them.
    void rowsMoved();
    void clear();

private:
    std::vector<std::pair<QPersistentModelIndex, QAccessible::Id>> nodes_;
    QHash<QModelIndex, QAccessible::Id> byRow_;
    bool moved_ = false;
};

// The rows of one view on show, in the order drawn, and the nodes made for
// them. The list is worked out again after the model's rows or the view's open
// branches change; a node lives as long as its row, the tracker as long as its view.
class RowsTracker : public QObject {
public:
    RowsTracker(QAbstractItemView* view, PaintedRowButton button);
    ~RowsTracker() override;

    // The tracker of a view read row by row; null for any other view.
    static RowsTracker* of(const QAbstractItemView* view);

    QAbstractItemView* view() const { return view_; }
    const PaintedRowButton& button() const { return button_; }

    int count() { return int(rows().size()); }

    // The position of `index`'s row among the rows on show; -1 when it is not one.
    int position(const QModelIndex& index);
    QModelIndex rowAt(int position);

    // The node of the row at `position`: the widget on its first column, or the row's own item.
    QAccessibleInterface* node(int position);
    QAccessibleInterface* nodeOf(const QModelIndex& index)
    {
        const int at = position(index);
        return at < 0 ? nullptr : node(at);
    }
    QAccessibleInterface* buttonNode(const QModelIndex& row);

    // The first column a row is known by: a list shows one column of its model.
    QModelIndex rowKey(const QModelIndex& index) const;

    // Qt names a cell by a number of its own in the news it sends about the
    // view: a list's cell by its row's place among the rows on show, a tree's
    // by its place in a grid of every column, the header the first row.
    int positionOfCell(int cell) const;

    // The node of the row that Qt's news of focus or selection concerns, to
    // be told of it again; null for other news of a single cell, which has no
    // node here to be told of.
    QAccessibleInterface* nodeToldOf(const QAccessibleEvent& event);

    // True while the view takes the keyboard: a row Qt makes current then is
    // told by the view's own news of the focus, which follows.
    bool takingKeyboard() const { return takingKeyboard_; }

    // Tells of each row between `first` and `last` whose checked state is no
    // longer the one its node last read; `roles` as dataChanged gives them.
    void tellChecks(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles = {});
    // Tells of `row`'s branch opening or closing, when it did since its node last read it.
    void tellExpanded(const QModelIndex& row);
    // Tells of each row between `first` and `last` whose description is no
    // longer the one its node last read; `roles` as dataChanged gives them.
    void tellDescriptions(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::vector<QPersistentModelIndex>& rows();
    void hook();
    void stale(bool reset);
    void forgetAll();
    void rebuild();

    QAbstractItemView* view_;
    PaintedRowButton button_;
    QPointer<QAbstractItemModel> model_;
    QList<QMetaObject::Connection> modelConnections_;
    std::vector<QPersistentModelIndex> rows_;
    QHash<QModelIndex, int> positions_;
    bool fresh_ = false;
    bool takingKeyboard_ = false;
    NodeTable nodes_;
    NodeTable buttons_;
};

// The list itself: its children are its rows on show.
class ViewAccessible : public QAccessibleWidget {
public:
    explicit ViewAccessible(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }
    RowsTracker* tracker() const { return RowsTracker::of(view()); }
};

} // namespace zentavo::accessible
