// The budget screen's list as an item model: the top rows (month switcher,
// To-assign card, warning, empty state), the column headings, and one top-level
// row per listed group with its categories as children. Four columns: the name,
// Assigned, Activity and Available. The delegate paints a category's name with
// its progress line and card note, and its Available pill.
#pragma once

#include "GroupedListModel.h"
#include "RowDelegate.h"
#include "ui/budget/BudgetScreen.h"


#include <vector>

namespace zentavo {

enum class BudgetRowKind { switcher, card, warning, emptyState, headings, group, category };

struct BudgetListRow {
    BudgetRowKind kind = BudgetRowKind::category;
    Uuid id;
    QString texts[4];
    QString identifier;
    QString note;
    double progress = -1; // below 0: none
    QString targetLine;   // the target's status, read with the progress
    Amount available = 0;
    bool warning = false;
    std::vector<BudgetListRow> children;
};

class BudgetListModel : public GroupedListModel<BudgetListRow> {
    Q_OBJECT
public:
    using Kind = BudgetRowKind;
    enum Role {
        KindRole = Qt::UserRole + 1,
        IdRole,         // a group's or category's id text
        IdentifierRole, // "category-" and the name, for a category
        ProgressRole,   // the target's progress (double), when shown
        NoteRole,       // the card debt note, when shown
        AmountRole,     // the Available amount (qlonglong)
        WarningRole,    // the pill's warning
    };
    static constexpr int nameColumn = 0, assignedColumn = 1, activityColumn = 2, availableColumn = 3;
    static constexpr int columnWidths[] = {0, 110, 110, 120};

    explicit BudgetListModel(QObject* parent = nullptr);

    // Shows what the screen drew. Answers true when the rows themselves changed
    // (the model was reset), false when only their contents did.
    bool update(const BudgetScreen& screen);

    // The width an amount column needs to show its widest text whole, at
    // least its standard width, in the list's font `base`.
    int fittingWidth(int column, const QFont& base) const;

    QModelIndex topIndex(Kind kind) const;
    QModelIndex categoryIndex(Uuid id) const;
    QModelIndex identifierIndex(const QString& identifier) const;
    Kind kind(const QModelIndex& index) const;
    // The category of a category row.
    std::optional<Uuid> category(const QModelIndex& index) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    using Row = BudgetListRow;
    static bool sameShape(const std::vector<Row>& a, const std::vector<Row>& b);
};

class BudgetRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace zentavo
