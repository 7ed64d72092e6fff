// Small helpers for the transaction screens' texts: the logic's UTF-8 texts
// as Qt strings, fonts scaled from the standard one, text colours, and
// wrapping note labels.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string_view>

class QLabel;
class QWidget;

namespace zentavo {

inline QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QFont scaledFont(const QFont& base, double factor, bool bold = false);
void setTextColor(QWidget* widget, const QColor& color);
// A label that wraps its words, named `name`, in a font scaled by `scale`.
QLabel* noteLabel(QWidget* parent, const QString& name, double scale = 1.0, const QString& words = {});

} // namespace zentavo
