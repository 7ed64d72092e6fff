/*
 * Turns one transaction into the register row's texts, reading transfer accounts, category names
 * and account names from the budget passed in. The row only reads the transaction it refers to.
 */
#include "TransactionRow.h"

namespace zentavo {

std::string TransactionRow::payee() const { return t.payee.empty() ? "No payee" : t.payee; }

std::string_view TransactionRow::clearedSymbol() const
{
    switch (t.cleared) {
    case Cleared::uncleared:
        return "circle";
    case Cleared::cleared:
        return "checkmark.circle.fill";
    case Cleared::reconciled:
        return "lock.circle.fill";
    }
    // Reached only when cleared holds none of the three listed values, in which case the plain
    // uncleared icon is shown.
    return "circle";
}

TransactionRow::Tint TransactionRow::clearedTint() const
{
    return t.cleared == Cleared::uncleared ? Tint::fadedAccent : Tint::positive;
}

std::string TransactionRow::categoryText(const Budget& budget) const
{
    // The order decides which text wins: a transfer is named as a transfer before the
    // starting-balance and split cases are looked at.
    if (t.isTransfer()) {
        const Account* other = budget.account(t.transferAccountID);
        // The sign picks the direction, so an amount of -5000 toward Visa reads "Transfer to
        // Visa". When the budget returns no account for the other side, the text ends in
        // "account".
        return (t.amount < 0 ? "Transfer to " : "Transfer from ") + (other ? other->name : std::string("account"));
    }
    if (t.startingBalance)
        return "Starting balance";
    if (t.splits.empty())
        return budget.categoryName(t.categoryID);
    // For example, three splits read "Split (3)".
    return "Split (" + std::to_string(t.splits.size()) + ")";
}

std::string TransactionRow::accountText(const Budget& budget) const
{
    if (!showAccount)
        return {};
    const Account* account = budget.account(t.accountID);
    return account ? "· " + account->name : std::string();
}

} // namespace zentavo
