/*
 * Builds the program's real window for the developer tools, relying on member order: the temporary
 * folder first, then named_ pointing the application's settings at it, then the preferences,
 * authenticator and app, whose store storeOn opens with the environment's locale.
 */
#include "RealWindow.h"

#include "app/Brand.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QSettings>

#include <cstdlib>
#include <memory>

namespace zentavo::tools {

namespace {

StoreOptions storeOn(const std::filesystem::path& folder)
{
    StoreOptions options;
    options.folder = folder;
    options.locale = localeFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MONETARY"), std::getenv("LANG"));
    return options;
}

} // namespace

RealWindow::Settings::Settings(const QTemporaryDir& folder)
{
    QApplication::setApplicationName(QStringLiteral("Zentavo"));
    QApplication::setOrganizationName(QStringLiteral("Zentavo"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    installIconTheme();
}

RealWindow::RealWindow(const std::filesystem::path& folder)
    : named_(settings_), app_(std::make_unique<BudgetStore>(storeOn(folder)), preferences_, authenticator_)
{
    // app_ is built last, so its window exists only here, after every member initializer has run.
    authenticator_.setWindow(&app_.window());
}

} // namespace zentavo::tools
