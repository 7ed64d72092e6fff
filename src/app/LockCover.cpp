#include "LockCover.h"

#include "Brand.h"
#include "Bridge.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentavo {

LockOverlay::LockOverlay(Bridge& bridge, QWidget* parent) : QWidget(parent), bridge_(bridge)
{
    setObjectName(QStringLiteral("lockScreen"));
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(tintedSymbol("lock.fill", Brand::accent(), 46).pixmap(46, 46));
    icon->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(QStringLiteral("Zentavo is locked"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    const QString label = QStringLiteral("Unlock with ") + QString::fromStdString(AppLock::methodName());
    auto* button = new QPushButton(label, this);
    button->setObjectName(QStringLiteral("unlock"));
    button->setAccessibleName(label);
    button->setDefault(true);
    QPalette buttonPalette = button->palette();
    buttonPalette.setColor(QPalette::Button, Brand::accent());
    buttonPalette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(buttonPalette);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lockMessage"));
    message_->setAlignment(Qt::AlignCenter);
    QPalette messagePalette = message_->palette();
    messagePalette.setColor(QPalette::WindowText, Brand::negative());
    message_->setPalette(messagePalette);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addWidget(message_);
    layout->addStretch();

    connect(button, &QPushButton::clicked, this, [this] { bridge_.lock().unlock(); });
    refresh();
}

void LockOverlay::refresh()
{
    const QString message = QString::fromStdString(bridge_.lock().message());
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
}

LockCover::LockCover(Bridge& bridge, QWidget* content, QWidget* parent)
    : QWidget(parent), bridge_(bridge), content_(content)
{
    overlay_ = new LockOverlay(bridge, this);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(content_);
    stack_->addWidget(overlay_);
    connect(&bridge_, &Bridge::lockChanged, this, &LockCover::refresh, Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            promptIfDue();
    });
    refresh();
}

bool LockCover::covered() const { return stack_->currentWidget() == overlay_; }

void LockCover::refresh()
{
    overlay_->refresh();
    const bool locked = bridge_.lock().locked();
    if (locked == covered())
        return;
    stack_->setCurrentWidget(locked ? static_cast<QWidget*>(overlay_) : content_);
    if (locked)
        promptIfDue();
}

void LockCover::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Children are shown before their window, so the window's start-up step
    // (which may engage the lock and allow one prompt) has not run yet: ask
    // once the show is complete, or the start-up step would grant a second
    // automatic prompt after this one.
    QMetaObject::invokeMethod(this, &LockCover::promptIfDue, Qt::QueuedConnection);
}

void LockCover::promptIfDue()
{
    if (covered() && isVisible())
        bridge_.lock().autoPromptIfDue();
}

} // namespace zentavo
