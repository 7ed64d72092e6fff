/*
 * Makes a focusable frame that screen readers meet as one element, and draws a 2-pixel accent ring
 * inside any widget that has the keyboard. paintEvent draws the frame first and the ring last, so
 * the ring lies on top. Also joins text parts into sentences.
 */
#include "TextStop.h"

#include "Accessibility.h"
#include "Brand.h"

#include <QPainter>
#include <QPainterPath>

namespace zentavo {

TextStop::TextStop(int role, QWidget* parent) : QFrame(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    readAsOne(this, role);
}

void TextStop::paintRing(QWidget* stop, qreal radius)
{
    if (!stop->hasFocus())
        return;
    QPainter painter(stop);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ring;
    // The one-pixel inset keeps the 2-pixel pen, centred on the path, inside the widget's rect so
    // its edges are not clipped.
    ring.addRoundedRect(QRectF(stop->rect()).adjusted(1, 1, -1, -1), radius, radius);
    painter.setPen(QPen(Brand::accent(), 2));
    painter.drawPath(ring);
}

QString sentences(const QStringList& parts)
{
    QStringList read;
    for (const QString& part : parts) {
        const QString text = part.trimmed();
        if (text.isEmpty())
            continue;
        const QChar last = text.back();
        // For example, " Saved " becomes "Saved." while "Done!" stays as it is.
        read << (last == u'.' || last == u'!' || last == u'?' ? text : text + u'.');
    }
    return read.join(u' ');
}

void TextStop::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    paintRing(this);
}

} // namespace zentavo
