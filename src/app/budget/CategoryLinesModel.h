// The category sheet's list of the month's lines: the category's lines, which
// open in the transaction editor, then, for a card payment category, the card's
// transfers, which are shown only. The delegate paints the payee over the date
// and the amount coloured by its sign.
#pragma once

#include "RowDelegate.h"
#include "ui/budget/CategorySheet.h"

#include <QAbstractListModel>

#include <vector>

namespace zentavo {

class CategoryLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        DateRole = Qt::UserRole + 1, // the date text of a category line; none for a transfer
        AmountRole,                  // qlonglong
        AmountTextRole,              // the amount as shown
        OpensRole,                   // true for a line that opens in the editor
        IdRole,                      // the transaction's id text
    };

    explicit CategoryLinesModel(QObject* parent = nullptr);
    void update(const CategorySheet& sheet, const CurrencyFormat& format);
    // The line a row shows, when it opens in the editor.
    std::optional<std::size_t> lineAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QString payee;
        QString date;
        QString amountText;
        Amount amount = 0;
        QString id;
        bool opens = false;
    };
    std::vector<Row> rows_;
};

class CategoryLineDelegate : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace zentavo
