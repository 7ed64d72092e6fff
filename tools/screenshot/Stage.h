// What a screenshot scene drives: the real program on a data folder, with a
// few helpers to reach its screens, sheets and commands the way a user would.
#pragma once

#include "app/Application.h"
#include "app/Bridge.h"
#include "app/MainWindow.h"

#include <QString>

#include <optional>

namespace zentavo::screenshot {

class Stage {
public:
    explicit Stage(ZentavoApp& app) : app_(app) {}

    ZentavoApp& app() const { return app_; }
    Bridge& bridge() const { return app_.bridge(); }
    BudgetStore& store() const { return app_.store(); }
    UIState& ui() const { return app_.ui(); }
    MainWindow& window() const { return app_.window(); }

    // Shows a sidebar section, as a click on its row does. Always true.
    bool select(const SidebarItem& item) const;
    // The account of that name, open or closed.
    std::optional<Uuid> account(const QString& name) const;
    // Clicks the button, or triggers the menu action, with that object name in
    // any of the program's windows once the event loop has settled. False when
    // there is none or it is disabled.
    bool press(const QString& objectName) const;
    // Runs the event loop until it has nothing left to do: queued redraws,
    // deferred deletions and zero timers included.
    void settle() const;

private:
    ZentavoApp& app_;
};

} // namespace zentavo::screenshot
