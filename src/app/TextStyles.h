// The type scale the screens use, relative to the desktop's UI font, and a
// page title shared by the screens.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string_view>

class QLabel;
class QWidget;

namespace zentavo {

enum class TextStyle { title, title2, title3, headline, body, callout, caption, footnote };

// The widget's own font in the given style.
QFont styledFont(const QFont& base, TextStyle style);
void setTextStyle(QWidget* widget, TextStyle style);

// UTF-8 text as a QString.
inline QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A word-wrapping label in a style, optionally in a colour.
QLabel* styledLabel(const QString& text, TextStyle style, QWidget* parent, const QColor& color = {});

} // namespace zentavo
