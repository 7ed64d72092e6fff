// A row of exclusive segments: a picker for a few choices. Each segment is a
// radio button; Tab reaches the chosen one, the arrow keys choose another; named
// for screen readers by the picker's label and its own title ("Direction: Money
// out"). A choice made by mouse, keyboard or assistive technology is announced
// alike; one set by the program is not.
#pragma once

#include <QButtonGroup>
#include <QStringList>
#include <QWidget>

namespace zentavo {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    SegmentedControl(const QString& label, const QStringList& titles, QWidget* parent = nullptr);
    int current() const { return group_->checkedId(); }
    // Checks the segment without announcing it.
    void setCurrent(int index);
    void setSegmentVisible(int index, bool visible);
    // Describes the choice to screen readers: what it shows, heard with the
    // chosen segment, where the keyboard lands (Tab, or an arrow key, which
    // chooses the segment it moves to). The others carry none. Told only where
    // it changes, and not by a segment that is handing the keyboard to the one
    // just chosen: that one's news of the focus tells it.
    void setDescription(const QString& description);
    QAbstractButton* segment(int index) const { return group_->button(index); }

signals:
    // The user chose a segment.
    void chosen(int index);

private:
    // Only the chosen segment (the first shown one while none is) is a Tab stop.
    void keepTabStop();

    // The description to the chosen segment, none to the others but one the
    // keyboard is still leaving, which loses it `afterwards`, once it has left.
    void describe(bool afterwards);

    QButtonGroup* group_;
    bool setting_ = false;
    QString description_;
};

} // namespace zentavo
