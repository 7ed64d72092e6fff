// The one home of the program's text: the type scale the screens use, relative
// to the desktop's UI font (sized in points or in pixels); text colours; styled
// and wrapping labels; and the logic's UTF-8 texts as Qt strings.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string_view>

class QLabel;
class QWidget;

namespace zentavo {

enum class TextStyle { title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2 };

// UTF-8 text as a QString.
inline QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// `base` at `factor` times its size, whether it is sized in points or in pixels;
// its weight kept.
QFont scaledFont(const QFont& base, qreal factor);
// `base` in the given style; the application font when no base is given.
QFont styledFont(const QFont& base, TextStyle style);
QFont styledFont(TextStyle style);
// The application font in the given style, bold whatever the style's weight.
QFont boldFont(TextStyle style);
void setTextStyle(QWidget* widget, TextStyle style);

// Sets the colour of a widget's text, a button's included.
void setTextColor(QWidget* widget, const QColor& color);

// A word-wrapping label in a style, optionally in a colour.
QLabel* styledLabel(const QString& text, TextStyle style, QWidget* parent, const QColor& color = {});
// A word-wrapping label named `name`, in a style.
QLabel* noteLabel(QWidget* parent, const QString& name, TextStyle style = TextStyle::body, const QString& words = {});

} // namespace zentavo
