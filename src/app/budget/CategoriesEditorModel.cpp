#include "CategoriesEditorModel.h"

#include "BudgetStyle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace zentavo {

namespace {
constexpr int padding = 8;
constexpr int menuSize = 18;
constexpr int sectionSpacing = 12;
} // namespace

CategoriesEditorModel::CategoriesEditorModel(QObject* parent) : QAbstractItemModel(parent) {}

void CategoriesEditorModel::update(const CategoriesEditor& editor)
{
    beginResetModel();
    rows_.clear();
    for (const EditorGroupSection& section : editor.sections()) {
        Row group{Kind::group, section.id, QString::fromStdString(section.name), {}, section.normal, section.hidden, {}};
        for (const EditorCategoryRow& category : section.rows)
            group.children.push_back(Row{Kind::category, category.id, QString::fromStdString(category.name), {},
                                         category.hasMenu, category.hidden, {}});
        if (section.normal)
            group.children.push_back(Row{Kind::addCategory, section.id, QStringLiteral("Add category"),
                                         QString::fromStdString(section.addIdentifier), false, false, {}});
        rows_.push_back(std::move(group));
    }
    rows_.push_back(Row{Kind::addGroup, std::nullopt, QStringLiteral("Add group"), {}, false, false, {}});
    endResetModel();
}

const CategoriesEditorModel::Row* CategoriesEditorModel::rowAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    if (index.internalId() == 0)
        return std::size_t(index.row()) < rows_.size() ? &rows_[std::size_t(index.row())] : nullptr;
    const std::size_t parent = index.internalId() - 1;
    if (parent >= rows_.size() || std::size_t(index.row()) >= rows_[parent].children.size())
        return nullptr;
    return &rows_[parent].children[std::size_t(index.row())];
}

CategoriesEditorModel::Kind CategoriesEditorModel::kind(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    return row ? row->kind : Kind::addGroup;
}

std::optional<Uuid> CategoriesEditorModel::id(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    return row ? row->id : std::nullopt;
}

QModelIndex CategoriesEditorModel::find(Kind kind, std::optional<Uuid> id) const
{
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].kind == kind && rows_[r].id == id)
            return index(int(r), 0);
        for (std::size_t c = 0; c < rows_[r].children.size(); ++c)
            if (rows_[r].children[c].kind == kind && rows_[r].children[c].id == id)
                return index(int(c), 0, index(int(r), 0));
    }
    return {};
}

QModelIndex CategoriesEditorModel::identifierIndex(const QString& identifier) const
{
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (std::size_t c = 0; c < rows_[r].children.size(); ++c)
            if (rows_[r].children[c].identifier == identifier)
                return index(int(c), 0, index(int(r), 0));
    return {};
}

QModelIndex CategoriesEditorModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return std::size_t(row) < rows_.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || std::size_t(parent.row()) >= rows_.size() ||
        std::size_t(row) >= rows_[std::size_t(parent.row())].children.size())
        return {};
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex CategoriesEditorModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int CategoriesEditorModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(rows_.size());
    if (parent.column() != 0 || parent.internalId() != 0 || std::size_t(parent.row()) >= rows_.size())
        return 0;
    return int(rows_[std::size_t(parent.row())].children.size());
}

int CategoriesEditorModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CategoriesEditorModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row->text;
    case Qt::AccessibleTextRole:
        return row->hidden ? row->text + QStringLiteral(", hidden") : row->text;
    case Qt::DecorationRole:
        if (row->kind == Kind::addCategory)
            return tintedSymbol("plus.circle", Brand::accent());
        if (row->kind == Kind::addGroup)
            return tintedSymbol("folder.badge.plus", Brand::accent());
        return {};
    case Qt::FontRole:
        return row->kind == Kind::group ? QVariant(BudgetStyle::subheadline(true)) : QVariant();
    case Qt::ForegroundRole:
        if (row->kind == Kind::addCategory || row->kind == Kind::addGroup)
            return Brand::accent();
        if (row->kind == Kind::category && row->hidden) {
            QColor dimmed = Brand::accent();
            dimmed.setAlphaF(0.6f);
            return dimmed;
        }
        return {};
    case KindRole:
        return int(row->kind);
    case IdRole:
        return row->id ? QVariant(QString::fromStdString(row->id->text())) : QVariant();
    case HasMenuRole:
        return row->hasMenu;
    case HiddenRole:
        return row->hidden;
    case IdentifierRole:
        return row->identifier.isEmpty() ? QVariant() : QVariant(row->identifier);
    default:
        return {};
    }
}

Qt::ItemFlags CategoriesEditorModel::flags(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (row->kind != Kind::group)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QRect CategoriesEditorDelegate::contentRect(const QRect& row, const QModelIndex& index)
{
    const auto kind = CategoriesEditorModel::Kind(index.data(CategoriesEditorModel::KindRole).toInt());
    if (kind != CategoriesEditorModel::Kind::group || index.row() == 0)
        return row;
    return row.adjusted(0, sectionSpacing, 0, 0);
}

QRect CategoriesEditorDelegate::menuRect(const QRect& row)
{
    return QRect(row.right() - padding - menuSize + 1, row.top() + (row.height() - menuSize) / 2, menuSize, menuSize);
}

void CategoriesEditorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const auto kind = CategoriesEditorModel::Kind(index.data(CategoriesEditorModel::KindRole).toInt());
    const bool hasMenu = index.data(CategoriesEditorModel::HasMenuRole).toBool();
    const bool hidden = index.data(CategoriesEditorModel::HiddenRole).toBool();
    if (kind == CategoriesEditorModel::Kind::addCategory || kind == CategoriesEditorModel::Kind::addGroup) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString name = opt.text;
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    const QRect row = contentRect(option.rect, index);
    const QRect area = row.adjusted(padding, 0, -(padding + (hasMenu ? menuSize + 8 : 0)), 0);
    const QFontMetrics metrics(opt.font);
    const bool selected = option.state & QStyle::State_Selected;
    QColor color = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.isValid() && !selected)
        color = foreground.value<QColor>();
    const QString word = QStringLiteral("hidden");
    const QFont wordFont = BudgetStyle::caption();
    const int wordWidth = hidden ? QFontMetrics(wordFont).horizontalAdvance(word) + 8 : 0;
    const QString shown = metrics.elidedText(name, Qt::ElideRight, std::max(0, area.width() - wordWidth));
    painter->setFont(opt.font);
    painter->setPen(color);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (hidden) {
        painter->setFont(wordFont);
        painter->setPen(Brand::warning());
        painter->drawText(area.adjusted(metrics.horizontalAdvance(shown) + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          word);
    }
    if (hasMenu)
        tintedSymbol("ellipsis.circle", Brand::accent(), menuSize).paint(painter, menuRect(row));
    painter->restore();
}

QSize CategoriesEditorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto kind = CategoriesEditorModel::Kind(index.data(CategoriesEditorModel::KindRole).toInt());
    // A group's header row leaves room above it, apart from the section before.
    const int extra = kind == CategoriesEditorModel::Kind::group && index.row() > 0 ? sectionSpacing : 0;
    return {size.width(), std::max(size.height(), menuSize + 10) + extra};
}

bool CategoriesEditorDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && index.data(CategoriesEditorModel::HasMenuRole).toBool()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            menuRect(contentRect(option.rect, index)).contains(mouse->position().toPoint())) {
            emit menuRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace zentavo
