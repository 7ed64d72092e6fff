// The sidebar's rows as a one-column tree: each row's text with its symbol,
// and an account's balance under BalanceRole for the delegate to draw at the
// row's end. Read again from the budget on every change: the same rows are
// updated in place, other rows replace them; selections are kept by
// SidebarItem, not by row.
#pragma once

#include "ui/Navigation.h"
#include "ui/Sidebar.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zentavo {

class BudgetStore;

class SidebarModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class RowKind { item, header, addAccount, closedGroup };
    // The closed accounts' group holds its rows as children.

    // True on the first row of a section without a header: the view leaves
    // room above it.
    static constexpr int GapAboveRole = Qt::UserRole + 1;
    // The balance's text, and its colour (none for 0), on the rows that show one.
    static constexpr int BalanceRole = Qt::UserRole + 2;
    static constexpr int BalanceColorRole = Qt::UserRole + 3;

    explicit SidebarModel(const BudgetStore& store, QObject* parent = nullptr);

    // Reads the budget again. Answers true when the rows themselves changed (the
    // model was reset), false when only their texts and balances did.
    bool reload();
    std::optional<SidebarItem> itemAt(const QModelIndex& index) const;
    QModelIndex indexOf(const SidebarItem& item) const;
    QModelIndex addAccountIndex() const;
    QModelIndex closedGroupIndex() const;
    // The closed group's arrow follows the view's disclosure state.
    void setClosedExpanded(bool expanded);
    bool closedExpanded() const { return closedExpanded_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        RowKind kind = RowKind::item;
        QString text;
        std::string symbol;
        std::optional<SidebarItem> item;
        std::optional<Amount> amount;
        bool gapAbove = false;
    };
    static bool sameShape(const std::vector<Row>& a, const std::vector<Row>& b);
    const Row* rowAt(const QModelIndex& index) const;
    // A row's symbol, made once.
    const QIcon& icon(const std::string& symbol) const;
    QModelIndex firstOfKind(RowKind kind) const;
    // The closed group's first column, the one parent with children.
    bool holdsClosedAccounts(const QModelIndex& parent) const;

    const BudgetStore& store_;
    std::vector<Row> top_;
    std::vector<Row> closed_; // children of the closed group
    bool closedExpanded_ = false;
    mutable std::map<std::string, QIcon> icons_;
};

} // namespace zentavo
