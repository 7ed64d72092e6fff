// The names of the files the store makes beside a file it writes: each is read
// back for what it says, earlier versions' names too, and nothing else is taken
// for one.
#include "store/Beside.h"

#include <gtest/gtest.h>

namespace zentavo {
namespace {

using NameKind = Beside::Named::Kind;

TEST(Beside, NamesAreReadBackForWhatTheySayAndLookAlikesAreNot)
{
    const Fingerprint written = Fingerprint::of("new"), ours = Fingerprint::of("ours");
    struct Case {
        std::string name;
        std::optional<NameKind> kind;
        std::string stem;
    };
    const Case cases[] = {
        {Beside::temporaryName("budget.json", 4242, 7, 0), NameKind::temporary, "budget.json"},
        {Beside::newName("budget.json", 3, written), NameKind::fresh, "budget.json"},
        {Beside::swapName("budget.json", 3, written, ours), NameKind::swap, "budget.json"},
        {Beside::swapName("budget.json", 3, written, std::nullopt), NameKind::swap, "budget.json"},
        {Beside::swapName("a.swap-1-2", 3, written, ours), NameKind::swap, "a.swap-1-2"},
        // Earlier versions': the new file's inode and a print of theirs, or a pid.
        {".budget.json.swap-1234567-2-" + ours.text(), NameKind::swapByInode, "budget.json"},
        {".budget.json.swap-1234567-2-none", NameKind::swapByInode, "budget.json"},
        {".budget.json.swap-4242-1", NameKind::swapByPid, "budget.json"},
        // Look-alikes.
        {"budget.json.swap-4242-1", std::nullopt, ""},
        {"..swap-4242-1", std::nullopt, ""},
        {".budget.json.swap-04242-1", std::nullopt, ""},
        {".budget.json.swap-4242-1-", std::nullopt, ""},
        {".budget.json.new-3-" + written.text().substr(1), std::nullopt, ""},
        {".budget.json.new-3-" + written.text() + "-x", std::nullopt, ""},
        {".budget.json.tmp-1-2-99999999999", std::nullopt, ""},
        {".budget.json.swap-1-2-3-4", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto named = Beside::named(c.name);
        ASSERT_EQ(named.has_value(), c.kind.has_value());
        if (!named)
            continue;
        EXPECT_EQ(named->kind, *c.kind);
        EXPECT_EQ(named->stem, c.stem);
    }
    const auto swap = Beside::named(Beside::swapName("budget.json", 3, written, ours));
    EXPECT_EQ(swap->written, written);
    EXPECT_EQ(swap->ours, ours);
    EXPECT_EQ(Beside::named(".budget.json.swap-1234567-2-none")->inode, 1234567u);
}

// A long name is shortened in the names beside it, never cutting a character in
// two, and the shortened stem still belongs to it alone.
TEST(Beside, ALongNameIsShortenedToAStemThatBelongsToItAlone)
{
    std::string name;
    while (name.size() < 225)
        name += "\u5bb6";
    name += ".json";
    const std::string stem = Beside::stem(name, true);
    EXPECT_LT(stem.size(), 48u);
    EXPECT_EQ(stem.substr(0, 24), name.substr(0, 24)); // eight whole characters
    EXPECT_TRUE(Beside::isStemOf(stem, name));
    EXPECT_TRUE(Beside::isStemOf(name, name));
    std::string other = name;
    other[other.size() - 6] = 'x';
    EXPECT_FALSE(Beside::isStemOf(stem, other));
    const auto named = Beside::named(Beside::swapName(stem, 12, Fingerprint::of("x"), std::nullopt));
    ASSERT_TRUE(named);
    EXPECT_LE(Beside::swapName(stem, ~std::uint64_t(0), Fingerprint::of("x"), Fingerprint::of("y")).size(),
              Beside::longestName);
    EXPECT_TRUE(Beside::isStemOf(named->stem, name));
}

} // namespace
} // namespace zentavo
