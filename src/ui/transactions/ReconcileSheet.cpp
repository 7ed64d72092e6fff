/*
 * Works out the reconcile sheet's figures for one account. The typed statement is parsed, and for
 * an owed credit card made negative, then compared with the account's cleared lines summed
 * exactly. finish() records the reconciliation, with an optional adjustment line, through one
 * store change. difference(), problem(), resultNote() and adjustTitle() each recompute from the
 * current budget and the typed text.
 */
#include "ReconcileSheet.h"

namespace zentavo {

ReconcileSheet::ReconcileSheet(const ScreenContext& context, Account account)
    : context_(context), account_(std::move(account))
{
}

std::string_view ReconcileSheet::footer()
{
    return "Mark the lines that appear on your statement as cleared (\u201cMark cleared\u201d in a line's context "
           "menu, or the \u201cCleared (shows on the bank statement)\u201d switch in its editor), then enter the "
           "statement's balance.";
}

std::string_view ReconcileSheet::lookText()
{
    return "Look for lines that are missing, or not marked cleared, or typed with a different amount.";
}

Amount ReconcileSheet::clearedBalance() const { return context_.budget().clearedBalance(account_.id); }

std::optional<Amount> ReconcileSheet::statementValue() const
{
    const std::optional<Amount> typed = context_.format().parse(statement);
    if (!typed)
        return std::nullopt;
    // An owed card balance is negative whatever sign was typed: 250 and -250 both give -250.
    if (account_.kind == AccountKind::creditCard && owed)
        return MoneyMath::neg(MoneyMath::abs(*typed));
    return typed;
}

std::optional<Amount> ReconcileSheet::checkedDifference(Amount value) const
{
    // The balances exactly, so that a sum the budget would have cut off at the
    // bound is not taken for the real one.
    Amount cleared = 0;
    Amount balance = 0;
    // Both sums walk the account's lines with checked adds, and any overflow gives no difference.
    // Every state except uncleared counts toward the cleared sum.
    for (const Transaction& line : context_.budget().transactions) {
        if (line.accountID != account_.id)
            continue;
        const auto total = MoneyMath::checkedAdd(balance, line.amount);
        if (!total)
            return std::nullopt;
        balance = *total;
        if (line.cleared != Cleared::uncleared) {
            const auto sum = MoneyMath::checkedAdd(cleared, line.amount);
            if (!sum)
                return std::nullopt;
            cleared = *sum;
        }
    }
    // For example, cleared 100 and statement 120 give a difference of 20, which must also fit when
    // added to the account's full balance.
    const auto difference = MoneyMath::checkedSub(value, cleared);
    // The adjustment line joins the account's balance.
    if (!difference || !MoneyMath::checkedAdd(balance, *difference))
        return std::nullopt;
    return difference;
}

std::optional<Amount> ReconcileSheet::difference() const
{
    const auto value = statementValue();
    return value ? checkedDifference(*value) : std::nullopt;
}

std::string ReconcileSheet::problem() const
{
    const auto value = statementValue();
    // A problem exists only when the balance reads but its sums overflow. An empty or unreadable
    // balance shows no problem.
    if (!value || checkedDifference(*value))
        return {};
    return "That balance is too large to reconcile against this account.";
}

std::string ReconcileSheet::resultNote() const
{
    const auto gap = difference();
    if (!gap)
        return problem();
    std::string note = "Difference " + context_.format().string(*gap);
    if (*gap == 0)
        note += ". " + std::string(matchText);
    return note;
}

std::string ReconcileSheet::adjustTitle() const
{
    const auto gap = difference();
    // With no difference the title shows zero.
    return "Add an adjustment of " + context_.format().string(gap.value_or(0)) + " and finish";
}

bool ReconcileSheet::finish(Amount value, bool adjust)
{
    // The sums are checked again for the value passed in, against the budget as it is now, before
    // anything changes.
    const auto difference = checkedDifference(value);
    if (!difference)
        return false;
    const Uuid id = account_.id;
    const Day today = context_.today();
    // The lambda takes copies of the id, value, day and flag.
    context_.store().change([=](Budget& budget) { budget.reconcile(id, value, today, adjust); });
    // A difference without adjust leaves outcome_ as it was.
    if (*difference == 0)
        outcome_ = "Reconciled: the cleared lines are locked.";
    else if (adjust)
        outcome_ = "Reconciled with an adjustment of " + context_.format().string(*difference) +
                   ": the cleared lines are locked.";
    return true;
}

} // namespace zentavo
