#include "Application.h"
#include "Brand.h"
#include "MainWindow.h"
#include "Platform.h"
#include "LauncherEnvironment.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    using namespace zentavo;

    // glibc has read the heap's large pages from the environment; the programs
    // this one starts get the user's own settings back.
    LauncherEnvironment::restoreUserTunables();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentavo"));
    QApplication::setOrganizationName(QStringLiteral("Zentavo"));
    // The installed desktop entry, zentavo.desktop, names the window's icon and group.
    QGuiApplication::setDesktopFileName(QStringLiteral("zentavo"));
    installIconTheme();

    const std::filesystem::path folder = BudgetStore::defaultFolder();
    SingleInstance instance(folder);
    switch (instance.acquire()) {
    case SingleInstance::Outcome::owned:
        break;
    case SingleInstance::Outcome::elsewhere:
        return 0; // the running copy comes to the front
    case SingleInstance::Outcome::refused:
        // Nothing of the folder has been touched, and no store is made.
        std::fprintf(stderr, "%s\n", instance.problem().toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QStringLiteral("Zentavo"), instance.problem());
        return 1;
    }

    const std::string locale =
        localeFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MONETARY"), std::getenv("LANG"));
    StoreOptions options;
    options.folder = folder;
    options.locale = locale;
    auto store = std::make_unique<BudgetStore>(options);

    SettingsLockPreferences preferences;
    PamAuthenticator authenticator;
    ZentavoApp zentavo(std::move(store), preferences, authenticator);
    authenticator.setWindow(&zentavo.window());
    QObject::connect(&instance, &SingleInstance::raiseRequested, &zentavo, &ZentavoApp::bringToFront);
    zentavo.show();
    return app.exec();
}
