// The budget screens' text styles and the colours of their tones.
#pragma once

#include "app/Brand.h"
#include "ui/budget/Tone.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace zentavo::BudgetStyle {

// A tone's colour; primary is the palette's text colour.
inline QColor color(Tone tone, const QPalette& palette = QApplication::palette())
{
    switch (tone) {
    case Tone::accent:
        return Brand::accent();
    case Tone::positive:
        return Brand::positive();
    case Tone::negative:
        return Brand::negative();
    case Tone::warning:
        return Brand::warning();
    case Tone::primary:
        break;
    }
    return palette.color(QPalette::WindowText);
}

// The application font scaled by `factor`, optionally bold.
inline QFont font(double factor, bool bold = false)
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(int(font.pixelSize() * factor + 0.5));
    font.setBold(bold);
    return font;
}

inline QFont caption(bool bold = false) { return font(0.85, bold); }
inline QFont caption2() { return font(0.8); }
inline QFont footnote() { return font(0.88); }
inline QFont callout() { return font(0.95); }
inline QFont subheadline(bool bold = false) { return font(0.95, bold); }
inline QFont headline() { return font(1.05, true); }
inline QFont title3() { return font(1.35, true); }
inline QFont title2() { return font(1.6); }

// Sets a widget's text colour.
inline void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace zentavo::BudgetStyle
