#include "NavigationStack.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace zentavo {

NavigationStack::NavigationStack(QWidget* parent) : QWidget(parent)
{
    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("back"));
    back_->setText(QStringLiteral("Back"));
    back_->setAutoRaise(true);
    pages_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(back_, 0, Qt::AlignLeft);
    layout->addWidget(pages_);
    back_->hide();
    connect(back_, &QToolButton::clicked, this, &NavigationStack::pop);
}

void NavigationStack::setRoot(QWidget* root) { pages_->insertWidget(0, root); }

void NavigationStack::push(QWidget* screen)
{
    pages_->addWidget(screen);
    pages_->setCurrentWidget(screen);
    back_->show();
}

void NavigationStack::pop()
{
    if (pages_->count() <= 1)
        return;
    QWidget* screen = pages_->widget(pages_->count() - 1);
    pages_->removeWidget(screen);
    screen->deleteLater();
    back_->setVisible(pages_->count() > 1);
}

} // namespace zentavo
