// Drawing a list line of the transaction screens: a title line, a caption line
// of coloured pieces, an optional memo line, and an amount on the right.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStyleOptionViewItem>

#include <vector>

class QPainter;

namespace zentavo {

struct CaptionPiece {
    QString text;
    QColor color; // invalid: the text colour
    // May be shortened with an ellipsis when the line is too narrow.
    bool elide = false;
};

struct LineTexts {
    QString title;
    std::vector<CaptionPiece> caption;
    QString memo;
    QString amount;
    QColor amountColor; // invalid: the text colour
};

namespace RowPainting {

// The caption font: smaller than the list's own.
QFont captionFont(const QFont& base);
// The height of a line with or without a memo.
int height(const QFont& base, bool memo);
// Draws the texts in `area` (the part of the row right of any icon or tick).
void draw(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area, const LineTexts& texts);

} // namespace RowPainting

} // namespace zentavo
