// Runs the real window on a data folder in memory (support/MemoryFiles.h), with
// the settings in a temporary folder and a fake owner authentication.
#pragma once

#include "app/Application.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/MainWindow.h"
#include "app/Platform.h"
#include "app/RootView.h"
#include "app/SplitRoot.h"
#include "core/Codec.h"
#include "support/MemoryFiles.h"
#include "ui/FakeLock.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <limits>
#include <optional>
#include <string>

namespace zentavo::testing {

// The widget of that object name (an accessibility identifier) under `parent`.
template <class T> T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Runs `open` and answers the pop-up menu it opened, closed again (a menu that
// runs a loop of its own, a button's, is closed from inside that loop); null
// when none opened.
inline QMenu* menuOpenedWhile(const std::function<void()>& open)
{
    QPointer<QMenu> opened;
    QTimer closer;
    closer.callOnTimeout([&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = menu;
            menu->close();
        }
    });
    closer.start(0);
    open();
    return QTest::qWaitFor([&] { return !opened.isNull(); }) ? opened.data() : nullptr;
}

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
    // The data folder's file system: no disk, no fsync.
    MemoryFiles files;
    SettingsLockPreferences preferences;
    FakeAuthenticator authenticator;
    // What the lock asks: the fake above unless a test puts another in.
    OwnerAuthenticator* owner = &authenticator;
    std::unique_ptr<ZentavoApp> app;

    // The data folder, in `files`.
    std::filesystem::path path() const { return "/zentavo"; }

    // A file in the data folder (`name` may hold a subfolder: "Backups/x.json").
    void writeFile(const std::filesystem::path& name, std::string bytes) { files.put(path() / name, std::move(bytes)); }
    // Nothing when it is missing.
    std::optional<std::string> readFile(const std::filesystem::path& name) const
    {
        return files.contents(path() / name);
    }

    void writeBudgetFile(const std::string& bytes) { writeFile("budget.json", bytes); }

    void writeBudget(const Budget& budget) { writeBudgetFile(BudgetCodec::encode(budget)); }

    void start(bool lockEnabled = false)
    {
        preferences.setLockEnabled(lockEnabled);
        StoreOptions options;
        options.folder = path();
        options.files = &files;
        WholeFiles::makeFolders(files, path(), 0700);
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
