// How a sidebar row is drawn: its symbol and name, and an account's balance at
// the row's end. A row without a balance gives its name the whole width. On a
// row with one the balance stays whole: its type shrinks a little before the
// name gets less than half the row, and only then does the name give way. A
// name that does not fit is cut in the middle, keeping its start and its end,
// where similar names ("Everyday checking 1", "Everyday checking 2") differ;
// the whole name is one hover away.
#pragma once

#include <QStyledItemDelegate>

namespace zentavo {

class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The room left above the first row of a section without a header.
    static constexpr int gap = 14;

    struct RowLayout {
        QString name; // as drawn: whole, or cut
        QRect nameRect;
        QRect balanceRect;
        QFont balanceFont;
    };
    // A row's name and balance in the text area `text`, in `font`.
    static RowLayout layoutRow(const QRect& text, const QString& name, const QString& balance, const QFont& font);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // The row's options and where its text goes.
    QStyleOptionViewItem rowOptions(const QStyleOptionViewItem& option, const QModelIndex& index, QRect& text) const;
};

} // namespace zentavo
