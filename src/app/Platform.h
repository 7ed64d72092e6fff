// The platform's services: the lock's stored preference and the owner's
// authentication through PAM, the window's place, where the file panels open,
// and opening links with the desktop (the feature-request mail link).
#pragma once

#include "ui/AppLock.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;
class QMessageBox;
class QUrl;
class QLineEdit;
class QThread;

namespace zentavo {

// "lockEnabled" in the settings of organisation and application "Zentavo",
// written to disk right after each change.
class SettingsLockPreferences : public LockPreferences {
public:
    bool lockEnabled() const override;
    void setLockEnabled(bool enabled) override;
};

// Where the window was and how wide its sidebar, kept between runs in the same
// settings as "lockEnabled".
struct WindowPlacement {
    QRect geometry; // the window's normal geometry, frame excluded; null when none is saved
    bool maximized = false;
    int sidebarWidth = 0; // 0 when none is saved

    static WindowPlacement load();
    void save() const;
    // Whether enough of the window's top edge lies on one of the screens for
    // the user to reach it; a saved place on a screen that is gone is not used.
    bool onAScreen() const;
};

// Where the file panels open: the folder in which a file was last chosen in one
// of them (kept in the same settings as "lockEnabled") while it is there, else
// the documents folder when there is one, else the home folder.
QString filePanelFolder();
// Opens `panel` window-modal over its parent, in filePanelFolder(), deleted
// once closed, and remembers the folder of the file chosen in it. When it
// closes, chosen or cancelled, the window under it is the active window again
// with the keyboard on `next()`, its first useful control then (by default the
// control that had the keyboard when the panel opened); a dialog opened
// meanwhile (an alert about the file) is active instead, and keeps its own.
void openFilePanel(QFileDialog* panel, std::function<QWidget*()> next = {});

// Hands a link to the desktop (QDesktopServices::openUrl), which opens it with the
// user's program for it; false when none could be opened.
bool openLink(const QUrl& url);
// Puts `opener` in the desktop's place for openLink(), so that tests open no
// program; an empty one gives the desktop back.
void setLinkOpener(std::function<bool(const QUrl&)> opener);

// "Request a feature", from the Help menu and from the settings: opens the
// feature-request mail link. When no mail program could be opened, an alert on
// `parent`'s window says so and shows the address to copy; it is returned.
QMessageBox* requestFeature(QWidget* parent);

// Asks the current user's password in our own dialog and checks it with PAM,
// service "zentavo", on a worker thread. The answer comes back to the main
// thread before anything else happens with it.
//
// The question belongs to the window (window-modal over it) and waits for an
// alert already open there: the user reads the alert first, then is asked.
class PamAuthenticator : public QObject, public OwnerAuthenticator {
    Q_OBJECT
public:
    explicit PamAuthenticator(QObject* parent = nullptr);
    ~PamAuthenticator() override;

    // The window the question belongs to; without one it is application-modal.
    void setWindow(QWidget* window) { window_ = window; }
    // The PAM service asked, and the folder of its file (empty: the system's).
    // Tests ask a service of their own instead of "zentavo".
    void setService(std::string name, std::string folder)
    {
        service_ = std::move(name);
        serviceFolder_ = std::move(folder);
    }

    bool canEvaluate() override;
    void evaluate(const std::string& reason, std::function<void(bool)> reply) override;

private:
    // Opens the question, or once the alert in its way has closed.
    void present(QPointer<QDialog> dialog);
    void check(std::string user, QByteArray password, std::function<void(bool)> reply);

    QPointer<QWidget> window_;
    std::string service_ = "zentavo";
    std::string serviceFolder_;
    std::vector<QPointer<QThread>> workers_;
};

// The password question. The typed text is wiped as soon as it is taken.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(const QString& reason, const QString& user, QWidget* parent);
    // The typed password as UTF-8; the field is emptied.
    QByteArray takePassword();
    // Brings an open question back to the front; false when none is open.
    static bool raiseOpen();

protected:
    // Opens centred on the window, like the alerts and sheets.
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* field_;
};

// The login name of the user running the program, or empty.
std::string currentUserName();

} // namespace zentavo
