#include "Sheet.h"

#include "Alert.h"
#include "Controls.h"
#include "LockCover.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace zentavo {

Sheet::Sheet(Bridge& bridge, QWidget* parent, const QString& objectName, const QString& title, QSize size)
    : QDialog(parent), bridge_(bridge)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setAccessibleName(title);
    content_ = new QWidget;
    cover_ = new LockCover(bridge_, content_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cover_);
    // A dialog without a default button makes one of its own: the first button
    // after the focus when it is shown, else the first button that takes the
    // focus, for good. This button is never shown and so never pressed: it is the
    // default until the sheet marks its own, and stands for none.
    auto* noDefault = new QPushButton(this);
    noDefault->setObjectName(QStringLiteral("noDefault"));
    noDefault->setFocusPolicy(Qt::NoFocus);
    noDefault->hide();
    noDefault->setDefault(true);
    if (!size.isEmpty())
        sheetSize(this, size.width(), size.height());
    // Queued: the activation that just happened is settled before it is undone.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &Sheet::holdActivation, Qt::QueuedConnection);
}

void Sheet::present()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    open();
}

QWidget* Sheet::firstField() const
{
    QWidget* first = nullptr;
    // The focus chain runs through every widget of the sheet in tab order.
    for (QWidget* widget = content_->nextInFocusChain(); widget && widget != content_;
         widget = widget->nextInFocusChain()) {
        if (!content_->isAncestorOf(widget) || !widget->isVisible() || !widget->isEnabled() ||
            !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        auto* field = qobject_cast<QLineEdit*>(widget);
        if (field && !field->isReadOnly())
            return field;
        if (!first)
            first = widget;
    }
    return first;
}

void Sheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    keepCentredOnWindow(this);
    // While locked the lock screen holds the focus.
    QWidget* focused = focusWidget();
    if (!cover_->covered() && !(focused && content_->isAncestorOf(focused)))
        if (QWidget* field = firstField())
            field->setFocus(Qt::OtherFocusReason);
    activateWindow();
}

bool Sheet::blocks(const QWindow* window) const
{
    // Window-modal: it blocks the window it belongs to and that window's own windows.
    for (const QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (widget->isWindow() && widget->windowHandle() == window)
            return true;
    return false;
}

void Sheet::holdActivation()
{
    const QWindow* focused = QGuiApplication::focusWindow();
    if (focused && isVisible() && QApplication::activeModalWidget() == this && blocks(focused))
        activateWindow();
}

} // namespace zentavo
