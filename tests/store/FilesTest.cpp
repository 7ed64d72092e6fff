// The file operations the store is built from, and the store's own file work,
// run over the real file system and over the one in memory that the screens'
// tests use (support/MemoryFiles.h): both must answer alike.
#include "StoreTesting.h"

#include "core/Codec.h"
#include "store/Backups.h"
#include "store/Swap.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <limits>
#include <memory>

namespace zentavo {
namespace {

using namespace testing;


class FileSystems : public ::testing::TestWithParam<Kind> {
protected:
    Disk disk{GetParam()};
    Files& files = disk.files();
};

TEST_P(FileSystems, WritesPutTheWholeFileInPlaceAndLeaveNothingElse)
{
    const Path file = disk / "budget.json";
    WholeFiles::replace(files, file, "first");
    WholeFiles::replace(files, file, "second, longer");
    EXPECT_EQ(disk.contents(file), "second, longer");
    EXPECT_EQ(errorOf([&] { WholeFiles::create(files, file, "third"); }), EEXIST);
    EXPECT_EQ(disk.contents(file), "second, longer");

    WholeFiles::copy(files, file, disk / "copy.json");
    EXPECT_EQ(disk.contents(disk / "copy.json"), "second, longer");
    EXPECT_EQ(errorOf([&] { WholeFiles::copy(files, file, disk / "copy.json"); }), EEXIST);
    EXPECT_EQ(errorOf([&] { WholeFiles::copy(files, disk / "missing.json", disk / "other.json"); }), ENOENT);

    WholeFiles::move(files, disk / "copy.json", disk / "moved.json");
    EXPECT_EQ(errorOf([&] { WholeFiles::move(files, disk / "moved.json", file); }), EEXIST);
    EXPECT_EQ(disk.names(disk.root()), (std::vector<std::string>{"budget.json", "moved.json"}));
}

TEST_P(FileSystems, ReadingTakesWholeRegularFilesWithinTheLimit)
{
    disk.put(disk / "file", "twelve bytes");
    EXPECT_EQ(WholeFiles::read(files, disk / "file", 12).view(), "twelve bytes");
    EXPECT_EQ(errorOf([&] { WholeFiles::read(files, disk / "file", 11); }), EFBIG);
    EXPECT_EQ(errorOf([&] { WholeFiles::read(files, disk / "missing", 100); }), ENOENT);
    EXPECT_EQ(errorOf([&] { WholeFiles::read(files, disk.root(), 100); }), EINVAL);
    disk.put(disk / "empty", "");
    EXPECT_EQ(WholeFiles::read(files, disk / "empty", 0).size(), 0u);
}

TEST_P(FileSystems, FoldersAreMadeWithTheirParentsAndNothingIsMadeInAFilesPlace)
{
    // Each new folder is durable: the folder it was made in is synced after it.
    FaultyFiles watched(files);
    WholeFiles::makeFolders(watched, disk / "a/b/c", 0700);
    EXPECT_EQ(watched.syncedFolders(), (std::vector<Path>{disk.root(), disk / "a", disk / "a/b"}));
    WholeFiles::makeFolders(files, disk / "a/b/c", 0700);
    EXPECT_EQ(files.kind(disk / "a/b/c"), FileKind::folder);
    disk.put(disk / "a/file", "x");
    EXPECT_EQ(files.kind(disk / "a/file"), FileKind::regular);
    EXPECT_EQ(files.kind(disk / "a/missing"), std::nullopt);
    EXPECT_EQ(files.kind(disk / "a/missing/deeper"), std::nullopt);
    EXPECT_EQ(errorOf([&] { files.kind(disk / "a/file/inside"); }), ENOTDIR);
    EXPECT_EQ(errorOf([&] { WholeFiles::makeFolders(files, disk / "a/file", 0700); }), ENOTDIR);
    EXPECT_EQ(errorOf([&] { WholeFiles::makeFolders(files, disk / "a/file/inside", 0700); }), ENOTDIR);
    EXPECT_EQ(errorOf([&] { files.makeFolder(disk / "a/b", 0700); }), EEXIST);
}

TEST_P(FileSystems, FailuresNameTheSameCause)
{
    disk.put(disk / "file", "x");
    WholeFiles::makeFolders(files, disk / "folder", 0700);
    EXPECT_EQ(errorOf([&] { files.list(disk / "missing"); }), ENOENT);
    EXPECT_EQ(errorOf([&] { files.list(disk / "file"); }), ENOTDIR);
    EXPECT_EQ(errorOf([&] { files.unlink(disk / "missing"); }), ENOENT);
    EXPECT_EQ(errorOf([&] { files.unlink(disk / "folder"); }), EISDIR);
    EXPECT_EQ(errorOf([&] { files.rename(disk / "file", disk / "folder"); }), EISDIR);
    EXPECT_EQ(errorOf([&] { files.rename(disk / "missing", disk / "other"); }), ENOENT);
    EXPECT_EQ(errorOf([&] { files.renameNoReplace(disk / "file", disk / "folder"); }), EEXIST);
    EXPECT_EQ(errorOf([&] { files.open(disk / "missing/file", O_WRONLY | O_CREAT, 0600); }), ENOENT);
    EXPECT_EQ(errorOf([&] { files.open(disk / "file", O_WRONLY | O_CREAT | O_EXCL, 0600); }), EEXIST);
    EXPECT_EQ(errorOf([&] { files.readLink(disk / "file"); }), EINVAL);
    EXPECT_EQ(errorOf([&] { files.readLink(disk / "missing"); }), ENOENT);
    EXPECT_EQ(errorOf([&] { files.syncFolder(disk / "missing"); }), ENOENT);
    EXPECT_EQ(WholeFiles::followLinks(files, disk / "file"), disk / "file");
    EXPECT_EQ(WholeFiles::followLinks(files, disk / "missing"), disk / "missing");
}

// A file keeps its identity while nobody writes it or changes it; a second name
// (which moves its change time on) leaves the same write. A new file in its
// place, or new bytes in it, give another.
TEST_P(FileSystems, AFilesIdentityChangesWithItsContentOrItsReplacement)
{
    const Path file = disk / "budget.json";
    EXPECT_EQ(files.identity(file), std::nullopt);
    disk.put(file, "mine");
    const auto mine = files.identity(file);
    ASSERT_TRUE(mine);
    EXPECT_EQ(files.identity(file), mine);
    File open = files.open(file, O_RDONLY);
    EXPECT_EQ(files.identity(open), *mine);
    files.close(open);
    files.link(file, disk / "second name");
    EXPECT_NE(files.identity(disk / "second name"), mine);
    EXPECT_TRUE(files.identity(disk / "second name")->sameWrite(*mine));

    disk.put(file, "mine"); // the same bytes, but another file
    EXPECT_NE(files.identity(file), mine);
    const auto replaced = files.identity(file);
    File again = files.open(file, O_WRONLY);
    files.write(again, "MINE", 4); // the same size, written in place
    files.close(again);
    EXPECT_NE(files.identity(file), replaced);
}

// What a replace handed over, and what it did with it.
struct Handed {
    int count = 0;
    std::string bytes;
    bool aside = false;
};

// The new file swaps places with whatever lies at the target in one step, and what
// came out is handed over: dropped, it goes; kept, it is moved or linked; when it
// cannot be kept, the two swap back and nothing is left beside them. Where the
// file system cannot swap, the same holds, the look taken just before the rename.
TEST_P(FileSystems, AReplaceHandsOverWhatItDisplacedAndPutsItBackWhenItCannotBeKept)
{
    for (const bool swaps : {true, false}) {
        SCOPED_TRACE(swaps ? "swapping" : "looking before the rename");
        FaultyFiles faulty(files);
        if (!swaps)
            faulty.failAlways(Call::exchange, EINVAL);
        const Path folder = disk / (swaps ? "swapping" : "looking");
        WholeFiles::makeFolders(files, folder, 0700);
        const Path target = folder / "budget.json";
        Handed handed;
        // Drops what it is handed.
        const auto handOver = [&](Swap::Displaced& displaced) {
            ++handed.count;
            handed.aside = displaced.aside;
            handed.bytes = WholeFiles::holds(files, displaced.file, "first") ? "first" : "?";
            if (displaced.aside)
                WholeFiles::removeQuietly(faulty, displaced.path);
        };

        // Nothing there: the new file takes the name and nothing is handed over.
        const auto placed = Swap::replaceLooking(faulty, target, contentOf("first"), {}, handOver);
        EXPECT_EQ(handed.count, 0);
        EXPECT_EQ(disk.contents(target), "first");
        ASSERT_TRUE(placed.identity);
        EXPECT_TRUE(files.identity(target)->sameWrite(*placed.identity));

        Swap::replaceLooking(faulty, target, contentOf("second"), {}, handOver);
        EXPECT_EQ(handed.count, 1);
        EXPECT_EQ(handed.bytes, "first");
        EXPECT_EQ(handed.aside, swaps);
        EXPECT_EQ(disk.names(folder), (std::vector<std::string>{"budget.json"}));

        Swap::replaceLooking(faulty, target, contentOf("third"), {}, [&](Swap::Displaced& displaced) {
            Swap::keepAt(faulty, displaced, folder / "kept.json", 100, true);
        });
        EXPECT_EQ(disk.contents(folder / "kept.json"), "second");
        EXPECT_EQ(disk.contents(target), "third");

        EXPECT_THROW(Swap::replaceLooking(faulty, target, contentOf("fourth"), {},
                                          [](Swap::Displaced&) { throw std::runtime_error("cannot keep it"); }),
                     std::runtime_error);
        EXPECT_EQ(disk.contents(target), "third");
        EXPECT_EQ(disk.names(folder), (std::vector<std::string>{"budget.json", "kept.json"}));
    }
}

// A version that another program puts in place while the displaced one is being
// kept, and that comes out when the two swap back, is not taken for the new file:
// it stays beside the target under its swap name, for the next start to keep.
TEST_P(FileSystems, WhatComesOutOfASwapBackIsRemovedOnlyWhenItIsTheNewFile)
{
    const Path target = disk / "budget.json";
    disk.put(target, "theirs");
    EXPECT_THROW(Swap::replaceLooking(files, target, contentOf("mine"), {},
                                      [&](Swap::Displaced&) {
                                          disk.put(target, "a third version");
                                          throw std::runtime_error("cannot keep it");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(disk.contents(target), "theirs");
    const auto names = disk.names(disk.root());
    ASSERT_EQ(names.size(), 2u);
    ASSERT_TRUE(Beside::named(names[0]));
    EXPECT_EQ(Beside::named(names[0])->stem, "budget.json");
    EXPECT_EQ(disk.contents(disk / names[0]), "a third version");
}

// ---- The store's own file work

class StoreOnFileSystems : public FileSystems {
protected:
    Path folder = disk / "data/Zentavo";
    Path budget = folder / "budget.json";

    StoreOptions options(std::chrono::system_clock::time_point moment = march7())
    {
        return optionsFor(folder, &files, moment);
    }
};

// A clean-up tool that removes the data folder while the program runs takes no
// later change with it: the folder is made again, with its parents, and written.
TEST_P(StoreOnFileSystems, AFolderRemovedWhileRunningIsMadeAgainByTheNextChange)
{
    WholeFiles::makeFolders(files, folder, 0700);
    BudgetStore store(options());
    disk.removeAll(disk / "data");

    store.change([](Budget& b) { b.name = "Kept"; });
    EXPECT_FALSE(store.problem());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store.budget()));
    EXPECT_EQ(BudgetStore(options()).budget().name, "Kept");
}

// Another program (a sync tool bringing another computer's version) puts its own
// budget.json in place: the next change keeps that version in the backups before
// writing over it, and says where, once.
TEST_P(StoreOnFileSystems, AVersionWrittenElsewhereIsKeptBeforeItIsWrittenOver)
{
    WholeFiles::makeFolders(files, folder, 0700);
    BudgetStore store(options(march7(60)));
    store.change([](Budget& b) { b.name = "Here"; });
    Budget theirs = store.budget();
    theirs.name = "From the other computer";
    const std::string other = BudgetCodec::encode(theirs);
    disk.put(budget, other);

    store.change([](Budget& b) { b.currency = "EUR"; });
    const std::string kept = "before-overwrite-2025-03-07-1741348860.json";
    EXPECT_EQ(disk.contents(folder / "Backups" / kept), other);
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store.budget()));
    EXPECT_EQ(store.budget().name, "Here"); // nothing merged, nothing read back
    EXPECT_EQ(store.problem(),
              "The budget file was changed by another program while Zentavo was open. That version was kept in the "
              "backups as " + kept + " (Settings \u2192 Automatic backups), and the budget shown here was saved in "
              "its place.");
    EXPECT_NE(std::find(store.automaticBackups().begin(), store.automaticBackups().end(), folder / "Backups" / kept),
              store.automaticBackups().end());

    // Its own writes are no other version.
    store.clearProblem();
    store.change([](Budget& b) { b.name = "Here again"; });
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(disk.names(folder / "Backups"), (std::vector<std::string>{kept, "budget-2025-03-07.json"}));
}

// Where the other version cannot be kept, nothing is written over it: the change
// stays shown, unsaved, and the next change tries again.
TEST_P(StoreOnFileSystems, AVersionThatCannotBeKeptIsNotWrittenOver)
{
    WholeFiles::makeFolders(files, folder, 0700);
    BudgetStore store(options());
    disk.removeAll(folder / "Backups");
    disk.put(folder / "Backups", "a file where the folder should be");
    disk.put(budget, "their version");

    store.change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(store.problem(), "The budget could not be saved: another program's version of the budget is in "
                               "budget.json, and it could not be kept in the backups folder (Not a directory), so "
                               "nothing was saved over it");
    EXPECT_TRUE(store.unsaved());
    EXPECT_EQ(store.budget().name, "Mine");
    EXPECT_EQ(disk.contents(budget), "their version");

    disk.removeAll(folder / "Backups");
    EXPECT_EQ(store.saveAgain(), std::nullopt);
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(disk.names(folder / "Backups"), (std::vector<std::string>{"before-overwrite-2025-03-07-1741348800.json"}));
    EXPECT_EQ(BudgetStore(options()).budget().name, "Mine");
}

// A budget.json that is a symbolic link (the budget kept in a synced folder and
// linked here), relative or absolute, through a chain of links: every save
// replaces the link's target, beside it, and the link stays as it was.
// (The file system in memory has no links.)
TEST(StoreThroughLinks, TheBudgetIsWrittenWhereTheLinkPointsAndTheLinkStays)
{
    struct Case {
        const char* label;
        std::function<void(const fs::path& data, const fs::path& synced)> link;
    };
    const Case cases[] = {
        {"relative", [](const fs::path& data, const fs::path&) {
             fs::create_symlink("../synced/budget.json", data / "budget.json");
         }},
        {"absolute, through a second link", [](const fs::path& data, const fs::path& synced) {
             fs::create_symlink(synced / "budget.json", synced / "current.json");
             fs::create_symlink(synced / "current.json", data / "budget.json");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder top;
        const fs::path data = top / "Zentavo", synced = top / "synced";
        fs::create_directories(data);
        fs::create_directories(synced);
        Budget stored = Budget::starter("EUR");
        stored.name = "Synced";
        writeFile(synced / "budget.json", BudgetCodec::encode(stored));
        c.link(data, synced);
        const fs::path pointsTo = fs::read_symlink(data / "budget.json");
        // What an interrupted save through the link left beside its target goes at the start.
        writeFile(synced / Beside::temporaryName("budget.json", 1, 2, 0), "left over");

        BudgetStore store(optionsFor(data));
        EXPECT_EQ(store.budget().name, "Synced");
        store.change([](Budget& b) { b.name = "Changed here"; });
        store.change([](Budget& b) { b.currency = "USD"; });

        EXPECT_FALSE(store.problem());
        EXPECT_TRUE(fs::is_symlink(data / "budget.json"));
        EXPECT_EQ(fs::read_symlink(data / "budget.json"), pointsTo);
        EXPECT_EQ(readFile(synced / "budget.json"), BudgetCodec::encode(store.budget()));
        EXPECT_EQ(BudgetStore(optionsFor(data)).budget().name, "Changed here");
        for (const auto& folder : {data, synced})
            for (const auto& name : namesIn(folder))
                EXPECT_FALSE(name.starts_with(".")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothFileSystems, FileSystems, ::testing::Values(Kind::real, Kind::memory),
                         [](const auto& info) { return info.param == Kind::real ? "real" : "memory"; });
INSTANTIATE_TEST_SUITE_P(BothFileSystems, StoreOnFileSystems, ::testing::Values(Kind::real, Kind::memory),
                         [](const auto& info) { return info.param == Kind::real ? "real" : "memory"; });

} // namespace
} // namespace zentavo
