#include "NavigationStack.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStackedLayout>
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

namespace {

// Where the keyboard goes on a page: the widget the page gave it to, else the
// first that Tab reaches.
QWidget* firstFocus(QWidget* page)
{
    if (QWidget* chosen = page->focusWidget())
        return chosen;
    for (QWidget* next = page->nextInFocusChain(); next && next != page; next = next->nextInFocusChain())
        if (page->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()
            && next->isVisibleTo(page) && next->isEnabled())
            return next;
    return nullptr;
}

} // namespace

void NavigationStack::push(QWidget* screen)
{
    QWidget* focus = QApplication::focusWidget();
    const bool follows = focus && isAncestorOf(focus);
    openers_.append(follows ? focus : nullptr);
    pages_->addWidget(screen);
    // As in pop: for a moment both pages are shown, so that the keyboard goes
    // straight to the new page rather than being given up by the page it leaves
    // (which Qt tells screen readers as a focus of its own, here the sidebar's).
    auto* stack = static_cast<QStackedLayout*>(pages_->layout());
    stack->setStackingMode(QStackedLayout::StackAll);
    screen->show();
    if (QWidget* first = follows ? firstFocus(screen) : nullptr)
        first->setFocus(Qt::OtherFocusReason);
    pages_->setCurrentWidget(screen);
    stack->setStackingMode(QStackedLayout::StackOne);
    back_->show();
}

void NavigationStack::pop()
{
    if (pages_->count() <= 1)
        return;
    QWidget* screen = pages_->widget(pages_->count() - 1);
    QWidget* below = pages_->widget(pages_->count() - 2);
    const QPointer<QWidget> opener = openers_.value(pages_->count() - 2);
    openers_.resize(pages_->count() - 2);
    // The keyboard follows only when it was on this stack (the page or its Back
    // button), and lands on the opener straight away: for a moment both pages
    // are shown, so that the page going does not hand the keyboard on (to
    // whatever follows it) as it hides, nor give it up, which Qt tells screen
    // readers as a focus of its own.
    QWidget* focus = QApplication::focusWidget();
    const bool follows = focus && isAncestorOf(focus);
    auto* stack = static_cast<QStackedLayout*>(pages_->layout());
    stack->setStackingMode(QStackedLayout::StackAll);
    if (follows && opener && opener->isVisible() && opener->isEnabled())
        opener->setFocus(Qt::OtherFocusReason);
    pages_->setCurrentWidget(below);
    stack->setStackingMode(QStackedLayout::StackOne);
    pages_->removeWidget(screen);
    screen->deleteLater();
    back_->setVisible(pages_->count() > 1);
}

void NavigationStack::keyPressEvent(QKeyEvent* event)
{
    // A page's own widgets leave Escape alone; on the first page it goes on to
    // the stack's parent (a stack within a stack).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && depth() > 1) {
        pop();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zentavo
