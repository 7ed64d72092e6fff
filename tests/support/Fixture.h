// Small budgets for tests: accounts, groups, categories, lines and assigned
// money, in the order they are added.
//
//     BudgetBuilder b;
//     const Uuid bank = b.account("Checking");
//     const Uuid bills = b.group("Bills");
//     const Uuid rent = b.category(bills, "Rent");
//     b.line(bank, day(2025, 3, 1), -1'200'000, rent).payee = "Landlord";
//     b.assign(Month{2025, 3}, rent, 1'200'000);
//     const Budget& budget = b.budget();
//
// The functions that take ids write the records as they are given, the way a
// stored document holds them: they run none of the budget's operations (call
// b.budget().normalize() or the operations themselves where a test wants them).
//
// The functions that take names are for the screens' tests, which think in the
// names a user sees: a group or category named again is the one made before,
// and their lines go through the budget's own operation, as a screen adds them:
//
//     b.account("Checking");
//     b.category("Bills", "Rent");
//     b.line("Checking", day(2025, 3, 1), -1'200'000, "Rent", "Landlord");
//     b.assign(Month{2025, 3}, "Rent", 1'200'000);
//     const Budget budget = b.build(); // normalized
#pragma once

#include "core/Model.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentavo {
// Days show as text in test failures.
inline void PrintTo(const Day& d, std::ostream* os) { *os << d.description(); }
inline void PrintTo(const Month& m, std::ostream* os) { *os << m.description(); }
} // namespace zentavo

namespace zentavo::testing {

// A valid day; throws std::invalid_argument for an invalid one.
Day day(int year, int month, int d);

// The day of `month` (the 15th unless given).
Day day(Month month, int d = 15);

// An id from its text; throws std::invalid_argument for a text that is not one.
Uuid id(const char* text);

// One unit of the currency, in thousandths, and the months most tests are set in.
inline constexpr Amount unit = 1000;
inline const Month jan{2025, 1};
inline const Month feb{2025, 2};
inline const Month mar{2025, 3};

class BudgetBuilder {
public:
    BudgetBuilder() : BudgetBuilder("USD") {}
    // An empty budget named "Test Budget" in `currency`.
    explicit BudgetBuilder(std::string currency);

    Budget& budget() { return budget_; }
    const Budget& budget() const { return budget_; }
    // A normalized copy, as the store would hold it (card payment structure in step).
    Budget build() const;

    Uuid account(std::string name, AccountKind kind = AccountKind::checking, Uuid id = Uuid::random());
    // A credit-card account and its payment category (named like the card) in the
    // card-payments group, which is made on first use.
    Uuid card(std::string name, Uuid id = Uuid::random());
    Uuid group(std::string name, GroupKind kind = GroupKind::normal);
    Uuid category(Uuid group, std::string name, Uuid id = Uuid::random());
    // A category in the last normal group added, or in a new group "Everyday"
    // when there is none yet.
    Uuid category(std::string name);
    // A payment category of `card` in the card-payments group.
    Uuid paymentCategory(Uuid card, std::string name);

    // Appends a line; the reference stays valid until the next line is added.
    Transaction& line(Uuid account, Day date, Amount amount, std::optional<Uuid> category = std::nullopt);
    // A line in To assign.
    Transaction& income(Uuid account, Day date, Amount amount);
    // A split line whose amount is the sum of its parts.
    Transaction& split(Uuid account, Day date, const std::vector<std::pair<std::optional<Uuid>, Amount>>& parts);
    // Moves `amount` from one account to the other: two lines sharing a transfer id.
    void transfer(Uuid from, Uuid to, Day date, Amount amount);
    void assign(Month month, Uuid category, Amount amount);

    // The id of the first account, group or category with this name (in that
    // order); throws std::out_of_range when there is none.
    Uuid id(std::string_view name) const;

    // ---- By name (see above).

    // The first normal group of that name, made when there is none.
    Uuid groupNamed(std::string_view name);
    // The category of that name in that group, made (with the group) when there is none.
    Uuid category(std::string_view group, const std::string& name);
    // A category found by its own key rather than its name, for a name that
    // another group also uses.
    Uuid category(std::string_view group, const std::string& name, const std::string& key);
    // The category, then the account, then the group of that name.
    Uuid operator[](std::string_view name) const;
    // A line added with Budget::addTransaction: cleaned, its payee remembered.
    // `category` empty: no category; "To assign": income.
    Transaction& line(std::string_view account, Day date, Amount amount, std::string_view category = "",
                      const std::string& payee = "Shop", Cleared cleared = Cleared::uncleared);
    // A split line added with Budget::addTransaction: one part per (category name
    // or key, amount); its amount is the parts' sum.
    Transaction& split(std::string_view account, Day date, const std::vector<std::pair<std::string, Amount>>& parts,
                       const std::string& payee = "Shop");
    // A transfer line in `from` of `amount` (below 0: money leaves `from`), added
    // with Budget::addTransaction, which writes its other side.
    Transaction& transfer(std::string_view from, std::string_view to, Day date, Amount amount);
    void assign(Month month, std::string_view category, Amount amount);
    void target(std::string_view category, Target target);

private:
    Uuid cardGroup();
    std::optional<Uuid> categoryID(std::string_view nameOrKey) const;

    Budget budget_;
    std::vector<std::pair<std::string, Uuid>> keys_;
};

// ---- Single records for the budget's operations (not added to any budget).

// Appends an account to `b`.
Uuid addAccount(Budget& b, const std::string& name, AccountKind kind = AccountKind::checking);

// A line dated 2025-03-10.
Transaction line(Uuid account, Amount amount, std::optional<Uuid> category = std::nullopt,
                 std::string payee = "Shop", Cleared cleared = Cleared::uncleared);

// A line from `from` to `to` with memo "move".
Transaction transfer(Uuid from, Uuid to, Amount amount, std::string payee = "");

// A valid day (old name of day()).
inline Day dayOf(int year, int month, int d) { return day(year, month, d); }

} // namespace zentavo::testing
