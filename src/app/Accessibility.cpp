#include "Accessibility.h"
#include "AccessibleCalendar.h"
#include "AccessibleNodes.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <vector>

namespace zentavo {

namespace {

using accessible::calendarGridAccessible;
using accessible::forgetNode;
using accessible::globalRect;
using accessible::windowOf;

class RowsTracker;
class LinesHolder;

// Hands news on to the desktop's accessibility bridge.
void forward(QAccessibleEvent* event);

QHash<const QAbstractItemView*, RowsTracker*>& trackers()
{
    static QHash<const QAbstractItemView*, RowsTracker*> all;
    return all;
}

QHash<const QWidget*, LinesHolder*>& holders()
{
    static QHash<const QWidget*, LinesHolder*> all;
    return all;
}

// The widgets read as one element, with their roles.
QHash<const QWidget*, QAccessible::Role>& wholes()
{
    static QHash<const QWidget*, QAccessible::Role> all;
    return all;
}

// Nodes made for rows, found by their row. A row's index moves when rows are
// added or removed above it: the table is told, and looks its rows up afresh.
class NodeTable {
public:
    QAccessibleInterface* find(const QModelIndex& row)
    {
        if (moved_) {
            byRow_.clear();
            for (const auto& [index, id] : nodes_)
                byRow_.insert(index, id);
            moved_ = false;
        }
        const auto found = byRow_.constFind(row);
        return found == byRow_.constEnd() ? nullptr : QAccessible::accessibleInterface(*found);
    }
    void add(const QModelIndex& row, QAccessibleInterface* node)
    {
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(node);
        nodes_.emplace_back(row, id);
        byRow_.insert(row, id);
    }
    // Rows may have moved; the nodes of rows that are gone go with them.
    void rowsMoved()
    {
        moved_ = true;
        std::erase_if(nodes_, [](const auto& entry) {
            if (entry.first.isValid())
                return false;
            forgetNode(entry.second);
            return true;
        });
    }
    void clear()
    {
        for (const auto& entry : nodes_)
            forgetNode(entry.second);
        nodes_.clear();
        byRow_.clear();
        moved_ = false;
    }

private:
    std::vector<std::pair<QPersistentModelIndex, QAccessible::Id>> nodes_;
    QHash<QModelIndex, QAccessible::Id> byRow_;
    bool moved_ = false;
};

// The rows of one view on show, in the order drawn, and the nodes made for
// them. The list is worked out again after the model's rows or the view's open
// branches change; a node lives as long as its row.
class RowsTracker : public QObject {
public:
    RowsTracker(QAbstractItemView* view, PaintedRowButton button)
        : QObject(view), view_(view), button_(std::move(button))
    {
        trackers().insert(view_, this);
        if (auto* tree = qobject_cast<QTreeView*>(view_)) {
            connect(tree, &QTreeView::expanded, this, [this] { stale(false); });
            connect(tree, &QTreeView::collapsed, this, [this] { stale(false); });
        }
    }

    ~RowsTracker() override
    {
        trackers().remove(view_);
        forgetAll();
    }

    QAbstractItemView* view() const { return view_; }
    const PaintedRowButton& button() const { return button_; }

    int count() { return int(rows().size()); }

    // The position of `index`'s row among the rows on show; -1 when it is not one.
    int position(const QModelIndex& index)
    {
        const std::vector<QPersistentModelIndex>& shown = rows();
        const auto found = positions_.constFind(rowKey(index));
        return found != positions_.constEnd() && std::size_t(*found) < shown.size() ? *found : -1;
    }

    QModelIndex rowAt(int position)
    {
        const std::vector<QPersistentModelIndex>& shown = rows();
        return position >= 0 && std::size_t(position) < shown.size() ? QModelIndex(shown[std::size_t(position)])
                                                                      : QModelIndex();
    }

    // The node of the row at `position`: the widget on its first column, or the row's own item.
    QAccessibleInterface* node(int position);
    QAccessibleInterface* nodeOf(const QModelIndex& index)
    {
        const int at = position(index);
        return at < 0 ? nullptr : node(at);
    }
    QAccessibleInterface* buttonNode(const QModelIndex& row);

    // The first column a row is known by: a list shows one column of its model.
    QModelIndex rowKey(const QModelIndex& index) const
    {
        if (!index.isValid())
            return {};
        const auto* list = qobject_cast<const QListView*>(view_);
        return index.siblingAtColumn(list ? list->modelColumn() : 0);
    }

    // Qt names a cell by a number of its own in the news it sends about the
    // view: a list's cell by its row's place among the rows on show, a tree's
    // by its place in a grid of every column, the header the first row.
    int positionOfCell(int cell) const
    {
        if (!qobject_cast<const QTreeView*>(view_))
            return cell;
        const int columns = model_ ? model_->columnCount() : 0;
        return columns > 0 ? cell / columns - 1 : -1;
    }

    // The news Qt tells of focus and selection is told again here of the row
    // it concerns.
    void retell(QAccessibleEvent* event);

private:
    const std::vector<QPersistentModelIndex>& rows()
    {
        if (view_->model() != model_)
            hook();
        if (!fresh_)
            rebuild();
        return rows_;
    }

    void hook()
    {
        for (const QMetaObject::Connection& connection : std::as_const(modelConnections_))
            disconnect(connection);
        modelConnections_.clear();
        forgetAll();
        model_ = view_->model();
        fresh_ = false;
        if (!model_)
            return;
        const auto changed = [this] { stale(false); };
        modelConnections_ << connect(model_, &QAbstractItemModel::modelReset, this, [this] { stale(true); })
                          << connect(model_, &QAbstractItemModel::rowsInserted, this, changed)
                          << connect(model_, &QAbstractItemModel::rowsRemoved, this, changed)
                          << connect(model_, &QAbstractItemModel::rowsMoved, this, changed)
                          << connect(model_, &QAbstractItemModel::layoutChanged, this, changed);
    }

    void stale(bool reset)
    {
        fresh_ = false;
        if (reset) {
            forgetAll();
            return;
        }
        nodes_.rowsMoved();
        buttons_.rowsMoved();
    }

    void forgetAll()
    {
        nodes_.clear();
        buttons_.clear();
        rows_.clear();
        positions_.clear();
        fresh_ = false;
    }

    void rebuild()
    {
        rows_.clear();
        positions_.clear();
        fresh_ = true;
        if (!model_)
            return;
        const QModelIndex root = view_->rootIndex();
        if (auto* tree = qobject_cast<QTreeView*>(view_)) {
            for (QModelIndex index = model_->index(0, 0, root); index.isValid(); index = tree->indexBelow(index))
                rows_.emplace_back(index);
        } else {
            const auto* list = qobject_cast<QListView*>(view_);
            const int column = list ? list->modelColumn() : 0;
            for (int row = 0; row < model_->rowCount(root); ++row)
                if (!list || !list->isRowHidden(row))
                    rows_.emplace_back(model_->index(row, column, root));
        }
        positions_.reserve(qsizetype(rows_.size()));
        for (std::size_t i = 0; i < rows_.size(); ++i)
            positions_.insert(rows_[i], int(i));
    }

    QAbstractItemView* view_;
    PaintedRowButton button_;
    QPointer<QAbstractItemModel> model_;
    QList<QMetaObject::Connection> modelConnections_;
    std::vector<QPersistentModelIndex> rows_;
    QHash<QModelIndex, int> positions_;
    bool fresh_ = false;
    NodeTable nodes_;
    NodeTable buttons_;
};

// A button the delegate paints on a row.
class ButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ButtonAccessible(RowsTracker* tracker, const QModelIndex& row) : tracker_(tracker), row_(row) {}

    bool isValid() const override { return tracker_ && row_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tracker_ ? windowOf(tracker_->view()) : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return tracker_ ? tracker_->nodeOf(row_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() && tracker_->button().name ? tracker_->button().name(row_)
                                                                                : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid() || !tracker_->button().rect)
            return {};
        return globalRect(tracker_->view()->viewport(), tracker_->button().rect(row_));
    }
    QAccessible::Role role() const override { return QAccessible::ButtonMenu; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.hasPopup = true;
        if (!isValid() || !tracker_->view()->isVisible())
            state.invisible = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& action) override
    {
        if (isValid() && tracker_->button().press && (action == pressAction() || action == showMenuAction()))
            tracker_->button().press(row_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<RowsTracker> tracker_;
    QPersistentModelIndex row_;
};

// One row on show that holds no widget of its own.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(RowsTracker* tracker, const QModelIndex& index) : tracker_(tracker), index_(index) {}

    const QPersistentModelIndex& index() const { return index_; }

    bool isValid() const override { return tracker_ && index_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tracker_ ? windowOf(tracker_->view()) : nullptr; }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QAccessibleInterface* child : children())
            if (child->rect().contains(x, y))
                return child;
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return tracker_ ? QAccessible::queryAccessibleInterface(tracker_->view()) : nullptr;
    }
    QAccessibleInterface* child(int index) const override { return children().value(index); }
    int childCount() const override { return int(children().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return int(children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Description)
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name)
            return {};
        const QString spoken = index_.data(Qt::AccessibleTextRole).toString();
        if (!spoken.isEmpty())
            return spoken;
        QStringList texts;
        for (const QModelIndex& cell : cells())
            if (const QString text = cell.data().toString(); !text.isEmpty())
                texts << text;
        return texts.join(QStringLiteral(", "));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect row;
        for (const QModelIndex& cell : cells())
            row |= tracker_->view()->visualRect(cell);
        return globalRect(tracker_->view()->viewport(), row);
    }

    QAccessible::Role role() const override
    {
        const QVariant role = isValid() ? index_.data(AccessibleRoleRole) : QVariant();
        return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        QAbstractItemView* view = tracker_->view();
        const Qt::ItemFlags flags = index_.flags();
        const bool enabled = flags & Qt::ItemIsEnabled;
        // A heading is text: one the keyboard passes by is not a disabled control.
        state.disabled = !enabled && role() != QAccessible::Heading;
        state.invisible = !view->isVisible();
        QRect shown;
        for (const QModelIndex& cell : cells())
            shown |= view->visualRect(cell);
        state.offscreen = !view->viewport()->rect().intersects(shown);
        state.selectable = bool(flags & Qt::ItemIsSelectable);
        state.selected = view->selectionModel() && view->selectionModel()->isSelected(index_);
        state.focusable = enabled && view->focusPolicy() != Qt::NoFocus;
        state.focused = view->hasFocus() && tracker_->rowKey(view->currentIndex()) == index_;
        if (const QVariant check = index_.data(Qt::CheckStateRole); check.isValid()) {
            state.checkable = true;
            state.checked = check.toInt() == Qt::Checked;
        } else if (const QVariant checked = index_.data(AccessibleCheckedRole); checked.isValid()) {
            state.checkable = true;
            state.checked = checked.toBool();
        }
        if (auto* tree = qobject_cast<QTreeView*>(view); tree && tree->itemsExpandable() &&
                                                        index_.model()->hasChildren(index_)) {
            state.expandable = true;
            state.expanded = tree->isExpanded(index_);
            state.collapsed = !state.expanded;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        if (!isValid() || !(index_.flags() & Qt::ItemIsEnabled))
            return {};
        QStringList names{pressAction(), setFocusAction()};
        if (index_.flags() & Qt::ItemIsUserCheckable)
            names << toggleAction();
        return names;
    }
    void doAction(const QString& action) override
    {
        if (!actionNames().contains(action) || !tracker_->view()->isVisible())
            return;
        if (action == toggleAction()) {
            // What a click on the row's check box does.
            const bool checked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            const_cast<QAbstractItemModel*>(index_.model())->setData(index_, checked ? Qt::Unchecked : Qt::Checked,
                                                                      Qt::CheckStateRole);
            return;
        }
        act(action == pressAction());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // What a click on the row does: it becomes current (and selected, where
    // its view selects such rows) and the view reports the click.
    void act(bool press)
    {
        QAbstractItemView* view = tracker_->view();
        const QModelIndex index = index_;
        view->setCurrentIndex(index);
        if (press)
            emit view->clicked(index);
        else
            view->setFocus(Qt::OtherFocusReason);
    }

    QModelIndexList cells() const
    {
        QModelIndexList all;
        const QAbstractItemModel* model = index_.model();
        const auto* list = qobject_cast<const QListView*>(tracker_->view());
        if (list)
            return {index_};
        for (int column = 0; column < model->columnCount(index_.parent()); ++column)
            all << model->index(index_.row(), column, index_.parent());
        return all;
    }

    QList<QAccessibleInterface*> children() const
    {
        QList<QAccessibleInterface*> found;
        if (!isValid())
            return found;
        const QList<QModelIndex> all = cells();
        for (qsizetype column = 1; column < all.size(); ++column)
            if (QWidget* widget = tracker_->view()->indexWidget(all[column]))
                if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget))
                    found << node;
        if (tracker_->button().name && !tracker_->button().name(index_).isEmpty())
            if (QAccessibleInterface* button = tracker_->buttonNode(index_))
                found << button;
        return found;
    }

    QPointer<RowsTracker> tracker_;
    QPersistentModelIndex index_;
};

QAccessibleInterface* RowsTracker::node(int position)
{
    const QModelIndex index = rowAt(position);
    if (!index.isValid())
        return nullptr;
    if (QWidget* widget = view_->indexWidget(index.siblingAtColumn(0)))
        return QAccessible::queryAccessibleInterface(widget);
    if (QAccessibleInterface* made = nodes_.find(index))
        return made;
    auto* row = new RowAccessible(this, index);
    nodes_.add(index, row);
    return row;
}

QAccessibleInterface* RowsTracker::buttonNode(const QModelIndex& row)
{
    if (QAccessibleInterface* made = buttons_.find(row))
        return made;
    auto* button = new ButtonAccessible(this, row);
    buttons_.add(row, button);
    return button;
}

// The list itself: its children are its rows on show.
class ViewAccessible : public QAccessibleWidget {
public:
    explicit ViewAccessible(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}

    int childCount() const override { return tracker() ? tracker()->count() : 0; }
    // Qt looks the cell its news names up here before the news reaches the
    // layer (which tells it again of the right row): a number past the rows is
    // Qt's own, and finds its cell's row.
    QAccessibleInterface* child(int index) const override
    {
        RowsTracker* rows = tracker();
        if (!rows || index < 0)
            return nullptr;
        return rows->node(index < rows->count() ? index : rows->positionOfCell(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        RowsTracker* rows = tracker();
        if (!rows || !child)
            return -1;
        if (const auto* row = dynamic_cast<const RowAccessible*>(child))
            return rows->position(row->index());
        for (int i = 0; i < rows->count(); ++i)
            if (QWidget* widget = view()->indexWidget(rows->rowAt(i)); widget && widget == child->object())
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        RowsTracker* rows = tracker();
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return rows && index.isValid() ? rows->nodeOf(rows->rowKey(index)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != view() && !view()->isAncestorOf(focus)))
            return nullptr;
        if (focus != view() && focus != view()->viewport())
            return QAccessible::queryAccessibleInterface(focus);
        RowsTracker* rows = tracker();
        return rows ? rows->nodeOf(rows->rowKey(view()->currentIndex())) : nullptr;
    }

private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }
    RowsTracker* tracker() const { return trackers().value(view()); }
};

// Lines of text given to a painted widget, and their nodes.
class LinesHolder : public QObject {
public:
    explicit LinesHolder(QWidget* widget) : QObject(widget), widget_(widget) { holders().insert(widget_, this); }
    ~LinesHolder() override
    {
        holders().remove(widget_);
        forget();
    }

    QWidget* widget() const { return widget_; }
    const QStringList& lines() const { return lines_; }
    void setLines(const QStringList& lines)
    {
        if (lines == lines_)
            return;
        forget();
        lines_ = lines;
    }
    QAccessibleInterface* node(int line);
    int lineOf(const QAccessibleInterface* node) const
    {
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (QAccessible::accessibleInterface(nodes_[i]) == node)
                return int(i);
        return -1;
    }

private:
    void forget()
    {
        for (QAccessible::Id id : nodes_)
            if (id)
                forgetNode(id);
        nodes_.clear();
    }

    QWidget* widget_;
    QStringList lines_;
    std::vector<QAccessible::Id> nodes_;
};

class LineAccessible : public QAccessibleInterface {
public:
    LineAccessible(LinesHolder* holder, int line) : holder_(holder), line_(line) {}

    bool isValid() const override { return holder_ && line_ < holder_->lines().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return holder_ ? windowOf(holder_->widget()) : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return holder_ ? QAccessible::queryAccessibleInterface(holder_->widget()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? holder_->lines()[line_] : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return holder_ ? globalRect(holder_->widget(), holder_->widget()->rect()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !holder_ || !holder_->widget()->isVisible();
        return state;
    }

private:
    QPointer<LinesHolder> holder_;
    int line_;
};

QAccessibleInterface* LinesHolder::node(int line)
{
    if (line < 0 || line >= lines_.size())
        return nullptr;
    nodes_.resize(std::size_t(lines_.size()), 0);
    QAccessible::Id& id = nodes_[std::size_t(line)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new LineAccessible(this, line));
    return QAccessible::accessibleInterface(id);
}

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
    LinesHolder* holder() const { return holders().value(widget()); }
};

// A widget read as one element: its children stay out of reach.
class WholeAccessible : public QAccessibleWidget {
public:
    WholeAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

// A tool button that opens its menu at once. Qt offers such a button the one
// action ShowMenu and opens nothing with it; here Press and ShowMenu open the
// menu as a click does.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override
    {
        if (!widget()->isEnabled())
            return {};
        return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action != pressAction() && action != showMenuAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // The menu stays open in a loop of its own until it closes: the screen
        // reader's call returns first.
        if (widget()->isEnabled())
            QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

QSet<const QWidget*>& menuButtons()
{
    static QSet<const QWidget*> all;
    return all;
}

QAccessibleInterface* makeAccessible(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && trackers().contains(view))
        return new ViewAccessible(view);
    if (holders().contains(widget))
        return new LinesAccessible(widget);
    if (const auto whole = wholes().constFind(widget); whole != wholes().constEnd())
        return new WholeAccessible(widget, *whole);
    if (menuButtons().contains(widget))
        return new MenuButtonAccessible(static_cast<QToolButton*>(widget));
    return calendarGridAccessible(widget);
}

QAccessible::UpdateHandler previousHandler = nullptr;

void retellEvent(QAccessibleEvent* event);

void forward(QAccessibleEvent* event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // Qt has already handed a change of a table's model to that table's own
    // node; the desktop's bridge takes no news from it, and giving it a second
    // time would count the change twice.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    // The news goes on its usual way, to the desktop's accessibility bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&retellEvent);
}

void RowsTracker::retell(QAccessibleEvent* event)
{
    // Focus and a new selection are told of the row concerned; other news of a
    // single cell has no node here to be told of.
    QModelIndex about;
    switch (event->type()) {
    case QAccessible::Focus:
        about = view_->currentIndex();
        break;
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
        if (view_->selectionModel())
            about = view_->selectionModel()->selectedIndexes().value(0);
        break;
    default:
        return;
    }
    if (QAccessibleInterface* node = nodeOf(rowKey(about))) {
        QAccessibleEvent told(node, event->type());
        forward(&told);
    }
}

void retellEvent(QAccessibleEvent* event)
{
    if (event->child() >= 0)
        if (auto* view = qobject_cast<QAbstractItemView*>(event->object()))
            if (RowsTracker* tracker = trackers().value(view)) {
                tracker->retell(event);
                return;
            }
    forward(event);
}

// Qt keeps the first node it makes for a widget, and makes one as soon as
// anything about the widget changes (its name, say); a node made before the
// widget was given its reading here is dropped so that the next one is ours.
template <class Ours> void takeOver(QWidget* widget)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    if (node && !dynamic_cast<Ours*>(node))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));
}

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeAccessible);
        previousHandler = QAccessible::installUpdateHandler(&retellEvent);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void readRowByRow(QAbstractItemView* view, PaintedRowButton button)
{
    install();
    if (!trackers().contains(view))
        new RowsTracker(view, std::move(button));
    takeOver<ViewAccessible>(view);
}

void setAccessibleLines(QWidget* widget, const QStringList& lines)
{
    install();
    LinesHolder* holder = holders().value(widget);
    if (!holder) {
        holder = new LinesHolder(widget);
        takeOver<LinesAccessible>(widget);
    }
    holder->setLines(lines);
}

void readAsOne(QWidget* widget, int role)
{
    install();
    wholes().insert(widget, QAccessible::Role(role));
    QObject::connect(widget, &QObject::destroyed, [widget] { wholes().remove(widget); });
    takeOver<WholeAccessible>(widget);
}

void readAsMenuButton(QToolButton* button)
{
    install();
    menuButtons().insert(button);
    QObject::connect(button, &QObject::destroyed, [button] { menuButtons().remove(button); });
    takeOver<MenuButtonAccessible>(button);
}

} // namespace zentavo
