/*
 * Builds budgets for tests. day and id throw instead of returning an empty optional, so a bad
 * literal fails the test at once. BudgetBuilder has two styles: the Uuid overloads push accounts,
 * groups, categories and transactions straight onto the budget's lists, while the name overloads
 * find ids through operator[] and id() and hand transactions, assignments and targets to the
 * budget's own methods. build() normalizes only a copy, so more can be added and built again
 * afterwards. The free functions make single accounts and transactions on a fixed day.
 */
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

Uuid id(const char* text)
{
    if (const auto result = Uuid::parse(text))
        return *result;
    throw std::invalid_argument("not a valid id");
}

BudgetBuilder::BudgetBuilder(std::string currency)
{
    budget_.name = "Test Budget";
    budget_.currency = std::move(currency);
}

// Normalizing a copy leaves the builder's budget exactly as it was added to.
Budget BudgetBuilder::build() const
{
    Budget copy = budget_;
    copy.normalize();
    return copy;
}

Uuid BudgetBuilder::account(std::string name, AccountKind kind, Uuid id)
{
    budget_.accounts.push_back(Account{id, std::move(name), kind, false, std::nullopt});
    return id;
}

Uuid BudgetBuilder::card(std::string name, Uuid id)
{
    // name is copied into the account before it is moved into the payment category; swapping these
    // two calls would leave the account with an emptied name.
    account(name, AccountKind::creditCard, id);
    paymentCategory(id, std::move(name));
    return id;
}

Uuid BudgetBuilder::group(std::string name, GroupKind kind)
{
    // A new random id on each call, so two calls with the same name make two groups.
    CategoryGroup g{Uuid::random(), std::move(name), kind, false};
    budget_.groups.push_back(g);
    return g.id;
}

Uuid BudgetBuilder::category(Uuid group, std::string name, Uuid id)
{
    budget_.categories.push_back(BudgetCategory{id, group, std::move(name), false, std::nullopt, std::nullopt});
    return id;
}

Uuid BudgetBuilder::category(std::string name)
{
    // Walks from the back, so the category joins the most recently added normal group; with none
    // yet, an "Everyday" group is made first.
    for (auto g = budget_.groups.rbegin(); g != budget_.groups.rend(); ++g)
        if (g->kind == GroupKind::normal)
            return category(g->id, std::move(name));
    return category(group("Everyday"), std::move(name));
}

Uuid BudgetBuilder::paymentCategory(Uuid card, std::string name)
{
    const Uuid id = category(cardGroup(), std::move(name));
    // category() has just appended this category, so back() is it.
    budget_.categories.back().cardAccountID = card;
    return id;
}

Uuid BudgetBuilder::cardGroup()
{
    // The first card-payments group is reused; one is made only when the first card needs it.
    for (const auto& g : budget_.groups)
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
    budget_.transactions.push_back(std::move(t));
    return budget_.transactions.back();
}

Transaction& BudgetBuilder::income(Uuid account, Day date, Amount amount)
{
    return line(account, date, amount, BudgetCategory::toAssign);
}

// The amount starts at zero and becomes the sum of the parts: parts of -30 and -20 give -50.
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
    // Two lines share one random transferID; the source gets -amount and the destination +amount,
    // each naming the other account.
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
    // Writes the map directly under the month's description and the category's text; a second call
    // for the same pair overwrites the first.
    budget_.assigned[month.description()][category.text()] = amount;
}

Uuid BudgetBuilder::id(std::string_view name) const
{
    // Accounts are searched first, then groups, then categories, so an account with a category's
    // name hides that category here.
    for (const auto& a : budget_.accounts)
        if (a.name == name)
            return a.id;
    for (const auto& g : budget_.groups)
        if (g.name == name)
            return g.id;
    for (const auto& c : budget_.categories)
        if (c.name == name)
            return c.id;
    throw std::out_of_range("no account, group or category of that name");
}

Uuid BudgetBuilder::groupNamed(std::string_view name)
{
    // Only normal groups match, so a card-payments group of the same name is not reused.
    for (const auto& g : budget_.groups)
        if (g.kind == GroupKind::normal && g.name == name)
            return g.id;
    return group(std::string(name));
}

Uuid BudgetBuilder::category(std::string_view group, const std::string& name)
{
    const Uuid groupID = groupNamed(group);
    for (const auto& c : budget_.categories)
        if (c.groupID == groupID && c.name == name)
            return c.id;
    return category(groupID, name);
}

// Once a key is known, group and name are ignored and its id is returned; this lets two categories
// share one name under different keys.
Uuid BudgetBuilder::category(std::string_view group, const std::string& name, const std::string& key)
{
    for (const auto& [known, id] : keys_)
        if (known == key)
            return id;
    const Uuid id = category(groupNamed(group), name);
    keys_.emplace_back(key, id);
    return id;
}

Uuid BudgetBuilder::operator[](std::string_view name) const
{
    // Categories, keys and "To assign" come before accounts and groups.
    if (const auto found = categoryID(name))
        return *found;
    return id(name);
}

std::optional<Uuid> BudgetBuilder::categoryID(std::string_view nameOrKey) const
{
    if (nameOrKey == "To assign")
        return BudgetCategory::toAssign;
    for (const auto& [key, id] : keys_)
        if (key == nameOrKey)
            return id;
    for (const auto& c : budget_.categories)
        if (c.name == nameOrKey)
            return c.id;
    return std::nullopt;
}

Transaction& BudgetBuilder::line(std::string_view account, Day date, Amount amount, std::string_view category,
                                 const std::string& payee, Cleared cleared)
{
    Transaction t;
    t.accountID = id(account);
    t.date = date;
    t.amount = amount;
    t.payee = payee;
    t.cleared = cleared;
    // An empty category leaves the line uncategorized rather than failing the lookup.
    if (!category.empty())
        t.categoryID = (*this)[category];
    budget_.addTransaction(t);
    return budget_.transactions.back();
}

Transaction& BudgetBuilder::split(std::string_view account, Day date,
                                  const std::vector<std::pair<std::string, Amount>>& parts, const std::string& payee)
{
    Transaction t;
    t.accountID = id(account);
    t.date = date;
    t.payee = payee;
    // Each part's name goes through operator[], which throws through id() when nothing matches;
    // the total is the sum of the parts.
    for (const auto& [category, amount] : parts) {
        Split part;
        part.categoryID = (*this)[category];
        part.amount = amount;
        t.amount += amount;
        t.splits.push_back(part);
    }
    budget_.addTransaction(t);
    return budget_.transactions.back();
}

Transaction& BudgetBuilder::transfer(std::string_view from, std::string_view to, Day date, Amount amount)
{
    Transaction t;
    t.accountID = id(from);
    t.transferAccountID = id(to);
    t.date = date;
    t.amount = amount;
    budget_.addTransaction(t);
    // The stored transaction is found again by its id rather than taken from the back of the list.
    for (auto& stored : budget_.transactions)
        if (stored.id == t.id)
            return stored;
    throw std::logic_error("the transfer was not added");
}

void BudgetBuilder::assign(Month month, std::string_view category, Amount amount)
{
    budget_.setAssigned(month, (*this)[category], amount);
}

void BudgetBuilder::target(std::string_view category, Target target) { budget_.setTarget((*this)[category], target); }

Uuid addAccount(Budget& b, const std::string& name, AccountKind kind)
{
    Account a;
    a.name = name;
    a.kind = kind;
    b.accounts.push_back(a);
    return a.id;
}

// Every line gets the same fixed day so that callers need not pass one.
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
    // A single uncategorized line naming the other account, with no transferID and no matching
    // line on that account.
    Transaction t = line(from, amount, std::nullopt, std::move(payee));
    t.transferAccountID = to;
    t.memo = "move";
    return t;
}

} // namespace zentavo::testing
