#include "EditorControls.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>

namespace zentavo {

SegmentedPicker::SegmentedPicker(const QString& title, const QString& objectName, const QStringList& segments,
                                 QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this))
{
    setObjectName(objectName);
    setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        auto* button = new QPushButton(segments[i], this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setAccessibleName(title + QStringLiteral(": ") + segments[i]);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch();
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedPicker::picked);
}

void SegmentedPicker::setCurrent(int segment)
{
    if (QAbstractButton* button = group_->button(segment))
        button->setChecked(true);
}

int SegmentedPicker::current() const { return group_->checkedId(); }

void SegmentedPicker::setSegmentVisible(int segment, bool visible)
{
    if (QAbstractButton* button = group_->button(segment))
        button->setVisible(visible);
}

QAbstractButton* SegmentedPicker::segment(int index) const { return group_->button(index); }

SuggestionStrip::SuggestionStrip(QWidget* parent) : QScrollArea(parent), row_(new QWidget)
{
    setObjectName(QStringLiteral("payeeSuggestions"));
    setAccessibleName(QStringLiteral("Payee suggestions"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout_ = new QHBoxLayout(row_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addStretch();
    setWidget(row_);
}

void SuggestionStrip::setSuggestions(const QStringList& suggestions)
{
    if (suggestions == suggestions_)
        return;
    suggestions_ = suggestions;
    // A button may be the one whose click is running: it goes later.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const QString& payee : suggestions_) {
        auto* button = new QPushButton(payee, row_);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        QFont small = button->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        button->setFont(small);
        layout_->addWidget(button);
        button->show();
        connect(button, &QPushButton::clicked, this, [this, payee] { emit chosen(payee); });
    }
    layout_->addStretch();
    updateGeometry();
}

QSize SuggestionStrip::sizeHint() const { return {0, row_->sizeHint().height()}; }

QSize SuggestionStrip::minimumSizeHint() const { return sizeHint(); }

} // namespace zentavo
