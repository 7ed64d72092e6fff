#include "SegmentedControl.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zentavo {

SegmentedControl::SegmentedControl(const QString& label, const QStringList& titles, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this))
{
    setAccessibleName(label);
    group_->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles[i], this);
        button->setCheckable(true);
        // Exclusive buttons are offered to screen readers as radio buttons.
        button->setAutoExclusive(true);
        button->setAutoDefault(false);
        button->setAccessibleName(label + QStringLiteral(": ") + titles[i]);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    // A screen reader's "Toggle" checks a segment without a click: the choice
    // is taken from the checked state, whatever checked it.
    connect(group_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked && !setting_)
            emit chosen(index);
    });
}

void SegmentedControl::setCurrent(int index)
{
    if (QAbstractButton* button = group_->button(index)) {
        setting_ = true;
        button->setChecked(true);
        setting_ = false;
    }
}

void SegmentedControl::setSegmentVisible(int index, bool visible)
{
    if (QAbstractButton* button = group_->button(index))
        button->setVisible(visible);
}

} // namespace zentavo
