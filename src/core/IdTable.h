// Id -> small number, for the few hundred ids of accounts and categories that the
// engine and the reports look up once per line. Open addressing (ProbingTable),
// first entry wins.
// Kept: about 3 times the speed of std::unordered_map on the large budget (bench_handwritten).
#pragma once

#include "ProbingTable.h"
#include "Uuid.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zentavo {

class IdTable {
public:
    IdTable() : entries_(8) {}

    // The id's number: the given one when the id is new, else the one it already has.
    // Numbers are 0 or more: a negative one marks a free slot and is refused.
    std::pair<std::int32_t, bool> insert(const Uuid& id, std::int32_t value)
    {
        if (value < 0)
            throw std::invalid_argument("IdTable numbers are not negative");
        const Key key = keyOf(id);
        const auto [entry, added] = entries_.findOrAdd(
            hashOf(key), [&](const Entry& e) { return e.key == key; }, Entry{key, value},
            [](const Entry& e) { return hashOf(e.key); });
        return {entry.value, added};
    }

    // -1 when the id is not in the table.
    std::int32_t find(const Uuid& id) const
    {
        const Key key = keyOf(id);
        const Entry* entry = entries_.find(hashOf(key), [&](const Entry& e) { return e.key == key; });
        return entry ? entry->value : -1;
    }

    std::size_t size() const { return entries_.size(); }

private:
    struct Key {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::int32_t value = -1;
        bool free() const { return value < 0; }
    };

    static Key keyOf(const Uuid& id)
    {
        Key key;
        std::memcpy(&key.high, id.bytes.data(), 8);
        std::memcpy(&key.low, id.bytes.data() + 8, 8);
        return key;
    }

    static std::uint64_t hashOf(const Key& key)
    {
        return ((key.high ^ (key.low * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull) >> 32;
    }

    ProbingTable<Entry> entries_;
};

} // namespace zentavo
