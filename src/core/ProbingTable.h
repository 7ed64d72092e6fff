// The open addressing shared by the hand-made hash tables (IdTable, SpellingTable,
// CSVImporter::DuplicateIndex): a power-of-two array of slots searched by linear
// probing from the hash's low bits, never more than half full, with no removal.
// `Slot` is the user's own small struct; it says whether it is free
// (`bool free() const`, true for a value-initialised slot), and the user says how a
// slot's key compares, so that each table keeps the layout its speed comes from.
// Each such table is kept only while bench_handwritten finds it at least 1.5 times
// as fast as the standard form (see bench/README.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zentavo {

template <class Slot> class ProbingTable {
public:
    // Room for `entries` without growing.
    explicit ProbingTable(std::size_t entries = 0) : slots_(slotsFor(entries)) {}

    // Entries added.
    std::size_t size() const { return size_; }

    // The slot of the entry with `hash` that `same(slot)` accepts; null when none.
    template <class Same> const Slot* find(std::uint64_t hash, Same&& same) const
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.free())
                return nullptr;
            if (same(slot))
                return &slot;
        }
    }
    template <class Same> Slot* find(std::uint64_t hash, Same&& same)
    {
        return const_cast<Slot*>(std::as_const(*this).find(hash, same));
    }

    // The slot of the entry with `hash` that `same(slot)` accepts; when there is
    // none, `made` is put in a free slot first (true: added). The slots double
    // before an entry would fill more than half of them, each entry placed again by
    // `hashOf(slot)`. `made` must not be free.
    template <class Same, class HashOf>
    std::pair<Slot&, bool> findOrAdd(std::uint64_t hash, Same&& same, const Slot& made, HashOf&& hashOf)
    {
        if (2 * (size_ + 1) > slots_.size())
            grow(hashOf);
        Slot& slot = probe(hash, same);
        if (!slot.free())
            return {slot, false};
        slot = made;
        ++size_;
        return {slot, true};
    }

private:
    static std::size_t slotsFor(std::size_t entries)
    {
        std::size_t count = 2;
        while (count < 2 * entries)
            count *= 2;
        return count;
    }

    template <class Same> const Slot& probe(std::uint64_t hash, Same& same) const
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.free() || same(slot))
                return slot;
        }
    }
    template <class Same> Slot& probe(std::uint64_t hash, Same& same)
    {
        return const_cast<Slot&>(std::as_const(*this).probe(hash, same));
    }

    template <class HashOf> void grow(HashOf& hashOf)
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& entry : old) {
            if (entry.free())
                continue;
            std::size_t i = std::size_t(hashOf(entry)) & mask;
            while (!slots_[i].free())
                i = (i + 1) & mask;
            slots_[i] = entry;
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

} // namespace zentavo
