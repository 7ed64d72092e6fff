// A real store for the screens' tests around a budget (see Fixture.h), in
// a temporary data folder, at a fixed day, in the en_US locale, with a lock
// that tests engage and answer themselves.
#pragma once

#include "Fixture.h"
#include "core/Codec.h"
#include "store/Store.h"
#include "ui/FakeLock.h"
#include "ui/ScreenContext.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zentavo::testing {

// A store in a fresh temporary folder holding `budget`, at noon UTC of `today`
// (tests run with TZ=UTC), in en_US; with the navigation state, a lock whose
// questions the test answers, and the context the screens are made from.
// `parent` is where the folder is made: the system's temporary folder unless
// given (benchmarks give a memory-backed one, so a change's write costs little).
class ScreenFixture {
public:
    explicit ScreenFixture(const Budget& budget, Day today = dayOf(2025, 3, 7),
                           const std::filesystem::path& parent = {})
        : folder_(makeFolder(parent)), today_(today)
    {
        std::ofstream(folder_ / "budget.json", std::ios::binary) << BudgetCodec::encode(budget);
        StoreOptions options;
        options.folder = folder_;
        options.locale = "en_US";
        options.clock = [this] { return noonUTC(today_); };
        store = std::make_unique<BudgetStore>(options);
        context = std::make_unique<ScreenContext>(*store, ui, lock);
    }
    ~ScreenFixture()
    {
        context.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    const Budget& budget() const { return store->budget(); }
    // The store's account with this name, as it is now.
    Account account(const std::string& name) const
    {
        for (const Account& account : budget().accounts)
            if (account.name == name)
                return account;
        throw std::runtime_error("no account named " + name);
    }
    const std::filesystem::path& folder() const { return folder_; }
    // Moves the store's clock; screens read today through the context.
    void setToday(Day day) { today_ = day; }
    // A change that edits nothing: the store drops its engine and summaries, as
    // after any real change.
    void touch() { store->change([](Budget&) {}); }
    // Engages the lock as a locked start would.
    void engageLock()
    {
        preferences.stored = true;
        lock.engageAtStart();
    }

    FakePreferences preferences;
    FakeAuthenticator authenticator;
    AppLock lock{preferences, authenticator};
    UIState ui{lock};
    std::unique_ptr<BudgetStore> store;
    std::unique_ptr<ScreenContext> context;

private:
    static std::filesystem::path makeFolder(const std::filesystem::path& parent)
    {
        const auto base = parent.empty() ? std::filesystem::temp_directory_path() : parent;
        std::string pattern = (base / "zentavo-screen-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category());
        return pattern;
    }
    static std::chrono::system_clock::time_point noonUTC(Day day)
    {
        return std::chrono::system_clock::time_point(std::chrono::seconds(day.serial() * 86400 + 12 * 3600));
    }

    std::filesystem::path folder_;
    Day today_;
};

} // namespace zentavo::testing
