// Another program's version of budget.json (a sync tool, a second computer, an
// editor) is never lost, whatever it does and whenever: what lay at budget.json
// when this run's file took its place is kept in the backups unless it is exactly
// the file this run read or wrote last. Keeping it moves or links it, and costs no
// copy on one file system.
#include "StoreTesting.h"

#include "core/Codec.h"
#include "store/Backups.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentavo {
namespace {

using namespace testing;

// The data folder on either file system, its store's file calls watched.
class TheirVersions : public ::testing::TestWithParam<Kind> {
protected:
    Disk disk{GetParam()};
    FaultyFiles files{disk.files()};
    Path folder = disk / "data/Zentavo";
    Path budget = folder / "budget.json";
    Path backups = folder / "Backups";

    TheirVersions() { WholeFiles::makeFolders(disk.files(), folder, 0700); }

    std::unique_ptr<BudgetStore> open() { return std::make_unique<BudgetStore>(optionsFor(folder, &files)); }
    std::vector<std::string> kept() { return Backups::inOrderKept(Backups::Copy::beforeOverwrite, disk.names(backups)); }
};

// The worst moments: a version put in place just before this run's file swaps in,
// or just after, before the save has read what it wrote. Either is kept, said once,
// and never taken for this run's own file.
TEST_P(TheirVersions, AVersionArrivingDuringTheSaveIsKept)
{
    auto store = open();
    const std::string first = theirVersion("Arrived just before the swap");
    files.before(Call::exchange, [&] { disk.put(budget, first); });
    store->change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(disk.contents(backups / keptName()), first);
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store->budget()));
    EXPECT_EQ(store->problem(), keptText(keptName()));

    store->clearProblem();
    const std::string second = theirVersion("Arrived just after the swap");
    files.after(Call::exchange, [&] { disk.put(budget, second); });
    store->change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_FALSE(store->problem()) << *store->problem();
    store->change([](Budget& b) { b.name = "Mine once more"; });
    EXPECT_EQ(disk.contents(backups / keptName(2)), second);
    EXPECT_EQ(store->problem(), keptText(keptName(2)));
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store->budget()));
}

// Where the file system cannot swap, the look is taken right before the rename, and
// the other version is kept by a second name, not a copy.
TEST_P(TheirVersions, WithoutASwapTheVersionFoundBeforeTheRenameIsKept)
{
    files.failAlways(Call::exchange, EINVAL);
    auto store = open();
    const std::string theirs = theirVersion("Without a swap");
    disk.put(budget, theirs);
    store->change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(disk.contents(backups / keptName()), theirs);
    EXPECT_EQ(store->problem(), keptText(keptName()));
    store->clearProblem();
    store->change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_FALSE(store->problem());
    EXPECT_EQ(kept().size(), 1u);
}

// A failed status read of this run's own file after its save does not make it
// another program's version at the next save: its bytes tell.
TEST_P(TheirVersions, AFailedStatusReadNeverMakesTheOwnFileAnotherVersion)
{
    auto store = open();
    files.failOn(Call::fileIdentity, EIO, 2); // the first looks at the folder's lock, the second names the new file
    store->change([](Budget& b) { b.name = "Mine"; });
    EXPECT_FALSE(store->problem());
    store->change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_FALSE(store->problem()) << *store->problem();
    EXPECT_TRUE(kept().empty());
}

// Times of whole seconds (FAT, older ext, some shares): a same-size rewrite within
// the second looks like this run's file by its identity, and its bytes tell it
// apart; this run's own file is still its own.
TEST_P(TheirVersions, WithWholeSecondTimesTheBytesTellTheOwnFileFromAnother)
{
    files.wholeSecondTimes();
    auto store = open();
    store->change([](Budget& b) { b.name = "Mine"; });
    store->change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_FALSE(store->problem());

    // The same size, written in place within the second.
    std::string theirs = *disk.contents(budget);
    theirs.replace(theirs.find("Mine again"), 10, "Theirs 123");
    File file = disk.files().open(budget, O_WRONLY);
    disk.files().write(file, theirs.data(), theirs.size());
    disk.files().close(file);
    store->change([](Budget& b) { b.name = "Mine at last"; });
    EXPECT_EQ(disk.contents(backups / keptName()), theirs);
    EXPECT_EQ(store->problem(), keptText(keptName()));
}

// Two versions within one second keep a name each; one equal byte for byte to the
// newest kept is not kept again, but said; the newest 14 stay, after each new one
// and at the start.
TEST_P(TheirVersions, VersionsKeepTheirOwnNamesAreKeptOnceAndTheNewestFourteenStay)
{
    auto store = open();
    for (int round = 1; round <= 20; ++round) {
        disk.put(budget, theirVersion("Version " + std::to_string(round)));
        store->change([round](Budget& b) { b.name = "Mine " + std::to_string(round); });
    }
    auto names = kept();
    ASSERT_EQ(names.size(), Backups::versionsKept);
    EXPECT_EQ(names.front(), keptName(7));
    EXPECT_EQ(names.back(), keptName(20));
    EXPECT_EQ(disk.contents(backups / keptName(20)), theirVersion("Version 20"));

    store->clearProblem();
    disk.put(budget, theirVersion("Version 20"));
    store->change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(kept().size(), Backups::versionsKept);
    EXPECT_EQ(store->problem(), keptLead + "That version was kept in the backups already, as " + keptName(20)
                                    + " (Settings \u2192 Automatic backups), and the budget shown here was saved in "
                                      "its place.");

    // Copies put there by hand beyond the fourteen go at the next start, the oldest first.
    store.reset();
    for (unsigned serial = 21; serial <= 22; ++serial)
        disk.put(backups / keptName(serial), "a copy");
    open();
    names = kept();
    ASSERT_EQ(names.size(), Backups::versionsKept);
    EXPECT_EQ(names.front(), keptName(9));
}

// Versions are pruned in the order they were kept, whatever the clock said: one
// kept under a clock a month ahead, and one kept after it went back, are the
// newest two, and the start prunes neither.
TEST_P(TheirVersions, VersionsArePrunedInTheOrderTheyWereKeptWhateverTheClock)
{
    for (unsigned serial = 1; serial < Backups::versionsKept; ++serial)
        disk.put(backups / keptName(serial), "kept in order");
    const auto ahead = march7() + std::chrono::days(30);
    auto store = std::make_unique<BudgetStore>(optionsFor(folder, &files, ahead));
    disk.put(budget, theirVersion("Under a clock ahead"));
    store->change([](Budget& b) { b.name = "Mine"; });
    const std::string aheadName =
        Backups::fileName(Backups::Copy::beforeOverwrite, Backups::Stamp::at(ahead), Backups::versionsKept);
    EXPECT_EQ(disk.contents(backups / aheadName), theirVersion("Under a clock ahead"));
    store.reset();

    store = open();
    const std::string theirs = theirVersion("After the clock went back");
    disk.put(budget, theirs);
    store->change([](Budget& b) { b.name = "Mine again"; });
    const std::string now = keptName(Backups::versionsKept + 1);
    EXPECT_EQ(store->problem(), keptText(now));
    store.reset();
    open();
    const auto names = kept();
    ASSERT_EQ(names.size(), Backups::versionsKept);
    EXPECT_EQ(names.front(), keptName(2));
    EXPECT_EQ(names[names.size() - 2], aheadName);
    EXPECT_EQ(names.back(), now);
    EXPECT_EQ(disk.contents(backups / now), theirs);
}

// Backups that cannot take the other version: nothing is written over it, the
// change waits unsaved, and the message says why.
TEST_P(TheirVersions, AVersionTheBackupsCannotTakeStaysAndTheMessageSaysWhy)
{
    auto store = open();
    const std::string theirs = theirVersion("Theirs");
    disk.put(budget, theirs);
    files.failInto(Call::renameNoReplace, EACCES, backups);
    store->change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(store->problem(), "The budget could not be saved: another program's version of the budget is in "
                                "budget.json, and it could not be kept in the backups folder (Permission denied), so "
                                "nothing was saved over it");
    EXPECT_TRUE(store->unsaved());
    EXPECT_EQ(disk.contents(budget), theirs);
    EXPECT_EQ(disk.names(folder), (std::vector<std::string>{"Backups", "budget.json"}));

    files.clear();
    EXPECT_EQ(store->saveAgain(), std::nullopt);
    EXPECT_EQ(disk.contents(backups / keptName()), theirs);
}

// Backups that cannot take it, and the two files cannot swap back either: this
// run's file is in place after all, the other version lies beside it under its
// swap name, and the message says so; the next start keeps that version.
TEST_P(TheirVersions, AVersionThatCannotBeKeptNorSwappedBackIsSaidToLieBeside)
{
    auto store = open();
    const std::string theirs = theirVersion("Theirs");
    disk.put(budget, theirs);
    files.failInto(Call::renameNoReplace, EACCES, backups);
    files.failOn(Call::exchange, EIO, 2);
    store->change([](Budget& b) { b.name = "Mine"; });
    EXPECT_FALSE(store->unsaved());
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store->budget()));
    std::vector<std::string> names = disk.names(folder);
    std::erase(names, "Backups");
    std::erase(names, "budget.json");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(disk.contents(folder / names[0]), theirs);
    EXPECT_EQ(store->problem(), keptLead + "That version could not be kept in the backups folder (Permission "
                                           "denied), so it was left beside the budget file as "
                                    + (folder / names[0]).string()
                                    + ", and the budget shown here was saved in its place.");

    files.clear();
    store->clearProblem();
    store->change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_FALSE(store->problem()) << *store->problem();
    store.reset();
    open();
    EXPECT_EQ(disk.contents(backups / keptName()), theirs);
    EXPECT_FALSE(disk.contents(folder / names[0]));
}

// Kept, but the save fails after all (here the rename, where no swap is had): the
// message says that it was kept and that the budget was not saved.
TEST_P(TheirVersions, AVersionKeptBeforeASaveThatFailsIsSaidKeptAndUnsaved)
{
    files.failAlways(Call::exchange, EINVAL);
    auto store = open();
    const std::string theirs = theirVersion("Theirs");
    disk.put(budget, theirs);
    files.failOn(Call::rename, EIO);
    store->change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(store->problem(), keptLead + "That version was kept in the backups as " + keptName()
                                    + " (Settings \u2192 Automatic backups).\n\nThe budget could not be saved: "
                                      "Input/output error");
    EXPECT_TRUE(store->unsaved());
    EXPECT_EQ(disk.contents(backups / keptName()), theirs);
}

// The folder cannot be synced after the new file took its place: the save counts
// as failed and the budget as unsaved, the close tries again, and the file in
// place is this run's own at the next save.
TEST_P(TheirVersions, AFolderSyncThatFailsLeavesTheBudgetUnsavedAndTheFileItsOwn)
{
    auto store = open();
    files.failOn(Call::syncFolder, EIO);
    store->change([](Budget& b) { b.name = "Perhaps not durable"; });
    EXPECT_EQ(store->problem(), "The budget could not be saved: Input/output error");
    EXPECT_TRUE(store->unsaved());
    EXPECT_EQ(store->saveAgain(), std::nullopt);
    EXPECT_FALSE(store->unsaved());
    EXPECT_EQ(store->problem(), "The budget could not be saved: Input/output error");
    EXPECT_TRUE(kept().empty());
}

// A safety copy whose folder cannot be synced is not left behind: the restore
// fails as a whole, the start over says the copy failed, and both change nothing.
TEST_P(TheirVersions, ASafetyCopyThatIsNotDurableIsNotLeftBehind)
{
    auto store = open();
    const auto before = disk.names(backups);
    files.failOn(Call::syncFolder, EIO);
    EXPECT_THROW(store->restore(BudgetCodec::encode(Budget::starter("EUR"))), std::system_error);
    EXPECT_EQ(disk.names(backups), before);
    files.failOn(Call::syncFolder, EIO);
    store->startOver("EUR");
    EXPECT_EQ(store->problem(),
              "The current budget could not be copied to the backups, so nothing was changed: Input/output error");
    EXPECT_EQ(disk.names(backups), before);
    EXPECT_EQ(store->revision(), 0);
}

// What saves cut short left beside budget.json under a swap name is whole, and may
// be another program's version: the start keeps it, unless it is what budget.json
// holds now.
TEST_P(TheirVersions, TheStartKeepsWhatASaveCutShortLeftAside)
{
    open().reset();
    const std::string theirs = theirVersion("Left aside");
    // Names as earlier versions gave them, which say nothing of the file under them.
    disk.put(folder / ".budget.json.swap-4242-1", theirs);
    disk.put(folder / ".budget.json.swap-4242-2", *disk.contents(budget));
    disk.put(folder / ".budget.json.swap-4242", "a look-alike");
    auto store = open();
    EXPECT_EQ(store->problem(), "Another program's version of the budget, which a save had set aside when Zentavo "
                                "last ran, was kept in the backups as " + keptName() + " (Settings \u2192 Automatic backups).");
    EXPECT_EQ(disk.contents(backups / keptName()), theirs);
    EXPECT_EQ(kept().size(), 1u);
    EXPECT_EQ(disk.names(folder),
              (std::vector<std::string>{".budget.json.swap-4242", "Backups", "budget.json"}));
}

// budget.json replaced by a folder while running: the save says what it is.
TEST_P(TheirVersions, AFolderAtTheBudgetsPlaceIsSaidForWhatItIs)
{
    auto store = open();
    disk.removeAll(budget);
    WholeFiles::makeFolders(disk.files(), budget, 0700);
    store->change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(store->problem(), "The budget could not be saved: budget.json is a folder, not a file");
    EXPECT_TRUE(store->unsaved());
    EXPECT_EQ(files.kind(budget), FileKind::folder);
}

INSTANTIATE_TEST_SUITE_P(BothFileSystems, TheirVersions, ::testing::Values(Kind::real, Kind::memory),
                         [](const auto& info) { return info.param == Kind::real ? "real" : "memory"; });

// ---- On the real file system only: times set back, sparse files, modes, kills

struct stat statOf(const fs::path& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// Another program rewrites the file in place, the same size, and sets its
// modification time back (as cp -p and rsync -t do): the change time it cannot
// set back tells.
TEST(OtherVersionsOnDisk, ARewriteInPlaceWithItsTimeSetBackIsKept)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    store.change([](Budget& b) { b.name = "Mine"; });
    const fs::path budget = folder / "budget.json";
    const struct stat before = statOf(budget);
    std::string theirs = readFile(budget);
    theirs.replace(theirs.find("\"Mine\""), 6, "\"Them\"");
    const int fd = ::open(budget.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, theirs.data(), theirs.size()), ssize_t(theirs.size()));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
    ASSERT_EQ(statOf(budget).st_ino, before.st_ino);
    ASSERT_EQ(statOf(budget).st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    store.change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_EQ(readFile(folder / "Backups" / keptName()), theirs);
    EXPECT_EQ(store.problem(), keptText(keptName()));
}

// Where the clock cannot tell two writes apart (one tick of a coarse clock; here a
// clock that never moves), a same-size rewrite in place leaves the identity as it
// was: right after a save, or in the moment between the swap and the save's look at
// its own new file. Its bytes tell, and it is kept.
TEST(OtherVersionsOnDisk, ARewriteInPlaceWithinOneTickOfTheClockIsKept)
{
    const auto rewrite = [](const fs::path& budget, const std::string& from, const std::string& to) {
        std::string bytes = readFile(budget);
        bytes.replace(bytes.find(from), from.size(), to);
        const int fd = ::open(budget.c_str(), O_WRONLY | O_CLOEXEC);
        EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        ::close(fd);
        return bytes;
    };
    for (const bool afterTheSwap : {false, true}) {
        SCOPED_TRACE(afterTheSwap ? "right after the swap" : "right after the save");
        TempFolder folder;
        const fs::path budget = folder / "budget.json";
        FaultyFiles files;
        files.reshape = [](FileIdentity& identity) { identity.modified = identity.changed = 1'741'348'800'500'000'000; };
        BudgetStore store(optionsFor(folder.path(), &files));
        // Right after the swap, a program that asks to write the new file is told
        // to wait while the save holds it, and writes once it is done.
        if (afterTheSwap)
            files.after(Call::exchange, [&] {
                const int fd = ::open(budget.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                EXPECT_TRUE(fd < 0 ? errno == EWOULDBLOCK : ::close(fd) == 0);
            });
        store.change([](Budget& b) { b.name = "Mine"; });
        const std::string theirs = rewrite(budget, "\"Mine\"", "\"Them\"");
        store.change([](Budget& b) { b.name = "Mine again"; });
        EXPECT_EQ(readFile(folder / "Backups" / keptName()), theirs);
        EXPECT_EQ(store.problem(), keptText(keptName()));
    }
}

// A save need not read back what it swaps out when no program could have written
// it unseen: it held its own file under a read lease from before the swap until
// the clock had moved past that file's change time. A program that asks to write
// it meanwhile, or a clock that does not move, makes the next save read its bytes.
TEST(OtherVersionsOnDisk, TheIdentityTellsOnlyWhereNoProgramCouldHaveWrittenUnseen)
{
    TempFolder folder;
    const fs::path budget = folder / "budget.json";
    FaultyFiles files;
    BudgetStore store(optionsFor(folder.path(), &files));
    {
        File probe = Files::system().open(budget, O_RDONLY);
        if (Files::system().lease(probe) != Lease::held)
            GTEST_SKIP() << "no leases on this file system";
    }
    const auto readsOfNextSave = [&](const char* name) {
        const int before = files.count(Call::read);
        store.change([&](Budget& b) { b.name = name; });
        EXPECT_FALSE(store.problem()) << *store.problem();
        return files.count(Call::read) - before;
    };
    readsOfNextSave("First"); // the start read the file; this save wrote it under its lease
    EXPECT_EQ(readsOfNextSave("Second"), 0);

    // Another process asks to write the new file right after the swap: it is told
    // to wait, and the save hears of it.
    files.after(Call::exchange, [&] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::open(budget.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) < 0 && errno == EWOULDBLOCK ? 0 : 1);
        int status = 1;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(status, 0);
    });
    EXPECT_EQ(readsOfNextSave("Third"), 0);
    EXPECT_GT(readsOfNextSave("Fourth"), 0);

    // A clock that does not move.
    files.reshape = [](FileIdentity& identity) { identity.changed = 1'741'348'800'500'000'000; };
    readsOfNextSave("Fifth");
    EXPECT_GT(readsOfNextSave("Sixth"), 0);
    EXPECT_TRUE(Backups::inOrderKept(Backups::Copy::beforeOverwrite, namesIn(folder / "Backups")).empty());
}

// A 2 GiB version (sparse): moved into the backups in one step, no byte copied,
// no room taken. Across file systems a version with holes is copied with its holes,
// and one over the read limit is not copied at all: it stays beside budget.json
// under a name the user can find, which the message gives.
TEST(OtherVersionsOnDisk, AHugeVersionIsMovedNotCopiedAndAcrossDisksKeptBeside)
{
    TempFolder folder;
    FaultyFiles files;
    auto options = optionsFor(folder.path(), &files);
    options.maxFileBytes = std::size_t(64) << 20;
    BudgetStore store(std::move(options));
    const fs::path budget = folder / "budget.json", backups = folder / "Backups";
    const auto putSparse = [&](std::uintmax_t size) {
        writeFile(folder / "sparse", "{\"name\": \"sparse\"}");
        fs::resize_file(folder / "sparse", size);
        const auto inode = statOf(folder / "sparse").st_ino;
        fs::rename(folder / "sparse", budget);
        return inode;
    };

    const auto inode = putSparse(std::uintmax_t(2) << 30);
    store.change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(statOf(backups / keptName()).st_ino, inode);
    EXPECT_EQ(fs::file_size(backups / keptName()), std::uintmax_t(2) << 30);
    EXPECT_EQ(readFile(budget), BudgetCodec::encode(store.budget()));

    // Another disk: the backups cannot take it by a move or a link.
    files.failInto(Call::renameNoReplace, EXDEV, backups);
    files.failInto(Call::link, EXDEV, backups);
    store.clearProblem();
    putSparse(std::uintmax_t(48) << 20);
    store.change([](Budget& b) { b.name = "Mine again"; });
    const struct stat copied = statOf(backups / keptName(2));
    EXPECT_EQ(copied.st_size, std::intmax_t(48) << 20);
    EXPECT_LT(std::intmax_t(copied.st_blocks) * 512, std::intmax_t(1) << 20);
    EXPECT_EQ(readFile(backups / keptName(2)).substr(0, 18), "{\"name\": \"sparse\"}");
    EXPECT_EQ(store.problem(), keptText(keptName(2)));

    store.clearProblem();
    putSparse(std::uintmax_t(2) << 30);
    store.change([](Budget& b) { b.name = "Mine once more"; });
    const fs::path beside = folder / keptName();
    EXPECT_EQ(fs::file_size(beside), std::uintmax_t(2) << 30);
    EXPECT_EQ(store.problem(), keptLead + "That version could not be moved into the backups, so it was kept "
                                          "beside the budget file as " + beside.string()
                                   + ", and the budget shown here was saved in its place.");
    EXPECT_EQ(readFile(budget), BudgetCodec::encode(store.budget()));
}

// A linked budget.json that others share keeps its mode, group and (where the
// process may set it) owner; one the program makes itself stays owner-only.
TEST(OtherVersionsOnDisk, ASharedFileStaysShared)
{
    TempFolder top;
    const fs::path data = top / "Zentavo", shared = top / "shared";
    fs::create_directories(data);
    fs::create_directories(shared);
    writeFile(shared / "budget.json", BudgetCodec::encode(Budget::starter("EUR")));
    fs::create_symlink(shared / "budget.json", data / "budget.json");
    ASSERT_EQ(::chmod((shared / "budget.json").c_str(), 0664), 0);
    // Another group: any, when this runs as root; else one of this user's own.
    gid_t group = ::getegid();
    uid_t owner = ::geteuid();
    if (owner == 0) {
        group = 4242;
        owner = 4343;
    } else if (const int count = ::getgroups(0, nullptr); count > 0) {
        std::vector<gid_t> groups(std::size_t(count), 0);
        ::getgroups(count, groups.data());
        for (gid_t g : groups)
            if (g != group)
                group = g;
    }
    ASSERT_EQ(::chown((shared / "budget.json").c_str(), owner, group), 0);

    BudgetStore store(optionsFor(data));
    store.change([](Budget& b) { b.name = "Shared"; });
    const struct stat info = statOf(shared / "budget.json");
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_FALSE(store.problem());

    TempFolder fresh;
    BudgetStore made(optionsFor(fresh.path()));
    EXPECT_EQ(statOf(fresh / "budget.json").st_mode & 07777, 0600u);
}

// Named pipes and folders at budget.json, or where its link leads, while running.
TEST(OtherVersionsOnDisk, WhatIsNoFileIsSaidForWhatItIs)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const fs::path budget = folder / "budget.json";
    fs::remove(budget);
    ASSERT_EQ(::mkfifo(budget.c_str(), 0600), 0);
    store.change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(store.problem(), "The budget could not be saved: budget.json is a named pipe, not a file");
    EXPECT_EQ(fs::status(budget).type(), fs::file_type::fifo);

    store.clearProblem();
    fs::remove(budget);
    fs::create_directory(folder / "elsewhere");
    fs::create_symlink(folder / "elsewhere", budget);
    store.change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_EQ(store.problem(), "The budget could not be saved: budget.json leads to " + (folder / "elsewhere").string()
                                   + ", which is a folder, not a file");
}

// Another version in place, and the saver killed at every step of a save in turn:
// that version is never lost. Right after the kill it lies at budget.json, beside
// it under a swap name, or in the backups; after the next start, at budget.json or
// in the backups.
TEST(OtherVersionsOnDisk, AKillAtAnyStepNeverLosesTheOtherVersion)
{
    TempFolder folder;
    const fs::path budget = folder / "budget.json";
    const std::string theirs = theirVersion(std::string(64 * 1024, 'x'));
    const auto somewhere = [&](bool swapNamesToo) {
        if (readFile(budget) == theirs)
            return true;
        for (const auto& name : namesIn(folder / "Backups"))
            if (readFile(folder / "Backups" / name) == theirs)
                return true;
        if (swapNamesToo)
            for (const auto& name : namesIn(folder.path()))
                if (Beside::named(name) && readFile(folder / name) == theirs)
                    return true;
        return false;
    };
    bool stopped = true;
    int step = 0;
    while (stopped && step < 5000) {
        SCOPED_TRACE(++step);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        stopped = killedAt(step, [&](StoppingFiles& files) {
            BudgetStore saver(optionsFor(folder.path(), &files));
            saver.change([](Budget& b) { b.name = "Mine"; });
            writeFile(folder / "theirs", theirs);
            fs::rename(folder / "theirs", budget);
            files.arm();
            saver.change([](Budget& b) { b.name = "Mine again"; });
        });
        EXPECT_TRUE(somewhere(true));
        BudgetStore next(optionsFor(folder.path()));
        EXPECT_TRUE(somewhere(false));
    }
    // Every step of the save was tried.
    EXPECT_FALSE(stopped);
    EXPECT_GT(step, 10);
}

} // namespace
} // namespace zentavo
