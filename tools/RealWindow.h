// The real window as the program makes it, for the developer tools (screenshot,
// first frame): the application named as the program names it, its settings in a
// temporary folder of this run (so the lock is off and no saved window place is
// used), the icon theme, and the store on a data folder with the window over it.
#pragma once

#include "app/Application.h"
#include "app/Platform.h"

#include <QTemporaryDir>

#include <filesystem>

namespace zentavo::tools {

class RealWindow {
public:
    // The QApplication must exist. `folder` holds "budget.json" (the starter budget
    // is made when there is none); amounts follow the environment's locale.
    explicit RealWindow(const std::filesystem::path& folder);

    ZentavoApp& app() { return app_; }
    // Removes the temporary settings folder now (a tool that leaves through _exit).
    void removeSettings() { settings_.remove(); }

private:
    // Names the application and points its settings at `settings`; first, so that
    // the lock reads them.
    struct Settings {
        explicit Settings(const QTemporaryDir& folder);
    };

    QTemporaryDir settings_;
    Settings named_;
    SettingsLockPreferences preferences_;
    PamAuthenticator authenticator_;
    ZentavoApp app_;
};

} // namespace zentavo::tools
