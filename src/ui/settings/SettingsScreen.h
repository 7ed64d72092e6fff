// The settings screen: the budget's name, the currency row, the lock switch,
// backup and CSV export, restore from a file, the help links and starting
// over. The states of its dialogs are kept here; the view opens a dialog while
// its state says so and reports the dialog's outcome back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

class ScreenContext;

class SettingsScreen {
public:
    enum class ExportKind { backup, csv };
    // The bytes and the proposed file name handed to the save dialog.
    struct Export {
        ExportKind kind = ExportKind::backup;
        std::string bytes;
        std::string fileName;
    };

    explicit SettingsScreen(const ScreenContext& context);

    static constexpr std::string_view title = "Settings";

    // ---- Budget name: loaded when the screen appears, saved when it disappears.
    std::string name;
    void appear();
    void disappear() { saveName(); }
    // Trimmed; an empty name, the budget's own name or a name not edited since it
    // was loaded changes nothing. Else one change.
    void saveName();

    // ---- Currency row: "EUR · 1.234,50 €" (the code and 1,234.5 in its own format).
    std::string currencyCode() const;
    std::string currencySample() const;

    // ---- Lock: the switch shows the stored preference and never a value of its own.
    std::string lockLabel() const;
    bool lockSwitch() const;
    void setLockSwitch(bool on);
    const std::string& lockMessage() const;
    // Where the budget is kept (the store's own file, by its full path) and how
    // to keep a copy of it elsewhere.
    std::string privacyText() const;

    // ---- Backup and CSV export. On success the save dialog is due (exporting());
    // an encoding failure only sets the note.
    void exportFile(ExportKind kind);
    bool exporting() const { return exporting_; }
    const std::optional<Export>& exportDoc() const { return exportDoc_; }
    // The save dialog's outcome: written, or the error's description.
    void exportSaved();
    void exportFailed(const std::string& description);
    // Cancelled: the note stays as it was.
    void exportCancelled() { exporting_ = false; }

    // ---- Restore from a file. Nothing while the lock is engaged.
    void chooseRestoreFile();
    bool restoring() const { return restoring_; }
    // The picked file: `read` gives its bytes or throws; the bytes wait for the
    // confirmation when they are a backup, else the note tells why not.
    void picked(const std::function<std::string()>& read);
    void pickCancelled() { restoring_ = false; }
    bool confirmsRestore() const { return pendingRestore_.has_value(); }
    void replaceWithBackup();
    void cancelRestore() { pendingRestore_.reset(); }

    // ---- Start over, keeping the currency in use.
    void askStartOver();
    bool confirmsStartOver() const { return confirmStartOver_; }
    void startOver();
    void cancelStartOver() { confirmStartOver_ = false; }

    // ---- Help.
    static std::string featureRequestURL();
    static std::string supportText();
    static std::string versionText();

    // The outcome of the last backup, export, restore or start over; empty before the first.
    const std::string& note() const { return note_; }

    static constexpr std::string_view restoreQuestion = "Replace the current budget with the backup?";
    static constexpr std::string_view restoreButton = "Replace with the backup";
    static constexpr std::string_view restoreMessage = "The current budget is kept in the app's own backups first.";
    static constexpr std::string_view startOverQuestion = "Start a new, empty budget?";
    static constexpr std::string_view startOverButton = "Start over";

private:
    const ScreenContext& context_;
    std::string loadedName_;
    std::optional<Export> exportDoc_;
    bool exporting_ = false;
    bool restoring_ = false;
    std::optional<std::string> pendingRestore_;
    std::string note_;
    bool confirmStartOver_ = false;
};

} // namespace zentavo
