/*
 * Subscribes the bridge to the store, the navigation state and the lock as it is built. Each
 * announcement is re-emitted as its Qt signal, so views need only connect to the bridge.
 */
#include "Bridge.h"

namespace zentavo {

Bridge::Bridge(BudgetStore& store, UIState& ui, AppLock& lock, QObject* parent)
    : QObject(parent), store_(store), ui_(ui), lock_(lock), context_(store, ui, lock)
{
    storeSubscription_ = store_.subscribe([this] { emit storeChanged(); });
    // The navigation state says which part changed, and each kind maps to its own signal; a kind
    // not listed here emits nothing.
    uiSubscription_ = ui_.subscribe([this](UIState::Change change) {
        switch (change) {
        case UIState::Change::editor:
            emit editorChanged();
            break;
        case UIState::Change::section:
            emit sectionChanged();
            break;
        case UIState::Change::phoneTab:
            emit phoneTabChanged();
            break;
        }
    });
    lockSubscription_ = lock_.subscribe([this] { emit lockChanged(); });
}

} // namespace zentavo
