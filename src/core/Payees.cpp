// Payee memory, payee suggestions and reconciliation.
#include "Model.h"
#include "SpellingTable.h"
#include "Text.h"

#include <algorithm>
#include <unordered_map>

namespace zentavo {

void Budget::remember(const Transaction& t)
{
    // Only plain categorised lines teach a payee: transfers, split lines, starting balances and
    // lines without a category or payee are skipped. A later line with the same key replaces the
    // earlier category.
    if (t.transferAccountID || !t.splits.empty() || t.startingBalance || !t.categoryID || t.payee.empty())
        return;
    payeeCategory[Text::caselessKey(t.payee)] = *t.categoryID;
}

std::optional<Uuid> Budget::suggestedCategory(std::string_view payee) const
{
    const std::string key = Text::caselessKey(Text::trimmed(payee));
    if (key.empty())
        return std::nullopt;
    // A remembered category counts only while it still exists, or when it is the to-assign
    // category.
    auto usable = [&](Uuid id) { return id == BudgetCategory::toAssign || category(id) != nullptr; };

    // Keys written here are composed already; a file may hold others, so compare
    // every key in composed form. Canonically equal keys name one payee, and the
    // composed one holds its category: saving a line writes that form.
    struct Pick {
        std::optional<Uuid> id;
        bool composedForm = false;
        void offer(Uuid candidate, bool composed)
        {
            // The first candidate is kept unless a later one comes from a key already in composed
            // form.
            if (!id || (composed && !composedForm)) {
                id = candidate;
                composedForm = composed;
            }
        }
    };
    Pick exact;
    Pick only;
    std::string onlyKey;
    bool several = false;
    for (const auto& [stored, id] : payeeCategory) {
        const std::string entry = Text::composed(stored);
        if (!Text::startsWith(entry, key))
            continue;
        const bool composedForm = entry == stored;
        // After a prefix match, equal length means the whole key matched.
        if (entry.size() == key.size())
            exact.offer(id, composedForm);
        // A second distinct key matching the prefix makes it ambiguous: typing "coffee" against
        // "coffee bar" and "coffee shop" suggests nothing, while "coffee s" suggests the shop's
        // category.
        if (only.id && entry != onlyKey) {
            several = true;
            continue;
        }
        onlyKey = entry;
        only.offer(id, composedForm);
    }
    // An exact match wins even when other keys share its prefix.
    if (exact.id && usable(*exact.id))
        return exact.id;
    if (only.id && !several && usable(*only.id))
        return only.id;
    return std::nullopt;
}

std::vector<std::string> Budget::payeeSuggestions(std::string_view text, std::size_t limit) const
{
    const std::string query = Text::caselessKey(Text::trimmed(text));

    // Each distinct payee text is turned into its key once.
    struct Use {
        std::string key;
        std::size_t count = 0;
        const std::string* spelling = nullptr;
    };
    std::vector<Use> uses;
    std::unordered_map<std::string, std::size_t> byKey;
    SpellingTable bySpelling;
    for (const Transaction& t : transactions) {
        if (t.transferAccountID || t.startingBalance || t.payee.empty())
            continue;
        // A line repeating a spelling already seen finds its use through the spelling table and
        // skips computing the key; a new spelling whose key was seen joins that key's use.
        const auto probe = SpellingTable::probe(t.payee);
        std::size_t* known = bySpelling.find(t.payee, probe);
        if (!known) {
            std::string key = Text::caselessKey(t.payee);
            auto [slot, added] = byKey.try_emplace(key, uses.size());
            if (added)
                uses.push_back(Use{std::move(key)});
            bySpelling.insert(t.payee, probe, slot->second);
            // Points into the map's node, which stays put when byKey rehashes.
            known = &slot->second;
        }
        Use& use = uses[*known];
        ++use.count;
        // The spelling shown is the one on the last line, in transaction order, with this key.
        use.spelling = &t.payee;
    }

    std::vector<const Use*> kept;
    // An empty query keeps every payee; otherwise the payee equal to the query is dropped, and the
    // rest must contain it at character boundaries.
    for (const auto& use : uses)
        if (query.empty() || (use.key != query && Text::contains(use.key, query)))
            kept.push_back(&use);
    // Keys are composed, so byte order of UTF-8 is code point order.
    auto before = [](const Use* a, const Use* b) {
        return a->count != b->count ? a->count > b->count : a->key < b->key;
    };
    // Only the first `limit` need ordering: most used first, with ties broken by key.
    const std::size_t count = std::min(limit, kept.size());
    std::partial_sort(kept.begin(), kept.begin() + std::ptrdiff_t(count), kept.end(), before);

    std::vector<std::string> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(*kept[i]->spelling);
    return result;
}

Amount Budget::reconcile(Uuid accountID, Amount statement, Day day, bool addAdjustment)
{
    Account* target = nullptr;
    for (auto& a : accounts)
        if (a.id == accountID) {
            target = &a;
            break;
        }
    if (!target)
        return 0;
    const Amount difference = MoneyMath::sub(statement, clearedBalance(accountID));
    // With a difference and no permission to adjust, nothing changes and 0 is returned, as for an
    // unknown account.
    if (difference != 0 && !addAdjustment)
        return 0;
    if (difference != 0) {
        Transaction adjustment;
        adjustment.accountID = accountID;
        adjustment.date = day;
        adjustment.payee = "Reconciliation adjustment";
        adjustment.amount = difference;
        adjustment.categoryID = BudgetCategory::toAssign;
        adjustment.cleared = Cleared::cleared;
        // It is added before the marking loop, so the adjustment, being cleared, is reconciled
        // with the rest.
        transactions.push_back(std::move(adjustment));
    }
    for (auto& t : transactions)
        if (t.accountID == accountID && t.cleared == Cleared::cleared)
            t.cleared = Cleared::reconciled;
    target->lastReconciled = day;
    return difference;
}

} // namespace zentavo
