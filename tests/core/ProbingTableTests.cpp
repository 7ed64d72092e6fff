#include "core/IdTable.h"
#include "core/ProbingTable.h"
#include "core/SpellingTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zentavo;

namespace {

struct NumberSlot {
    int key = 0;
    int value = -1;
    bool free() const { return value < 0; }
};

} // namespace

// Hashes that collide in runs and run past the end of the slots: every entry stays
// findable through each doubling, the first one added for a key wins, and a key
// never added is not found.
TEST(ProbingTable, FindsEveryEntryThroughCollisionsWrapAroundAndGrowth)
{
    const struct {
        const char* name;
        std::uint64_t (*hash)(int);
    } hashes[] = {
        {"all alike", [](int) -> std::uint64_t { return 7; }},
        {"near the end", [](int key) -> std::uint64_t { return ~std::uint64_t(0) - std::uint64_t(key % 3); }},
        {"spread", [](int key) -> std::uint64_t { return std::uint64_t(key) * 0x9E3779B97F4A7C15ull; }},
    };
    for (const auto& h : hashes) {
        SCOPED_TRACE(h.name);
        ProbingTable<NumberSlot> table;
        const auto rehash = [&](const NumberSlot& slot) { return h.hash(slot.key); };
        for (int key = 0; key < 300; ++key) {
            const auto same = [key](const NumberSlot& slot) { return slot.key == key; };
            const auto [slot, added] = table.findOrAdd(h.hash(key), same, NumberSlot{key, key * 10}, rehash);
            EXPECT_TRUE(added);
            EXPECT_EQ(slot.value, key * 10);
        }
        EXPECT_EQ(table.size(), 300u);
        for (int key = 0; key < 300; ++key) {
            const auto same = [key](const NumberSlot& slot) { return slot.key == key; };
            const NumberSlot* found = std::as_const(table).find(h.hash(key), same);
            ASSERT_NE(found, nullptr) << key;
            EXPECT_EQ(found->value, key * 10);
            const auto [again, added] = table.findOrAdd(h.hash(key), same, NumberSlot{key, 1}, rehash);
            EXPECT_FALSE(added);
            EXPECT_EQ(again.value, key * 10);
        }
        EXPECT_EQ(table.size(), 300u);
        EXPECT_EQ(table.find(h.hash(1000), [](const NumberSlot& slot) { return slot.key == 1000; }), nullptr);
    }
}

// A table sized for its entries up front never grows (the duplicate index relies
// on it), so it never asks for a hash again.
TEST(ProbingTable, ATableSizedForItsEntriesNeverPlacesThemAgain)
{
    ProbingTable<NumberSlot> table(100);
    int rehashed = 0;
    const auto rehash = [&](const NumberSlot&) {
        ++rehashed;
        return std::uint64_t(0);
    };
    for (int key = 0; key < 100; ++key)
        table.findOrAdd(std::uint64_t(key) << 7, [key](const NumberSlot& s) { return s.key == key; },
                        NumberSlot{key, key}, rehash);
    EXPECT_EQ(rehashed, 0);
    EXPECT_EQ(table.size(), 100u);
}

TEST(ProbingTable, TheIdTableNumbersEachIdOnceAndRefusesTheFreeMark)
{
    IdTable table;
    std::vector<Uuid> ids;
    for (int i = 0; i < 500; ++i)
        ids.push_back(Uuid::random());
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(table.insert(ids[std::size_t(i)], i), std::make_pair(i, true));
    EXPECT_EQ(table.insert(ids[42], 7), std::make_pair(42, false));
    EXPECT_EQ(table.size(), 500u);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(table.find(ids[std::size_t(i)]), i);
    EXPECT_EQ(table.find(Uuid::random()), -1);
    EXPECT_THROW(table.insert(Uuid::random(), -1), std::invalid_argument);
    EXPECT_EQ(table.size(), 500u);
}

// Texts alike in size, first and last eight bytes differ only in their middle; the
// table holds more texts than its first slots.
TEST(ProbingTable, TheSpellingTableTellsTextsApartByEveryByte)
{
    SpellingTable table;
    std::vector<std::string> texts = {"a", "ab", "abc", "abcd", "abcde", "abcdefgh", "abcdefghi"};
    for (int i = 0; i < 1500; ++i)
        texts.push_back("Corner Market " + std::to_string(i) + " of the town");
    texts.push_back("12345678X12345678");
    texts.push_back("12345678Y12345678");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto probe = SpellingTable::probe(texts[i]);
        ASSERT_EQ(table.find(texts[i], probe), nullptr) << texts[i];
        table.insert(texts[i], probe, i);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t* found = table.find(texts[i], SpellingTable::probe(texts[i]));
        ASSERT_NE(found, nullptr) << texts[i];
        EXPECT_EQ(*found, i) << texts[i];
    }
    EXPECT_EQ(table.find("12345678Z12345678", SpellingTable::probe("12345678Z12345678")), nullptr);
    EXPECT_THROW(table.insert("", SpellingTable::probe(""), 0), std::invalid_argument);
}
