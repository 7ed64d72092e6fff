/*
 * Holds the rows of a category sheet's line list and paints them. Category lines come first and
 * each opens its transaction; card transfers follow and can be seen but not selected. update
 * rebuilds every row, formatting each amount once. lineAt maps a row back to its position in
 * sheet.lines(), which works only because the opening rows come first and keep the sheet's order.
 * The delegate draws the payee, with the date under it in caption type when there is one, and the
 * amount at the right in a colour chosen by its sign.
 */
#include "CategoryLinesModel.h"

#include "app/Brand.h"
#include "app/TextStyles.h"

#include <QApplication>
#include <QPainter>

namespace zentavo {

namespace {
// Horizontal inset of a line's content from the row's edges.
constexpr int linePadding = 6;
} // namespace

CategoryLinesModel::CategoryLinesModel(QObject* parent) : QAbstractListModel(parent) {}

void CategoryLinesModel::update(const CategorySheet& sheet, const CurrencyFormat& format)
{
    beginResetModel();
    rows_.clear();
    // Reserves exactly one row per line and per transfer.
    rows_.reserve(sheet.lines().size() + sheet.cardTransfers().size());
    for (const CategoryLine& line : sheet.lines())
        rows_.push_back(Row{qtext(line.payee), qtext(line.date),
                            qtext(format.string(line.amount)), line.amount,
                            qtext(line.transaction.id.text()), true});
    // A transfer has an empty date, so DateRole returns nothing for it and the delegate draws it
    // on one line. opens is false, so it cannot be opened.
    for (const CardTransferLine& transfer : sheet.cardTransfers())
        rows_.push_back(Row{qtext(transfer.payee), QString(),
                            qtext(format.string(transfer.amount)), transfer.amount,
                            qtext(transfer.id.text()), false});
    endResetModel();
}

std::optional<std::size_t> CategoryLinesModel::lineAt(const QModelIndex& index) const
{
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size() || !rows_[std::size_t(index.row())].opens)
        return std::nullopt;
    return std::size_t(index.row()); // the opening rows come first, in the sheet's order
}

int CategoryLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CategoryLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size())
        return {};
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.payee;
    case Qt::AccessibleTextRole:
        // A transfer, having no date, reads as "payee, amount"; a line reads as "payee, date,
        // amount".
        return row.date.isEmpty() ? QStringLiteral("%1, %2").arg(row.payee, row.amountText)
                                  : QStringLiteral("%1, %2, %3").arg(row.payee, row.date, row.amountText);
    case Qt::ToolTipRole:
        // Only rows that open a transaction get a tooltip.
        return row.opens ? QStringLiteral("Open this transaction") : QVariant();
    case DateRole:
        return row.date.isEmpty() ? QVariant() : QVariant(row.date);
    case AmountRole:
        return qlonglong(row.amount);
    case AmountTextRole:
        return row.amountText;
    case OpensRole:
        return row.opens;
    case IdRole:
        return row.id;
    default:
        return {};
    }
}

Qt::ItemFlags CategoryLinesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || std::size_t(index.row()) >= rows_.size())
        return Qt::NoItemFlags;
    // Transfers of the card are shown only.
    return rows_[std::size_t(index.row())].opens ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                                                 : Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void CategoryLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QString payee;
    paintBackground(painter, option, index, payee);

    // The content is inset 6 px left and right and 3 px top and bottom.
    const QRect area = option.rect.adjusted(linePadding, 3, -linePadding, -3);
    const Amount amount = index.data(CategoryLinesModel::AmountRole).toLongLong();
    const QString amountText = index.data(CategoryLinesModel::AmountTextRole).toString();
    const QFontMetrics metrics(option.font);
    const int amountWidth = metrics.horizontalAdvance(amountText);
    const QString date = index.data(CategoryLinesModel::DateRole).toString();
    const QFont dateFont = styledFont(TextStyle::caption);
    const QFontMetrics dateMetrics(dateFont);
    // The payee gets the area width minus the amount's width and a 12 px gap. 300 - 60 - 12 = 228
    // px, and the width never drops below 0.
    const int textWidth = std::max(0, area.width() - amountWidth - 12);

    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setFont(option.font);
    painter->setPen(text);
    // With no date, the payee is centred in the full height.
    if (date.isEmpty()) {
        painter->drawText(QRect(area.left(), area.top(), textWidth, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(payee, Qt::ElideRight, textWidth));
    } else {
        // The payee-and-date block is centred as one unit. In a 44 px area with a 17 px payee line
        // and a 14 px date line, the block starts (44 - 31) / 2 = 6 px down.
        const int height = metrics.height() + dateMetrics.height();
        const int top = area.top() + (area.height() - height) / 2;
        painter->drawText(QRect(area.left(), top, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(payee, Qt::ElideRight, textWidth));
        painter->setFont(dateFont);
        painter->setPen(Brand::accent());
        painter->drawText(QRect(area.left(), top + metrics.height(), textWidth, dateMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, date);
    }
    painter->setFont(option.font);
    // A zero amount is drawn in the ordinary text colour; any other amount gets the colour for its
    // sign.
    painter->setPen(amount != 0 ? Brand::bySign(amount) : text);
    // The amount is right-aligned across the whole area, within the 12 px-plus-amount space the
    // payee was kept out of.
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, amountText);
    painter->restore();
}

QSize CategoryLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics metrics(option.font);
    int height = metrics.height();
    if (index.data(CategoryLinesModel::DateRole).isValid())
        height += QFontMetrics(styledFont(TextStyle::caption)).height();
    // The height is one line of text, plus a caption line when there is a date, plus 10 px. The
    // width is a fixed 200.
    return {200, height + 10};
}

} // namespace zentavo
