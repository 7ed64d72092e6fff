#include "RowPainting.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zentavo::RowPainting {

namespace {

constexpr int padding = 2;      // above and below the texts, besides the row's margin
constexpr int margin = 4;       // the row's own margin
constexpr int lineGap = 2;      // between the text lines
constexpr int captionGap = 6;   // between the caption's pieces
constexpr int amountGap = 10;   // between the texts and the amount

QColor textColor(const QStyleOptionViewItem& option)
{
    const bool selected = option.state & QStyle::State_Selected;
    return option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
}

QFont amountFont(const QFont& base)
{
    QFont font = base;
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

QFont captionFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.85 : 9);
    return font;
}

int height(const QFont& base, bool memo)
{
    const int title = QFontMetrics(base).height();
    const int caption = QFontMetrics(captionFont(base)).height();
    return 2 * (margin + padding) + title + lineGap + caption + (memo ? lineGap + caption : 0);
}

void draw(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area, const LineTexts& texts)
{
    painter->save();
    const QColor plain = textColor(option);
    const bool selected = option.state & QStyle::State_Selected;
    const auto colorOf = [&](const QColor& wanted) { return wanted.isValid() && !selected ? wanted : plain; };

    // The amount first: the texts take what it leaves.
    const QFont amount = amountFont(option.font);
    const QFontMetrics amountMetrics(amount);
    const int amountWidth = amountMetrics.horizontalAdvance(texts.amount);
    const QRect amountRect(area.right() - amountWidth, area.top(), amountWidth, area.height());
    painter->setFont(amount);
    painter->setPen(colorOf(texts.amountColor));
    painter->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, texts.amount);

    const QFont caption = captionFont(option.font);
    const QFontMetrics titleMetrics(option.font);
    const QFontMetrics captionMetrics(caption);
    const bool memo = !texts.memo.isEmpty();
    const int block = titleMetrics.height() + lineGap + captionMetrics.height() +
                      (memo ? lineGap + captionMetrics.height() : 0);
    const int left = area.left();
    const int width = std::max(0, amountRect.left() - amountGap - left);
    int y = area.top() + (area.height() - block) / 2;

    painter->setFont(option.font);
    painter->setPen(plain);
    painter->drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(texts.title, Qt::ElideRight, width));
    y += titleMetrics.height() + lineGap;

    // Fixed pieces keep their width; the others share what is left.
    painter->setFont(caption);
    int fixed = 0;
    int elided = 0;
    for (const CaptionPiece& piece : texts.caption) {
        if (piece.text.isEmpty())
            continue;
        (piece.elide ? elided : fixed) += captionMetrics.horizontalAdvance(piece.text);
    }
    const int gaps = captionGap * std::max(0, int(texts.caption.size()) - 1);
    const int room = std::max(0, width - fixed - gaps);
    int x = left;
    for (const CaptionPiece& piece : texts.caption) {
        if (piece.text.isEmpty())
            continue;
        const int natural = captionMetrics.horizontalAdvance(piece.text);
        int pieceWidth = natural;
        if (piece.elide && elided > room)
            pieceWidth = int(qint64(room) * natural / std::max(1, elided));
        pieceWidth = std::min(pieceWidth, std::max(0, left + width - x));
        painter->setPen(colorOf(piece.color));
        painter->drawText(QRect(x, y, pieceWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(piece.text, Qt::ElideRight, pieceWidth));
        x += pieceWidth + captionGap;
    }
    y += captionMetrics.height() + lineGap;

    if (memo) {
        painter->setPen(plain);
        painter->drawText(QRect(left, y, width, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(texts.memo, Qt::ElideRight, width));
    }
    painter->restore();
}

} // namespace zentavo::RowPainting
