// The add-account sheet's states, checks and the one change it makes: a new
// account together with its "Starting balance" line.
#pragma once

#include "core/Day.h"
#include "core/Model.h"

#include <string>

namespace zentavo {

class AddAccountSheet {
public:
    explicit AddAccountSheet(Day today) : date(today) {}

    std::string name;
    AccountKind kind = AccountKind::checking;
    std::string balance;
    bool owed = true;
    Day date;

    // "Amount owed today" for a card, "Balance today" otherwise.
    std::string balanceTitle() const;
    bool showsOwedSwitch() const { return kind == AccountKind::creditCard; }
    std::string footnote() const;

    // Disabled only by a balance the currency format cannot read; empty is zero.
    bool canAdd(const CurrencyFormat& format) const;

    // The account's amount, name and the edit that adds it.
    Amount amount(const CurrencyFormat& format) const;
    std::string accountName() const;
    void apply(Budget& budget, const CurrencyFormat& format) const;
};

} // namespace zentavo
