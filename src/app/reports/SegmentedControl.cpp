/*
 * Builds one checkable push button per title in an exclusive QButtonGroup, with each button's id
 * equal to its position in the list. The group's idClicked is forwarded as chosen, so chosen fires
 * on clicks, while setCurrent checks a button without emitting it.
 */
#include "SegmentedControl.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zentavo {

SegmentedControl::SegmentedControl(const QString& label, const QStringList& titles, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(label);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles[i], this);
        button->setCheckable(true);
        button->setAccessibleName(titles[i]);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedControl::chosen);
}

void SegmentedControl::setCurrent(int index)
{
    // An index with no button, such as a negative one or one past the end, is ignored.
    if (QAbstractButton* button = group_->button(index))
        button->setChecked(true);
}

} // namespace zentavo
