// The texts of one register line: whether it is cleared, its payee, date,
// category (or transfer account, starting balance or split), its account in
// the all-transactions register, its memo and its amount. The row only shows;
// the register gives it its actions.
#pragma once

#include "core/Day.h"
#include "core/Model.h"

#include <string>
#include <string_view>

namespace zentavo {

class TransactionRow {
public:
    // How the cleared icon is tinted.
    enum class Tint { fadedAccent, positive };

    TransactionRow(const Transaction& line, bool showAccount) : t(line), showAccount(showAccount) {}

    const Transaction& t;
    const bool showAccount;

    // "txn-" and the payee as stored.
    std::string identifier() const { return "txn-" + t.payee; }
    // The payee, or "No payee".
    std::string payee() const;
    std::string_view clearedSymbol() const;
    Tint clearedTint() const;
    std::string_view clearedTitle() const { return title(t.cleared); }
    // The date with day, abbreviated month name and year, by the list's formatter.
    std::string date(const DayText& days) const { return days(t.date); }
    std::string categoryText(const Budget& budget) const;
    // The category text is drawn in the warning colour.
    bool warns() const { return t.needsCategory(); }
    // "· " and the account's name; empty in an account's register or when the
    // account is gone.
    std::string accountText(const Budget& budget) const;
};

} // namespace zentavo
