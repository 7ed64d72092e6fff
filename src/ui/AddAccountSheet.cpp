#include "AddAccountSheet.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace zentavo {

std::string trimmed(std::string_view text)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::int32_t length = std::int32_t(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c;
        U8_PREV(s, 0, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        end = previous;
    }
    return std::string(text.substr(std::size_t(begin), std::size_t(end - begin)));
}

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
    return trimmed(balance).empty() || format.parse(balance).has_value();
}

Amount AddAccountSheet::amount(const CurrencyFormat& format) const
{
    Amount value = format.parse(balance).value_or(0);
    if (kind == AccountKind::creditCard && owed)
        value = MoneyMath::neg(MoneyMath::abs(value));
    return value;
}

std::string AddAccountSheet::accountName() const
{
    std::string text = trimmed(name);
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
    if (kind != AccountKind::creditCard)
        line.categoryID = BudgetCategory::toAssign;
    if (kind != AccountKind::creditCard || line.amount != 0)
        budget.transactions.push_back(line);
    // The store's change sequence normalizes next, which gives a new card its
    // payment category.
}

} // namespace zentavo
