// A delegate for lists that paint their rows' content themselves: it draws a
// row's background, selection and focus as the style does, without the text.
#pragma once

#include <QApplication>
#include <QStyledItemDelegate>

namespace zentavo {

class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Paints the background; answers the row's options, with its display text in
    // `text` (cleared from the options).
    QStyleOptionViewItem paintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index, QString& text) const
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        text = opt.text;
        opt.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return opt;
    }
};

} // namespace zentavo
