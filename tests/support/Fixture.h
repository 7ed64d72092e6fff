// Small budgets for tests, built by name: accounts, groups, categories, lines and
// assigned money, in the order they are added.
//
//     BudgetBuilder b;
//     const Uuid bank = b.account("Checking");
//     const Uuid bills = b.group("Bills");
//     const Uuid rent = b.category(bills, "Rent");
//     b.line(bank, day(2025, 3, 1), -1'200'000, rent).payee = "Landlord";
//     b.assign(Month{2025, 3}, rent, 1'200'000);
//     const Budget& budget = b.budget;
//
// The builder writes the records as they are given, the way a stored document
// holds them: it runs none of the budget's operations (call b.budget.normalize()
// or the operations themselves where a test wants them).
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

class BudgetBuilder {
public:
    Budget budget;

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

private:
    Uuid cardGroup();
};

// ---- Single records for the budget's operations (not added to any budget).

// Appends an account to `b`.
Uuid addAccount(Budget& b, const std::string& name, AccountKind kind = AccountKind::checking);

// A line dated 2025-03-10.
Transaction line(Uuid account, Amount amount, std::optional<Uuid> category = std::nullopt,
                 std::string payee = "Shop", Cleared cleared = Cleared::uncleared);

// A line from `from` to `to` with memo "move".
Transaction transfer(Uuid from, Uuid to, Amount amount, std::string payee = "");

} // namespace zentavo::testing
