// Small builders shared by the budget operation tests.
#pragma once

#include "core/Model.h"

#include <ostream>
#include <string>

namespace zentavo {
// gtest finds PrintTo by argument-dependent lookup, so defining it in Day's namespace makes failed
// checks show the day's description.
inline void PrintTo(const Day& d, std::ostream* os) { *os << d.description(); }
} // namespace zentavo

namespace zentavo::testing {

// The optional from Day::make is dereferenced unchecked, so callers must pass a real calendar day.
inline Day day(int y, int m, int d) { return *Day::make(y, m, d); }

// The id is read from the local after push_back copied it, so the returned id matches the stored
// account.
inline Uuid addAccount(Budget& b, const std::string& name, AccountKind kind = AccountKind::checking)
{
    Account a;
    a.name = name;
    a.kind = kind;
    b.accounts.push_back(a);
    return a.id;
}

// Every line gets the same fixed date, so tests that compare days need not set one.
inline Transaction line(Uuid account, Amount amount, std::optional<Uuid> category = std::nullopt,
                        std::string payee = "Shop", Cleared cleared = Cleared::uncleared)
{
    Transaction t;
    t.accountID = account;
    t.date = day(2025, 3, 10);
    t.payee = std::move(payee);
    t.amount = amount;
    t.categoryID = category;
    t.cleared = cleared;
    return t;
}

// Builds only the source account's line with no category and the destination in transferAccountID;
// no matching line is added to the other account.
inline Transaction transfer(Uuid from, Uuid to, Amount amount, std::string payee = "")
{
    Transaction t = line(from, amount, std::nullopt, std::move(payee));
    t.transferAccountID = to;
    t.memo = "move";
    return t;
}

} // namespace zentavo::testing
