/*
 * Builds the sidebar's rows from the budget store into two flat vectors, the top-level rows and
 * the closed group's children, told apart by each index's internalId. reload rebuilds both and
 * compares their shape by kind and item to choose between dataChanged and a full model reset.
 * index, parent, rowCount and rowAt use internalId and holdsClosedAccounts to present a two-level
 * tree in which only the closed group has children. data maps each row to display, accessibility,
 * balance and styling roles; symbol icons are tinted once and cached by name.
 */
#include "SidebarModel.h"

#include "Accessibility.h"
#include "Brand.h"
#include "TextStyles.h"
#include "store/Store.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QPalette>

#include <algorithm>

namespace zentavo {

namespace {
// internalId of a top-level row; children of the closed group carry 1.
constexpr quintptr topLevel = 0;
constexpr quintptr closedChild = 1;
} // namespace

SidebarModel::SidebarModel(const BudgetStore& store, QObject* parent) : QAbstractItemModel(parent), store_(store)
{
    reload();
}

bool SidebarModel::reload()
{
    std::vector<Row> top;
    std::vector<Row> closed;
    // Rows are built in a fixed order: the fixed top rows, the Accounts header, All transactions
    // with the net worth, each open account, the add-account row, the closed group when there is
    // one, and the settings row last.
    const AccountRows accounts = AccountRows::of(store_.budget());

    for (const SidebarRow& row : sidebarTopRows())
        top.push_back({RowKind::item, qtext(row.text), row.symbol, row.item, std::nullopt});
    top.push_back({RowKind::header, QStringLiteral("Accounts"), {}, std::nullopt, std::nullopt});
    top.push_back({RowKind::item, QStringLiteral("All transactions"), "list.bullet.rectangle",
                   SidebarItem::allTransactions(), accounts.netWorth});
    for (const AccountRow& account : accounts.open)
        top.push_back({RowKind::item, qtext(account.name), std::string(symbol(account.kind)),
                       SidebarItem::account(account.id), account.balance});
    // The row holds the "Add account" button; the text is for screen readers.
    top.push_back({RowKind::addAccount, QStringLiteral("Add account"), {}, std::nullopt, std::nullopt});
    // Closed accounts carry no amount, so their rows show and speak no balance.
    if (!accounts.closed.empty()) {
        top.push_back({RowKind::closedGroup, QStringLiteral("Closed accounts"), {}, std::nullopt, std::nullopt});
        for (const AccountRow& account : accounts.closed)
            closed.push_back({RowKind::item, qtext(account.name), std::string(symbol(account.kind)),
                              SidebarItem::account(account.id), std::nullopt});
    }
    const SidebarRow& settings = sidebarSettingsRow();
    // The last field sets gapAbove, so the delegate leaves room above the settings row.
    top.push_back({RowKind::item, qtext(settings.text), settings.symbol, settings.item, std::nullopt, true});

    // The same rows with other texts or balances (most changes): each row keeps
    // its index, so the view keeps its current row, its selection and the
    // widget on the add-account row, and says nothing of a move.
    if (sameShape(top, top_) && sameShape(closed, closed_)) {
        top_ = std::move(top);
        closed_ = std::move(closed);
        // Guarded because an empty vector would ask for row -1.
        if (!top_.empty())
            emit dataChanged(index(0, 0), index(int(top_.size()) - 1, 0));
        // The children are only told of when the group exists and has rows.
        if (const QModelIndex group = closedGroupIndex(); group.isValid() && !closed_.empty())
            emit dataChanged(index(0, 0, group), index(int(closed_.size()) - 1, 0, group));
        return false;
    }
    // Any other change resets the model, which drops the view's current row and selection; callers
    // use the true result to select again.
    beginResetModel();
    top_ = std::move(top);
    closed_ = std::move(closed);
    endResetModel();
    return true;
}

// The four-iterator std::equal is false when the lengths differ, and texts and amounts are
// ignored; renaming an account keeps the shape, while opening or closing one changes it.
bool SidebarModel::sameShape(const std::vector<Row>& a, const std::vector<Row>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Row& x, const Row& y) { return x.kind == y.kind && x.item == y.item; });
}

const SidebarModel::Row* SidebarModel::rowAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    // Any internalId other than closedChild is read from the top-level rows; an index past the
    // end, as one kept from before a reload, gives null.
    const auto& rows = index.internalId() == closedChild ? closed_ : top_;
    return std::size_t(index.row()) < rows.size() ? &rows[std::size_t(index.row())] : nullptr;
}

std::optional<SidebarItem> SidebarModel::itemAt(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    // Headers, the add-account row and the closed group have no item, so they answer nullopt.
    return row ? row->item : std::nullopt;
}

QModelIndex SidebarModel::indexOf(const SidebarItem& item) const
{
    // Top-level rows are searched first, and the first match wins.
    for (std::size_t i = 0; i < top_.size(); ++i)
        if (top_[i].item == item)
            return createIndex(int(i), 0, topLevel);
    for (std::size_t i = 0; i < closed_.size(); ++i)
        if (closed_[i].item == item)
            return createIndex(int(i), 0, closedChild);
    return {};
}

QModelIndex SidebarModel::firstOfKind(RowKind kind) const
{
    for (std::size_t i = 0; i < top_.size(); ++i)
        if (top_[i].kind == kind)
            return createIndex(int(i), 0, topLevel);
    return {};
}

QModelIndex SidebarModel::addAccountIndex() const { return firstOfKind(RowKind::addAccount); }

QModelIndex SidebarModel::closedGroupIndex() const { return firstOfKind(RowKind::closedGroup); }

bool SidebarModel::holdsClosedAccounts(const QModelIndex& parent) const
{
    // Only a top-level index in column 0 whose row is the closed group counts as a parent.
    const Row* row = parent.internalId() == topLevel && parent.column() == 0 ? rowAt(parent) : nullptr;
    return row && row->kind == RowKind::closedGroup;
}

void SidebarModel::setClosedExpanded(bool expanded)
{
    // Kept in the model so the arrow and description survive reloads; only those two roles are
    // reported as changed.
    closedExpanded_ = expanded;
    const QModelIndex group = closedGroupIndex();
    if (group.isValid())
        emit dataChanged(group, group, {Qt::DecorationRole, Qt::AccessibleDescriptionRole});
}

QModelIndex SidebarModel::index(int row, int column, const QModelIndex& parent) const
{
    // Any row below 0 or any column other than 0 gives an invalid index.
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return std::size_t(row) < top_.size() ? createIndex(row, column, topLevel) : QModelIndex();
    if (holdsClosedAccounts(parent))
        return std::size_t(row) < closed_.size() ? createIndex(row, column, closedChild) : QModelIndex();
    return {};
}

QModelIndex SidebarModel::parent(const QModelIndex& child) const
{
    // Top-level rows have the invalid root as parent; closed children get the group's index as it
    // stands now.
    if (!child.isValid() || child.internalId() != closedChild)
        return {};
    return closedGroupIndex();
}

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(top_.size());
    if (holdsClosedAccounts(parent))
        return int(closed_.size());
    return 0;
}

int SidebarModel::columnCount(const QModelIndex&) const { return 1; }

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index);
    if (!row)
        return {};
    // Dereferences the amount, so it is only called on rows that have one.
    const auto balance = [&] { return qtext(store_.format().string(*row->amount)); };
    switch (role) {
    case GapAboveRole:
        return row->gapAbove;
    case Qt::DisplayRole:
        // The add-account row shows its button in place of a text.
        return row->kind == RowKind::addAccount ? QString() : row->text;
    case Qt::AccessibleTextRole:
        // Spoken as the name, a comma and the balance.
        return row->amount ? row->text + QStringLiteral(", ") + balance() : row->text;
    case Qt::AccessibleDescriptionRole: {
        // What the group holds and whether it shows it: told as it opens and
        // closes, where the desktop's bridge tells no change of its expanded state.
        if (row->kind != RowKind::closedGroup)
            return {};
        // For example one closed account folded gives "1 account, folded away"; three shown give
        // "3 accounts, shown below".
        const QString count = closed_.size() == 1 ? QStringLiteral("1 account")
                                                  : QStringLiteral("%1 accounts").arg(closed_.size());
        return count + (closedExpanded_ ? QStringLiteral(", shown below") : QStringLiteral(", folded away"));
    }
    case AccessibleRoleRole:
        return row->kind == RowKind::header || row->kind == RowKind::closedGroup ? QVariant(int(QAccessible::Heading))
                                                                                 : QVariant();
    case BalanceRole:
        return row->amount ? QVariant(balance()) : QVariant();
    case BalanceColorRole:
        // A zero balance gets no colour, so the delegate falls back to the text colour.
        return row->amount && *row->amount != 0 ? QVariant(Brand::bySign(*row->amount)) : QVariant();
    case Qt::DecorationRole:
        if (row->kind == RowKind::closedGroup)
            return QIcon::fromTheme(closedExpanded_ ? QStringLiteral("arrow-down") : QStringLiteral("arrow-right"));
        return row->symbol.empty() ? QVariant() : QVariant(icon(row->symbol));
    case Qt::ForegroundRole:
        // The section header takes the desktop's own accent, not the brand's.
        if (row->kind == RowKind::header)
            return QApplication::palette().color(QPalette::Highlight);
        return {};
    case Qt::FontRole:
        if (row->kind == RowKind::header) {
            QFont font = scaledFont(QApplication::font(), 0.9);
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

const QIcon& SidebarModel::icon(const std::string& symbol) const
{
    // Drawn in the text's colour, and in the highlighted text's on the selected row.
    auto found = icons_.find(symbol);
    // The palette is read when a symbol is first asked for; later calls return the cached icon as
    // made then.
    if (found == icons_.end()) {
        const QPalette palette = QApplication::palette();
        found = icons_.emplace(symbol, tintedSymbol(symbol, palette.color(QPalette::Text),
                                                    palette.color(QPalette::HighlightedText)))
                    .first;
    }
    return found->second;
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    const Row* row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    // Only item rows are selectable; the closed group is enabled but may have children, and the
    // header is not enabled.
    switch (row->kind) {
    case RowKind::item:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    case RowKind::closedGroup:
        return Qt::ItemIsEnabled;
    case RowKind::header:
        // A heading: the keyboard passes it by, and a click does nothing.
        return Qt::ItemNeverHasChildren;
    case RowKind::addAccount:
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
    // Reached only by a kind outside the enum's four values.
    return Qt::NoItemFlags;
}

} // namespace zentavo
