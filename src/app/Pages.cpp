/*
 * Builds a scrolling page whose content is a single column, capped at maxWidth, with fixed margins
 * around it.
 */
#include "Pages.h"

#include <QHBoxLayout>

namespace zentavo {

QVBoxLayout* scrolledColumn(QScrollArea* scroll, int maxWidth, bool centred, int spacing)
{
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* canvas = new QWidget;
    auto* row = new QHBoxLayout(canvas);
    row->setContentsMargins(20, 16, 20, 20);
    auto* column = new QWidget(canvas);
    column->setMaximumWidth(maxWidth);
    // With stretches on both sides the column is centred. Without the left stretch it sits at the
    // left, and the right stretch takes any spare width beyond maxWidth.
    if (centred)
        row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    scroll->setWidget(canvas);
    return layout;
}

} // namespace zentavo
