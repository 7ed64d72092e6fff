#include "support/Fixture.h"

#include <stdexcept>

namespace zentavo::testing {

Day day(int year, int month, int d)
{
    if (const auto result = Day::make(year, month, d))
        return *result;
    throw std::invalid_argument("not a valid day");
}

Day day(Month month, int d) { return day(month.year, month.month, d); }

Uuid BudgetBuilder::account(std::string name, AccountKind kind, Uuid id)
{
    budget.accounts.push_back(Account{id, std::move(name), kind, false, std::nullopt});
    return id;
}

Uuid BudgetBuilder::card(std::string name, Uuid id)
{
    account(name, AccountKind::creditCard, id);
    paymentCategory(id, std::move(name));
    return id;
}

Uuid BudgetBuilder::group(std::string name, GroupKind kind)
{
    CategoryGroup g{Uuid::random(), std::move(name), kind, false};
    budget.groups.push_back(g);
    return g.id;
}

Uuid BudgetBuilder::category(Uuid group, std::string name, Uuid id)
{
    budget.categories.push_back(BudgetCategory{id, group, std::move(name), false, std::nullopt, std::nullopt});
    return id;
}

Uuid BudgetBuilder::category(std::string name)
{
    for (auto g = budget.groups.rbegin(); g != budget.groups.rend(); ++g)
        if (g->kind == GroupKind::normal)
            return category(g->id, std::move(name));
    return category(group("Everyday"), std::move(name));
}

Uuid BudgetBuilder::paymentCategory(Uuid card, std::string name)
{
    const Uuid id = category(cardGroup(), std::move(name));
    budget.categories.back().cardAccountID = card;
    return id;
}

Uuid BudgetBuilder::cardGroup()
{
    for (const auto& g : budget.groups)
        if (g.kind == GroupKind::cardPayments)
            return g.id;
    return group("Credit Card Payments", GroupKind::cardPayments);
}

Transaction& BudgetBuilder::line(Uuid account, Day date, Amount amount, std::optional<Uuid> category)
{
    Transaction t;
    t.accountID = account;
    t.date = date;
    t.amount = amount;
    t.categoryID = category;
    budget.transactions.push_back(std::move(t));
    return budget.transactions.back();
}

Transaction& BudgetBuilder::income(Uuid account, Day date, Amount amount)
{
    return line(account, date, amount, BudgetCategory::toAssign);
}

Transaction& BudgetBuilder::split(Uuid account, Day date,
                                  const std::vector<std::pair<std::optional<Uuid>, Amount>>& parts)
{
    Transaction& t = line(account, date, 0);
    for (const auto& [category, amount] : parts) {
        t.splits.push_back(Split{Uuid::random(), category, amount, ""});
        t.amount += amount;
    }
    return t;
}

void BudgetBuilder::transfer(Uuid from, Uuid to, Day date, Amount amount)
{
    const Uuid pair = Uuid::random();
    Transaction& out = line(from, date, -amount);
    out.transferAccountID = to;
    out.transferID = pair;
    Transaction& in = line(to, date, amount);
    in.transferAccountID = from;
    in.transferID = pair;
}

void BudgetBuilder::assign(Month month, Uuid category, Amount amount)
{
    budget.assigned[month.description()][category.text()] = amount;
}

Uuid BudgetBuilder::id(std::string_view name) const
{
    for (const auto& a : budget.accounts)
        if (a.name == name)
            return a.id;
    for (const auto& g : budget.groups)
        if (g.name == name)
            return g.id;
    for (const auto& c : budget.categories)
        if (c.name == name)
            return c.id;
    throw std::out_of_range("no account, group or category of that name");
}

Uuid addAccount(Budget& b, const std::string& name, AccountKind kind)
{
    Account a;
    a.name = name;
    a.kind = kind;
    b.accounts.push_back(a);
    return a.id;
}

Transaction line(Uuid account, Amount amount, std::optional<Uuid> category, std::string payee, Cleared cleared)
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

Transaction transfer(Uuid from, Uuid to, Amount amount, std::string payee)
{
    Transaction t = line(from, amount, std::nullopt, std::move(payee));
    t.transferAccountID = to;
    t.memo = "move";
    return t;
}

} // namespace zentavo::testing
