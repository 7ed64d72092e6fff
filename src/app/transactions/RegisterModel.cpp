/*
 * Presents a RegisterView's transaction lines as a flat Qt list model and paints each as a row.
 * The model reads view_.lines() afresh on every call, so changes to those lines belong inside
 * reset, which brackets them as one model reset. data builds a TransactionRow per call to give the
 * payee, an accessible summary, the cleared icon and ids by role. The delegate asks the same model
 * for the icon and the texts, draws the item panel, the icon and the texts side by side, and sizes
 * a row by whether it has a memo.
 */
#include "RegisterModel.h"

#include "app/Brand.h"
#include "app/TextStyles.h"
#include "store/Store.h"
#include "ui/transactions/RegisterView.h"
#include "ui/transactions/TransactionRow.h"

#include <QApplication>
#include <QPainter>

namespace zentavo {

namespace {

// Side in pixels of the cleared mark, and the gap kept at each side of a row and between the mark
// and the texts.
constexpr int iconSize = 18;
constexpr int rowInset = 10;

QColor fadedAccent()
{
    QColor color = Brand::accent();
    color.setAlphaF(0.5f);
    return color;
}

} // namespace

RegisterModel::RegisterModel(const BudgetStore& store, const RegisterView& view, QObject* parent)
    : QAbstractListModel(parent), store_(store), view_(view)
{
}

void RegisterModel::reset(const std::function<void()>& work)
{
    // Views are told before the lines change, so they drop their indexes, and re-read them once
    // work is done.
    beginResetModel();
    work();
    endResetModel();
}

const Transaction* RegisterModel::line(const QModelIndex& index) const
{
    // Gives nullptr for an invalid index, one from another model, or a row past the end, such as a
    // stale index after the lines shrank.
    if (!index.isValid() || index.model() != this || index.row() >= int(view_.lines().size()))
        return nullptr;
    return &view_.lines()[std::size_t(index.row())];
}

// A linear search returning the first line with that id; text that does not parse as an id gives
// an invalid index.
QModelIndex RegisterModel::indexOf(const QString& id) const
{
    const auto wanted = Uuid::parse(id.toStdString());
    if (!wanted)
        return {};
    const auto& lines = view_.lines();
    for (std::size_t row = 0; row < lines.size(); ++row)
        if (lines[row].id == *wanted)
            return index(int(row));
    return {};
}

int RegisterModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(view_.lines().size());
}

LineTexts RegisterModel::texts(const QModelIndex& index) const
{
    LineTexts texts;
    const Transaction* t = line(index);
    if (!t)
        return texts;
    const Budget& budget = store_.budget();
    const TransactionRow row(*t, view_.showAccount());
    texts.title = qtext(row.payee());
    texts.caption = {
        {qtext(row.date(view_.days())), {}, false},
        {QStringLiteral("·"), {}, false},
        {qtext(row.categoryText(budget)), row.warns() ? Brand::warning() : Brand::accent(), true},
        {qtext(row.accountText(budget)), {}, true},
    };
    texts.memo = qtext(t->memo);
    texts.amount = qtext(store_.format().string(t->amount));
    texts.amountColor = Brand::bySign(t->amount);
    return texts;
}

QIcon RegisterModel::clearedIcon(const QModelIndex& index) const
{
    const Transaction* t = line(index);
    if (!t)
        return {};
    // One icon per cleared state, built on first use and shared by every row in that state; the
    // row is built without the account, which the mark does not use.
    QIcon& icon = clearedIcons_[std::size_t(t->cleared)];
    if (icon.isNull()) {
        const TransactionRow row(*t, false);
        const QColor tint = row.clearedTint() == TransactionRow::Tint::positive ? Brand::positive() : fadedAccent();
        icon = RowPainting::clearedMark(row.clearedSymbol(), tint, iconSize);
    }
    return icon;
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const
{
    const Transaction* t = line(index);
    if (!t)
        return {};
    const TransactionRow row(*t, view_.showAccount());
    switch (role) {
    case Qt::DisplayRole:
        return qtext(row.payee());
    case Qt::AccessibleTextRole: {
        // Reads the title, then each caption piece except empty ones and the bare dot, with a
        // leading "· " cut off, so "· Checking" is read as "Checking"; then any memo, the amount
        // and the cleared title, joined with commas.
        const LineTexts parts = texts(index);
        QStringList words{parts.title};
        const QString dot = QStringLiteral("·");
        for (const CaptionPiece& piece : parts.caption)
            if (!piece.text.isEmpty() && piece.text != dot)
                words << (piece.text.startsWith(dot + u' ') ? piece.text.mid(2) : piece.text);
        if (!parts.memo.isEmpty())
            words << parts.memo;
        words << parts.amount << qtext(row.clearedTitle());
        return words.join(QStringLiteral(", "));
    }
    case Qt::DecorationRole:
        return clearedIcon(index);
    case IdentifierRole:
        return qtext(row.identifier());
    case IdRole:
        return qtext(t->id.text());
    case ClearedRole:
        return qtext(row.clearedTitle());
    case MemoRole:
        return qtext(t->memo);
    default:
        return {};
    }
}

void TransactionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const auto* model = qobject_cast<const RegisterModel*>(index.model());
    // Rows from any other model are left unpainted.
    if (!model)
        return;
    // A copy with no text or icon lets the style draw only the background and selection panel; the
    // mark and texts are drawn over it below.
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    panel.icon = QIcon();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);

    const QRect inner = option.rect.adjusted(rowInset, 0, -rowInset, 0);
    const QRect icon(inner.left(), inner.center().y() - iconSize / 2, iconSize, iconSize);
    if (option.state & QStyle::State_Selected) {
        // The mark's green may be the highlight's own: it sits on a disc of the highlighted text's colour.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.palette.color(QPalette::HighlightedText));
        // The disc reaches 1.5 pixels past the icon on each side.
        painter->drawEllipse(QRectF(icon).adjusted(-1.5, -1.5, 1.5, 1.5));
        painter->restore();
    }
    model->clearedIcon(index).paint(painter, icon);
    // With a row from x 0 to 299, inner runs from 10 to 289, the icon from 10 to 27, and the text
    // area from 38, 252 wide, ending at 289.
    const QRect area(icon.right() + 1 + rowInset, inner.top(), inner.right() - icon.right() - rowInset, inner.height());
    RowPainting::draw(painter, option, area, model->texts(index));
}

QSize TransactionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool memo = !index.data(RegisterModel::MemoRole).toString().isEmpty();
    // Height depends only on the font and whether the line has a memo; the width is a fixed
    // nominal 200.
    return {200, RowPainting::height(option.font, memo)};
}

} // namespace zentavo
