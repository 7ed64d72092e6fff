#include "TextStyles.h"

#include <QLabel>
#include <QWidget>

namespace zentavo {

QFont styledFont(const QFont& base, TextStyle style)
{
    struct Scale {
        qreal size;
        bool bold;
    };
    static constexpr Scale scales[] = {
        {1.8, true},   // title
        {1.45, true},  // title2
        {1.25, true},  // title3
        {1.0, true},   // headline
        {1.0, false},  // body
        {0.95, false}, // callout
        {0.85, false}, // caption
        {0.85, false}, // footnote
    };
    const Scale scale = scales[int(style)];
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale.size);
    else
        font.setPixelSize(qRound(font.pixelSize() * scale.size));
    font.setBold(scale.bold);
    return font;
}

void setTextStyle(QWidget* widget, TextStyle style) { widget->setFont(styledFont(widget->font(), style)); }

QLabel* styledLabel(const QString& text, TextStyle style, QWidget* parent, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    setTextStyle(label, style);
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}

} // namespace zentavo
