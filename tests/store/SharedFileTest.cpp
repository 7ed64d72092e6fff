// Whether what a save swaps out is this run's own is decided by its bytes: sync
// tools, taggers and backup tools touch a file without changing it, and a program
// may hold it open for writing and write nothing. A budget file shared by two
// accounts, linked to a disk that comes and goes, or cut short in a save keeps
// every version and says only what is true.
#include "StoreTesting.h"

#include "core/Codec.h"
#include "store/Backups.h"
#include "store/Fingerprint.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <thread>

namespace zentavo {
namespace {

using namespace testing;

const std::string inSettings = " (Settings \u2192 Automatic backups)";

// Puts another program's version in place the way sync tools do: a new file renamed over it.
void putTheirs(const fs::path& budget, const std::string& bytes)
{
    writeFile(budget.parent_path() / "incoming", bytes);
    fs::rename(budget.parent_path() / "incoming", budget);
}

// What lies beside budget.json that the saves made and did not take back.
std::vector<std::string> leftBeside(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& name : namesIn(folder))
        if (name != "budget.json" && name != "Backups" && name != "linked")
            names.push_back(name);
    return names;
}

bool leasesHere(const fs::path& file)
{
    File probe = Files::system().open(file, O_RDONLY);
    return Files::system().lease(probe) == Lease::held;
}

TEST(Fingerprints, AreXxh3OfOneHundredTwentyEightBitsTakenInOnePassHoweverTheBytesCome)
{
    // XXH3-128's own check value for no bytes.
    EXPECT_EQ(Fingerprint::of("").text(), "99aa06d3014798d86001c324468d497f");
    std::string bytes(1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const Fingerprint whole = Fingerprint::of(bytes);
    for (const std::size_t piece : {std::size_t(1), std::size_t(13), std::size_t(32), std::size_t(999)}) {
        FingerprintTaker taker;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            taker.add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(taker.finish(), whole) << piece;
    }
    bytes[500] ^= 1;
    EXPECT_NE(Fingerprint::of(bytes), whole);
    EXPECT_EQ(Fingerprint::parse(whole.text()), whole);
    EXPECT_EQ(Fingerprint::parse(whole.text().substr(1)), std::nullopt);
}

// Touches that change no byte (the same mode again, a second hard link, an
// extended attribute, the access time set back after reading, a program that
// opens the file for writing and closes it): none is another version, so none is
// said or kept, and a real version kept before them survives twenty of them.
TEST(SharedFile, TouchesThatChangeNoByteAreNoOtherVersion)
{
    TempFolder folder;
    const fs::path budget = folder / "budget.json";
    struct Touch {
        const char* label;
        std::function<void()> touch;
    };
    const Touch touches[] = {
        {"the same mode again", [&] { ::chmod(budget.c_str(), 0600); }},
        {"a second hard link",
         [&] {
             fs::remove(folder / "linked");
             fs::create_hard_link(budget, folder / "linked");
         }},
        {"an extended attribute", [&] { ::setxattr(budget.c_str(), "user.tag", "red", 3, 0); }},
        {"the access time set back",
         [&] {
             struct stat info {};
             ::stat(budget.c_str(), &info);
             (void)readFile(budget);
             const timespec times[2] = {info.st_atim, {0, UTIME_OMIT}};
             ::utimensat(AT_FDCWD, budget.c_str(), times, 0);
         }},
        {"opened for writing and closed", [&] { ::close(::open(budget.c_str(), O_WRONLY | O_CLOEXEC)); }},
    };
    BudgetStore store(optionsFor(folder.path()));
    store.change([](Budget& b) { b.name = "Mine"; });
    const std::string theirs = theirVersion("Theirs");
    putTheirs(budget, theirs);
    store.change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_EQ(store.problem(), keptText(keptName()));
    store.clearProblem();

    for (int round = 0; round < 20; ++round) {
        const Touch& touch = touches[round % std::size(touches)];
        SCOPED_TRACE(touch.label);
        touch.touch();
        store.change([round](Budget& b) { b.name = "Mine " + std::to_string(round); });
        EXPECT_FALSE(store.problem()) << *store.problem();
    }
    EXPECT_EQ(Backups::inOrderKept(Backups::Copy::beforeOverwrite, namesIn(folder / "Backups")), std::vector<std::string>{keptName()});
    EXPECT_EQ(readFile(folder / "Backups" / keptName()), theirs);
    EXPECT_EQ(leftBeside(folder.path()), std::vector<std::string>{});
    EXPECT_EQ(readFile(budget), BudgetCodec::encode(store.budget()));
}

// A program that opens budget.json for writing and writes nothing, whether just
// before the swap or all along: no alert and no copy. What came out stays beside
// the budget file while the program may write to it, and goes at a later save once
// it let go. What it writes there meanwhile is kept, whole.
TEST(SharedFile, AProgramHoldingTheFileForWritingIsHeardOnlyWhenItWrites)
{
    TempFolder folder;
    FaultyFiles files;
    BudgetStore store(optionsFor(folder.path(), &files));
    store.change([](Budget& b) { b.name = "Mine"; });
    const fs::path budget = folder / "budget.json";
    if (!leasesHere(budget))
        GTEST_SKIP() << "no leases on this file system";

    // Opened for writing just before the swap: the opener is told to wait, and goes.
    int opened = 0, openError = 0;
    files.before(Call::exchange, [&] {
        opened = ::open(budget.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        openError = errno;
    });
    store.change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_EQ(opened, -1);
    EXPECT_EQ(openError, EWOULDBLOCK);
    EXPECT_FALSE(store.problem());
    store.change([](Budget& b) { b.name = "Mine a third time"; });
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(leftBeside(folder.path()), std::vector<std::string>{});

    // Open for writing all along, and let go only after the next save.
    int writer = ::open(budget.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    store.change([](Budget& b) { b.name = "Mine while it is held"; });
    EXPECT_EQ(leftBeside(folder.path()).size(), 1u);
    store.change([](Budget& b) { b.name = "Mine while it is still held"; });
    EXPECT_EQ(leftBeside(folder.path()).size(), 1u);
    ::close(writer);
    store.change([](Budget& b) { b.name = "Mine once it is let go"; });
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(leftBeside(folder.path()), std::vector<std::string>{});
    EXPECT_TRUE(Backups::inOrderKept(Backups::Copy::beforeOverwrite, namesIn(folder / "Backups")).empty());

    // Held, and written after the save set it aside: kept with what was written.
    writer = ::open(budget.c_str(), O_WRONLY | O_CLOEXEC);
    store.change([](Budget& b) { b.name = "Mine before it is written"; });
    const std::string theirs = theirVersion("Written while held");
    ASSERT_EQ(::ftruncate(writer, 0), 0);
    ASSERT_EQ(::write(writer, theirs.data(), theirs.size()), ssize_t(theirs.size()));
    ::close(writer);
    store.change([](Budget& b) { b.name = "Mine after it was written"; });
    EXPECT_EQ(store.problem(), keptText(keptName()));
    EXPECT_EQ(readFile(folder / "Backups" / keptName()), theirs);
    EXPECT_EQ(leftBeside(folder.path()), std::vector<std::string>{});
}

// Another program's version, still being written, where the backups lie on
// another disk: it is neither copied nor removed, but kept beside the budget file,
// and what its program writes after the save is in it.
TEST(SharedFile, AVersionStillBeingWrittenAcrossDisksIsKeptWhole)
{
    TempFolder folder;
    FaultyFiles files;
    BudgetStore store(optionsFor(folder.path(), &files));
    const fs::path budget = folder / "budget.json", backups = folder / "Backups";
    if (!leasesHere(budget))
        GTEST_SKIP() << "no leases on this file system";
    files.failInto(Call::renameNoReplace, EXDEV, backups);
    files.failInto(Call::link, EXDEV, backups);
    const std::string first = theirVersion("Being written");
    putTheirs(budget, first);
    const int writer = ::open(budget.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    store.change([](Budget& b) { b.name = "Mine"; });
    const fs::path beside = folder / keptName();
    EXPECT_EQ(store.problem(), "The budget file was changed by another program while Zentavo was open. That version "
                               "could not be moved into the backups, so it was kept beside the budget file as "
                                   + beside.string() + ", and the budget shown here was saved in its place.");
    ASSERT_EQ(::write(writer, "\n", 1), 1);
    ::close(writer);
    EXPECT_EQ(readFile(beside), first + "\n");
    EXPECT_EQ(readFile(budget), BudgetCodec::encode(store.budget()));
}

// Another account's file, which this one may not read, put in place of
// budget.json: it is kept by a move, unread, and the change is saved. Where it
// cannot be kept either, nothing is saved over it and the message says why.
TEST(SharedFile, AFileThatMayNotBeReadIsKeptUnread)
{
    TempFolder folder;
    FaultyFiles files;
    BudgetStore store(optionsFor(folder.path(), &files));
    const fs::path budget = folder / "budget.json", backups = folder / "Backups";
    const std::string theirs = "another account's budget";
    putTheirs(budget, theirs);
    files.refusedReading = [&](const Path& path) { return path.parent_path() == folder.path(); };
    store.change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(store.problem(), keptText(keptName()));
    EXPECT_EQ(readFile(backups / keptName()), theirs);
    EXPECT_FALSE(store.unsaved());

    store.clearProblem();
    putTheirs(budget, theirs + " again");
    files.failAlways(Call::list, EACCES);
    store.change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_EQ(store.problem(), "The budget could not be saved: budget.json now holds a file that Zentavo may not read "
                               "and could not keep in the backups folder (Permission denied), so nothing was saved "
                               "over it");
    EXPECT_TRUE(store.unsaved());
    EXPECT_EQ(readFile(budget), theirs + " again");
}

// budget.json links to a file on a disk that is not connected; its folder is
// there, empty. The start says so and writes nothing there. The disk coming back
// while Zentavo runs loses nothing; starting over makes a new budget there and
// keeps the one that came back, introduced as a budget not seen before.
TEST(SharedFile, ADiskNotConnectedAtTheStartLosesNothingWhenItComesBack)
{
    TempFolder top;
    const fs::path data = top / "Zentavo", disk = top / "disk";
    fs::create_directories(data);
    fs::create_directories(disk);
    fs::create_symlink(disk / "budget.json", data / "budget.json");
    BudgetStore store(optionsFor(data));
    EXPECT_FALSE(store.persist());
    EXPECT_EQ(store.problem(), "Your saved budget could not be found: budget.json leads to "
                                   + (disk / "budget.json").string()
                                   + ", which is not there, and its folder is empty, as a disk or a synced folder is "
                                     "before it is connected. Nothing will be saved there: connect the disk or folder, "
                                     "then open Zentavo again. To begin a new budget there instead, choose Start over "
                                     "in Settings.");
    EXPECT_TRUE(namesIn(disk).empty());

    Budget real = Budget::starter("EUR");
    real.name = "The real one";
    const std::string bytes = BudgetCodec::encode(real);
    writeFile(disk / "budget.json", bytes);
    store.clearProblem();
    store.change([](Budget& b) { b.name = "Shown meanwhile"; });
    EXPECT_EQ(readFile(disk / "budget.json"), bytes);
    EXPECT_FALSE(store.problem());

    store.startOver("EUR");
    EXPECT_TRUE(store.persist());
    EXPECT_EQ(readFile(disk / "budget.json"), BudgetCodec::encode(store.budget()));
    EXPECT_EQ(readFile(data / "Backups" / keptName()), bytes);
    EXPECT_EQ(store.problem(), "A budget Zentavo had not seen appeared at " + (disk / "budget.json").string()
                                   + ". It was kept in the backups as " + keptName()
                                   + " and can be restored in Settings \u2192 Automatic backups; the budget shown "
                                     "here was saved in its place.");
}

// A save killed after its new file was whole but before it took its place: the
// next start keeps that change in the backups and says the budget shown lacks it.
// Killed right after the swap: what came out is this run's own older file, which
// goes quietly.
TEST(SharedFile, TheStartSaysTrulyWhatACutShortSaveLeft)
{
    TempFolder folder;
    const fs::path budget = folder / "budget.json";
    int swapAt = 0;
    {
        StoppingFiles counting;
        BudgetStore store(optionsFor(folder.path(), &counting));
        counting.arm();
        store.change([](Budget& b) { b.name = "Counted"; });
        swapAt = counting.renameAt;
    }
    const std::string saved = readFile(budget);
    ASSERT_TRUE(killedAt(swapAt, [&](StoppingFiles& files) {
        BudgetStore saver(optionsFor(folder.path(), &files));
        files.arm();
        saver.change([](Budget& b) { b.name = "The last change"; });
    }));
    ASSERT_EQ(readFile(budget), saved);
    auto store = std::make_unique<BudgetStore>(optionsFor(folder.path()));
    const std::string lastChange = Backups::fileName(Backups::Copy::lastChange, Backups::Stamp::at(march7()));
    EXPECT_EQ(store->problem(), "Zentavo stopped while saving when it last ran: the last change made then did not "
                                "reach the budget file, so the budget shown here does not have it. That change was "
                                "kept in the backups as " + lastChange + inSettings + ".");
    EXPECT_EQ(BudgetCodec::decode(readFile(folder / "Backups" / lastChange)).name, "The last change");
    EXPECT_EQ(leftBeside(folder.path()), std::vector<std::string>{});
    store.reset();

    ASSERT_TRUE(killedAt(swapAt + 1, [&](StoppingFiles& files) {
        BudgetStore saver(optionsFor(folder.path(), &files));
        files.arm();
        saver.change([](Budget& b) { b.name = "Swapped in"; });
    }));
    EXPECT_EQ(leftBeside(folder.path()).size(), 1u);
    store = std::make_unique<BudgetStore>(optionsFor(folder.path()));
    EXPECT_FALSE(store->problem()) << *store->problem();
    EXPECT_EQ(store->budget().name, "Swapped in");
    EXPECT_EQ(leftBeside(folder.path()), std::vector<std::string>{});
    EXPECT_TRUE(Backups::inOrderKept(Backups::Copy::beforeOverwrite, namesIn(folder / "Backups")).empty());
}

// Two accounts share one budget file through links from their own data folders.
// One's start, at every step of the other's save, takes nothing of that save: the
// save succeeds and leaves nothing behind, and the start keeps no copy of it.
TEST(SharedFile, AStartNeverTakesUpAnotherProgramsSaveInProgress)
{
    TempFolder top;
    const fs::path shared = top / "shared", first = top / "first", second = top / "second";
    for (const auto& folder : {shared, first, second})
        fs::create_directories(folder);
    writeFile(shared / "budget.json", BudgetCodec::encode(Budget::starter("EUR")));
    fs::create_symlink(shared / "budget.json", first / "budget.json");
    fs::create_symlink(shared / "budget.json", second / "budget.json");

    int steps = 0;
    {
        StoppingFiles counting;
        BudgetStore saver(optionsFor(first, &counting));
        counting.arm();
        saver.change([](Budget& b) { b.name = "Counted"; });
        steps = counting.calls;
    }
    ASSERT_GT(steps, 10);
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        StoppingFiles files;
        BudgetStore saver(optionsFor(first, &files));
        std::optional<std::string> startProblem;
        files.atStepNumber = step;
        files.atStep = [&] { startProblem = BudgetStore(optionsFor(second)).problem(); };
        files.arm();
        saver.change([step](Budget& b) { b.name = "Saved at step " + std::to_string(step); });
        EXPECT_FALSE(saver.problem()) << *saver.problem();
        EXPECT_FALSE(startProblem) << *startProblem;
        EXPECT_EQ(readFile(shared / "budget.json"), BudgetCodec::encode(saver.budget()));
        EXPECT_EQ(leftBeside(shared), std::vector<std::string>{});
        for (const auto& name : namesIn(second / "Backups"))
            EXPECT_TRUE(Backups::isDailyName(name)) << name;
    }
}

// A start that finds another start alone with the folder for a moment waits for
// it, and then holds its own share of the lock: a third start is not alone.
TEST(SharedFile, AStartThatMeetsAnotherStartWaitsAndThenHoldsItsShare)
{
    TempFolder folder;
    BudgetStore(optionsFor(folder.path())).change([](Budget& b) { b.name = "Mine"; });
    File other = Files::system().open(folder.path(), O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(Files::system().lock(other, true));
    // The other start is done once this one has asked twice.
    class Waiting : public FaultyFiles {
    public:
        File* other = nullptr;
        int asked = 0;
        bool lock(File& file, bool exclusive) override
        {
            if (++asked == 2)
                Files::system().close(*other);
            return FaultyFiles::lock(file, exclusive);
        }
    } files;
    files.other = &other;
    BudgetStore store(optionsFor(folder.path(), &files));
    EXPECT_GE(files.asked, 2);
    File third = Files::system().open(folder.path(), O_RDONLY | O_DIRECTORY);
    EXPECT_FALSE(Files::system().lock(third, true));
    EXPECT_TRUE(Files::system().lock(third, false));
}

// What another account's cut-short save left beside a shared budget is that
// account's to take up: this one's start leaves it where it is.
TEST(SharedFile, AnotherAccountsCutShortSaveIsLeftToIt)
{
    TempFolder folder;
    BudgetStore(optionsFor(folder.path())).change([](Budget& b) { b.name = "Mine"; });
    const fs::path left = folder / ".budget.json.swap-4242-1";
    writeFile(left, theirVersion("Another account's"));
    if (::chown(left.c_str(), ::geteuid() + 1, gid_t(-1)) != 0)
        GTEST_SKIP() << "cannot give a file to another account here";
    BudgetStore store(optionsFor(folder.path()));
    EXPECT_FALSE(store.problem()) << *store.problem();
    EXPECT_EQ(readFile(left), theirVersion("Another account's"));
    EXPECT_TRUE(Backups::inOrderKept(Backups::Copy::beforeOverwrite, namesIn(folder / "Backups")).empty());
}

// A program that looked the file up before the swap and opens it for writing
// while the save settles it waits for the save; what it writes then is kept.
// The file a program still holds when Zentavo stops is no other version at the
// next start, and goes once the program lets go.
TEST(SharedFile, WhatAProgramOpensDuringTheSaveOrStillHoldsAtTheEndIsKeptWhole)
{
    TempFolder folder;
    FaultyFiles files;
    auto store = std::make_unique<BudgetStore>(optionsFor(folder.path(), &files));
    store->change([](Budget& b) { b.name = "Mine"; });
    const fs::path budget = folder / "budget.json";
    if (!leasesHere(budget))
        GTEST_SKIP() << "no leases on this file system";

    // Opened, blocking, once the save has looked at the file: the opener waits
    // until the save is done, then writes into the file it opened.
    std::thread writer;
    const std::string theirs = theirVersion("Written after it waited");
    bool waited = false;
    files.before(Call::exchange, [&] {
        writer = std::thread([&, path = budget] {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            [[maybe_unused]] int cut = ::ftruncate(fd, 0);
            [[maybe_unused]] auto n = ::write(fd, theirs.data(), theirs.size());
            ::close(fd);
        });
        // The opener waits in its open on the save's lease on this file, which the
        // system shows as being broken.
        struct stat info {};
        ::stat(budget.c_str(), &info);
        const std::string inode = ":" + std::to_string(info.st_ino) + " ";
        for (int tries = 0; tries < 100'000 && !waited; ++tries) {
            std::istringstream locks(readFile("/proc/locks"));
            for (std::string line; std::getline(locks, line) && !waited;)
                waited = line.find("BREAKING") != std::string::npos && line.find(inode) != std::string::npos;
            std::this_thread::yield();
        }
    });
    store->change([](Budget& b) { b.name = "Mine again"; });
    writer.join();
    EXPECT_TRUE(waited);
    EXPECT_FALSE(store->problem()) << *store->problem();
    store->change([](Budget& b) { b.name = "Mine once more"; });
    // Whatever the opener got, nothing it wrote is lost.
    bool found = readFile(budget) == theirs;
    for (const auto& name : namesIn(folder / "Backups"))
        found = found || readFile(folder / "Backups" / name) == theirs;
    EXPECT_TRUE(found);

    // Held when the run ends: the next start says nothing of it and keeps no copy.
    store->clearProblem();
    const auto keptBefore = Backups::inOrderKept(Backups::Copy::beforeOverwrite, namesIn(folder / "Backups")).size();
    const int holder = ::open(budget.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    store->change([](Budget& b) { b.name = "Mine while it is held"; });
    store.reset();
    store = std::make_unique<BudgetStore>(optionsFor(folder.path()));
    EXPECT_FALSE(store->problem()) << *store->problem();
    EXPECT_EQ(leftBeside(folder.path()).size(), 1u);
    ::close(holder);
    store->change([](Budget& b) { b.name = "Mine once it is let go"; });
    EXPECT_FALSE(store->problem()) << *store->problem();
    EXPECT_EQ(leftBeside(folder.path()), std::vector<std::string>{});
    EXPECT_EQ(Backups::inOrderKept(Backups::Copy::beforeOverwrite, namesIn(folder / "Backups")).size(), keptBefore);
}

// The disk or synced folder a linked budget lives in goes away while Zentavo
// runs: nothing is written into its bare folder, the change stays unsaved and is
// saved once it is back. A data folder removed with its link gets the link back,
// and the budget is written where it lives. Starting over from a link to an empty
// folder keeps the budget shown first; a sync tool's hidden marker is no file.
TEST(SharedFile, ALinkedBudgetIsWrittenOnlyWhereItLives)
{
    TempFolder top;
    const fs::path data = top / "Zentavo", disk = top / "disk";
    fs::create_directories(data);
    fs::create_directories(disk);
    writeFile(disk / "budget.json", BudgetCodec::encode(Budget::starter("EUR")));
    fs::create_symlink(disk / "budget.json", data / "budget.json");
    auto store = std::make_unique<BudgetStore>(optionsFor(data));
    store->change([](Budget& b) { b.name = "On the disk"; });
    const std::string onDisk = readFile(disk / "budget.json");

    fs::remove(disk / "budget.json");
    store->change([](Budget& b) { b.name = "While it is away"; });
    EXPECT_EQ(store->problem(), "The budget could not be saved: budget.json leads to " + (disk / "budget.json").string()
                                    + ", which is no longer there, and its folder is empty, as when a disk or a "
                                      "synced folder is disconnected. Connect it again: the next change saves the "
                                      "budget there.");
    EXPECT_TRUE(store->unsaved());
    EXPECT_TRUE(namesIn(disk).empty());
    writeFile(disk / "budget.json", onDisk);
    store->clearProblem();
    EXPECT_EQ(store->saveAgain(), std::nullopt);
    EXPECT_FALSE(store->problem()) << *store->problem();
    EXPECT_EQ(BudgetCodec::decode(readFile(disk / "budget.json")).name, "While it is away");

    fs::remove_all(data);
    store->change([](Budget& b) { b.name = "After the data folder went"; });
    EXPECT_FALSE(store->problem()) << *store->problem();
    EXPECT_TRUE(fs::is_symlink(data / "budget.json"));
    EXPECT_EQ(BudgetCodec::decode(readFile(disk / "budget.json")).name, "After the data folder went");
    store.reset();

    fs::remove(disk / "budget.json");
    writeFile(disk / ".stfolder", "");
    FaultyFiles files;
    store = std::make_unique<BudgetStore>(optionsFor(data, &files));
    EXPECT_FALSE(store->persist());
    store->change([](Budget& b) { b.name = "Shown, not saved"; });
    // A start over whose copy fails changes nothing: still nothing is saved there.
    files.failAlways(Call::renameNoReplace, EIO);
    store->startOver("EUR");
    EXPECT_FALSE(store->persist());
    store->change([](Budget& b) { b.name = "Shown, not saved"; });
    EXPECT_FALSE(fs::exists(disk / "budget.json"));
    files.clear();
    store->startOver("EUR");
    EXPECT_TRUE(store->persist());
    bool copied = false;
    for (const auto& name : namesIn(data / "Backups"))
        copied = copied
            || (name.starts_with("before-start-over-")
                && BudgetCodec::decode(readFile(data / "Backups" / name)).name == "Shown, not saved");
    EXPECT_TRUE(copied);
    EXPECT_EQ(readFile(disk / "budget.json"), BudgetCodec::encode(store->budget()));
    store.reset(); // before the file system it runs on
}

} // namespace
} // namespace zentavo
