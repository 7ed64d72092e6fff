// A budget built by name for the screens' tests, and a real store around it in
// a temporary data folder, at a fixed day, in the en_US locale, with a lock
// that tests engage and answer themselves.
#pragma once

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
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zentavo::testing {

inline Day dayOf(int year, int month, int day) { return *Day::make(year, month, day); }

// Builds a budget by names: each record is made once and found again by its name.
class BudgetBuilder {
public:
    // An empty budget (no groups, no categories) in `currency`.
    explicit BudgetBuilder(std::string currency = "USD") { budget_.currency = std::move(currency); }

    Uuid account(const std::string& name, AccountKind kind = AccountKind::checking)
    {
        if (auto found = accounts_.find(name); found != accounts_.end())
            return found->second;
        Account account;
        account.name = name;
        account.kind = kind;
        budget_.accounts.push_back(account);
        return accounts_[name] = account.id;
    }

    Uuid group(const std::string& name)
    {
        if (auto found = groups_.find(name); found != groups_.end())
            return found->second;
        return groups_[name] = budget_.addGroup(name).id;
    }

    // A category of a normal group, made with the group when needed.
    Uuid category(const std::string& groupName, const std::string& name)
    {
        if (auto found = categories_.find(name); found != categories_.end())
            return found->second;
        return categories_[name] = budget_.addCategory(name, group(groupName))->id;
    }
    // A category known by its own key, for a name that another group also uses.
    Uuid category(const std::string& groupName, const std::string& name, const std::string& key)
    {
        if (auto found = categories_.find(key); found != categories_.end())
            return found->second;
        return categories_[key] = budget_.addCategory(name, group(groupName))->id;
    }
    // A category made earlier, by name.
    Uuid operator[](const std::string& name) const
    {
        if (auto found = categories_.find(name); found != categories_.end())
            return found->second;
        if (auto found = accounts_.find(name); found != accounts_.end())
            return found->second;
        return groups_.at(name);
    }

    // A plain line through the budget's own operation (cleaned, payee remembered).
    // `category` empty: no category; "To assign": income.
    Transaction& line(const std::string& account, Day date, Amount amount, const std::string& category = "",
                      const std::string& payee = "Shop", Cleared cleared = Cleared::uncleared)
    {
        Transaction line;
        line.accountID = accounts_.at(account);
        line.date = date;
        line.amount = amount;
        line.payee = payee;
        line.cleared = cleared;
        if (category == "To assign")
            line.categoryID = BudgetCategory::toAssign;
        else if (!category.empty())
            line.categoryID = categories_.at(category);
        budget_.addTransaction(line);
        return budget_.transactions.back();
    }

    // A split line through the budget's own operation: one part per (category, amount).
    Transaction& split(const std::string& account, Day date, const std::vector<std::pair<std::string, Amount>>& parts,
                       const std::string& payee = "Shop")
    {
        Transaction line;
        line.accountID = accounts_.at(account);
        line.date = date;
        line.payee = payee;
        for (const auto& [category, amount] : parts) {
            Split part;
            part.categoryID = category == "To assign" ? BudgetCategory::toAssign : categories_.at(category);
            part.amount = amount;
            line.amount += amount;
            line.splits.push_back(part);
        }
        budget_.addTransaction(line);
        return budget_.transactions.back();
    }

    Transaction& transfer(const std::string& from, const std::string& to, Day date, Amount amount)
    {
        Transaction line;
        line.accountID = accounts_.at(from);
        line.transferAccountID = accounts_.at(to);
        line.date = date;
        line.amount = amount;
        budget_.addTransaction(line);
        return *std::find_if(budget_.transactions.begin(), budget_.transactions.end(),
                             [&](const Transaction& t) { return t.id == line.id; });
    }

    void assign(Month month, const std::string& category, Amount amount)
    {
        budget_.setAssigned(month, categories_.at(category), amount);
    }

    void target(const std::string& category, Target target) { budget_.setTarget(categories_.at(category), target); }

    Budget& budget() { return budget_; }
    // The budget as the store would hold it (card payment structure in step).
    Budget build() const
    {
        Budget copy = budget_;
        copy.normalize();
        return copy;
    }

private:
    Budget budget_ = [] {
        Budget empty;
        empty.name = "Test Budget";
        return empty;
    }();
    std::map<std::string, Uuid> accounts_, groups_, categories_;
};

// A store in a fresh temporary folder holding `budget`, at noon UTC of `today`
// (tests run with TZ=UTC), in en_US; with the navigation state, a lock whose
// questions the test answers, and the context the screens are made from.
class ScreenFixture {
public:
    explicit ScreenFixture(const Budget& budget, Day today = dayOf(2025, 3, 7))
        : folder_(makeFolder()), today_(today)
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
    const std::filesystem::path& folder() const { return folder_; }
    // Moves the store's clock; screens read today through the context.
    void setToday(Day day) { today_ = day; }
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
    static std::filesystem::path makeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentavo-screen-XXXXXX").string();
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
