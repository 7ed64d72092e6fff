// The one bridge between the window's long-lived objects and Qt: it holds the
// store, the navigation state and the lock, subscribes to their announcements
// and re-emits them as signals. Views connect to these signals with queued
// connections and redraw from the objects.
#pragma once

#include "store/Store.h"
#include "ui/AppLock.h"
#include "ui/ScreenContext.h"
#include "ui/UIState.h"

#include <QObject>

namespace zentavo {

class Bridge : public QObject {
    Q_OBJECT
public:
    Bridge(BudgetStore& store, UIState& ui, AppLock& lock, QObject* parent = nullptr);

    BudgetStore& store() const { return store_; }
    UIState& ui() const { return ui_; }
    AppLock& lock() const { return lock_; }
    // What the screens' logic is made from; today comes from the store's clock.
    const ScreenContext& context() const { return context_; }

    // Tells what an action did, in the window's note under the screen shown
    // (see SplitRoot): the screen of the section chosen meanwhile, when the
    // action changed it.
    void tellOutcome(const QString& outcome) { emit outcomeTold(outcome); }

signals:
    // The budget, the problem text or the format changed.
    void storeChanged();
    void editorChanged();
    void sectionChanged();
    void phoneTabChanged();
    // locked, message or the lock preference changed.
    void lockChanged();
    void outcomeTold(const QString& outcome);

private:
    BudgetStore& store_;
    UIState& ui_;
    AppLock& lock_;
    ScreenContext context_;
    Subscription storeSubscription_;
    Subscription uiSubscription_;
    Subscription lockSubscription_;
};

} // namespace zentavo
