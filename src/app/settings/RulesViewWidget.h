// "How the money works": the title and the eleven rules in a column of at most
// 720 points at the left, scrolled as a whole. Each of the twelve sections is a
// stop of its own, read by screen readers as a heading with its text: Tab and
// the arrow keys go from one to the next, Page Up and Page Down a screenful at
// a time, Home and End to the first and the last, and the page scrolls to the
// section that has the keyboard.
#pragma once

#include <QScrollArea>

namespace zentavo {

class RulesViewWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit RulesViewWidget(QWidget* parent = nullptr);
    // The sections in reading order: the title, then the rules.
    const QList<QWidget*>& sections() const { return sections_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The section a key pressed on `from` moves to; null for a key that moves nowhere.
    QWidget* destination(QWidget* from, int key) const;

    QList<QWidget*> sections_;
};

} // namespace zentavo
