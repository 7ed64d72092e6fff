#include "AppLock.h"

namespace zentavo {

AppLock::AppLock(LockPreferences& preferences, OwnerAuthenticator& authenticator)
    : preferences_(preferences), authenticator_(authenticator)
{
    locked_ = preferences_.lockEnabled();
}

void AppLock::unlock()
{
    if (!locked_ || busy_)
        return;
    if (!authenticator_.canEvaluate()) {
        // Nothing to ask with: the cover opens without a question.
        locked_ = false;
        message_.clear();
        changed.announce();
        return;
    }
    busy_ = true;
    const int context = ++lastContext_;
    context_ = context;
    std::weak_ptr<bool> alive = alive_;
    authenticator_.evaluate("Open your budget", [this, alive, context](bool success) {
        if (alive.lock())
            handleUnlockReply(context, success);
    });
}

void AppLock::handleUnlockReply(int context, bool success)
{
    busy_ = false;
    if (context_ == context)
        context_.reset();
    if (success) {
        locked_ = false;
        message_.clear();
    } else {
        message_ = "Not unlocked. Try again.";
    }
    changed.announce();
}

void AppLock::setEnabled(bool enabled)
{
    if (!enabled) {
        preferences_.setLockEnabled(false);
        changed.announce();
        return;
    }
    if (!authenticator_.canEvaluate()) {
        message_ = "Set a passcode or password on this device first.";
        changed.announce();
        return;
    }
    const int context = ++lastContext_;
    context_ = context;
    std::weak_ptr<bool> alive = alive_;
    authenticator_.evaluate("Turn on the lock for Zentavo", [this, alive, context](bool success) {
        if (alive.lock())
            handleEnableReply(context, success);
    });
}

void AppLock::handleEnableReply(int context, bool success)
{
    if (context_ == context)
        context_.reset();
    if (!success)
        return;
    preferences_.setLockEnabled(true);
    message_.clear();
    changed.announce();
}

void AppLock::engageAtStart()
{
    if (!preferences_.lockEnabled())
        return;
    locked_ = true;
    autoPrompt_ = true;
    changed.announce();
}

void AppLock::autoPromptIfDue()
{
    if (!locked_ || !autoPrompt_ || busy_)
        return;
    autoPrompt_ = false;
    unlock();
}

void Launch::start(AppLock& lock) { lock.engageAtStart(); }

} // namespace zentavo
