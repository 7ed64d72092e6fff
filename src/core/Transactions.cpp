// Assigned money and the transaction operations, with the rules that keep the two
// halves of a transfer together.
#include "Model.h"
#include "Text.h"

#include <algorithm>

namespace zentavo {

namespace {

// A payee starting with this text counts as generated. clean rewrites such a payee, or an empty
// one, from the other account's current name, and leaves any other payee as typed.
constexpr std::string_view transferPrefix = "Transfer: ";

// A linear scan that returns the first matching position, or nullopt.
std::optional<std::size_t> indexOf(const std::vector<Transaction>& list, Uuid id)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return std::nullopt;
}

} // namespace

// ---- Assigned money

Amount Budget::assignedAmount(Month month, Uuid categoryID) const
{
    // Amounts sit in two levels, keyed by the month's description and then by the category id's
    // text; a missing month or category reads as 0.
    const auto table = assigned.find(month.description());
    if (table == assigned.end())
        return 0;
    const auto entry = table->second.find(categoryID.text());
    return entry == table->second.end() ? 0 : entry->second;
}

void Budget::setAssigned(Month month, Uuid categoryID, Amount amount)
{
    // The toAssign category is never stored, so it always reads 0. A zero amount removes the
    // entry, and also a month table left empty, so no stored entry is ever zero.
    if (categoryID == BudgetCategory::toAssign)
        return;
    const std::string key = month.description();
    auto table = assigned.find(key);
    if (amount == 0) {
        if (table == assigned.end())
            return;
        table->second.erase(categoryID.text());
        if (table->second.empty())
            assigned.erase(table);
        return;
    }
    assigned[key][categoryID.text()] = amount;
}

// ---- Transactions

const Transaction* Budget::transaction(Uuid id) const
{
    const auto index = indexOf(transactions, id);
    return index ? &transactions[*index] : nullptr;
}

// Order matters. A transfer loses its category and splits first. A single split then becomes the
// plain category (one split for C gives categoryID C and no splits), and two or more splits clear
// the category.
void Budget::clean(Transaction& t) const
{
    t.payee = Text::trimmed(t.payee);
    if (t.transferAccountID) {
        t.categoryID.reset();
        t.splits.clear();
    }
    if (t.splits.size() == 1) {
        t.categoryID = t.splits.front().categoryID;
        t.splits.clear();
    }
    if (!t.splits.empty())
        t.categoryID.reset();
    if (t.transferAccountID && (t.payee.empty() || t.payee.starts_with(transferPrefix))) {
        const auto* other = account(t.transferAccountID);
        t.payee = std::string(transferPrefix) + (other ? other->name : "account");
    }
}

// Builds the other half: a new id, the transfer account as its account, the negated amount, the
// same date and memo, uncleared, and pointing back at the source account while sharing `pair`.
Transaction Budget::mirror(const Transaction& source, Uuid pair) const
{
    const auto* from = account(source.accountID);
    Transaction t;
    t.id = Uuid::random();
    t.accountID = source.transferAccountID.value_or(Uuid{});
    t.date = source.date;
    t.payee = std::string(transferPrefix) + (from ? from->name : "account");
    t.amount = MoneyMath::neg(source.amount);
    t.memo = source.memo;
    t.cleared = Cleared::uncleared;
    t.transferAccountID = source.accountID;
    t.transferID = pair;
    return t;
}

void Budget::addTransaction(Transaction t)
{
    clean(t);
    // A transfer needs an existing other account that differs from its own; otherwise the transfer
    // fields are cleared and the line is stored alone. Both halves are appended, source first.
    const bool transfer = t.transferAccountID && account(t.transferAccountID) && *t.transferAccountID != t.accountID;
    if (transfer) {
        t.transferID = Uuid::random();
        Transaction other = mirror(t, *t.transferID);
        transactions.push_back(t);
        transactions.push_back(std::move(other));
    } else {
        t.transferAccountID.reset();
        t.transferID.reset();
        transactions.push_back(t);
    }
    remember(t);
}

void Budget::updateTransaction(Transaction t)
{
    const auto storedIndex = indexOf(transactions, t.id);
    if (!storedIndex)
        return;
    // Read before clean, which may strip the transfer. Keeping the old pair id lets a rebuilt
    // partner keep its link.
    const std::optional<Uuid> storedPair = transactions[*storedIndex].transferID;
    clean(t);

    // Take the old other half out; its id and state may live on in the rebuilt one.
    std::optional<Transaction> oldPartner;
    if (storedPair) {
        // Both halves share the transferID, so the edited line itself is excluded by its id.
        auto isPartner = [&](const Transaction& line) { return line.id != t.id && line.transferID == storedPair; };
        const auto partner = std::find_if(transactions.begin(), transactions.end(), isPartner);
        if (partner != transactions.end())
            oldPartner = *partner;
        std::erase_if(transactions, isPartner);
    }

    // The removal may have moved the line: find it again.
    const std::size_t index = *indexOf(transactions, t.id);
    const bool transfer = t.transferAccountID && account(t.transferAccountID) && *t.transferAccountID != t.accountID;
    if (transfer) {
        const Uuid pair = storedPair.value_or(Uuid::random());
        t.transferID = pair;
        transactions[index] = t;
        Transaction other = mirror(t, pair);
        // The partner keeps its id and cleared state only while it stays in the same account.
        // Moved to another account, it gets a fresh id and starts uncleared.
        if (oldPartner && oldPartner->accountID == other.accountID) {
            other.id = oldPartner->id;
            other.cleared = oldPartner->cleared;
        }
        transactions.push_back(std::move(other));
    } else {
        t.transferAccountID.reset();
        t.transferID.reset();
        transactions[index] = t;
    }
    remember(t);
}

void Budget::deleteTransaction(Uuid id)
{
    const auto index = indexOf(transactions, id);
    if (!index)
        return;
    // A transfer removes every line with its pair id, so both halves go together; a plain line
    // goes alone.
    if (const auto pair = transactions[*index].transferID)
        std::erase_if(transactions, [&](const Transaction& line) { return line.transferID == pair; });
    else
        std::erase_if(transactions, [&](const Transaction& line) { return line.id == id; });
}

void Budget::setCleared(Uuid id, Cleared state)
{
    // An unknown id is ignored. On a transfer only this half changes; the partner keeps its own
    // state.
    if (const auto index = indexOf(transactions, id))
        transactions[*index].cleared = state;
}

} // namespace zentavo
