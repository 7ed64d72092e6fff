#include "EditorControls.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>

namespace zentavo {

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
