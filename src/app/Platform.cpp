/*
 * Keeps preferences and the window's place in QSettings, opens file panels and links, and checks
 * the owner's password with PAM. A password goes from PasswordDialog::takePassword through
 * PamAuthenticator::check to a worker thread running pamCheck, whose conversation callback answers
 * PAM's hidden prompts with it. The bytes are zeroed once used, and the result comes back to the
 * main thread over a queued connection. present holds the question back while an alert is open,
 * and giveKeyboardBack restores the active window and the focus once a file panel closes.
 */
#include "Platform.h"

#include "Alert.h"
#include "TextStyles.h"
#include "store/Support.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <security/pam_appl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace zentavo {

namespace {

const char* const lockKey = "lockEnabled";
const char* const geometryKey = "window/geometry";
const char* const maximizedKey = "window/maximized";
const char* const sidebarWidthKey = "window/sidebarWidth";
const char* const filePanelFolderKey = "filePanelFolder";

// A fresh QSettings on each call, always with the same organisation and application names, so
// every reader and writer here shares one store.
QSettings settings() { return QSettings(QStringLiteral("Zentavo"), QStringLiteral("Zentavo")); }

void wipe(QByteArray& bytes)
{
    // The bytes are overwritten before clear() releases them, so the password does not linger in
    // freed memory.
    if (!bytes.isEmpty())
        std::memset(bytes.data(), 0, std::size_t(bytes.size()));
    bytes.clear();
}

// PAM's conversation: answers every hidden prompt with the password, and
// nothing else. PAM frees the copies it is given.
int conversation(int count, const pam_message** messages, pam_response** responses, void* data)
{
    // A conversation with no prompts is refused.
    if (count <= 0)
        return PAM_CONV_ERR;
    // calloc zeroes every reply, so a prompt that is not hidden gets a null resp. The array comes
    // from the C allocator because PAM frees it with free().
    auto* replies = static_cast<pam_response*>(std::calloc(std::size_t(count), sizeof(pam_response)));
    if (!replies)
        return PAM_BUF_ERR;
    const auto* password = static_cast<const QByteArray*>(data);
    for (int i = 0; i < count; ++i) {
        if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF) {
            replies[i].resp = strndup(password->constData(), std::size_t(password->size()));
            if (!replies[i].resp) {
                // If one copy cannot be made, the copies made so far are zeroed and freed, and PAM
                // is handed no replies.
                for (int j = 0; j < i; ++j)
                    if (replies[j].resp) {
                        std::memset(replies[j].resp, 0, std::strlen(replies[j].resp));
                        std::free(replies[j].resp);
                    }
                std::free(replies);
                return PAM_BUF_ERR;
            }
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

// `folder` empty: the system's service files.
bool pamCheck(const std::string& service, const std::string& folder, const std::string& user,
              const QByteArray& password)
{
    // pam_conv takes a void* for its data; conversation only reads the password through it.
    pam_conv conv{&conversation, const_cast<QByteArray*>(&password)};
    pam_handle_t* handle = nullptr;
    // pam_start_confdir reads the service file from `folder` instead of the system's directory.
    const int started = folder.empty()
                            ? pam_start(service.c_str(), user.c_str(), &conv, &handle)
                            : pam_start_confdir(service.c_str(), user.c_str(), &conv, folder.c_str(), &handle);
    if (started != PAM_SUCCESS)
        return false;
    // PAM_DISALLOW_NULL_AUTHTOK refuses an empty password. Account management runs only after
    // authentication succeeds, and it must succeed too.
    int result = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    if (result == PAM_SUCCESS)
        result = pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
    // pam_end receives the last status so that its modules can clean up accordingly.
    pam_end(handle, result);
    return result == PAM_SUCCESS;
}

} // namespace

bool SettingsLockPreferences::lockEnabled() const { return settings().value(lockKey, false).toBool(); }

void SettingsLockPreferences::setLockEnabled(bool enabled)
{
    QSettings stored = settings();
    stored.setValue(lockKey, enabled);
    // sync() writes the change to disk now rather than whenever Qt next flushes.
    stored.sync();
}

WindowPlacement WindowPlacement::load()
{
    const QSettings stored = settings();
    WindowPlacement placement;
    placement.geometry = stored.value(geometryKey).toRect();
    placement.maximized = stored.value(maximizedKey, false).toBool();
    // A negative stored width is treated as 0, that is, no width saved.
    placement.sidebarWidth = std::max(0, stored.value(sidebarWidthKey, 0).toInt());
    return placement;
}

void WindowPlacement::save() const
{
    QSettings stored = settings();
    stored.setValue(geometryKey, geometry);
    stored.setValue(maximizedKey, maximized);
    stored.setValue(sidebarWidthKey, sidebarWidth);
    stored.sync();
}

bool WindowPlacement::onAScreen() const
{
    if (!geometry.isValid())
        return false;
    // The strip where the title bar and the top of the window are.
    const QRect top(geometry.left(), geometry.top(), geometry.width(), 32);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(top);
        // The strip must share at least 100 by 16 pixels with a single screen. A window at x =
        // 1900 on a screen 1920 wide shares only 20 pixels of width and is not used.
        if (shared.width() >= 100 && shared.height() >= 16)
            return true;
    }
    return false;
}

QString filePanelFolder()
{
    const QString last = settings().value(filePanelFolderKey).toString();
    // A saved folder that has since been removed or renamed falls through to the next choice.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

namespace {

// Hands the keyboard back to `target` in its window once a file panel has closed.
void giveKeyboardBack(QWidget* target)
{
    // A pop-up still open over the closed panel (the completion of the file
    // name, open when Return took the typed name) keeps the application in
    // pop-up mode, in which Qt drops the window manager's activation of the
    // window under the panel: no window would be active, and the keyboard
    // would move unseen and unheard.
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
    // A dialog opened while the chosen file was handled, such as an alert, keeps the activation
    // and its own focus.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && (!target || modal != target->window())) {
        modal->activateWindow();
        return;
    }
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    target->window()->activateWindow();
}

} // namespace

void openFilePanel(QFileDialog* panel, std::function<QWidget*()> next)
{
    panel->setDirectory(filePanelFolder());
    // With `panel` as the context, this connection ends when the panel is deleted.
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [](const QString& file) {
        if (file.isEmpty())
            return;
        QSettings stored = settings();
        stored.setValue(filePanelFolderKey, QFileInfo(file).absolutePath());
        stored.sync();
    });
    if (!next) {
        // QPointer turns null if the opener is deleted while the panel is open; then only a modal
        // dialog, if any, is activated.
        QPointer<QWidget> opener = QApplication::focusWidget();
        next = [opener] { return opener.data(); };
    }
    // Once closed, after what the file chosen did: the control useful next may have changed.
    QObject::connect(panel, &QDialog::finished, panel, [next = std::move(next)] { giveKeyboardBack(next()); });
    panel->setWindowModality(Qt::WindowModal);
    // After it closes, `panel` is deleted, and the caller must not use the pointer.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->open();
}

namespace {

std::function<bool(const QUrl&)>& linkOpener()
{
    // Empty by default, in which case openLink uses QDesktopServices.
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

} // namespace

bool openLink(const QUrl& url) { return linkOpener() ? linkOpener()(url) : QDesktopServices::openUrl(url); }

void setLinkOpener(std::function<bool(const QUrl&)> opener) { linkOpener() = std::move(opener); }

QMessageBox* requestFeature(QWidget* parent)
{
    // No alert is made when the link opened, and the caller gets nullptr.
    if (openLink(QUrl(qtext(Support::featureRequestURL()))))
        return nullptr;
    const QString text = QStringLiteral("No mail program could be opened. To request a feature, write to:\n\n") +
        qtext(Support::address());
    // Deleted when closed, so the returned pointer is valid only while the alert is open.
    auto* alert = new Alert(QMessageBox::Information, QStringLiteral("Zentavo"), text, QMessageBox::Ok, parent);
    alert->setObjectName(QStringLiteral("mailAlert"));
    alert->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return alert;
}

std::string currentUserName()
{
    // getpwuid can return null, for example for a uid with no entry; the name is then empty.
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_name ? std::string(entry->pw_name) : std::string();
}

PasswordDialog::PasswordDialog(const QString& reason, const QString& user, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("passwordDialog"));
    setWindowTitle(QStringLiteral("Zentavo"));
    auto* text = new QLabel(reason, this);
    auto* who = new QLabel(QStringLiteral("Password for %1").arg(user), this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("password"));
    field_->setAccessibleName(QStringLiteral("Password"));
    field_->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(who);
    layout->addWidget(field_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QByteArray PasswordDialog::takePassword()
{
    QString text = field_->text();
    // The field is emptied first so that the local copy below holds the text.
    field_->setText(QString());
    // The field let go of the text: this copy is the last one and is wiped in place.
    QByteArray password = text.toUtf8();
    std::fill(text.begin(), text.end(), QChar(u'\0'));
    return password;
}

void PasswordDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // At a locked start the question opens before the window manager has
    // placed the window: it follows the window to its place.
    keepCentredOnWindow(this);
}

bool PasswordDialog::raiseOpen()
{
    // The first visible PasswordDialog among the top-level windows is brought forward, and its
    // field takes the keyboard.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<PasswordDialog*>(widget); dialog && dialog->isVisible()) {
            dialog->raise();
            dialog->activateWindow();
            dialog->field_->setFocus();
            return true;
        }
    return false;
}

PamAuthenticator::PamAuthenticator(QObject* parent) : QObject(parent) {}

PamAuthenticator::~PamAuthenticator()
{
    // Waits for each check still running so that no worker outlives this object. A worker already
    // deleted through deleteLater leaves a null QPointer and is skipped.
    for (const QPointer<QThread>& worker : workers_)
        if (worker)
            worker->wait();
}

// Without a login name, PAM could not be asked.
bool PamAuthenticator::canEvaluate() { return !currentUserName().empty(); }

void PamAuthenticator::evaluate(const std::string& reason, std::function<void(bool)> reply)
{
    const std::string user = currentUserName();
    auto* dialog = new PasswordDialog(qtext(reason), qtext(user), window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(window_ ? Qt::WindowModal : Qt::ApplicationModal);
    connect(dialog, &QDialog::finished, this, [this, dialog, user, reply](int result) {
        QByteArray password = dialog->takePassword();
        // The password is taken out of the field on cancel as well, so it is wiped either way.
        if (result != QDialog::Accepted) {
            wipe(password);
            // Queued, so `reply` never runs inside the dialog's finished handler.
            QMetaObject::invokeMethod(this, [reply] { reply(false); }, Qt::QueuedConnection);
            return;
        }
        check(user, std::move(password), reply);
    });
    present(dialog);
}

void PamAuthenticator::present(QPointer<QDialog> dialog)
{
    if (!dialog || dialog->isVisible())
        return;
    // While an alert is up, the question is retried once the alert finishes or is destroyed. If
    // both signals fire, the second retry returns early because the dialog is already visible.
    // With the dialog as context, the retry is dropped if the dialog is deleted first.
    if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); alert && alert->isVisible()) {
        const auto retry = [this, dialog] { present(dialog); };
        connect(alert, &QDialog::finished, dialog, retry, Qt::QueuedConnection);
        connect(alert, &QObject::destroyed, dialog, retry, Qt::QueuedConnection);
        return;
    }
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
}

void PamAuthenticator::check(std::string user, QByteArray password, std::function<void(bool)> reply)
{
    // Shared pointers let the worker lambda and the finished handler share the result and the
    // secret after check() returns.
    auto result = std::make_shared<bool>(false);
    auto secret = std::make_shared<QByteArray>(std::move(password));
    // Service and folder are copied, so a later setService does not affect a check already
    // running.
    QThread* worker = QThread::create([service = service_, folder = serviceFolder_, user, secret, result] {
        *result = pamCheck(service, folder, user, *secret);
        wipe(*secret);
    });
    // finished() is emitted on the worker; the connection queues it to us.
    connect(worker, &QThread::finished, this, [reply, result] { reply(*result); }, Qt::QueuedConnection);
    // Deletion follows finished(), once the thread has stopped.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Recorded so that the destructor can wait for it.
    workers_.emplace_back(worker);
    worker->start();
}

} // namespace zentavo
