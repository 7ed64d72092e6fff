// A row of exclusive, checkable segments: a picker for a few choices. Each
// segment is a button reachable by Tab and named by its title.
#pragma once

#include <QButtonGroup>
#include <QStringList>
#include <QWidget>

namespace zentavo {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    // `label` names the whole picker for screen readers.
    SegmentedControl(const QString& label, const QStringList& titles, QWidget* parent = nullptr);
    int current() const { return group_->checkedId(); }
    // Checks the segment without announcing it.
    void setCurrent(int index);
    QAbstractButton* segment(int index) const { return group_->button(index); }

signals:
    // The user chose a segment.
    void chosen(int index);

private:
    QButtonGroup* group_;
};

} // namespace zentavo
