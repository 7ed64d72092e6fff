/*
 * Drives the cover through the owner's authentication. unlock and setEnabled each start a request
 * through ask, and the matching reply handler changes the state and tells observers. busy_ allows
 * only one unlock request at a time.
 */
#include "AppLock.h"

namespace zentavo {

AppLock::AppLock(LockPreferences& preferences, OwnerAuthenticator& authenticator)
    : preferences_(preferences), authenticator_(authenticator)
{
    // The cover starts closed exactly when the preference is on.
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
        observers_.notify();
        return;
    }
    busy_ = true;
    ask("Open your budget", &AppLock::handleUnlockReply);
}

void AppLock::ask(const std::string& reason, void (AppLock::*handle)(int context, bool success))
{
    const int context = ++lastContext_;
    context_ = context;
    // The callback keeps only a weak reference to alive_, so a reply that arrives after this lock
    // is destroyed is dropped instead of touching freed members.
    std::weak_ptr<bool> alive = alive_;
    authenticator_.evaluate(reason, [this, alive, context, handle](bool success) {
        if (alive.lock())
            (this->*handle)(context, success);
    });
}

void AppLock::handleUnlockReply(int context, bool success)
{
    busy_ = false;
    // A newer request may have replaced context_; an older reply leaves it set.
    if (context_ == context)
        context_.reset();
    if (success) {
        locked_ = false;
        message_.clear();
    } else {
        message_ = "Not unlocked. Try again.";
        ++failedUnlocks_;
    }
    observers_.notify();
}

void AppLock::setEnabled(bool enabled)
{
    if (!enabled) {
        preferences_.setLockEnabled(false);
        observers_.notify();
        return;
    }
    if (!authenticator_.canEvaluate()) {
        message_ = "Set a passcode or password on this device first.";
        observers_.notify();
        return;
    }
    ask("Turn on the lock for Zentavo", &AppLock::handleEnableReply);
}

void AppLock::handleEnableReply(int context, bool success)
{
    if (context_ == context)
        context_.reset();
    // A refused authentication leaves the preference off and sends no notice.
    if (!success)
        return;
    preferences_.setLockEnabled(true);
    message_.clear();
    observers_.notify();
}

void AppLock::engageAtStart()
{
    if (!preferences_.lockEnabled())
        return;
    locked_ = true;
    autoPrompt_ = true;
    observers_.notify();
}

void AppLock::autoPromptIfDue()
{
    if (!locked_ || !autoPrompt_ || busy_)
        return;
    // Cleared before unlock, so the automatic prompt fires at most once until engageAtStart arms
    // it again.
    autoPrompt_ = false;
    unlock();
}

void Launch::start(AppLock& lock) { lock.engageAtStart(); }

} // namespace zentavo
