// A store holding a generated budget in a temporary folder, with the navigation
// state, a lock that never engages and the context the screens' logic is made
// from: what the editor's benchmarks open the editor on. One per size, made on
// first use and kept for the run.
#pragma once

#include "Generator.h"
#include "core/Codec.h"
#include "store/Store.h"
#include "ui/ScreenContext.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace zentavo::bench {

class Session {
public:
    explicit Session(Size size)
    {
        namespace fs = std::filesystem;
        const char* base = std::getenv("ZENTAVO_BENCH_DIR"); // a disk other than /tmp, if wanted
        std::string pattern = (base ? fs::path(base) : fs::temp_directory_path()) / "zentavo-editor-XXXXXX";
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
        std::ofstream(folder_ / "budget.json", std::ios::binary) << BudgetCodec::encode(makeBudget(size));
        StoreOptions options;
        options.folder = folder_;
        options.locale = "en_US";
        // The generator's last day with data, so that the store finds what a user would.
        options.clock = [] { return Day{2026, 12, 15}.date(); };
        store = std::make_unique<BudgetStore>(options);
        context = std::make_unique<ScreenContext>(*store, ui, lock);
    }
    ~Session()
    {
        context.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session& of(Size size)
    {
        static std::map<Size, std::unique_ptr<Session>> sessions;
        auto& session = sessions[size];
        if (!session)
            session = std::make_unique<Session>(size);
        return *session;
    }

    struct NoPreferences : LockPreferences {
        bool lockEnabled() const override { return false; }
        void setLockEnabled(bool) override {}
    };
    struct NoAuthenticator : OwnerAuthenticator {
        bool canEvaluate() override { return false; }
        void evaluate(const std::string&, std::function<void(bool)>) override {}
    };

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
