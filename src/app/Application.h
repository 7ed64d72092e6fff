// The application: it makes the store, the navigation state and the lock,
// shows the one window, runs the start-up step on the window's first show and
// has the store post due scheduled transactions whenever the application
// becomes active. The keys every window shares (DesktopKeys) work while it lives.
#pragma once

#include "store/Store.h"
#include "ui/AppLock.h"
#include "ui/UIState.h"

#include <QObject>

#include <memory>

namespace zentavo {

class Bridge;
class MainWindow;

class ZentavoApp : public QObject {
    Q_OBJECT
public:
    // `store` is already loaded from its data folder.
    ZentavoApp(std::unique_ptr<BudgetStore> store, LockPreferences& preferences, OwnerAuthenticator& authenticator,
               QObject* parent = nullptr);
    ~ZentavoApp() override;

    BudgetStore& store() const { return *store_; }
    UIState& ui() const { return *ui_; }
    AppLock& lock() const { return *lock_; }
    Bridge& bridge() const { return *bridge_; }
    MainWindow& window() const { return *window_; }
    bool started() const { return started_; }

    void show();
    void bringToFront();
    // Each time the application becomes the active one: post due schedules.
    void applicationStateChanged(Qt::ApplicationState state);

private:
    void firstShow();

    std::unique_ptr<BudgetStore> store_;
    std::unique_ptr<AppLock> lock_;
    std::unique_ptr<UIState> ui_;
    std::unique_ptr<Bridge> bridge_;
    std::unique_ptr<MainWindow> window_;
    bool started_ = false;
};

} // namespace zentavo
