// Payee memory, payee suggestions and reconciliation.
#include "Model.h"
#include "Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace zentavo {

namespace {

// A small open-addressing table from a payee text (as written on the lines) to a
// number, built per call. It keeps its own copy of the texts, and each slot holds
// a text's first and last eight bytes, so that most lookups compare two words in
// a hot cache line instead of reaching back into earlier lines.
class SpellingTable {
public:
    // The words that identify a text quickly; texts of up to 16 bytes are equal
    // exactly when their sizes and these words are.
    struct Probe {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint64_t hash = 0;
    };

    SpellingTable() : slots_(1024) {}

    static Probe probe(std::string_view text)
    {
        const char* p = text.data();
        const std::size_t n = text.size();
        Probe r;
        if (n >= 8) {
            std::memcpy(&r.head, p, 8);
            std::memcpy(&r.tail, p + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t x, y;
            std::memcpy(&x, p, 4);
            std::memcpy(&y, p + n - 4, 4);
            r.head = x;
            r.tail = y;
        } else if (n > 0) {
            r.head = std::uint64_t(std::uint8_t(p[0])) | std::uint64_t(std::uint8_t(p[n / 2])) << 8 |
                     std::uint64_t(std::uint8_t(p[n - 1])) << 16;
        }
        std::uint64_t h = (r.head ^ (n * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
        h = (h ^ (h >> 32) ^ r.tail) * 0x9E3779B97F4A7C15ull;
        r.hash = h ^ (h >> 29);
        return r;
    }

    // The number stored for `text`, or nullptr.
    std::size_t* find(std::string_view text, const Probe& key)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = key.hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.size)
                return nullptr;
            if (slot.hash == key.hash && slot.size == text.size() && slot.head == key.head && slot.tail == key.tail &&
                (text.size() <= 16 ||
                 std::memcmp(texts_.data() + slot.offset + 8, text.data() + 8, text.size() - 16) == 0))
                return &slot.value;
        }
    }

    void insert(std::string_view text, const Probe& key, std::size_t value)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        place(Slot{key.hash, key.head, key.tail, texts_.size(), text.size(), value});
        texts_.append(text);
        ++count_;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::size_t offset = 0;
        std::size_t size = 0; // 0: free (payees here are never empty)
        std::size_t value = 0;
    };

    void place(const Slot& entry)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = entry.hash & mask;
        while (slots_[i].size)
            i = (i + 1) & mask;
        slots_[i] = entry;
    }

    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& entry : old)
            if (entry.size)
                place(entry);
    }

    std::vector<Slot> slots_;
    std::string texts_;
    std::size_t count_ = 0;
};

} // namespace

void Budget::remember(const Transaction& t)
{
    if (t.transferAccountID || !t.splits.empty() || t.startingBalance || !t.categoryID || t.payee.empty())
        return;
    payeeCategory[Text::caselessKey(t.payee)] = *t.categoryID;
}

std::optional<Uuid> Budget::suggestedCategory(std::string_view payee) const
{
    const std::string key = Text::caselessKey(Text::trimmed(payee));
    if (key.empty())
        return std::nullopt;
    auto usable = [&](Uuid id) { return id == BudgetCategory::toAssign || category(id) != nullptr; };

    // Keys written here are composed already; a file may hold others, so compare
    // every key in composed form. Canonically equal keys name one payee, and the
    // composed one holds its category: saving a line writes that form.
    struct Pick {
        std::optional<Uuid> id;
        bool composedForm = false;
        void offer(Uuid candidate, bool composed)
        {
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
        if (entry.size() == key.size())
            exact.offer(id, composedForm);
        if (only.id && entry != onlyKey) {
            several = true;
            continue;
        }
        onlyKey = entry;
        only.offer(id, composedForm);
    }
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
    constexpr std::size_t ahead = 8; // long payees live elsewhere in memory: ask for them early
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        if (i + ahead < transactions.size())
            __builtin_prefetch(transactions[i + ahead].payee.data());
        const Transaction& t = transactions[i];
        if (t.transferAccountID || t.startingBalance || t.payee.empty())
            continue;
        const auto probe = SpellingTable::probe(t.payee);
        std::size_t* known = bySpelling.find(t.payee, probe);
        if (!known) {
            std::string key = Text::caselessKey(t.payee);
            auto [slot, added] = byKey.try_emplace(key, uses.size());
            if (added)
                uses.push_back(Use{std::move(key)});
            bySpelling.insert(t.payee, probe, slot->second);
            known = &slot->second;
        }
        Use& use = uses[*known];
        ++use.count;
        use.spelling = &t.payee;
    }

    std::vector<const Use*> kept;
    for (const auto& use : uses)
        if (query.empty() || (use.key != query && Text::contains(use.key, query)))
            kept.push_back(&use);
    // Keys are composed, so byte order of UTF-8 is code point order.
    auto before = [](const Use* a, const Use* b) {
        return a->count != b->count ? a->count > b->count : a->key < b->key;
    };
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
        transactions.push_back(std::move(adjustment));
    }
    for (auto& t : transactions)
        if (t.accountID == accountID && t.cleared == Cleared::cleared)
            t.cleared = Cleared::reconciled;
    target->lastReconciled = day;
    return difference;
}

} // namespace zentavo
