// A store holding the generator's large budget in a temporary folder (tmpfs when
// there is one, so that a change's write costs little), at the budget's last day,
// in en_US; with the navigation state, a lock that is never engaged, and the
// context the screens are made from.
#pragma once

#include "support/Generator.h"
#include "core/Codec.h"
#include "store/Store.h"
#include "ui/ScreenContext.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace zentavo::bench {

struct NoPreferences : LockPreferences {
    bool lockEnabled() const override { return false; }
    void setLockEnabled(bool) override {}
};

struct NoAuthenticator : OwnerAuthenticator {
    bool canEvaluate() override { return false; }
    void evaluate(const std::string&, std::function<void(bool)> reply) override { reply(false); }
};

class LargeStore {
public:
    LargeStore()
    {
        namespace fs = std::filesystem;
        const char* base = std::getenv("ZENTAVO_BENCH_DIR");
        const fs::path parent = base ? fs::path(base) : fs::exists("/dev/shm") ? fs::path("/dev/shm")
                                                                                  : fs::temp_directory_path();
        std::string pattern = parent / "zentavo-bench-XXXXXX";
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
        std::ofstream(folder_ / "budget.json", std::ios::binary) << BudgetCodec::encode(testing::syntheticBudget(testing::Size::large));
        StoreOptions options;
        options.folder = folder_;
        options.locale = "en_US";
        options.clock = [] {
            return std::chrono::system_clock::time_point(
                std::chrono::seconds(Day{2026, 12, 15}.serial() * 86400 + 12 * 3600));
        };
        store = std::make_unique<BudgetStore>(options);
        context = std::make_unique<ScreenContext>(*store, ui, lock);
    }
    ~LargeStore()
    {
        context.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A change that edits nothing: the store drops its engine and summaries, as
    // after any real change.
    void touch() { store->change([](Budget&) {}); }

    NoPreferences preferences;
    NoAuthenticator authenticator;
    AppLock lock{preferences, authenticator};
    UIState ui{lock};
    std::unique_ptr<BudgetStore> store;
    std::unique_ptr<ScreenContext> context;

private:
    std::filesystem::path folder_;
};

} // namespace zentavo::bench
