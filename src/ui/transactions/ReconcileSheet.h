// Compares one account's cleared balance with the balance on a statement; when
// they match the cleared lines are locked (reconciled), when they differ an
// adjustment line for the difference can be added in the same step.
//
// The balances come from the budget each time they are asked for. Sums formed
// from the typed balance are exact: one that leaves the range of amounts shows
// a problem instead of a difference, and nothing can be finished.
#pragma once

#include "core/Model.h"
#include "ui/ScreenContext.h"

#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

class ReconcileSheet {
public:
    // `account` as it was when the sheet opened: its id, name and kind are used.
    ReconcileSheet(const ScreenContext& context, Account account);

    std::string statement;
    bool owed = true;

    std::string title() const { return "Reconcile " + account_.name; }
    bool showsOwedSwitch() const { return account_.kind == AccountKind::creditCard; }
    static std::string_view footer();

    Amount clearedBalance() const;
    // What the typed balance means for this account; nothing when it does not read.
    std::optional<Amount> statementValue() const;
    // Statement value minus cleared balance; nothing without a statement value
    // or when a sum leaves the range of amounts.
    std::optional<Amount> difference() const;
    // The problem shown in place of the difference; empty when there is none.
    std::string problem() const;

    // The result as one line, read with the fields that change it: "Difference
    // -$12.34", "Difference $0.00. They match.", else the problem, or nothing
    // while no balance reads.
    std::string resultNote() const;
    static constexpr std::string_view matchText = "They match.";

    // The second section's texts, while there is a difference.
    bool matches() const { return difference() == 0; }
    std::string adjustTitle() const;
    static std::string_view lookText();

    // Reconciles on today's day, with an adjustment line when `adjust`; false
    // (and nothing changed) when the sums do not fit.
    bool finish(Amount statementValue, bool adjust);
    // What finishing did, for the register to say; empty before it.
    const std::string& outcome() const { return outcome_; }

private:
    // The difference for a statement value, and whether the account's sums,
    // with the adjustment added, stay within the range of amounts.
    std::optional<Amount> checkedDifference(Amount statementValue) const;

    const ScreenContext& context_;
    Account account_;
    std::string outcome_;
};

} // namespace zentavo
