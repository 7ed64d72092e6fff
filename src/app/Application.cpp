/*
 * Builds the application's parts in the order each needs the others: lock, then navigation state,
 * then bridge, then the window. The members are declared in that order, so the window goes first
 * and the store last when the application is destroyed. The window's first show runs the start-up
 * step once, and each return to the active state posts due schedules.
 */
#include "Application.h"

#include "Accessibility.h"
#include "Bridge.h"
#include "DesktopKeys.h"
#include "MainWindow.h"

#include <QGuiApplication>

namespace zentavo {

ZentavoApp::ZentavoApp(std::unique_ptr<BudgetStore> store, LockPreferences& preferences,
                       OwnerAuthenticator& authenticator, QObject* parent)
    : QObject(parent), store_(std::move(store))
{
    // Installed first, before the window or any widget is made.
    installAccessibility();
    lock_ = std::make_unique<AppLock>(preferences, authenticator);
    ui_ = std::make_unique<UIState>(*lock_);
    bridge_ = std::make_unique<Bridge>(*store_, *ui_, *lock_);
    window_ = std::make_unique<MainWindow>(*bridge_);
    connect(window_.get(), &MainWindow::shown, this, &ZentavoApp::firstShow);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &ZentavoApp::applicationStateChanged);
    new DesktopKeys(this);
}

ZentavoApp::~ZentavoApp() = default;

void ZentavoApp::show() { window_->show(); }

void ZentavoApp::applicationStateChanged(Qt::ApplicationState state)
{
    // Only activation posts; becoming inactive or hidden does nothing.
    if (state == Qt::ApplicationActive)
        store_->postDue();
}

void ZentavoApp::firstShow()
{
    // The window may be shown more than once; the start-up step runs only on the first.
    if (started_)
        return;
    started_ = true;
    Launch::start(*lock_);
}

void ZentavoApp::bringToFront()
{
    window_->show();
    // Only the minimized bit is cleared, so a maximized or full-screen window stays so.
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->raise();
    window_->activateWindow();
}

} // namespace zentavo
