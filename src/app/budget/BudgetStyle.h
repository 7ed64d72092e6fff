// The colours of the budget screens' tones.
#pragma once

#include "app/Brand.h"
#include "ui/budget/Tone.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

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

} // namespace zentavo::BudgetStyle
