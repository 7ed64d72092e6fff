// A real store for the screens' tests around a budget (see Fixture.h), in
// a data folder of a file system in memory (MemoryFiles.h), at a fixed day, in
// the en_US locale, with a lock that tests engage and answer themselves.
#pragma once

#include "Fixture.h"
#include "MemoryFiles.h"
#include "core/Codec.h"
#include "store/Store.h"
#include "ui/FakeLock.h"
#include "ui/ScreenContext.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zentavo::testing {

// A store whose data folder holds `budget`, at noon UTC of `today` (tests run
// with TZ=UTC), in en_US; with the navigation state, a lock whose questions the
// test answers, and the context the screens are made from. The folder lies in
// memory, unless `parent` names a real folder to make it in (benchmarks give a
// memory-backed one, /dev/shm, and so measure the store's real writes).
// `maxFileBytes` is the store's limit on the files it reads.
class ScreenFixture {
public:
    explicit ScreenFixture(const Budget& budget, Day today = dayOf(2025, 3, 7),
                           const std::filesystem::path& parent = {},
                           std::size_t maxFileBytes = StoreOptions{}.maxFileBytes)
        : folder_(parent.empty() ? std::filesystem::path("/zentavo") : makeFolder(parent)),
          files_(parent.empty() ? static_cast<Files&>(memory_) : Files::system()), today_(today)
    {
        if (parent.empty())
            WholeFiles::makeFolders(files_, folder_, 0700);
        writeFile("budget.json", BudgetCodec::encode(budget));
        StoreOptions options;
        options.folder = folder_;
        options.locale = "en_US";
        options.clock = [this] { return noonUTC(today_); };
        options.files = &files_;
        options.maxFileBytes = maxFileBytes;
        store = std::make_unique<BudgetStore>(options);
        context = std::make_unique<ScreenContext>(*store, ui, lock);
    }
    ~ScreenFixture()
    {
        context.reset();
        store.reset();
        if (&files_ != &memory_) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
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
    // A file in the data folder (`name` may hold a subfolder: "Backups/x.json"),
    // read and written through the store's file system. Nothing when it is missing.
    std::optional<std::string> readFile(const std::filesystem::path& name) const
    {
        try {
            return std::string(WholeFiles::read(files_, folder_ / name, std::numeric_limits<std::size_t>::max()).view());
        } catch (const std::system_error&) {
            return std::nullopt;
        }
    }
    // Makes the file's folders as needed.
    void writeFile(const std::filesystem::path& name, const std::string& bytes) const
    {
        WholeFiles::makeFolders(files_, (folder_ / name).parent_path(), 0700);
        WholeFiles::replace(files_, folder_ / name, bytes);
    }
    // Removes an item of the data folder and everything in it.
    void removeAll(const std::filesystem::path& name)
    {
        if (&files_ == &memory_) {
            memory_.removeAll(folder_ / name);
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(folder_ / name, ignored);
        }
    }
    // The names in a folder of the data folder ("" for itself), sorted; empty when missing.
    std::vector<std::string> names(const std::filesystem::path& name = {}) const
    {
        try {
            auto names = files_.list(name.empty() ? folder_ : folder_ / name);
            std::sort(names.begin(), names.end());
            return names;
        } catch (const std::system_error&) {
            return {};
        }
    }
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
    MemoryFiles memory_;
    Files& files_;
    Day today_;
};

} // namespace zentavo::testing
