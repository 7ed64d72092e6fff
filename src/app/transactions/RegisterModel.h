// The register's listed lines as a list model, and the delegate that draws
// each as a transaction row. The model reads the lines of the register's logic
// and works each row's texts out only when asked for them.
#pragma once

#include "RowPainting.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <QIcon>

#include <array>
#include <functional>

namespace zentavo {

class BudgetStore;
class RegisterView;
struct Transaction;

class RegisterModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdentifierRole = Qt::UserRole + 1, // "txn-" and the payee
        IdRole,                            // the line's id text
        ClearedRole,                       // the cleared state's title
        MemoRole,
    };

    RegisterModel(const BudgetStore& store, const RegisterView& view, QObject* parent = nullptr);

    // Runs `work`, which changes the register's lines, as one reset of the model.
    void reset(const std::function<void()>& work);
    const Transaction* line(const QModelIndex& index) const;
    // The row of the line with this id; invalid when it is not listed.
    QModelIndex indexOf(const QString& id) const;
    // Everything the delegate draws.
    LineTexts texts(const QModelIndex& index) const;
    QIcon clearedIcon(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const BudgetStore& store_;
    const RegisterView& view_;
    // One icon per cleared state, made when first drawn.
    mutable std::array<QIcon, 3> clearedIcons_;
};

class TransactionRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace zentavo
