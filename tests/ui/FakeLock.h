// Fakes for the lock's preference and the owner's authentication.
#pragma once

#include "ui/AppLock.h"

#include <functional>
#include <string>
#include <vector>

namespace zentavo::testing {

struct FakePreferences : LockPreferences {
    bool stored = false;
    int writes = 0;
    bool lockEnabled() const override { return stored; }
    void setLockEnabled(bool enabled) override
    {
        stored = enabled;
        ++writes;
    }
};

// Holds each question until the test answers it.
struct FakeAuthenticator : OwnerAuthenticator {
    bool available = true;
    std::vector<std::string> reasons;
    std::vector<std::function<void(bool)>> pending;

    bool canEvaluate() override { return available; }
    void evaluate(const std::string& reason, std::function<void(bool)> reply) override
    {
        reasons.push_back(reason);
        pending.push_back(std::move(reply));
    }
    // Answers the oldest open question; false when none is open.
    bool answer(bool success)
    {
        if (pending.empty())
            return false;
        auto reply = std::move(pending.front());
        pending.erase(pending.begin());
        reply(success);
        return true;
    }
};

} // namespace zentavo::testing
