// File systems with neither renameat2 flags nor hard links (some FUSE mounts,
// virtual machines' shared folders): every file the store makes still takes its
// name by a plain rename after a look, and nothing already there is replaced.
#include "StoreTesting.h"

#include "core/Codec.h"
#include "store/Backups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace zentavo {
namespace {

using namespace testing;


class WithoutFlagsOrLinks : public ::testing::TestWithParam<Kind> {
protected:
    WithoutFlagsOrLinks()
    {
        files.failAlways(Call::renameNoReplace, EINVAL);
        files.failAlways(Call::exchange, EINVAL);
        files.failAlways(Call::link, EPERM);
    }

    Disk disk{GetParam()};
    FaultyFiles files{disk.files()};
};

// Whatever the refused link says, a new file, a copy and a move take their names,
// and none of them replaces what is there; a link that fails for another reason
// fails the move, which leaves the file where it was.
TEST_P(WithoutFlagsOrLinks, FilesTakeTheirNamesByARenameThatReplacesNothing)
{
    for (const int error : {EPERM, ENOSYS, ENOTSUP, EINVAL}) {
        SCOPED_TRACE(std::strerror(error));
        files.failAlways(Call::link, error);
        const Path folder = disk / std::to_string(error);
        WholeFiles::makeFolders(files, folder, 0700);
        WholeFiles::create(files, folder / "made", "made");
        WholeFiles::copy(files, folder / "made", folder / "copied");
        WholeFiles::move(files, folder / "copied", folder / "moved");
        disk.put(folder / "theirs", "theirs");

        EXPECT_EQ(errorOf([&] { WholeFiles::create(files, folder / "theirs", "mine"); }), EEXIST);
        EXPECT_EQ(errorOf([&] { WholeFiles::copy(files, folder / "made", folder / "theirs"); }), EEXIST);
        EXPECT_EQ(errorOf([&] { WholeFiles::move(files, folder / "moved", folder / "theirs"); }), EEXIST);
        EXPECT_EQ(disk.contents(folder / "made"), "made");
        EXPECT_EQ(disk.contents(folder / "moved"), "made");
        EXPECT_EQ(disk.contents(folder / "theirs"), "theirs");
        EXPECT_EQ(disk.names(folder), (std::vector<std::string>{"made", "moved", "theirs"}));
    }

    files.failAlways(Call::link, EIO);
    disk.put(disk / "file", "file");
    EXPECT_EQ(errorOf([&] { WholeFiles::move(files, disk / "file", disk / "elsewhere"); }), EIO);
    EXPECT_EQ(disk.contents(disk / "file"), "file");
    EXPECT_EQ(files.kind(disk / "elsewhere"), std::nullopt);
}

// A store there makes its daily copy, saves every change, keeps another program's
// version before saving over it, and keeps its budget before a restore.
TEST_P(WithoutFlagsOrLinks, AStoreSavesKeepsAndCopiesAsAnywhereElse)
{
    const Path folder = disk / "Zentavo", budget = folder / "budget.json", backups = folder / "Backups";
    Budget stored = Budget::starter("EUR");
    stored.name = "Stored";
    disk.put(budget, BudgetCodec::encode(stored));

    BudgetStore store(optionsFor(folder, &files, march7(60)));
    EXPECT_EQ(disk.contents(backups / "budget-2025-03-07.json"), BudgetCodec::encode(stored));
    store.change([](Budget& b) { b.name = "Here"; });
    EXPECT_FALSE(store.problem());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store.budget()));
    const std::string here = BudgetCodec::encode(store.budget());

    Budget theirs = store.budget();
    theirs.name = "From the other computer";
    disk.put(budget, BudgetCodec::encode(theirs));
    store.change([](Budget& b) { b.currency = "USD"; });
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store.budget()));
    std::vector<std::string> kept;
    for (const auto& name : disk.names(backups))
        if (Backups::copyNamed(name) == Backups::Copy::beforeOverwrite)
            kept.push_back(name);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(disk.contents(backups / kept[0]), BudgetCodec::encode(theirs));

    const std::string before = BudgetCodec::encode(store.budget());
    EXPECT_TRUE(store.restore(BudgetCodec::encode(stored)));
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(stored));
    EXPECT_EQ(disk.contents(backups / Backups::fileName(Backups::Copy::beforeRestore, Backups::Stamp::at(march7(60)))),
              before);
    // Nothing is left beside the budget on the way: no file being written, and no
    // version of the budget under another name.
    const std::set<std::string> versions{BudgetCodec::encode(stored), here, BudgetCodec::encode(theirs), before};
    for (const auto& name : disk.names(folder)) {
        EXPECT_EQ(Beside::named(name), std::nullopt) << name;
        if (name != "budget.json" && files.kind(folder / name) == FileKind::regular) {
            EXPECT_FALSE(versions.contains(disk.contents(folder / name).value_or(""))) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothFileSystems, WithoutFlagsOrLinks, ::testing::Values(Kind::real, Kind::memory),
                         [](const auto& info) { return info.param == Kind::real ? "real" : "memory"; });

} // namespace
} // namespace zentavo
