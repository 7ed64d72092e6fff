/*
 * Turns a CategoriesEditor snapshot into a two-level list, and paints and hit-tests its rows. Each
 * group becomes a top-level row holding its categories and, for a normal group, an "Add category"
 * row; one "Add group" row ends the list. update resets the whole model, so indexes held across it
 * go stale, and callers find rows again with find or identifierIndex. The delegate reads only the
 * model's roles (kind, menu, hidden) to paint, to size rows, and to turn a left-button release on
 * the menu button into menuRequested. paint and editorEvent both place the button with contentRect
 * and menuRect, so the button that is drawn and the area that is clicked always match.
 */
#include "CategoriesEditorModel.h"

#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/TextStyles.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace zentavo {

namespace {
// Gap kept at a row's left and right edges, and between the menu button and the right edge.
constexpr int editorPadding = 8;
// Side of the square menu button, in pixels.
constexpr int menuSize = 18;
// Extra height above every group header except the first, added in sizeHint and skipped over in
// contentRect.
constexpr int editorSectionSpacing = 12;
} // namespace

CategoriesEditorModel::CategoriesEditorModel(QObject* parent) : GroupedListModel(parent) {}

void CategoriesEditorModel::update(const CategoriesEditor& editor)
{
    beginResetModel();
    rows_.clear();
    for (const EditorGroupSection& section : editor.sections()) {
        // A hidden group is marked nowhere here: only its menu says "Show group".
        Row group{Kind::group, section.id, qtext(section.name), {}, section.normal, false, {}};
        for (const EditorCategoryRow& category : section.rows)
            group.children.push_back(Row{Kind::category, category.id, qtext(category.name), {},
                                         category.hasMenu, category.hidden, {}});
        // Only a normal group gets an "Add category" row. It carries the group's id, so activating
        // it knows which group to add to, and addIdentifier, so identifierIndex can find it again.
        if (section.normal)
            group.children.push_back(Row{Kind::addCategory, section.id, QStringLiteral("Add category"),
                                         qtext(section.addIdentifier), false, false, {}});
        rows_.push_back(std::move(group));
    }
    // The "Add group" row has no id, so find(Kind::addGroup, std::nullopt) is how it is found.
    rows_.push_back(Row{Kind::addGroup, std::nullopt, QStringLiteral("Add group"), {}, false, false, {}});
    endResetModel();
}

CategoriesEditorModel::Kind CategoriesEditorModel::kind(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    // An index with no row behind it, such as the root, reads as addGroup, the same kind as the
    // last row.
    return row ? row->kind : Kind::addGroup;
}

std::optional<Uuid> CategoriesEditorModel::id(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    return row ? row->id : std::nullopt;
}

QModelIndex CategoriesEditorModel::find(Kind kind, std::optional<Uuid> id) const
{
    // Kind and id must both match, because an "Add category" row shares its group's id:
    // find(Kind::group, g) and find(Kind::addCategory, g) reach different rows.
    return findRow([&](const Row& row) { return row.kind == kind && row.id == id; });
}

QModelIndex CategoriesEditorModel::identifierIndex(const QString& identifier) const
{
    // Without the empty check, an empty identifier would match every row that has none, which is
    // every row except the "Add category" ones.
    return findRow([&](const Row& row) { return !identifier.isEmpty() && row.identifier == identifier; });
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
        // Each group has its "Add category": it says which group it adds to.
        if (const Row* group = rowAt(index.parent()); group && row->kind == Kind::addCategory)
            return row->text + QStringLiteral(" to ") + group->text;
        return row->hidden ? row->text + QStringLiteral(", hidden") : row->text;
    case Qt::DecorationRole:
        if (row->kind == Kind::addCategory)
            return tintedSymbol("plus.circle", Brand::accent());
        if (row->kind == Kind::addGroup)
            return tintedSymbol("folder.badge.plus", Brand::accent());
        return {};
    case Qt::FontRole:
        return row->kind == Kind::group ? QVariant(boldFont(TextStyle::subheadline)) : QVariant();
    case Qt::ForegroundRole:
        if (row->kind == Kind::addCategory || row->kind == Kind::addGroup)
            return Brand::accent();
        // A hidden category is drawn in the accent colour at 60% opacity.
        if (row->kind == Kind::category && row->hidden) {
            QColor dimmed = Brand::accent();
            dimmed.setAlphaF(0.6f);
            return dimmed;
        }
        return {};
    case AccessibleRoleRole:
        // Group rows are announced as headings, so screen-reader users can jump from group to
        // group.
        return row->kind == Kind::group ? QVariant(int(QAccessible::Heading)) : QVariant();
    case KindRole:
        return int(row->kind);
    case IdRole:
        // Only the "Add group" row has no id, so its IdRole is an invalid QVariant.
        return row->id ? QVariant(qtext(row->id->text())) : QVariant();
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
    // Only groups can hold rows. Every other kind says it never has children, so the view draws no
    // expander for it.
    if (row->kind != Kind::group)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QRect CategoriesEditorDelegate::contentRect(const QRect& row, const QModelIndex& index)
{
    const auto kind = CategoriesEditorModel::Kind(index.data(CategoriesEditorModel::KindRole).toInt());
    // index.row() counts within the parent, so row 0 here is the first group. It and all non-group
    // rows use the whole rect; later groups start below the spacing that sizeHint added.
    if (kind != CategoriesEditorModel::Kind::group || index.row() == 0)
        return row;
    return row.adjusted(0, editorSectionSpacing, 0, 0);
}

QRect CategoriesEditorDelegate::menuRect(const QRect& row)
{
    // For a row with right edge 399, top 100 and height 40: x = 399 - 8 - 18 + 1 = 374, so the
    // button covers 374–391 and leaves 8 px before 399. y = 100 + (40 - 18) / 2 = 111.
    return QRect(row.right() - editorPadding - menuSize + 1, row.top() + (row.height() - menuSize) / 2, menuSize, menuSize);
}

void CategoriesEditorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const auto kind = CategoriesEditorModel::Kind(index.data(CategoriesEditorModel::KindRole).toInt());
    const bool hasMenu = index.data(CategoriesEditorModel::HasMenuRole).toBool();
    const bool hidden = index.data(CategoriesEditorModel::HiddenRole).toBool();
    // The add rows use standard painting, which draws the model's plus icons, accent colour and
    // text.
    if (kind == CategoriesEditorModel::Kind::addCategory || kind == CategoriesEditorModel::Kind::addGroup) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QString name;
    // paintBackground fills name and returns the option whose font the text is drawn in.
    const QStyleOptionViewItem opt = paintBackground(painter, option, index, name);

    painter->save();
    const QRect row = contentRect(option.rect, index);
    // The text area leaves room for the padding and, when there is a menu, the button plus an 8 px
    // gap. A 300 px row with a menu gives 300 - 8 - 34 = 258 px.
    const QRect area = row.adjusted(editorPadding, 0, -(editorPadding + (hasMenu ? menuSize + 8 : 0)), 0);
    const QFontMetrics metrics(opt.font);
    const bool selected = option.state & QStyle::State_Selected;
    QColor color = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The model's foreground (accent, or dimmed accent when hidden) applies only to unselected
    // rows, so selected text keeps the highlight colour.
    if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.isValid() && !selected)
        color = foreground.value<QColor>();
    const QString word = QStringLiteral("hidden");
    const QFont wordFont = styledFont(TextStyle::caption);
    // Room is kept for the "hidden" word plus an 8 px gap. If the word is 40 px wide, the name is
    // elided to 48 px less than the area.
    const int wordWidth = hidden ? QFontMetrics(wordFont).horizontalAdvance(word) + 8 : 0;
    const QString shown = metrics.elidedText(name, Qt::ElideRight, std::max(0, area.width() - wordWidth));
    painter->setFont(opt.font);
    painter->setPen(color);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (hidden) {
        painter->setFont(wordFont);
        painter->setPen(selected ? color : Brand::warning());
        // The word starts 8 px after the name as it was actually drawn, after eliding, not after
        // the full name.
        painter->drawText(area.adjusted(metrics.horizontalAdvance(shown) + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          word);
    }
    if (hasMenu)
        tintedSymbol("ellipsis.circle", selected ? color : Brand::accent(), menuSize).paint(painter, menuRect(row));
    painter->restore();
}

QSize CategoriesEditorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto kind = CategoriesEditorModel::Kind(index.data(CategoriesEditorModel::KindRole).toInt());
    // A group's header row leaves room above it, apart from the section before.
    const int extra = kind == CategoriesEditorModel::Kind::group && index.row() > 0 ? editorSectionSpacing : 0;
    // Rows are at least menuSize + 10 = 28 px tall, so the menu button always fits.
    return {size.width(), std::max(size.height(), menuSize + 10) + extra};
}

bool CategoriesEditorDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Only a release on a row that has a menu is handled here; everything else gets the default
    // handling.
    if (event->type() == QEvent::MouseButtonRelease && index.data(CategoriesEditorModel::HasMenuRole).toBool()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            menuRect(contentRect(option.rect, index)).contains(mouse->position().toPoint())) {
            emit menuRequested(index);
            // The click is reported as handled once the menu has been requested.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace zentavo
