#include "LockCover.h"

#include "Accessibility.h"
#include "Brand.h"
#include "Bridge.h"
#include "TextStyles.h"

#include "Platform.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentavo {

namespace {

// A node that lists only the children screen readers should reach.
class ReachableChildren : public QAccessibleWidget {
public:
    using Reachable = bool (*)(const QWidget* parent, const QWidget* child);
    ReachableChildren(QWidget* widget, Reachable reachable) : QAccessibleWidget(widget), reachable_(reachable) {}

    int childCount() const override { return int(reachable().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> widgets = reachable();
        return index >= 0 && index < widgets.size() ? QAccessible::queryAccessibleInterface(widgets[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(reachable().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> reachable() const
    {
        QList<QWidget*> widgets;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && reachable_(widget(), child))
                widgets.append(child);
        }
        return widgets;
    }

    Reachable reachable_;
};

const QString lockIconName = QStringLiteral("lockIcon");

QAccessibleInterface* coverAccessible(const QString& className, QObject* object)
{
    // A hidden widget is still listed among its parent's accessible children, and
    // the rows of a hidden item view even report themselves as showing. So while
    // the cover is down, its accessible node lists the lock screen alone.
    if (className == QLatin1String(LockCover::staticMetaObject.className()))
        if (auto* cover = qobject_cast<LockCover*>(object))
            return new ReachableChildren(cover, [](const QWidget* parent, const QWidget* child) {
                const auto* cover = static_cast<const LockCover*>(parent);
                return !(cover->covered() && child == cover->content());
            });
    // The lock screen's icon is decoration: its title says what it shows.
    if (className == QLatin1String(LockOverlay::staticMetaObject.className()))
        if (auto* overlay = qobject_cast<LockOverlay*>(object))
            return new ReachableChildren(
                overlay, [](const QWidget*, const QWidget* child) { return child->objectName() != lockIconName; });
    return nullptr;
}

} // namespace

LockOverlay::LockOverlay(Bridge& bridge, QWidget* parent) : QWidget(parent), bridge_(bridge)
{
    setObjectName(QStringLiteral("lockScreen"));
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    icon->setObjectName(lockIconName);
    icon->setPixmap(tintedSymbol("lock.fill", Brand::accent(), 46).pixmap(46, 46));
    icon->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(QStringLiteral("Zentavo is locked"), this);
    QFont titleFont = scaledFont(title->font(), 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    const QString label = QStringLiteral("Unlock with ") + qtext(AppLock::methodName());
    auto* button = new QPushButton(label, this);
    button->setObjectName(QStringLiteral("unlock"));
    button->setAccessibleName(label);
    // Return presses it while it has the focus, which it keeps while the cover is
    // down: nothing else there takes the focus. It is never the default button of
    // the window: hidden under a sheet's content, it would stand in for the
    // sheet's own default and Return would press nothing.
    button->setAutoDefault(true);
    Brand::prominent(button);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lockMessage"));
    message_->setAlignment(Qt::AlignCenter);
    setTextColor(message_, Brand::negative());
    // Each failed unlock is told as it is shown, the keyboard staying on the button.
    readAsNotification(message_);
    failuresTold_ = bridge_.lock().failedUnlocks();

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addWidget(message_);
    layout->addStretch();

    // A password question already open (perhaps behind the window) comes back
    // to the front; otherwise the button asks, as long as nobody is asking.
    connect(button, &QPushButton::clicked, this, [this] {
        if (!PasswordDialog::raiseOpen())
            bridge_.lock().unlock();
    });
    refresh();
}

void LockOverlay::refresh()
{
    const QString message = qtext(bridge_.lock().message());
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    const int failures = bridge_.lock().failedUnlocks();
    if (failures == failuresTold_)
        return;
    failuresTold_ = failures;
    if (!message.isEmpty() && inFront())
        announce(message_);
}

bool LockOverlay::inFront() const
{
    // Under an open sheet, the sheet's own lock screen is the one in front.
    const QWidget* modal = QApplication::activeModalWidget();
    return isVisible() && (modal ? modal == window() : !window()->parentWidget());
}

LockCover::LockCover(Bridge& bridge, QWidget* content, QWidget* parent)
    : QWidget(parent), bridge_(bridge), content_(content)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&coverAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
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
