#include "SegmentedControl.h"

#include "Accessibility.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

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
        if (!checked)
            return;
        keepTabStop();
        if (!setting_)
            emit chosen(index);
    });
    keepTabStop();
}

void SegmentedControl::keepTabStop()
{
    // Qt moves the Tab stop of a group to the button that takes the focus, and
    // the arrow keys choose only from the chosen button: until a segment had the
    // focus, Tab would stop on the first one and the arrows only move the focus.
    QAbstractButton* stop = group_->checkedButton();
    if (!stop || stop->isHidden())
        for (QAbstractButton* button : group_->buttons())
            if (!button->isHidden()) {
                stop = button;
                break;
            }
    for (QAbstractButton* button : group_->buttons())
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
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
    keepTabStop();
}

void SegmentedControl::setDescription(const QString& description)
{
    description_ = description;
    describe(false);
}

void SegmentedControl::describe(bool afterwards)
{
    bool leaving = false;
    for (QAbstractButton* button : group_->buttons()) {
        // An arrow key checks the next segment and then gives it the keyboard.
        if (!afterwards && !button->isChecked() && button->hasFocus())
            leaving = true;
        else
            updateDescription(button, button->isChecked() ? description_ : QString());
    }
    if (leaving)
        QTimer::singleShot(0, this, [this] { describe(true); });
}

} // namespace zentavo
