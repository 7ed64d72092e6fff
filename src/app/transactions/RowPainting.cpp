/*
 * Draws one register row from its LineTexts and reports the height such a row needs. The amount is
 * measured and placed at the right first, and the title, the caption pieces and an optional memo
 * share the width it leaves, stacked and centred as one block. The caption pieces that may be
 * shortened split the remaining room in proportion to their natural widths. clearedMark paints the
 * small mark for a line's cleared state.
 */
#include "RowPainting.h"

#include "app/TextStyles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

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
    // A selected row takes the palette's highlighted-text colour, so text stays readable on the
    // selection.
    return option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
}

QFont amountFont(const QFont& base)
{
    QFont font = base;
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

QFont captionFont(const QFont& base) { return styledFont(base, TextStyle::caption); }

int height(const QFont& base, bool memo)
{
    const int title = QFontMetrics(base).height();
    const int caption = QFontMetrics(captionFont(base)).height();
    // Example: a title height of 16 and a caption height of 13 give 2 × (4 + 2) + 16 + 2 + 13 =
    // 43, and 43 + 2 + 13 = 58 with a memo.
    return 2 * (margin + padding) + title + lineGap + caption + (memo ? lineGap + caption : 0);
}

void draw(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area, const LineTexts& texts)
{
    painter->save();
    const QColor plain = textColor(option);
    const bool selected = option.state & QStyle::State_Selected;
    // A piece keeps its own colour only when that colour is valid and the row is not selected;
    // otherwise it takes the plain text colour.
    const auto colorOf = [&](const QColor& wanted) { return wanted.isValid() && !selected ? wanted : plain; };

    // The amount first: the texts take what it leaves.
    // Measured on the painter's own device, whose resolution may differ from the screen's.
    painter->setFont(amountFont(option.font));
    // One pixel more than the measured advance, the same slack the caption pieces get below.
    const int amountWidth = painter->fontMetrics().horizontalAdvance(texts.amount) + 1;
    const QRect amountRect(area.right() - amountWidth, area.top(), amountWidth, area.height());
    painter->setPen(colorOf(texts.amountColor));
    painter->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, texts.amount);

    const QFont caption = captionFont(option.font);
    painter->setFont(option.font);
    const QFontMetrics titleMetrics = painter->fontMetrics();
    painter->setFont(caption);
    const QFontMetrics captionMetrics = painter->fontMetrics();
    const bool memo = !texts.memo.isEmpty();
    const int block = titleMetrics.height() + lineGap + captionMetrics.height() +
                      (memo ? lineGap + captionMetrics.height() : 0);
    const int left = area.left();
    // Clamped at zero, so an amount wider than the row leaves no room rather than a negative
    // width.
    const int width = std::max(0, amountRect.left() - amountGap - left);
    // The block is centred vertically in the area, whether it has two text lines or three.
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
        (piece.elide ? elided : fixed) += captionMetrics.horizontalAdvance(piece.text) + 1;
    }
    // Example: width 200 with a fixed piece of 60 and shortened pieces of 150 and 90 gives gaps of
    // 12 and room of 128. Because 240 > 128, the pieces get 128 × 150 / 240 = 80 and 128 × 90 /
    // 240 = 48.
    const int gaps = captionGap * std::max(0, int(texts.caption.size()) - 1);
    const int room = std::max(0, width - fixed - gaps);
    int x = left;
    for (const CaptionPiece& piece : texts.caption) {
        if (piece.text.isEmpty())
            continue;
        const int natural = captionMetrics.horizontalAdvance(piece.text) + 1;
        int pieceWidth = natural;
        if (piece.elide && elided > room)
            pieceWidth = int(qint64(room) * natural / std::max(1, elided));
        // Also clamps fixed pieces, so no piece runs past the text column into the amount.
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

QIcon clearedMark(std::string_view symbol, const QColor& color, int size)
{
    constexpr qreal scale = 2; // drawn at twice the size, for sharp edges on dense screens
    // Drawn at twice the size, with the pixel ratio set to match, so the icon's logical size stays
    // `size` by `size`.
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF disc(1, 1, s - 2, s - 2);
    // The two filled symbols get a solid disc with a white figure on it; any other symbol gets
    // only an outlined ring.
    if (symbol == "checkmark.circle.fill" || symbol == "lock.circle.fill") {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(disc);
        if (symbol == "checkmark.circle.fill") {
            QPainterPath tick;
            tick.moveTo(s * 0.29, s * 0.52);
            tick.lineTo(s * 0.44, s * 0.67);
            tick.lineTo(s * 0.72, s * 0.36);
            painter.setPen(QPen(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        } else {
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(QRectF(s * 0.32, s * 0.46, s * 0.36, s * 0.26), s * 0.04, s * 0.04);
            painter.setPen(QPen(Qt::white, s * 0.08));
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(QRectF(s * 0.38, s * 0.26, s * 0.24, s * 0.36), 0, 180 * 16);
            painter.drawLine(QPointF(s * 0.38, s * 0.44), QPointF(s * 0.38, s * 0.48));
            painter.drawLine(QPointF(s * 0.62, s * 0.44), QPointF(s * 0.62, s * 0.48));
        }
    } else {
        painter.setPen(QPen(color, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen's 1.5 width, so the stroke stays inside the same disc as the
        // filled marks.
        painter.drawEllipse(disc.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace zentavo::RowPainting
