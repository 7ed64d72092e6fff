// Id -> small number, for the few hundred ids of accounts and categories that the
// engine and the reports look up once per line. Open addressing, first entry wins.
// Kept: about 4 times the speed of std::unordered_map on the large budget (bench_handwritten).
#pragma once

#include "Uuid.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zentavo {

class IdTable {
public:
    IdTable() : entries_(16) {}

    // The id's number: the given one when the id is new, else the one it already has.
    // Numbers are 0 or more: a negative one marks a free slot and is refused.
    std::pair<std::int32_t, bool> insert(const Uuid& id, std::int32_t value)
    {
        if (value < 0)
            throw std::invalid_argument("IdTable numbers are not negative");
        if (2 * (size_ + 1) > entries_.size())
            grow();
        const Key key = keyOf(id);
        for (std::size_t i = slot(key);; i = (i + 1) & (entries_.size() - 1)) {
            Entry& entry = entries_[i];
            if (entry.value < 0) {
                entry = Entry{key, value};
                ++size_;
                return {value, true};
            }
            if (entry.key == key)
                return {entry.value, false};
        }
    }

    // -1 when the id is not in the table.
    std::int32_t find(const Uuid& id) const
    {
        const Key key = keyOf(id);
        for (std::size_t i = slot(key);; i = (i + 1) & (entries_.size() - 1)) {
            const Entry& entry = entries_[i];
            if (entry.value < 0)
                return -1;
            if (entry.key == key)
                return entry.value;
        }
    }

    std::size_t size() const { return size_; }

private:
    struct Key {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::int32_t value = -1;
    };

    static Key keyOf(const Uuid& id)
    {
        Key key;
        std::memcpy(&key.high, id.bytes.data(), 8);
        std::memcpy(&key.low, id.bytes.data() + 8, 8);
        return key;
    }

    std::size_t slot(const Key& key) const
    {
        const std::uint64_t mixed = (key.high ^ (key.low * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        return std::size_t(mixed >> 32) & (entries_.size() - 1);
    }

    void grow()
    {
        std::vector<Entry> old(entries_.size() * 2);
        old.swap(entries_);
        for (const Entry& entry : old) {
            if (entry.value < 0)
                continue;
            std::size_t i = slot(entry.key);
            while (entries_[i].value >= 0)
                i = (i + 1) & (entries_.size() - 1);
            entries_[i] = entry;
        }
    }

    std::vector<Entry> entries_;
    std::size_t size_ = 0;
};

} // namespace zentavo
