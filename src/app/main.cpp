#include "Application.h"
#include "Brand.h"
#include "Platform.h"
#include "SingleInstance.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    using namespace zentavo;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentavo"));
    QApplication::setOrganizationName(QStringLiteral("Zentavo"));
    // The installed desktop entry, zentavo.desktop, names the window's icon and group.
    QGuiApplication::setDesktopFileName(QStringLiteral("zentavo"));
    installIconTheme();

    const std::filesystem::path folder = BudgetStore::defaultFolder();
    SingleInstance instance(folder);
    if (!instance.acquire())
        return 0; // the running copy comes to the front

    const std::string locale =
        localeFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MONETARY"), std::getenv("LANG"));
    StoreOptions options;
    options.folder = folder;
    options.locale = locale;
    auto store = std::make_unique<BudgetStore>(options);

    SettingsLockPreferences preferences;
    PamAuthenticator authenticator;
    ZentavoApp zentavo(std::move(store), preferences, authenticator);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &zentavo, &ZentavoApp::bringToFront);
    zentavo.show();
    return app.exec();
}
