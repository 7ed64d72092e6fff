// Small helpers for the transaction screens' texts: fonts scaled from the
// standard one, text colours, and wrapping note labels. The logic's UTF-8 texts
// become Qt strings through qtext (TextStyles.h).
#pragma once

#include "app/TextStyles.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <string_view>

class QLabel;
class QWidget;

namespace zentavo {

QFont scaledFont(const QFont& base, double factor, bool bold = false);
void setTextColor(QWidget* widget, const QColor& color);
// A label that wraps its words, named `name`, in a font scaled by `scale`.
QLabel* noteLabel(QWidget* parent, const QString& name, double scale = 1.0, const QString& words = {});

} // namespace zentavo
