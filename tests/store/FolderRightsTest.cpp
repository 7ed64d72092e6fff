// What is said when a folder or a file is not this account's to do with as it
// likes: a budget file of another account, a shared folder with the sticky bit, a
// folder that may be written but not listed, and what another account's saves left.
#include "StoreTesting.h"

#include "core/Codec.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentavo {
namespace {

using namespace testing;

// Gives a file to the account after this one; false where this account may not.
bool giveAway(const fs::path& path) { return ::chown(path.c_str(), ::geteuid() + 1, gid_t(-1)) == 0; }

std::string nameOfTheNextAccount()
{
    const passwd* entry = ::getpwuid(::geteuid() + 1);
    return entry ? entry->pw_name : "number " + std::to_string(::geteuid() + 1);
}

// Another account's budget file that this one may not read: the start says whose it
// is and what to do, and saves nothing over it.
TEST(FolderRights, AnotherAccountsFileAtTheStartIsNamedWithWhatToDo)
{
    TempFolder folder;
    BudgetStore(optionsFor(folder.path())).change([](Budget& b) { b.name = "Theirs"; });
    const fs::path budget = folder / "budget.json";
    if (!giveAway(budget))
        GTEST_SKIP() << "cannot give a file to another account here";
    const std::string before = readFile(budget);
    FaultyFiles files;
    files.refusedReading = [&](const Path& path) { return path == budget; };
    BudgetStore store(optionsFor(folder.path(), &files));
    EXPECT_EQ(store.problem(), "Your saved budget could not be opened: budget.json is a file of another account ("
                                   + nameOfTheNextAccount()
                                   + ") that Zentavo may not read. Nothing will be saved over it. Let this account "
                                     "read and write it (its owner or an administrator can, with chmod, chgrp or "
                                     "setfacl), then open Zentavo again.");
    EXPECT_FALSE(store.persist());
    store.change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(readFile(budget), before);
}

// A shared folder with the sticky bit lets only a file's owner replace it: a save
// by the other account is refused, and the message names the bit and the folder.
TEST(FolderRights, AStickyFolderIsNamedWhenItRefusesTheSave)
{
    TempFolder top;
    const LinkedBudget linked(top.path());
    const fs::path &data = linked.data, &shared = linked.shared;
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    if (!giveAway(shared / "budget.json") || !giveAway(shared))
        GTEST_SKIP() << "cannot give a file to another account here";
    // As the system refuses it to an account that owns neither the file nor the folder.
    FaultyFiles files;
    files.failAlways(Call::exchange, EPERM);
    files.failAlways(Call::rename, EPERM);
    BudgetStore store(optionsFor(data, &files));
    store.change([](Budget& b) { b.name = "Mine"; });
    EXPECT_EQ(store.problem(), "The budget could not be saved: the folder " + shared.string()
                                   + " has the sticky bit set, so only the owner of budget.json ("
                                   + nameOfTheNextAccount()
                                   + ") may replace it there. To let every account that shares the budget save it, "
                                     "remove that bit from the folder (chmod -t " + shared.string() + ")");
    EXPECT_TRUE(store.unsaved());
    EXPECT_EQ(namesIn(shared), std::vector<std::string>{"budget.json"});
}

// A folder this account may write but not list (nor open to sync it): saves there
// succeed, and the start says that it cannot look there for what a save cut short left.
TEST(FolderRights, AFolderThatMayNotBeListedIsSaidAndItsSavesSucceed)
{
    TempFolder top;
    const LinkedBudget linked(top.path());
    const fs::path &data = linked.data, &shared = linked.shared;
    FaultyFiles files;
    files.refused = [&](Call call, const Path& path, const Path&) {
        const bool folderItself = path.lexically_normal() == shared.lexically_normal();
        return folderItself && (call == Call::list || call == Call::syncFolder || call == Call::open) ? EACCES : 0;
    };
    BudgetStore store(optionsFor(data, &files));
    EXPECT_EQ(store.problem(), "Zentavo may not list the folder " + shared.string()
                                   + ", which holds the budget file, so it cannot look there for a change that a save "
                                     "cut short may have left. Let this account read that folder (for example with "
                                     "chmod u+r) to have it looked at.");
    store.clearProblem();
    store.change([](Budget& b) { b.name = "Saved"; });
    store.change([](Budget& b) { b.name = "Saved again"; });
    EXPECT_FALSE(store.problem()) << *store.problem();
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(BudgetCodec::decode(readFile(shared / "budget.json")).name, "Saved again");
}

// What another account's saves left beside a shared budget, cut short or not,
// temporary files among them, is that account's to take up: this one's start
// leaves it where it is.
TEST(FolderRights, AnotherAccountsLeftoversAreLeftToIt)
{
    TempFolder folder;
    BudgetStore(optionsFor(folder.path())).change([](Budget& b) { b.name = "Mine"; });
    const std::vector<fs::path> theirs{
        folder / ".budget.json.swap-4242-1",
        folder / Beside::temporaryName("budget.json", 4242, 7, 0),
        folder / Beside::newName("budget.json", 3, Fingerprint::of("torn")),
        folder / Beside::swapName("budget.json", 4, Fingerprint::of(theirVersion("Another account's")), std::nullopt),
    };
    for (const auto& path : theirs) {
        writeFile(path, theirVersion("Another account's"));
        if (!giveAway(path))
            GTEST_SKIP() << "cannot give a file to another account here";
    }
    BudgetStore store(optionsFor(folder.path()));
    EXPECT_FALSE(store.problem()) << *store.problem();
    for (const auto& path : theirs)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(namesIn(folder / "Backups").size() == 1u); // the day's copy alone
}

// A program that opens this run's own file for writing while the save reads it back
// (after the swap) keeps it from going: it stays beside the budget file, and a later
// save, finding it no longer written, removes it.
TEST(FolderRights, ASetAsideFileOpenedForWritingWhileItIsReadIsFollowed)
{
    TempFolder folder;
    FaultyFiles files;
    // A clock that does not move: every save reads back what it swapped out.
    files.reshape = [](FileIdentity& identity) { identity.changed = 1'741'348'800'500'000'000; };
    BudgetStore store(optionsFor(folder.path(), &files));
    store.change([](Budget& b) { b.name = "Mine"; });
    {
        File probe = Files::system().open(folder / "budget.json", O_RDONLY);
        if (Files::system().lease(probe) != Lease::held)
            GTEST_SKIP() << "no leases on this file system";
    }
    int refused = 0;
    files.before(Call::read, [&] {
        for (const auto& name : namesIn(folder.path()))
            if (const auto named = Beside::named(name); named && named->kind == Beside::Named::Kind::swap) {
                // As a program that opens it for writing: told to wait, which the
                // save's lease hears.
                const int fd = ::open((folder / name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                refused += fd < 0 && errno == EWOULDBLOCK;
                if (fd >= 0)
                    ::close(fd);
            }
    });
    store.change([](Budget& b) { b.name = "Mine again"; });
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(store.problem()) << *store.problem();
    EXPECT_EQ(namesIn(folder.path()).size(), 3u);
    store.change([](Budget& b) { b.name = "Mine a third time"; });
    EXPECT_FALSE(store.problem()) << *store.problem();
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Backups", "budget.json"}));
}

} // namespace
} // namespace zentavo
