/*
 * Derives fonts from a base font, the application's by default, by a fixed type scale, and applies
 * them with a text colour to widgets and to new word-wrapping labels. Each style goes through
 * scaledFont, so fonts sized in points and fonts sized in pixels both scale.
 */
#include "TextStyles.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace zentavo {

QFont scaledFont(const QFont& base, qreal factor)
{
    QFont font = base;
    // A font sized in pixels has no point size, so this picks the unit that is set. The pixel size
    // is rounded and kept at least 1: for example, 8 px at 0.05 rounds to 0 and becomes 1.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, qRound(base.pixelSize() * factor)));
    return font;
}

QFont styledFont(const QFont& base, TextStyle style)
{
    struct Scale {
        qreal size;
        bool bold;
    };
    // Indexed by the TextStyle's value, so its entries must stay in the enum's order and count.
    static constexpr Scale scales[] = {
        {1.8, true},   // title
        {1.45, true},  // title2
        {1.25, true},  // title3
        {1.0, true},   // headline
        {1.0, false},  // body
        {0.95, false}, // callout
        {0.95, false}, // subheadline
        {0.85, false}, // footnote
        {0.85, false}, // caption
        {0.8, false},  // caption2
    };
    const Scale scale = scales[int(style)];
    QFont font = scaledFont(base, scale.size);
    font.setBold(scale.bold);
    return font;
}

QFont styledFont(TextStyle style) { return styledFont(QApplication::font(), style); }

QFont boldFont(TextStyle style)
{
    QFont font = styledFont(style);
    font.setBold(true);
    return font;
}

void setTextStyle(QWidget* widget, TextStyle style) { widget->setFont(styledFont(widget->font(), style)); }

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // All three roles are set so that labels, buttons and text fields all take the colour.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QLabel* styledLabel(const QString& text, TextStyle style, QWidget* parent, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    setTextStyle(label, style);
    if (color.isValid())
        setTextColor(label, color);
    return label;
}

QLabel* noteLabel(QWidget* parent, const QString& name, TextStyle style, const QString& words)
{
    auto* label = new QLabel(words, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    setTextStyle(label, style);
    return label;
}

} // namespace zentavo
