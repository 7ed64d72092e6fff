// Lookups, balances, the card-payment structure, and the operations on accounts,
// groups and categories.
#include "Model.h"
#include "Records.h"
#include "Text.h"

#include <algorithm>
#include <unordered_map>

namespace zentavo {

namespace {

// Returns a pointer to the first record whose id matches, or nullptr when `id` is empty or
// unmatched. The pointer points into the vector, so it is only good until that vector next grows
// or loses elements.
template <class Record>
const Record* firstWithID(const std::vector<Record>& list, std::optional<Uuid> id)
{
    if (!id)
        return nullptr;
    for (const auto& record : list)
        if (record.id == *id)
            return &record;
    return nullptr;
}

// This overload takes a plain id and gives a mutable pointer, which lets the edit operations below
// change the record in place.
template <class Record>
Record* firstWithID(std::vector<Record>& list, Uuid id)
{
    for (auto& record : list)
        if (record.id == id)
            return &record;
    return nullptr;
}

template <class Record>
void eraseWithID(std::vector<Record>& list, Uuid id)
{
    // Removes every record with this id, so repeated ids all go at once.
    std::erase_if(list, [&](const Record& record) { return record.id == id; });
}

// Makes every text in `value` well-formed UTF-8: texts, the keys of the tables, and
// the texts of every record, found through its field list, so that a text field
// added later is mended too. Well-formed texts are left as they are.
template <class T> void mendText(T& value)
{
    if constexpr (std::is_same_v<T, std::string>) {
        // Only an ill-formed text is replaced, so a well-formed one is never copied.
        if (!Text::isWellFormed(value))
            value = Text::valid(value);
    } else if constexpr (records::isOptional<T>) {
        if (value)
            mendText(*value);
    } else if constexpr (records::isList<T>) {
        for (auto& item : value)
            mendText(item);
    } else if constexpr (records::isTable<T>) {
        for (auto entry = value.begin(); entry != value.end();) {
            mendText(entry->second);
            if (Text::isWellFormed(entry->first)) {
                ++entry;
                continue;
            }
            // A key is constant in its map: the entry moves to its mended key, unless
            // that key is taken already.
            auto node = value.extract(entry++);
            node.key() = Text::valid(node.key());
            // A mended key can sort after the current position, so the loop may reach this entry
            // again. Its key is then well-formed and it is skipped. When the key is already taken,
            // the returned node is discarded when this statement ends, and the entry already there
            // keeps its value.
            value.insert(std::move(node));
        }
    } else if constexpr (records::Record<T>) {
        // Each field is passed as a member pointer, so nested records, lists and optionals are
        // mended through their own branches.
        records::forEachField<T>([&](const auto& field) { mendText(value.*field.member); });
    }
}

} // namespace

// ---- Lookups and balances

const Account* Budget::account(std::optional<Uuid> id) const { return firstWithID(accounts, id); }
// A missing id and an unknown id both give nullptr, because the optional-taking firstWithID
// handles both.
const BudgetCategory* Budget::category(std::optional<Uuid> id) const { return firstWithID(categories, id); }
const CategoryGroup* Budget::group(std::optional<Uuid> id) const { return firstWithID(groups, id); }

std::string Budget::categoryName(std::optional<Uuid> id) const
{
    if (!id)
        return "Needs a category";
    // The toAssign id is checked before the lookup, so it is named even though no stored category
    // carries it.
    if (*id == BudgetCategory::toAssign)
        return "To assign (income)";
    if (const auto* found = category(id))
        return found->name;
    return "Deleted category";
}

// Returns every category except card payments, ordered by the position of its group in `groups`.
// The sort is stable, so within a group the list order is kept. A category whose group is not
// found ranks 0 and sorts with the first group. Example: groups [A,B] and categories [b1 in B, a1
// in A, x in an unknown group] give a1, x, b1.
std::vector<BudgetCategory> Budget::spendingCategories() const
{
    std::unordered_map<Uuid, std::size_t> position;
    for (std::size_t i = 0; i < groups.size(); ++i)
        position.try_emplace(groups[i].id, i);
    auto rank = [&](const BudgetCategory& c) {
        const auto found = position.find(c.groupID);
        return found == position.end() ? std::size_t(0) : found->second;
    };
    std::vector<BudgetCategory> result;
    for (const auto& c : categories)
        if (!c.isCardPayment())
            result.push_back(c);
    std::stable_sort(result.begin(), result.end(),
                     [&](const BudgetCategory& a, const BudgetCategory& b) { return rank(a) < rank(b); });
    return result;
}

// Hidden and card-payment categories are included, since only the group is tested.
std::vector<BudgetCategory> Budget::categoriesIn(Uuid groupID) const
{
    std::vector<BudgetCategory> result;
    for (const auto& c : categories)
        if (c.groupID == groupID)
            result.push_back(c);
    return result;
}

// The optional cardAccountID is compared with a plain id, so categories without a card never
// match. The first match wins.
const BudgetCategory* Budget::paymentCategory(Uuid card) const
{
    for (const auto& c : categories)
        if (c.cardAccountID == card)
            return &c;
    return nullptr;
}

Amount Budget::clearedBalance(Uuid accountID) const
{
    Amount sum = 0;
    // Every state other than uncleared counts, so this and unclearedBalance together cover exactly
    // the transactions that balance sums.
    for (const auto& t : transactions)
        if (t.accountID == accountID && t.cleared != Cleared::uncleared)
            sum = MoneyMath::add(sum, t.amount);
    return sum;
}

Amount Budget::unclearedBalance(Uuid accountID) const
{
    Amount sum = 0;
    for (const auto& t : transactions)
        if (t.accountID == accountID && t.cleared == Cleared::uncleared)
            sum = MoneyMath::add(sum, t.amount);
    return sum;
}

Amount Budget::balance(Uuid accountID) const
{
    Amount sum = 0;
    for (const auto& t : transactions)
        if (t.accountID == accountID)
            sum = MoneyMath::add(sum, t.amount);
    return sum;
}

// Transactions of accounts not in `accounts` are ignored, and closed accounts count.
Amount Budget::netWorth() const
{
    // One pass: each account's balance, then the listed accounts' balances added in order.
    std::unordered_map<Uuid, Amount> balances;
    for (const auto& a : accounts)
        balances.try_emplace(a.id, 0);
    for (const auto& t : transactions)
        if (auto found = balances.find(t.accountID); found != balances.end())
            found->second = MoneyMath::add(found->second, t.amount);
    Amount sum = 0;
    for (const auto& a : accounts)
        sum = MoneyMath::add(sum, balances[a.id]);
    return sum;
}

// ---- Card-payment structure

void Budget::normalize()
{
    // Every text well-formed first: whatever an edit set, the budget can be saved,
    // and a card's payment category below is named with its card's mended name.
    mendText(*this);
    // Runs after mending, so a payment category copies its card's already-mended name.
    normalizeCards();
}

void Budget::normalizeCards()
{
    // 1. The credit cards, in list order, closed ones included.
    std::vector<const Account*> cards;
    // The pointers stay valid through this function because it changes only groups, categories,
    // assigned and payeeCategory, never accounts.
    for (const auto& a : accounts)
        if (a.kind == AccountKind::creditCard)
            cards.push_back(&a);

    // 2-4. The card-payments group, created at the top only when a card needs it.
    auto isPaymentsGroup = [](const CategoryGroup& g) { return g.kind == GroupKind::cardPayments; };
    auto groupIt = std::find_if(groups.begin(), groups.end(), isPaymentsGroup);
    if (!cards.empty() && groupIt == groups.end()) {
        groups.insert(groups.begin(), CategoryGroup{Uuid::random(), "Credit card payments", GroupKind::cardPayments, false});
        // The iterator is taken again because inserting into the vector made the old one invalid.
        groupIt = groups.begin();
    }
    // With no card and no group, nothing is checked or removed.
    if (groupIt == groups.end())
        return;
    const Uuid paymentsGroup = groupIt->id;

    // 5. One payment category per card, named like the card, in the group.
    for (const Account* card : cards) {
        // Only the first category linked to the card is renamed and moved. Searching again for
        // each card is needed because push_back below may move the categories and stale
        // `existing`.
        BudgetCategory* existing = nullptr;
        for (auto& c : categories)
            if (c.cardAccountID == card->id) {
                existing = &c;
                break;
            }
        if (existing) {
            existing->name = card->name;
            existing->groupID = paymentsGroup;
        } else {
            categories.push_back(BudgetCategory{Uuid::random(), paymentsGroup, card->name, false, std::nullopt, card->id});
        }
    }

    // 6. Payment categories of accounts that are no credit card (any more) go.
    auto isCard = [&](Uuid id) {
        return std::any_of(cards.begin(), cards.end(), [&](const Account* card) { return card->id == id; });
    };
    // Ids are gathered first because removing a category erases from the list this loop walks.
    std::vector<Uuid> orphans;
    for (const auto& c : categories)
        if (c.cardAccountID && !isCard(*c.cardAccountID))
            orphans.push_back(c.id);
    for (const Uuid& id : orphans)
        removeCategoryCompletely(id);

    // 7. With no card left, an empty card-payments group goes too.
    if (cards.empty() && categoriesIn(paymentsGroup).empty())
        eraseWithID(groups, paymentsGroup);
}

void Budget::removeCategoryCompletely(Uuid id)
{
    // Also drops the category's amounts from every month, which are keyed by its id text, and
    // every payee rule that points to it. Transactions that use the category are not changed here.
    eraseWithID(categories, id);
    const std::string key = id.text();
    for (auto& [month, table] : assigned)
        table.erase(key);
    std::erase_if(payeeCategory, [&](const auto& entry) { return entry.second == id; });
}

// ---- Accounts

void Budget::renameAccount(Uuid id, std::string_view name)
{
    Account* found = firstWithID(accounts, id);
    if (!found)
        return;
    // A name that is blank after trimming leaves the account unchanged. Otherwise normalizeCards
    // copies the new name onto a card's payment category.
    std::string clean = Text::trimmed(name);
    if (clean.empty())
        return;
    found->name = std::move(clean);
    normalizeCards();
}

void Budget::setClosed(Uuid id, bool closed)
{
    // Closing does not touch the card structure, because closed cards keep their payment category.
    if (Account* found = firstWithID(accounts, id))
        found->closed = closed;
}

void Budget::deleteAccount(Uuid id)
{
    eraseWithID(accounts, id);
    // Transfers from other accounts that point to this one lose both link fields and become plain
    // transactions. Scheduled entries on either side go, and so does the CSV mapping stored under
    // the id text.
    std::erase_if(transactions, [&](const Transaction& t) { return t.accountID == id; });
    for (auto& t : transactions)
        if (t.transferAccountID == id) {
            t.transferAccountID.reset();
            t.transferID.reset();
        }
    std::erase_if(scheduled, [&](const Scheduled& s) { return s.accountID == id || s.transferAccountID == id; });
    csvMappings.erase(id.text());
    if (const auto* payment = paymentCategory(id))
        removeCategoryCompletely(payment->id);
    normalizeCards();
}

// ---- Groups and categories

CategoryGroup Budget::addGroup(std::string_view name)
{
    std::string clean = Text::trimmed(name);
    // A blank name falls back to a default, and a copy of the new record is returned.
    CategoryGroup record{Uuid::random(), clean.empty() ? "New group" : std::move(clean), GroupKind::normal, false};
    groups.push_back(record);
    return record;
}

std::optional<BudgetCategory> Budget::addCategory(std::string_view name, Uuid groupID)
{
    const auto* target = group(groupID);
    // Categories can be added only to normal groups, so the card-payments group cannot take one
    // this way.
    if (!target || target->kind != GroupKind::normal)
        return std::nullopt;
    std::string clean = Text::trimmed(name);
    BudgetCategory record{Uuid::random(), groupID, clean.empty() ? "New category" : std::move(clean), false,
                          std::nullopt, std::nullopt};
    categories.push_back(record);
    return record;
}

void Budget::renameGroup(Uuid id, std::string_view name)
{
    CategoryGroup* found = firstWithID(groups, id);
    // Only normal groups can be renamed, and a blank name is ignored.
    if (!found || found->kind != GroupKind::normal)
        return;
    std::string clean = Text::trimmed(name);
    if (!clean.empty())
        found->name = std::move(clean);
}

void Budget::renameCategory(Uuid id, std::string_view name)
{
    BudgetCategory* found = firstWithID(categories, id);
    // Card-payment names follow their card through normalizeCards, so renaming one here is
    // refused.
    if (!found || found->isCardPayment())
        return;
    std::string clean = Text::trimmed(name);
    if (!clean.empty())
        found->name = std::move(clean);
}

void Budget::setHidden(Uuid categoryID, bool hidden)
{
    if (BudgetCategory* found = firstWithID(categories, categoryID))
        found->hidden = hidden;
}

void Budget::moveCategory(Uuid id, Uuid toGroup)
{
    BudgetCategory* found = firstWithID(categories, id);
    if (!found || found->isCardPayment())
        return;
    const auto* target = group(toGroup);
    if (!target || target->kind != GroupKind::normal)
        return;
    found->groupID = toGroup;
}

void Budget::setTarget(Uuid id, std::optional<Target> target)
{
    if (BudgetCategory* found = firstWithID(categories, id))
        found->target = std::move(target);
}

bool Budget::isUsed(Uuid categoryID) const
{
    for (const auto& t : transactions) {
        bool used = false;
        // forEachPortion visits the transaction's portions. An empty category never equals the id.
        t.forEachPortion([&](const std::optional<Uuid>& category, Amount) { used |= category == categoryID; });
        if (used)
            return true;
    }
    for (const auto& s : scheduled)
        if (s.categoryID == categoryID)
            return true;
    const std::string key = categoryID.text();
    for (const auto& [month, table] : assigned)
        if (auto found = table.find(key); found != table.end() && found->second != 0)
            return true;
    return false;
}

void Budget::deleteCategory(Uuid id, std::optional<Uuid> moveTo)
{
    const auto* found = category(id);
    // Deleting into itself is refused, because the moves below would point at a category that is
    // then removed. An empty `moveTo` leaves the affected lines without a category.
    if (!found || found->isCardPayment() || moveTo == id)
        return;

    for (auto& t : transactions) {
        if (t.categoryID == id)
            t.categoryID = moveTo;
        for (auto& split : t.splits)
            if (split.categoryID == id)
                split.categoryID = moveTo;
    }
    for (auto& s : scheduled)
        if (s.categoryID == id)
            s.categoryID = moveTo;

    // A merge into a real category adds the money month by month.
    if (moveTo && *moveTo != BudgetCategory::toAssign) {
        const std::string from = id.text();
        const std::string to = moveTo->text();
        for (auto& [month, table] : assigned) {
            const auto entry = table.find(from);
            if (entry == table.end())
                continue;
            const Amount amount = entry->second;
            table.erase(entry);
            Amount& sum = table[to];
            sum = MoneyMath::add(sum, amount);
        }
    }

    // Payee rules are redirected to `moveTo`, or erased when there is none. erase hands back the
    // next iterator.
    for (auto it = payeeCategory.begin(); it != payeeCategory.end();) {
        if (it->second != id) {
            ++it;
        } else if (moveTo) {
            it->second = *moveTo;
            ++it;
        } else {
            it = payeeCategory.erase(it);
        }
    }

    // Comes last, after the amounts and payee rules have moved, so it removes only the record and
    // whatever still uses the id.
    removeCategoryCompletely(id);
}

void Budget::deleteGroup(Uuid id, Uuid moveTo)
{
    const auto* from = group(id);
    const auto* to = group(moveTo);
    // Both groups must be distinct normal groups, so the card-payments group is never merged away
    // or filled this way.
    if (!from || from->kind != GroupKind::normal || !to || to->kind != GroupKind::normal || moveTo == id)
        return;
    // The categories move before the group is erased, so none is left pointing to a missing group.
    for (auto& c : categories)
        if (c.groupID == id)
            c.groupID = moveTo;
    eraseWithID(groups, id);
}

} // namespace zentavo
