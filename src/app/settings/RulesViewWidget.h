// "How the money works": the eleven rules as text in a column of at most 720
// points at the left, scrolled as a whole. No controls.
#pragma once

#include <QScrollArea>

namespace zentavo {

class RulesViewWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit RulesViewWidget(QWidget* parent = nullptr);
};

} // namespace zentavo
