#include "SettingsScreen.h"

#include "core/Codec.h"
#include "core/Text.h"
#include "store/Support.h"
#include "ui/ScreenContext.h"

namespace zentavo {

SettingsScreen::SettingsScreen(const ScreenContext& context) : context_(context) {}

void SettingsScreen::appear()
{
    name = context_.budget().name;
    loadedName_ = name;
}

void SettingsScreen::saveName()
{
    const std::string trimmed = Text::trimmed(name);
    // A name that was not edited since it was loaded is never written back: the
    // budget may have been renamed or replaced since (a restore from a copy).
    if (trimmed.empty() || trimmed == context_.budget().name || name == loadedName_)
        return;
    context_.store().change([&trimmed](Budget& budget) { budget.name = trimmed; });
    loadedName_ = name;
}

std::string SettingsScreen::currencyCode() const { return context_.budget().currency; }

std::string SettingsScreen::currencySample() const { return context_.format().string(1'234'500); }

std::string SettingsScreen::lockLabel() const { return "Lock with " + AppLock::methodName(); }

bool SettingsScreen::lockSwitch() const { return context_.lock().lockEnabled(); }

void SettingsScreen::setLockSwitch(bool on) { context_.lock().setEnabled(on); }

const std::string& SettingsScreen::lockMessage() const { return context_.lock().message(); }

std::string SettingsScreen::privacyText() const
{
    const std::filesystem::path file = context_.store().folder() / BudgetStore::fileName;
    return "Your budget is kept only on this computer, in one file: " + file.string() +
        ". No account, no bank login, no servers, no tracking. \"Back up to a file\" writes a copy that you can keep "
        "elsewhere. To move the budget to another computer, back it up to a file and restore it there.";
}

void SettingsScreen::exportFile(ExportKind kind)
{
    const std::string date = context_.today().description();
    Export file;
    file.kind = kind;
    if (kind == ExportKind::backup) {
        try {
            file.bytes = BudgetCodec::encode(context_.budget());
        } catch (const std::exception&) {
            note_ = "The backup could not be made.";
            return;
        }
        file.fileName = "Zentavo backup " + date + ".json";
    } else {
        file.bytes = context_.budget().exportCSV(context_.format());
        file.fileName = "Zentavo transactions " + date + ".csv";
    }
    exportDoc_ = std::move(file);
    exporting_ = true;
}

void SettingsScreen::exportSaved()
{
    exporting_ = false;
    note_ = "Saved.";
}

void SettingsScreen::exportFailed(const std::string& description)
{
    exporting_ = false;
    note_ = "Not saved: " + description;
}

void SettingsScreen::chooseRestoreFile()
{
    if (context_.lock().locked())
        return;
    restoring_ = true;
}

void SettingsScreen::picked(const std::function<std::string()>& read)
{
    restoring_ = false;
    try {
        std::string bytes = read();
        BudgetCodec::decodeBackup(bytes);
        pendingRestore_ = std::move(bytes);
    } catch (const std::exception& error) {
        note_ = describe(error);
    }
}

void SettingsScreen::replaceWithBackup()
{
    // The confirmation may outlive an engaged lock; it then replaces nothing.
    if (pendingRestore_ && context_.ui().canEdit()) {
        try {
            const bool kept = context_.store().restore(*pendingRestore_);
            appear();
            // A run that may not write keeps no copy of the budget before, and never says it did.
            note_ = kept ? "The backup was restored. The budget before it is kept in the app's backups."
                         : "The backup was restored.";
        } catch (const std::exception& error) {
            note_ = "The backup was not restored: " + describe(error);
        }
    }
    pendingRestore_.reset();
}

void SettingsScreen::askStartOver()
{
    if (!context_.ui().canEdit())
        return;
    confirmStartOver_ = true;
}

void SettingsScreen::startOver()
{
    confirmStartOver_ = false;
    if (!context_.ui().canEdit())
        return;
    const std::string currency = context_.budget().currency;
    BudgetStore& store = context_.store();
    const auto before = store.revision();
    store.startOver(currency);
    appear();
    // When the copy could not be made nothing changed, and the store's alert says why.
    if (store.revision() == before)
        note_.clear();
    else
        // A run that may not write keeps no copy, and never says it did.
        note_ = store.persist()
                    ? "Started over with a new, empty budget. The budget before it is kept in the app's backups."
                    : "Started over with a new, empty budget.";
}

std::string SettingsScreen::featureRequestURL() { return Support::featureRequestURL(); }

std::string SettingsScreen::supportText() { return "Support: " + Support::address(); }

std::string SettingsScreen::versionText() { return "Zentavo " + Support::version() + " \u00b7 Vellmark"; }

} // namespace zentavo
