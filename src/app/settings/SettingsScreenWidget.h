// The settings screen and the pages it leads to (currency, automatic backups,
// how the money works), stacked with a Back button. The form's name field is
// loaded each time the form appears and saved each time it disappears, also
// when a page is opened over it. Lays out what SettingsScreen works out.
#pragma once

#include "ui/settings/SettingsScreen.h"

#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>

class QCheckBox;

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace zentavo {

class Bridge;
class NavigationStack;

class SettingsScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreenWidget(Bridge& bridge, QWidget* parent = nullptr);

    const SettingsScreen& screen() const { return screen_; }
    NavigationStack* pages() const { return pages_; }
    // The dialog the screen has open (save, open or a confirmation), if any.
    QDialog* dialog() const { return dialog_; }

    void openCurrency();
    void openBackups();
    void openRules();
    void exportFile(SettingsScreen::ExportKind kind);
    void chooseRestoreFile();
    void askStartOver();
    void requestFeature();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildForm();
    void refresh();
    // Shows the note after a backup, export or restore.
    void showOutcome();
    void showRulesWhenAsked();
    // A window-modal file dialog in the file panels' folder, open, deleted when closed.
    QFileDialog* openFileDialog(const QString& name, const QString& title, QFileDialog::AcceptMode mode,
                                const QStringList& types);
    void saveExport(const QString& path);
    void restoreFrom(const QString& path);
    void confirmRestore();

    Bridge& bridge_;
    SettingsScreen screen_;
    NavigationStack* pages_;
    QScrollArea* form_;
    QLineEdit* name_;
    QPushButton* currency_;
    QLabel* currencyDetail_;
    QCheckBox* lock_;
    QLabel* lockMessage_;
    QLabel* note_;
    QPointer<QDialog> dialog_;
};

} // namespace zentavo
