// The window lock: a privacy cover over the window and its sheets, opened by
// the computer owner's authentication. It does not encrypt anything.
//
// The preference and the authentication are injected so that the logic runs
// without a desktop: the application passes its settings store and the system
// authenticator, tests pass fakes.
#pragma once

#include "store/Observers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zentavo {

// The stored Boolean "lockEnabled" (absent reads as false).
class LockPreferences {
public:
    virtual ~LockPreferences() = default;
    virtual bool lockEnabled() const = 0;
    virtual void setLockEnabled(bool enabled) = 0;
};

// The computer owner's authentication.
class OwnerAuthenticator {
public:
    virtual ~OwnerAuthenticator() = default;
    // Whether the owner can be asked at all on this computer.
    virtual bool canEvaluate() = 0;
    // Asks the owner, showing `reason`. `reply` is called exactly once, later,
    // on the main thread, with whether the owner was recognised.
    virtual void evaluate(const std::string& reason, std::function<void(bool)> reply) = 0;
};

class AppLock {
public:
    AppLock(LockPreferences& preferences, OwnerAuthenticator& authenticator);
    AppLock(const AppLock&) = delete;
    AppLock& operator=(const AppLock&) = delete;

    bool locked() const { return locked_; }
    const std::string& message() const { return message_; }
    bool busy() const { return busy_; }
    bool hasContext() const { return context_.has_value(); }
    bool autoPrompt() const { return autoPrompt_; }
    bool lockEnabled() const { return preferences_.lockEnabled(); }
    // How many times the owner was not recognised when unlocking, this run: each
    // failure is news, also when the message reads as before.
    int failedUnlocks() const { return failedUnlocks_; }

    // The name of the authentication, for "Unlock with ..." and "Lock with ...".
    static std::string methodName() { return "your login password"; }

    // Asks for the owner's authentication when locked and not already asking.
    void unlock();
    // Turns the preference on (after an authentication) or off; never locks at once.
    void setEnabled(bool enabled);
    // Start-up, once per run: engages the lock when the preference is on.
    void engageAtStart();
    // The lock screen's own prompt: when the cover is shown or the application
    // becomes active. Asks once, then waits for the button.
    void autoPromptIfDue();

    // Told after every change of locked, message or the preference.
    [[nodiscard]] Subscription subscribe(std::function<void()> listener)
    {
        return observers_.subscribe(std::move(listener));
    }

private:
    // Asks the owner under a new context; the reply reaches `handle` only while
    // this lock still exists.
    void ask(const std::string& reason, void (AppLock::*handle)(int context, bool success));
    void handleUnlockReply(int context, bool success);
    void handleEnableReply(int context, bool success);

    LockPreferences& preferences_;
    OwnerAuthenticator& authenticator_;
    bool locked_ = false;
    std::string message_;
    bool busy_ = false;
    std::optional<int> context_;
    bool autoPrompt_ = true;
    int lastContext_ = 0;
    int failedUnlocks_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Observers<> observers_;
};

namespace Launch {
// The start-up step, run when the window is first shown.
void start(AppLock& lock);
} // namespace Launch

} // namespace zentavo
