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
    // Describes every segment to screen readers: what the choice shows, heard
    // with the segment that has the keyboard. Told only where it changes, and
    // not by a segment that is handing the keyboard to the one just chosen
    // (that one's news of the focus tells it).
    void setDescription(const QString& description);
    QAbstractButton* segment(int index) const { return group_->button(index); }

signals:
    // The user chose a segment.
    void chosen(int index);

private:
    // Only the chosen segment (the first shown one while none is) is a Tab stop.
    void keepTabStop();

    // The segments' description, to all but a segment that is leaving.
    void describe(bool leaving);

    QButtonGroup* group_;
    bool setting_ = false;
    QString description_;
};

} // namespace zentavo
