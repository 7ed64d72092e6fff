// The lock that programs saving to one budget file share on its folder: a start
// holds it alone only for a moment and is never stalled by a program that keeps
// it; a run holds its share for every save, taking it again when it had none; and
// no start takes up a save in progress.
#include "StoreTesting.h"

#include "core/Codec.h"
#include "store/FolderLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace zentavo {
namespace {

using namespace testing;

// The folder's lock as another program holds it.
class OtherHolder {
public:
    explicit OtherHolder(const fs::path& folder) : file_(Files::system().open(folder, O_RDONLY | O_DIRECTORY)) {}
    bool take(bool exclusive) { return Files::system().lock(file_, exclusive); }
    void letGo() { file_ = {}; }

private:
    File file_;
};

const std::string lockedSave = "The budget could not be saved: another program keeps the folder ";

// A program keeps the folder locked: the start goes on at once, takes up nothing
// and says where the last change it could not take up lies; a save is refused
// until the program lets go, and the change waits shown. Then the run takes its
// share, saves, and holds the share from then on.
TEST(FolderLock, AProgramThatKeepsTheFolderLockedStallsNoStartAndGetsNoSave)
{
    TempFolder folder;
    BudgetStore(optionsFor(folder.path())).change([](Budget& b) { b.name = "Before"; });
    stopBeforeTheSwap(folder.path(), "The last change");
    const auto left = namesIn(folder.path());
    ASSERT_EQ(left.size(), 3u);
    const std::string waiting = (folder / left[0]).string();

    OtherHolder other(folder.path());
    ASSERT_TRUE(other.take(true));
    BudgetStore store(optionsFor(folder.path()));
    ASSERT_TRUE(store.problem());
    EXPECT_EQ(*store.problem(),
              "Zentavo stopped while saving when it last ran: the last change made then did not reach the budget "
              "file, so the budget shown here does not have it. It lies beside the budget file as " + waiting
                  + ", and could not be taken up now, because another program keeps the folder "
                  + folder.path().string() + " locked. Quit that program and open Zentavo again to have it kept "
                  "in the backups.");
    EXPECT_EQ(namesIn(folder.path()), left);
    EXPECT_TRUE(Backups::inOrderKept(Backups::Copy::lastChange, namesIn(folder / "Backups")).empty());
    store.clearProblem();

    const std::string before = readFile(folder / "budget.json");
    store.change([](Budget& b) { b.name = "Waiting"; });
    EXPECT_EQ(store.problem(), lockedSave + folder.path().string()
                                   + " locked, so a save there now could be taken for one cut short. The next change "
                                     "tries again.");
    EXPECT_TRUE(store.unsaved());
    EXPECT_EQ(readFile(folder / "budget.json"), before);

    other.letGo();
    store.change([](Budget& b) { b.name = "Saved"; });
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(BudgetCodec::decode(readFile(folder / "budget.json")).name, "Saved");
    OtherHolder third(folder.path());
    EXPECT_FALSE(third.take(true));
}

// Another start holds the folder alone for longer than this one waits, then goes
// on with its share: this run's save holds its own share, so that the other start,
// had it gone on alone, could not have taken up what this save writes.
TEST(FolderLock, AStartHoldingTheFolderLongerThanTheWaitNeverMeetsThisRunsSave)
{
    TempFolder folder;
    BudgetStore(optionsFor(folder.path())).change([](Budget& b) { b.name = "Before"; });
    OtherHolder other(folder.path());
    ASSERT_TRUE(other.take(true));
    FaultyFiles files;
    BudgetStore store(optionsFor(folder.path(), &files));
    EXPECT_FALSE(store.problem()) << *store.problem();
    ASSERT_TRUE(other.take(false));
    // While the save writes, the folder cannot be had alone.
    bool alone = true;
    files.before(Call::sync, [&] {
        OtherHolder starting(folder.path());
        alone = starting.take(true);
    });
    store.change([](Budget& b) { b.name = "Saved"; });
    EXPECT_FALSE(store.problem()) << *store.problem();
    EXPECT_FALSE(alone);
    EXPECT_EQ(BudgetCodec::decode(readFile(folder / "budget.json")).name, "Saved");
}

// Where the folder's lock cannot be had for a folder (NFS asks a descriptor open
// for writing) or the file system has none, the run counts as alone: its start
// takes up what a save cut short left, and its saves go on.
TEST(FolderLock, AFileSystemWithoutTheLockCountsAsAlone)
{
    for (const int error : {EBADF, ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        TempFolder folder;
        BudgetStore(optionsFor(folder.path())).change([](Budget& b) { b.name = "Before"; });
        stopBeforeTheSwap(folder.path(), "The last change");
        class Lockless final : public FaultyFiles {
        public:
            int error = 0;
            bool lock(File&, bool) override { throw std::system_error(error, std::generic_category()); }
        } files;
        files.error = error;
        BudgetStore store(optionsFor(folder.path(), &files));
        EXPECT_EQ(store.problem(), lastChangeText(lastChangeName()));
        store.change([](Budget& b) { b.name = "Saved"; });
        EXPECT_EQ(store.problem(), lastChangeText(lastChangeName()));
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Backups", "budget.json"}));
    }
}

// Going back from the folder held alone to a share is not one step: another
// program may take the lock in between. The run then waits for its share, and
// holds it.
TEST(FolderLock, TheShareAfterTheStartIsCheckedAndWaitedFor)
{
    TempFolder folder;
    class Overtaken final : public FaultyFiles {
    public:
        bool lock(File& file, bool exclusive) override
        {
            if (exclusive)
                return FaultyFiles::lock(file, exclusive);
            // The first share asked for is refused, as if another start came first.
            return std::exchange(refuseOnce, false) ? false : FaultyFiles::lock(file, exclusive);
        }
        bool refuseOnce = true;
    } files;
    FolderLock lock(files);
    bool ran = false;
    EXPECT_EQ(lock.join(folder.path(), [&] { ran = true; }), FolderLock::Joined::alone);
    EXPECT_TRUE(ran);
    OtherHolder other(folder.path());
    EXPECT_FALSE(other.take(true));
    EXPECT_TRUE(other.take(false));
}

} // namespace
} // namespace zentavo
