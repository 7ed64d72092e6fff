// Payee text -> number, for the payee suggestions.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

// A small open-addressing table from a payee text (as written on the lines) to a
// number, built per call. It keeps its own copy of the texts, and each slot holds
// a text's first and last eight bytes, so that most lookups compare two words in
// a hot cache line instead of reaching back into earlier lines.
// Kept: about 1.7 times the speed of std::unordered_map on the large budget (bench_handwritten).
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

    // An empty text is refused: a slot of size 0 is a free one.
    void insert(std::string_view text, const Probe& key, std::size_t value)
    {
        if (text.empty())
            throw std::invalid_argument("SpellingTable holds no empty text");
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
        std::size_t size = 0; // 0: free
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

} // namespace zentavo
