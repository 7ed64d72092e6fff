// The platform's side of the lock: the stored preference and the owner's
// authentication through PAM.
#pragma once

#include "ui/AppLock.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <string>
#include <utility>
#include <vector>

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
