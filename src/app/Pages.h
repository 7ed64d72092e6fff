// A scrolled page whose content is one column of limited width, at the left or
// centred, that grows with its content.
#pragma once

#include <QScrollArea>
#include <QVBoxLayout>

namespace zentavo {

// Puts the column into `scroll` and returns its layout; the column widget is
// the layout's parent widget.
QVBoxLayout* scrolledColumn(QScrollArea* scroll, int maxWidth, bool centred, int spacing);

} // namespace zentavo
