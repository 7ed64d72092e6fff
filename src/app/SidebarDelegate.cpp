/*
 * Lays out and paints a sidebar row with an optional balance at its right end, and shows the whole
 * name on hover only when the drawn name was cut. Both paint and helpEvent go through rowOptions,
 * which takes the gap off the row's top and asks the style for the text area, and then through
 * layoutRow, so the name drawn and the tooltip decision come from one layout. sizeHint adds the
 * same gap that rowOptions removes, so the text area keeps the style's own height.
 */
#include "SidebarDelegate.h"

#include "SidebarModel.h"
#include "TextStyles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace zentavo {

namespace {

// Pixels kept between the name and the balance.
constexpr int spacing = 8;

} // namespace

// Example: a text area 200 wide and a name 150 wide give the name a share of 100 and leave 92 for
// the balance; a balance 110 wide shrinks by 5% steps (at most 4, down to 80%) until it fits in 92
// or the steps run out, and the name then gets what is left after the balance and the spacing.
SidebarDelegate::RowLayout SidebarDelegate::layoutRow(const QRect& text, const QString& name, const QString& balance,
                                                      const QFont& font)
{
    RowLayout row;
    const QFontMetrics metrics(font);
    int room = text.width();
    if (!balance.isEmpty()) {
        row.balanceFont = font;
        int balanceWidth = metrics.horizontalAdvance(balance);
        const int nameShare = std::min(metrics.horizontalAdvance(name), text.width() / 2);
        const int spare = text.width() - nameShare - spacing;
        for (int step = 1; step <= 4 && balanceWidth > spare; ++step) {
            row.balanceFont = scaledFont(font, 1.0 - 0.05 * step);
            balanceWidth = QFontMetrics(row.balanceFont).horizontalAdvance(balance);
        }
        // Capped so the balance never starts left of the text area; the name's room is clamped to
        // 0 for the same case.
        balanceWidth = std::min(balanceWidth, text.width());
        row.balanceRect = QRect(text.right() - balanceWidth + 1, text.top(), balanceWidth, text.height());
        room = std::max(0, text.width() - balanceWidth - spacing);
    }
    // The name is measured in the row's own font, not the balance's.
    row.name = metrics.elidedText(name, balance.isEmpty() ? Qt::ElideRight : Qt::ElideMiddle, room);
    row.nameRect = QRect(text.left(), text.top(), room, text.height());
    return row;
}

QStyleOptionViewItem SidebarDelegate::rowOptions(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                 QRect& text) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Matches the height sizeHint adds, so the text area is the style's usual one.
    if (index.data(SidebarModel::GapAboveRole).toBool())
        opt.rect.setTop(opt.rect.top() + gap);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    return opt;
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(SidebarModel::GapAboveRole).toBool())
        size.rheight() += gap;
    return size;
}

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QRect text;
    QStyleOptionViewItem opt = rowOptions(option, index, text);
    const QString balance = index.data(SidebarModel::BalanceRole).toString();
    const RowLayout row = layoutRow(text, opt.text, balance, opt.font);
    // The name is cut to its own room already, so the style draws it as it is.
    opt.text = row.name;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (balance.isEmpty())
        return;
    // Saved and restored so the pen and smaller font do not carry into later rows.
    painter->save();
    const bool selected = opt.state & QStyle::State_Selected;
    const QVariant color = index.data(SidebarModel::BalanceColorRole);
    // A selected row, or a zero balance (which the model gives no colour), is drawn in the
    // palette's text colour; otherwise in the model's colour.
    painter->setPen(selected || !color.isValid() ? opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text)
                                                 : color.value<QColor>());
    painter->setFont(row.balanceFont);
    painter->drawText(row.balanceRect, Qt::AlignRight | Qt::AlignVCenter, balance);
    painter->restore();
}

bool SidebarDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QRect text;
    const QStyleOptionViewItem opt = rowOptions(option, index, text);
    const RowLayout row = layoutRow(text, opt.text, index.data(SidebarModel::BalanceRole).toString(), opt.font);
    // The whole name already shows: any open tooltip is hidden and the event is taken, so the base
    // class shows none either.
    if (row.name == opt.text) {
        QToolTip::hideText();
        return true;
    }
    // Tied to the row's rectangle, so the tooltip goes when the pointer leaves the row.
    QToolTip::showText(event->globalPos(), opt.text, view, option.rect);
    return true;
}

} // namespace zentavo
