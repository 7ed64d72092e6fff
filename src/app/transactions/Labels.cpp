/*
 * Helpers for the transaction screens' texts: a copy of a font with a scaled point size and chosen
 * weight, a widget's text colour set through its palette, and a named, wrapping label.
 */
#include "Labels.h"

#include <QLabel>
#include <QPalette>

namespace zentavo {

QFont scaledFont(const QFont& base, double factor, bool bold)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel* noteLabel(QWidget* parent, const QString& name, double scale, const QString& words)
{
    auto* label = new QLabel(words, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // A scale of exactly 1.0 leaves the label on the font it inherits instead of setting a copy of
    // it.
    if (scale != 1.0)
        label->setFont(scaledFont(label->font(), scale));
    return label;
}

} // namespace zentavo
