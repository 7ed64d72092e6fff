/*
 * Shows payee suggestions as a row of push buttons inside a scroll area: a row widget holds a
 * horizontal layout of one button per suggestion, followed by a stretch. setSuggestions throws the
 * buttons away and builds new ones, keeping the keyboard on the same position in the row. The
 * event filter, installed on every button, turns focus loss and Left, Right, Return, Escape, Up
 * and Tab into moves inside the strip or into signals. buttons() reads the buttons back from the
 * layout, so layout order is the index that current(), focusSuggestion() and the key handling
 * share.
 */
#include "EditorControls.h"

#include "app/TextStyles.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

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
    // The first stretch only holds the empty row; setSuggestions takes it out with everything else
    // and adds its own after the buttons, keeping them packed to the left.
    layout_->addStretch();
    setWidget(row_);
}

void SuggestionStrip::setSuggestions(const QStringList& suggestions)
{
    // An equal list keeps the same buttons and leaves the focus where it is.
    if (suggestions == suggestions_)
        return;
    suggestions_ = suggestions;
    // The strip keeps the focus while its buttons are made again, so the field
    // does not take it for a move elsewhere.
    const int focused = current();
    if (focused >= 0)
        setFocus(Qt::OtherFocusReason);
    // A button may be the one whose click is running: it goes later.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, so the old button is gone from the row now although it is deleted
            // later.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const QString& payee : suggestions_) {
        auto* button = new QPushButton(payee, row_);
        button->setAccessibleName(payee);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setFont(scaledFont(button->font(), 0.9));
        button->installEventFilter(this);
        layout_->addWidget(button);
        button->show();
        // The payee is captured by value, so each button emits the text it was made with.
        connect(button, &QPushButton::clicked, this, [this, payee] { emit chosen(payee); });
    }
    layout_->addStretch();
    updateGeometry();
    // Example: the focus was on the fourth of four and two come back: min(3, 1) gives the second.
    // With none left, no button can take the focus the strip now holds, so the field gets it back.
    if (focused >= 0 && suggestions_.isEmpty())
        emit backToField();
    else if (focused >= 0)
        focusSuggestion(std::min(focused, int(suggestions_.size()) - 1));
}

bool SuggestionStrip::enter()
{
    if (buttons().isEmpty())
        return false;
    focusSuggestion(0);
    return true;
}

int SuggestionStrip::current() const
{
    const QList<QPushButton*> all = buttons();
    for (int i = 0; i < all.size(); ++i)
        if (all[i]->hasFocus())
            return i;
    return -1;
}

QList<QPushButton*> SuggestionStrip::buttons() const
{
    QList<QPushButton*> all;
    // The stretch's item has no widget; qobject_cast of a null pointer gives null, so only buttons
    // are listed.
    for (int i = 0; i < layout_->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(layout_->itemAt(i)->widget()))
            all << button;
    return all;
}

void SuggestionStrip::focusSuggestion(int index)
{
    // value() gives null for an index out of range, so an index of -1 does nothing.
    QPushButton* button = buttons().value(index);
    if (!button)
        return;
    // The buttons refuse the focus to clicks and Tab, not to this. Only the
    // keyboard comes here: the style draws the focus frame for it.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    button->setFocus(Qt::OtherFocusReason);
    ensureWidgetVisible(button);
}

// The buttons are children of the row inside the viewport, so isAncestorOf covers them.
bool SuggestionStrip::holds(const QWidget* widget) const { return widget && (widget == this || isAncestorOf(widget)); }

bool SuggestionStrip::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !holds(button))
        return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The focus moves before the event is sent: focusWidget() is where it went.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !holds(QApplication::focusWidget()))
            emit focusLeft();
        // False lets the button see its own focus-out too.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int at = buttons().indexOf(button);
    switch (key->key()) {
    case Qt::Key_Left:
        // Example: Left on the first stays on it; Right with three suggestions at index 2 gives
        // min(3, 2), staying on the last.
        focusSuggestion(std::max(at - 1, 0));
        return true;
    case Qt::Key_Right:
        focusSuggestion(std::min(at + 1, int(suggestions_.size()) - 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Handled here, not by the button: Return would reach the sheet's default button.
        if (!key->isAutoRepeat())
            emit chosen(button->text());
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        emit backToField();
        return true;
    case Qt::Key_Tab:
        emit pastField();
        return true;
    case Qt::Key_Down:
        // Down is taken here and does nothing, so it goes no further.
        return true;
    default:
        return false;
    }
}

QSize SuggestionStrip::sizeHint() const { return {0, row_->sizeHint().height()}; }

// The same as sizeHint, so a layout cannot squeeze the strip below its buttons' height.
QSize SuggestionStrip::minimumSizeHint() const { return sizeHint(); }

} // namespace zentavo
