/*
 * Turns the sheet's fields into its texts and one budget edit: a new account appended to the
 * budget, usually with a cleared starting-balance transaction.
 */
#include "AddAccountSheet.h"

#include "core/Text.h"

namespace zentavo {

std::string AddAccountSheet::balanceTitle() const
{
    return kind == AccountKind::creditCard ? "Amount owed today" : "Balance today";
}

std::string AddAccountSheet::footnote() const
{
    if (kind == AccountKind::creditCard)
        return "A card's balance is debt you already have. It is not budgeted again; "
               "cover it bit by bit in its payment category.";
    return "This balance is added to To assign, ready to give to categories.";
}

bool AddAccountSheet::canAdd(const CurrencyFormat& format) const
{
    // Blank text passes because amount() turns unreadable or empty text into zero through
    // value_or.
    return Text::trimmed(balance).empty() || format.parse(balance).has_value();
}

Amount AddAccountSheet::amount(const CurrencyFormat& format) const
{
    Amount value = format.parse(balance).value_or(0);
    // For an owed card any typed sign ends up negative: 50 and -50 both give -50.
    if (kind == AccountKind::creditCard && owed)
        value = MoneyMath::neg(MoneyMath::abs(value));
    return value;
}

std::string AddAccountSheet::accountName() const
{
    std::string text = Text::trimmed(name);
    return text.empty() ? std::string(title(kind)) : text;
}

void AddAccountSheet::apply(Budget& budget, const CurrencyFormat& format) const
{
    Account account;
    account.name = accountName();
    account.kind = kind;
    budget.accounts.push_back(account);

    Transaction line;
    line.accountID = account.id;
    line.date = date;
    line.payee = "Starting balance";
    line.amount = amount(format);
    line.cleared = Cleared::cleared;
    line.startingBalance = true;
    // Only other kinds send their balance to To assign; a card's line gets no category.
    if (kind != AccountKind::creditCard)
        line.categoryID = BudgetCategory::toAssign;
    // A card opening at zero adds no line; every other kind adds one, even at zero.
    if (kind != AccountKind::creditCard || line.amount != 0)
        budget.transactions.push_back(line);
    // The store's change sequence normalizes next, which gives a new card its
    // payment category.
}

} // namespace zentavo
