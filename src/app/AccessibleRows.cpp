#include "AccessibleRows.h"
#include "AccessibleNodes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QListView>
#include <QTreeView>

#include <utility>

namespace zentavo::accessible {

namespace {

QHash<const QAbstractItemView*, RowsTracker*>& trackers()
{
    static QHash<const QAbstractItemView*, RowsTracker*> all;
    return all;
}

// One row on show that holds no widget of its own.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(RowsTracker* tracker, const QModelIndex& index)
        : tracker_(tracker), index_(index), checked_(state().checked), expanded_(state().expanded),
          description_(text(QAccessible::Description))
    {
    }

    const QPersistentModelIndex& index() const { return index_; }

    // Whether the row's checked state changed since it was last asked.
    bool checkChanged()
    {
        const bool checked = state().checked;
        return std::exchange(checked_, checked) != checked;
    }
    // Whether the row's branch opened or closed since it was last asked.
    bool expandChanged()
    {
        const bool expanded = state().expanded;
        return std::exchange(expanded_, expanded) != expanded;
    }
    // Whether the row's description changed since it was last asked.
    bool descriptionChanged()
    {
        const QString description = text(QAccessible::Description);
        return std::exchange(description_, description) != description;
    }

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
    bool checked_;
    bool expanded_;
    QString description_;
};

// A button the delegate paints on a row (PaintedRowButton): a child of the
// row's node, whose actions Press and ShowMenu do what a click does.
class PaintedButtonAccessible : public LeafAccessible, public QAccessibleActionInterface {
public:
    PaintedButtonAccessible(RowsTracker* tracker, const QModelIndex& row) : tracker_(tracker), row_(row) {}

    bool isValid() const override { return tracker_ && row_.isValid(); }
    // The row's node, not the view's: the button is one of the row's children.
    QAccessibleInterface* parent() const override { return tracker_ ? tracker_->nodeOf(row_) : nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() && tracker_->button().name ? tracker_->button().name(row_)
                                                                              : QString();
    }
    QAccessible::Role role() const override { return QAccessible::ButtonMenu; }
    QAccessible::State state() const override
    {
        QAccessible::State state = shownState();
        state.hasPopup = true;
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

protected:
    QWidget* host() const override { return tracker_ ? tracker_->view() : nullptr; }
    QWidget* canvas() const override { return tracker_->view()->viewport(); }
    QRect area() const override { return tracker_->button().rect ? tracker_->button().rect(row_) : QRect(); }

private:
    QPointer<RowsTracker> tracker_;
    QPersistentModelIndex row_;
};

} // namespace

QAccessibleInterface* NodeTable::find(const QModelIndex& row)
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

void NodeTable::add(const QModelIndex& row, QAccessibleInterface* node)
{
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(node);
    nodes_.emplace_back(row, id);
    byRow_.insert(row, id);
}

void NodeTable::rowsMoved()
{
    moved_ = true;
    std::erase_if(nodes_, [](const auto& entry) {
        if (entry.first.isValid())
            return false;
        forgetNode(entry.second);
        return true;
    });
}

void NodeTable::clear()
{
    for (const auto& entry : nodes_)
        forgetNode(entry.second);
    nodes_.clear();
    byRow_.clear();
    moved_ = false;
}

RowsTracker::RowsTracker(QAbstractItemView* view, PaintedRowButton button)
    : QObject(view), view_(view), button_(std::move(button))
{
    trackers().insert(view_, this);
    view_->installEventFilter(this);
    if (auto* tree = qobject_cast<QTreeView*>(view_)) {
        connect(tree, &QTreeView::expanded, this, [this](const QModelIndex& row) {
            stale(false);
            tellExpanded(row);
        });
        connect(tree, &QTreeView::collapsed, this, [this](const QModelIndex& row) {
            stale(false);
            tellExpanded(row);
        });
    }
}

RowsTracker::~RowsTracker()
{
    trackers().remove(view_);
    forgetAll();
}

RowsTracker* RowsTracker::of(const QAbstractItemView* view) { return trackers().value(view); }

bool RowsTracker::eventFilter(QObject* watched, QEvent* event)
{
    // A list without a current row makes one current as it takes the keyboard
    // and tells it as news of the focus; the news that the list has the
    // keyboard follows, once the focus has changed, and tells that row again.
    // (A list given the keyboard back as a pop-up closes hears neither.)
    if (watched != view_ || event->type() != QEvent::FocusIn)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason)
        return false;
    takingKeyboard_ = true;
    connect(
        qApp, &QApplication::focusChanged, this,
        [this, reason] {
            takingKeyboard_ = false;
            // Entered by Tab, the current row shows as it does after an arrow
            // key: selected (a row's own widget shows the keyboard itself).
            const QModelIndex current = view_->currentIndex();
            QItemSelectionModel* selection = view_->selectionModel();
            const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
            if (byTab && selection && view_->selectionMode() == QAbstractItemView::SingleSelection &&
                (current.flags() & Qt::ItemIsSelectable) && !view_->indexWidget(rowKey(current)))
                selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        },
        Qt::SingleShotConnection);
    return false;
}

int RowsTracker::position(const QModelIndex& index)
{
    const std::vector<QPersistentModelIndex>& shown = rows();
    const auto found = positions_.constFind(rowKey(index));
    return found != positions_.constEnd() && std::size_t(*found) < shown.size() ? *found : -1;
}

QModelIndex RowsTracker::rowAt(int position)
{
    const std::vector<QPersistentModelIndex>& shown = rows();
    return position >= 0 && std::size_t(position) < shown.size() ? QModelIndex(shown[std::size_t(position)])
                                                                  : QModelIndex();
}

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
    auto* button = new PaintedButtonAccessible(this, row);
    buttons_.add(row, button);
    return button;
}

QModelIndex RowsTracker::rowKey(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const auto* list = qobject_cast<const QListView*>(view_);
    return index.siblingAtColumn(list ? list->modelColumn() : 0);
}

int RowsTracker::positionOfCell(int cell) const
{
    if (!qobject_cast<const QTreeView*>(view_))
        return cell;
    const int columns = model_ ? model_->columnCount() : 0;
    return columns > 0 ? cell / columns - 1 : -1;
}

QAccessibleInterface* RowsTracker::nodeToldOf(const QAccessibleEvent& event)
{
    // Focus and a new selection are told of the row concerned; other news of a
    // single cell has no node here to be told of.
    QModelIndex about;
    switch (event.type()) {
    case QAccessible::Focus:
        about = view_->currentIndex();
        break;
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
        if (view_->selectionModel())
            about = view_->selectionModel()->selectedIndexes().value(0);
        break;
    default:
        return nullptr;
    }
    return nodeOf(rowKey(about));
}

const std::vector<QPersistentModelIndex>& RowsTracker::rows()
{
    if (view_->model() != model_)
        hook();
    if (!fresh_)
        rebuild();
    return rows_;
}

void RowsTracker::hook()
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
                      << connect(model_, &QAbstractItemModel::layoutChanged, this, changed)
                      << connect(model_, &QAbstractItemModel::dataChanged, this, &RowsTracker::tellChecks)
                      << connect(model_, &QAbstractItemModel::dataChanged, this, &RowsTracker::tellDescriptions);
}

void RowsTracker::tellDescriptions(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles)
{
    if (!roles.isEmpty() && !roles.contains(Qt::AccessibleDescriptionRole))
        return;
    // Only a row whose node was made can have been read.
    for (int row = first.row(); row <= last.row(); ++row)
        if (auto* node = dynamic_cast<RowAccessible*>(nodes_.find(rowKey(first.siblingAtRow(row))));
            node && node->descriptionChanged()) {
            QAccessibleEvent news(node, QAccessible::DescriptionChanged);
            tell(&news);
        }
}

void RowsTracker::tellChecks(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles)
{
    if (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole) && !roles.contains(AccessibleCheckedRole))
        return;
    // Only a row whose node was made can have been read.
    for (int row = first.row(); row <= last.row(); ++row)
        if (auto* node = dynamic_cast<RowAccessible*>(nodes_.find(rowKey(first.siblingAtRow(row))));
            node && node->checkChanged()) {
            QAccessible::State checked;
            checked.checked = true;
            QAccessibleStateChangeEvent news(node, checked);
            tell(&news);
        }
}

void RowsTracker::tellExpanded(const QModelIndex& row)
{
    // Only a row whose node was made can have been read: a branch opened as
    // its list is made again (expandAll) is no news.
    if (auto* node = dynamic_cast<RowAccessible*>(nodes_.find(rowKey(row))); node && node->expandChanged()) {
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent news(node, changed);
        tell(&news);
    }
}

void RowsTracker::stale(bool reset)
{
    fresh_ = false;
    if (reset) {
        forgetAll();
        return;
    }
    nodes_.rowsMoved();
    buttons_.rowsMoved();
}

void RowsTracker::forgetAll()
{
    nodes_.clear();
    buttons_.clear();
    rows_.clear();
    positions_.clear();
    fresh_ = false;
}

void RowsTracker::rebuild()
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

int ViewAccessible::childCount() const { return tracker() ? tracker()->count() : 0; }

// A number below the count of rows on show is a row's position. Qt also looks
// up here, by a cell number of its own, the cell its news of focus or selection
// names, and warns when it finds nothing; it does so before the news reaches
// the layer, which tells it again of the row the view's current index or
// selection names (RowsTracker::nodeToldOf). A number at or past the count can
// only be Qt's: positionOfCell() maps it to the position of its cell's row (a
// list's cell number is its row's position already, so there a number past
// the rows finds nothing). Qt's number for a cell on one of a tree's first rows
// is below the count and is read as a position: it finds a row further down,
// which serves Qt's look-up, and the news is still told of the right row.
QAccessibleInterface* ViewAccessible::child(int index) const
{
    RowsTracker* rows = tracker();
    if (!rows || index < 0)
        return nullptr;
    return rows->node(index < rows->count() ? index : rows->positionOfCell(index));
}

int ViewAccessible::indexOfChild(const QAccessibleInterface* child) const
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

QAccessibleInterface* ViewAccessible::childAt(int x, int y) const
{
    RowsTracker* rows = tracker();
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return rows && index.isValid() ? rows->nodeOf(rows->rowKey(index)) : nullptr;
}

QAccessibleInterface* ViewAccessible::focusChild() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != view() && !view()->isAncestorOf(focus)))
        return nullptr;
    if (focus != view() && focus != view()->viewport())
        return QAccessible::queryAccessibleInterface(focus);
    RowsTracker* rows = tracker();
    return rows ? rows->nodeOf(rows->rowKey(view()->currentIndex())) : nullptr;
}

} // namespace zentavo::accessible
