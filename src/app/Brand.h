// The program's colours and the icons named by symbol.
#pragma once

#include "core/Money.h"

#include <QColor>
#include <QIcon>

class QWidget;

#include <string_view>
#include <utility>
#include <vector>

namespace zentavo::Brand {

QColor accent();
QColor positive();
QColor negative();
QColor warning();
QColor soft(); // accent at 10 % opacity
// An amount's colour: negative below zero, positive above, none (invalid) at zero.
QColor bySign(Amount amount);
// Gives a widget and what it holds the program's accent as selection and link colour.
void tint(QWidget* widget);
// Fills a button with the accent, its text in white: the prominent action of a screen or sheet.
void prominent(QWidget* button);

} // namespace zentavo::Brand

namespace zentavo {

// The symbol names used by the screens, each with its icon-theme name.
const std::vector<std::pair<std::string_view, const char*>>& symbolThemeNames();
// The theme icon for a symbol, or a standard style icon when the theme lacks it.
QIcon symbolIcon(std::string_view symbol);
// The symbol's icon drawn in one colour, at `size` points.
QIcon tintedSymbol(std::string_view symbol, const QColor& color, int size = 16);
// The same, drawn in `selectedColor` on a selected row (the palette's
// HighlightedText), so that it reads on the selection.
QIcon tintedSymbol(std::string_view symbol, const QColor& color, const QColor& selectedColor, int size = 16);
// The icon theme the program asks for.
inline constexpr const char* iconThemeName = "breeze";
// Selects that theme and looks for it in the desktop's data folders, on every
// platform plugin (some name no folders of their own).
void installIconTheme();

} // namespace zentavo
