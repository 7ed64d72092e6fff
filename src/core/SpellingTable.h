// Payee text -> number, for the payee suggestions.
#pragma once

#include "ProbingTable.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zentavo {

// A small open-addressing table (ProbingTable) from a payee text (as written on the
// lines) to a number, built per call. It keeps its own copy of the texts, and each
// slot holds a text's first and last eight bytes, so that most lookups compare two
// words in a hot cache line instead of reaching back into earlier lines.
// Kept: about 2 times the speed of std::unordered_map on the large budget (bench_handwritten).
class SpellingTable {
public:
    // The words that identify a text quickly; texts of up to 16 bytes are equal
    // exactly when their sizes and these words are.
    struct Probe {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint64_t hash = 0;
    };

    SpellingTable() : slots_(512) {}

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
        Slot* slot = slots_.find(key.hash, Holds{text, key, texts_.data()});
        return slot ? &slot->value : nullptr;
    }

    // Adds `text`, which the table does not hold yet. An empty text is refused: a
    // slot of size 0 is a free one.
    void insert(std::string_view text, const Probe& key, std::size_t value)
    {
        if (text.empty())
            throw std::invalid_argument("SpellingTable holds no empty text");
        const Slot made{key.hash, key.head, key.tail, texts_.size(), text.size(), value};
        if (slots_.findOrAdd(key.hash, Holds{text, key, texts_.data()}, made, [](const Slot& slot) { return slot.hash; })
                .second)
            texts_.append(text);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::size_t offset = 0;
        std::size_t size = 0; // 0: free
        std::size_t value = 0;
        bool free() const { return size == 0; }
    };

    // Whether a slot holds `text`: the words first, the bytes between them only
    // when they are alike.
    struct Holds {
        std::string_view text;
        Probe key;
        const char* texts;
        bool operator()(const Slot& slot) const
        {
            return slot.hash == key.hash && slot.size == text.size() && slot.head == key.head &&
                   slot.tail == key.tail &&
                   (text.size() <= 16 || std::memcmp(texts + slot.offset + 8, text.data() + 8, text.size() - 16) == 0);
        }
    };

    ProbingTable<Slot> slots_;
    std::string texts_;
};

} // namespace zentavo
