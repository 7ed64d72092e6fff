// Drawing a list line of the transaction screens: a title line, a caption line
// of coloured pieces, an optional memo line, and an amount on the right.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QStyleOptionViewItem>

#include <string_view>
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
// A line's cleared mark: "circle" (a ring), "checkmark.circle.fill" (a disc with
// a tick) or "lock.circle.fill" (a disc with a padlock), drawn in `color`; the
// icon theme has no marks of these shapes.
QIcon clearedMark(std::string_view symbol, const QColor& color, int size);

} // namespace RowPainting

} // namespace zentavo
