// Runs the real window on a temporary data folder, with the settings in a
// temporary folder and a fake owner authentication.
#pragma once

#include "app/Application.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/MainWindow.h"
#include "app/Platform.h"
#include "app/RootView.h"
#include "app/SplitRoot.h"
#include "core/Codec.h"
#include "ui/FakeLock.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace zentavo::testing {

// Settings and the home folder (where the file panels start, Documents within
// it) go to fresh temporary folders for the whole test program.
inline void redirectSettings()
{
    installIconTheme();
    static QTemporaryDir homeFolder;
    qputenv("HOME", QFile::encodeName(homeFolder.path()));
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setDefaultFormat(QSettings::NativeFormat);
    QCoreApplication::setOrganizationName(QStringLiteral("Zentavo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zentavo"));
}

struct AppHarness {
    // The day the store's clock reads (its noon in UTC; tests run with TZ=UTC).
    Day today{2025, 3, 7};
    QTemporaryDir folder;
    SettingsLockPreferences preferences;
    FakeAuthenticator authenticator;
    // What the lock asks: the fake above unless a test puts another in.
    OwnerAuthenticator* owner = &authenticator;
    std::unique_ptr<ZentavoApp> app;

    std::filesystem::path path() const { return folder.path().toStdString(); }

    void writeBudgetFile(const std::string& bytes) const
    {
        std::ofstream(path() / "budget.json", std::ios::binary) << bytes;
    }

    void writeBudget(const Budget& budget) const { writeBudgetFile(BudgetCodec::encode(budget)); }

    void start(bool lockEnabled = false)
    {
        preferences.setLockEnabled(lockEnabled);
        StoreOptions options;
        options.folder = path();
        options.locale = "en_US";
        options.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(today.serial() * 86400 + 12 * 3600));
        };
        app = std::make_unique<ZentavoApp>(std::make_unique<BudgetStore>(options), preferences, *owner);
        // As the program does: the password question belongs to the window.
        if (auto* pam = dynamic_cast<PamAuthenticator*>(owner))
            pam->setWindow(&app->window());
        app->show();
    }

    MainWindow& window() const { return app->window(); }
    BudgetStore& store() const { return app->store(); }
    UIState& ui() const { return app->ui(); }
    AppLock& lock() const { return app->lock(); }
    SplitRoot* splitRoot() const { return window().root()->splitRoot(); }

    QAction* action(const char* name) const { return window().findChild<QAction*>(QString::fromLatin1(name)); }

    // Selects a section and waits for its screen; null when it is not a T.
    template <class T> T* showSection(const SidebarItem& section) const
    {
        ui().setSection(section);
        T* screen = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (screen = qobject_cast<T*>(splitRoot()->screen())) != nullptr; });
        return shown ? screen : nullptr;
    }

    template <class T> T* openSheet(const char* name) const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<T*>(widget); sheet && sheet->objectName() == QLatin1String(name) &&
                                                        sheet->isVisible())
                return sheet;
        return nullptr;
    }
};

} // namespace zentavo::testing
