/*
 * Turns a BudgetScreen into a two-level item model: fixed top rows, a headings row, then each
 * group as a top-level row holding its category rows as children. update() resets the model only
 * when the sequence of kinds and ids changes; otherwise it signals changed data, so the view keeps
 * its rows and selection. data() serves texts, spoken text and custom roles. The delegate reads
 * those roles to paint a category's name with its progress line and note, and its Available pill,
 * and to size rows from fonts alone.
 */
#include "BudgetListModel.h"

#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Controls.h"
#include "app/TextStyles.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>

namespace zentavo {

namespace {


// Inner padding of a category row.
constexpr int listPadding = 4;
// The progress line's longest length; a narrower name column shortens it.
constexpr int progressWidth = 220;
constexpr int progressHeight = 5;
// Vertical space between the name, the progress line and the note. Both paint() and sizeHint() use
// it, so the painted stack fits the height the delegate asks for.
constexpr int gap = 4;
// Extra height for a group row, whose bottom-aligned header is thereby set apart from the section
// above.
constexpr int budgetSectionSpacing = 14;

} // namespace

BudgetListModel::BudgetListModel(QObject* parent) : GroupedListModel(parent) {}

bool BudgetListModel::update(const BudgetScreen& screen)
{
    std::vector<Row> next;
    // One row per group, plus up to five top rows: switcher, card, warning, empty state and
    // headings.
    next.reserve(screen.sections().size() + 5);
    // Top rows carry no id and no texts; a progress of -1 means no progress line.
    next.push_back(Row{Kind::switcher, {}, {}, {}, {}, -1, {}, 0, false, {}});
    next.push_back(Row{Kind::card, {}, {}, {}, {}, -1, {}, 0, false, {}});
    if (screen.uncategorisedWarning())
        next.push_back(Row{Kind::warning, {}, {}, {}, {}, -1, {}, 0, false, {}});
    if (screen.showsEmptyState())
        next.push_back(Row{Kind::emptyState, {}, {}, {}, {}, -1, {}, 0, false, {}});
    // The headings row holds the column titles in column order.
    next.push_back(Row{Kind::headings,
                       {},
                       {QStringLiteral("Category"), QStringLiteral("Assigned"), QStringLiteral("Activity"),
                        QStringLiteral("Available")},
                       {},
                       {},
                       -1,
                       {},
                       0,
                       false,
                       {}});
    for (const GroupSection& section : screen.sections()) {
        Row group{Kind::group,
                  section.id,
                  {qtext(section.title), qtext(section.assignedText), qtext(section.activityText),
                   qtext(section.availableText)},
                  {},
                  {},
                  -1,
                  {},
                  section.available,
                  false,
                  {}};
        group.children.reserve(section.rows.size());
        // Absent optional fields become -1 or an empty string, the "none" markers that data()
        // tests for.
        for (const CategoryRow& view : section.rows)
            group.children.push_back(Row{Kind::category,
                                         view.id,
                                         {qtext(view.name), qtext(view.assignedText), qtext(view.activityText),
                                          qtext(view.availableText)},
                                         qtext(view.identifier),
                                         qtext(view.cardNote.value_or(std::string())),
                                         view.progress.value_or(-1),
                                         qtext(view.targetLine.value_or(std::string())),
                                         view.row.available,
                                         view.warning,
                                         {}});
        next.push_back(std::move(group));
    }

    // Kinds and ids are compared level by level. A new month with the same groups and categories
    // changes only the contents, while an added category, or a warning that appears, changes the
    // shape and forces a reset.
    if (!sameShape(rows_, next)) {
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
        return true;
    }
    // Without a reset, the indices stay valid because row counts and positions match. Every column
    // of every row is reported changed, since any of its texts may differ.
    rows_ = std::move(next);
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, availableColumn));
    // Children get their own signal, because a dataChanged range cannot span different parents.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (!rows_[r].children.empty()) {
            const QModelIndex parent = index(int(r), 0);
            emit dataChanged(index(0, 0, parent), index(int(rows_[r].children.size()) - 1, availableColumn, parent));
        }
    return false;
}

// Two lists match when they have equal length and each pair has the same kind, the same id and
// children of the same shape; texts and amounts are not compared.
bool BudgetListModel::sameShape(const std::vector<Row>& a, const std::vector<Row>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].id != b[i].id || !sameShape(a[i].children, b[i].children))
            return false;
    return true;
}

int BudgetListModel::fittingWidth(int column, const QFont& base) const
{
    // The texts keep clear of the column's edges by the style's margins and a little air.
    constexpr int air = 12;
    // Each kind is measured in the font data() gives it: bold caption for headings, bold
    // subheadline for groups, and the list font for categories. The fonts must stay in step with
    // the FontRole case.
    const QFontMetrics plain(base), heading(boldFont(TextStyle::caption)), group(boldFont(TextStyle::subheadline));
    const QFont pillFont = AvailablePill::fontFor(base);
    // Starting from the column's standard width means the result never falls below it; for the
    // name column that minimum is 0.
    int widest = columnWidths[column];
    const auto fit = [&](const Row& row) {
        const QString& text = row.texts[column];
        switch (row.kind) {
        case Kind::headings:
            return heading.horizontalAdvance(text) + air;
        case Kind::group:
            return group.horizontalAdvance(text) + air;
        case Kind::category:
            // In the Available column a category shows a pill, so the width is the pill's width
            // plus the padding that paint() takes from each side of the cell.
            return column == availableColumn ? AvailablePill::sizeFor(text, pillFont).width() + 2 * listPadding + air
                                             : plain.horizontalAdvance(text) + air;
        // The top rows have no column texts and need no width.
        default:
            return 0;
        }
    };
    for (const Row& row : rows_) {
        widest = std::max(widest, fit(row));
        for (const Row& child : row.children)
            widest = std::max(widest, fit(child));
    }
    return widest;
}

QModelIndex BudgetListModel::topIndex(Kind kind) const
{
    return findRow([kind](const Row& row) { return row.kind == kind; });
}

QModelIndex BudgetListModel::categoryIndex(Uuid id) const
{
    return findRow([id](const Row& row) { return row.kind == Kind::category && row.id == id; });
}

QModelIndex BudgetListModel::identifierIndex(const QString& identifier) const
{
    return findRow([&](const Row& row) { return row.kind == Kind::category && row.identifier == identifier; });
}

BudgetListModel::Kind BudgetListModel::kind(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    // An index that names no row reads as a headings row, which flags() makes unselectable.
    return row ? row->kind : Kind::headings;
}

std::optional<Uuid> BudgetListModel::category(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    if (!row || row->kind != Kind::category)
        return std::nullopt;
    return row->id;
}

// Rows at both levels have the same four columns, so the parent is ignored.
int BudgetListModel::columnCount(const QModelIndex&) const { return 4; }

QVariant BudgetListModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index);
    if (!row)
        return {};
    // Only headings, groups and categories carry texts; every other kind returns no display text.
    const bool figures = row->kind == Kind::headings || row->kind == Kind::group || row->kind == Kind::category;
    switch (role) {
    case Qt::DisplayRole:
        return figures ? row->texts[index.column()] : QVariant();
    case Qt::AccessibleTextRole:
        // A group or category reads as one line: its name and its three figures,
        // then what the row paints besides: the pill's warning, the target's
        // progress with its status, the card note.
        if ((row->kind == Kind::category || row->kind == Kind::group) && index.column() == nameColumn) {
            // For example, a category with the texts Rent, 900, 0 and 900, no warning, no progress
            // and no note reads "Rent, assigned 900, activity 0, available 900".
            QStringList spoken{QStringLiteral("%1, assigned %2, activity %3, available %4")
                                   .arg(row->texts[0], row->texts[1], row->texts[2], row->texts[3])};
            if (AvailablePill::showsWarning(row->available, row->warning))
                spoken << QStringLiteral("needs attention");
            // The target line is spoken right after the progress, and only when there is progress,
            // that is, 0 or more.
            if (row->progress >= 0)
                spoken << ProgressLine::spokenFor(row->progress) << row->targetLine;
            if (!row->note.isEmpty())
                spoken << row->note;
            return spoken.join(QStringLiteral(", "));
        }
        if (row->kind == Kind::headings && index.column() == nameColumn)
            return QStringList(std::begin(row->texts), std::end(row->texts)).join(QStringLiteral(", "));
        return figures ? row->texts[index.column()] : QVariant();
    case AccessibleRoleRole:
        // Groups and headings are announced as headings; every other row leaves the role to the
        // view's default.
        return row->kind == Kind::group || row->kind == Kind::headings ? QVariant(int(QAccessible::Heading))
                                                                        : QVariant();
    case Qt::TextAlignmentRole:
        // A group's header sits at the bottom of its taller row, apart from the section above.
        return QVariant::fromValue((row->kind == Kind::group ? Qt::AlignBottom : Qt::AlignVCenter) |
                                   (index.column() == nameColumn ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::FontRole:
        if (row->kind == Kind::headings)
            return boldFont(TextStyle::caption);
        if (row->kind == Kind::group)
            return boldFont(TextStyle::subheadline);
        return {};
    case Qt::ForegroundRole:
        if (row->kind == Kind::headings || row->kind == Kind::group)
            return Brand::accent();
        return {};
    case KindRole:
        return int(row->kind);
    case IdRole:
        // Only groups and categories expose an id; the top rows and the headings have none.
        return row->kind == Kind::group || row->kind == Kind::category ? qtext(row->id.text())
                                                                        : QVariant();
    case IdentifierRole:
        return row->kind == Kind::category ? QVariant(row->identifier) : QVariant();
    case ProgressRole:
        return row->progress >= 0 ? QVariant(row->progress) : QVariant();
    case NoteRole:
        return row->note.isEmpty() ? QVariant() : QVariant(row->note);
    case AmountRole:
        return row->kind == Kind::category ? QVariant(qlonglong(row->available)) : QVariant();
    case WarningRole:
        return row->kind == Kind::category ? QVariant(row->warning) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags BudgetListModel::flags(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    // Only category rows can be selected. ItemNeverHasChildren lets the view skip asking a
    // category for children.
    if (row->kind == Kind::category)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // The arrow keys pass by the month switcher's row (Tab reaches its buttons)
    // and the column headings, where they would stop on a row that does nothing.
    if (row->kind == Kind::switcher || row->kind == Kind::headings)
        return Qt::NoItemFlags;
    // Groups, the card, the warning and the empty state stay enabled but cannot be selected.
    return Qt::ItemIsEnabled;
}

void BudgetRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The delegate itself paints only a category's name and Available cells. Every other cell gets
    // the standard painting, with the model's fonts, colours and alignment.
    const auto kind = BudgetListModel::Kind(index.data(BudgetListModel::KindRole).toInt());
    if (kind != BudgetListModel::Kind::category ||
        (index.column() != BudgetListModel::nameColumn && index.column() != BudgetListModel::availableColumn)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background and selection, without the text.
    QString name;
    // paintBackground fills `name`, which is drawn below with elision.
    const QStyleOptionViewItem opt = paintBackground(painter, option, index, name);

    // The cell is shrunk by listPadding on each side and by 2 px at top and bottom; fittingWidth
    // counts the same side padding for pills.
    const QRect area = option.rect.adjusted(listPadding, 2, -listPadding, -2);
    // On a selected row the highlight may be the pill's or the bar's own colour.
    const bool selected = option.state & QStyle::State_Selected;
    // Left invalid on an unselected row. It is passed to the pill and progress painters, and it
    // becomes the note's colour on a selected row.
    const QColor onSelection = selected ? option.palette.color(QPalette::HighlightedText) : QColor();
    if (index.column() == BudgetListModel::availableColumn) {
        const QFont pillFont = AvailablePill::fontFor(option.font);
        const QString amount = index.data().toString();
        QSize size = AvailablePill::sizeFor(amount, pillFont);
        // The pill is clamped to the area and right-aligned. For example, with area.right() at 300
        // and a pill 80 wide, it starts at 300 - 80 + 1 = 221.
        size.setWidth(std::min(size.width(), area.width()));
        const QRect pill(area.right() - size.width() + 1, area.top() + (area.height() - size.height()) / 2,
                         size.width(), size.height());
        AvailablePill::paint(*painter, pill, amount,
                             AvailablePill::colorFor(index.data(BudgetListModel::AmountRole).toLongLong(),
                                                     index.data(BudgetListModel::WarningRole).toBool()),
                             pillFont, onSelection);
        return;
    }

    const QVariant progress = index.data(BudgetListModel::ProgressRole);
    const QString note = index.data(BudgetListModel::NoteRole).toString();
    const QFontMetrics nameMetrics(option.font);
    const QFont noteFont = styledFont(TextStyle::caption);
    const QFontMetrics noteMetrics(noteFont);
    // The stack is the name line, then the gap and the bar when there is progress, then the gap
    // and a note line when there is a note. For example, a 16 px name with progress and no note
    // gives 16 + 4 + 5 = 25, centred vertically in the area.
    int height = nameMetrics.height();
    if (progress.isValid())
        height += gap + progressHeight;
    if (!note.isEmpty())
        height += gap + noteMetrics.height();
    int y = area.top() + (area.height() - height) / 2;

    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(QRect(area.left(), y, area.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(name, Qt::ElideRight, area.width()));
    y += nameMetrics.height();
    if (progress.isValid()) {
        y += gap;
        // The bar is capped at progressWidth, or at the area's width when that is smaller.
        ProgressLine::paint(*painter, QRect(area.left(), y, std::min(progressWidth, area.width()), progressHeight),
                            progress.toDouble(), onSelection);
        y += progressHeight;
    }
    if (!note.isEmpty()) {
        y += gap;
        painter->setFont(noteFont);
        // The note is drawn in the warning colour, or in the highlighted-text colour on a selected
        // row.
        painter->setPen(selected ? onSelection : Brand::warning());
        painter->drawText(QRect(area.left(), y, area.width(), noteMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          noteMetrics.elidedText(note, Qt::ElideRight, area.width()));
    }
    // Restores the pen and font, since the painter is shared with the view's other cells.
    painter->restore();
}

QSize BudgetRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Heights come from the fonts alone, without laying out any text: a month switch
    // asks again for every row. Widths play no part (the columns are sized by the list).
    const auto kind = BudgetListModel::Kind(index.data(BudgetListModel::KindRole).toInt());
    // Uses the model's font where it gives one (headings and groups); otherwise the view's font.
    const QVariant font = index.data(Qt::FontRole);
    const int line = QFontMetrics(font.isValid() ? font.value<QFont>() : option.font).height();
    switch (kind) {
    case BudgetListModel::Kind::group:
        // For example, an 18 px bold line gives 18 + 8 + 14 = 40.
        return {0, line + 8 + budgetSectionSpacing};
    case BudgetListModel::Kind::headings:
        return {0, line + 10};
    case BudgetListModel::Kind::category:
        break;
    default:
        return {0, line};
    }
    // A category's Available cell takes 12 px beyond one line, 6 above and 6 below.
    if (index.column() == BudgetListModel::availableColumn)
        return {0, line + 6 + 6};
    if (index.column() != BudgetListModel::nameColumn)
        return {0, line + 8};
    // This repeats paint()'s stack. For example, a 16 px line with progress and a 13 px note gives
    // 16 + 4 + 5 + 4 + 13 + 8 = 50; the 8 also covers the 4 px that paint()'s area loses to its
    // top and bottom insets.
    int height = line;
    if (index.data(BudgetListModel::ProgressRole).isValid())
        height += gap + progressHeight;
    if (index.data(BudgetListModel::NoteRole).isValid())
        height += gap + QFontMetrics(styledFont(TextStyle::caption)).height();
    return {0, height + 8};
}

} // namespace zentavo
