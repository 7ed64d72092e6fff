// What a save leaves behind when the machine stops under it: a power cut, which
// takes back the renames its folders had not synced yet; a remount or a copy of the
// data folder, which renumbers its files; a folder Zentavo may not write. The next
// start finds the last change by its bytes and says so, once and truly.
#include "StoreTesting.h"

#include "core/Codec.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <map>
#include <set>

namespace zentavo {
namespace {

using namespace testing;

// One line of a StoppingFiles journal: what was done, and its paths.
using Line = std::array<std::string, 4>;

std::vector<Line> journalAt(const fs::path& path)
{
    std::vector<Line> lines;
    std::istringstream text(readFile(path));
    for (std::string row; std::getline(text, row);) {
        Line line;
        std::istringstream fields(row);
        for (auto& field : line)
            std::getline(fields, field, '\t');
        lines.push_back(line);
    }
    return lines;
}

bool changesAName(const Line& line) { return line[0] != "dirty" && line[0] != "clean" && line[0] != "syncdir"; }

// The changes of names since the last folder sync: a sync of any folder commits
// the file system's journal, and what came before with it.
int unsynced(const std::vector<Line>& lines)
{
    int count = 0;
    for (const Line& line : lines)
        count = line[0] == "syncdir" ? 0 : count + changesAName(line);
    return count;
}

// Plays a power cut after the journal's last line: its last `undone` changes of
// names are taken back, newest first (a file system's journal keeps them in the
// order they were made, and may have committed any of them before the cut), and
// every file written since its last sync keeps only the first half of its bytes.
void powerCut(const std::vector<Line>& lines, int undone, const fs::path& root)
{
    for (auto line = lines.rbegin(); line != lines.rend() && undone > 0; ++line) {
        if (!changesAName(*line))
            continue;
        --undone;
        const std::string& what = (*line)[0];
        const fs::path first = (*line)[1], second = (*line)[2], taken = (*line)[3];
        std::error_code ignored;
        if (what == "create" || what == "link" || what == "mkdir") {
            fs::remove(what == "link" ? second : first, ignored);
        } else if (what == "rename") {
            fs::rename(second, first);
            if (!taken.empty())
                fs::rename(taken, second);
        } else if (what == "exchange") {
            ASSERT_EQ(::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE), 0);
        } else if (what == "unlink") {
            fs::rename(second, first);
        }
    }
    std::map<std::string, bool> dirty;
    for (const Line& line : lines)
        if (line[0] == "dirty" || line[0] == "clean")
            dirty[line[1]] = line[0] == "dirty";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        if (entry.is_regular_file() && ::stat(entry.path().c_str(), &info) == 0
            && dirty[std::to_string(info.st_ino)])
            fs::resize_file(entry.path(), info.st_size / 2);
    }
}

// Whether a file under `root` holds exactly `bytes`.
bool heldUnder(const fs::path& root, const std::string& bytes)
{
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.file_size() == bytes.size() && readFile(entry.path()) == bytes)
            return true;
    return false;
}

std::vector<std::string> lastChangesIn(const fs::path& folder)
{
    return Backups::inOrderKept(Backups::Copy::lastChange, namesIn(folder / "Backups"));
}

// The machine loses its power at every step of a save, with none, some or all of
// the renames its folders had not synced yet taken back. What the next start
// shows is the budget before the change or after it; where the change is whole
// somewhere but not in the budget file, the start keeps it in the backups and says
// so; and nothing else is said, nothing left beside the budget file.
TEST(PowerCut, TheLastChangeIsFoundAndToldAfterACutAtAnyStepOfASave)
{
    TempFolder top;
    const fs::path folder = top / "data", pristine = top / "pristine", stash = top / "stash",
                   journal = top / "journal";
    fs::create_directories(folder);
    BudgetStore(optionsFor(folder)).change([](Budget& b) { b.name = "Before"; });
    fs::copy(folder, pristine, fs::copy_options::recursive);
    const std::string before = readFile(folder / "budget.json");
    const auto save = [&](StoppingFiles& files) {
        BudgetStore saver(optionsFor(folder, &files));
        files.arm();
        saver.change([](Budget& b) { b.name = "After"; });
    };
    const int steps = stepsOf(folder / "budget.json", save).first;
    const std::string after = [&] {
        StoppingFiles files;
        save(files);
        return readFile(folder / "budget.json");
    }();
    ASSERT_NE(after, before);

    int toldLost = 0, cuts = 0;
    for (int step = 1; step <= steps; ++step) {
        for (int undone = 0;; ++undone) {
            SCOPED_TRACE("cut before step " + std::to_string(step) + ", " + std::to_string(undone) + " undone");
            for (const auto& path : {folder, stash, journal})
                fs::remove_all(path);
            fs::copy(pristine, folder, fs::copy_options::recursive);
            fs::create_directories(stash);
            ASSERT_TRUE(killedAt(step, [&](StoppingFiles& files) {
                files.keepJournal(journal, stash);
                save(files);
            }));
            const auto lines = journalAt(journal);
            if (undone > unsynced(lines))
                break;
            powerCut(lines, undone, folder);
            ++cuts;
            const bool whole = heldUnder(folder, after);

            BudgetStore next(optionsFor(folder));
            const std::string shown = readFile(folder / "budget.json");
            ASSERT_TRUE(shown == before || shown == after);
            if (shown == before && whole) {
                ++toldLost;
                ASSERT_EQ(lastChangesIn(folder), std::vector<std::string>{lastChangeName()});
                EXPECT_EQ(readFile(folder / "Backups" / lastChangeName()), after);
                EXPECT_EQ(next.problem(), lastChangeText(lastChangeName()));
            } else {
                EXPECT_FALSE(next.problem()) << *next.problem();
                EXPECT_TRUE(lastChangesIn(folder).empty());
            }
            EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"Backups", "budget.json"}));
        }
    }
    EXPECT_GT(cuts, steps);
    EXPECT_GT(toldLost, 0);
}

// A save stopped before its new file took its place, then the data folder copied
// (a restore, another computer's sync) or its disk mounted again under numbers of
// its own: the start tells the last change as such, never as another program's.
TEST(PowerCut, ACopiedOrRemountedFolderStillTellsTheLastChange)
{
    TempFolder top;
    const fs::path folder = top / "data";
    fs::create_directories(folder);
    BudgetStore(optionsFor(folder)).change([](Budget& b) { b.name = "Before"; });
    stopBeforeTheSwap(folder, "The last change");
    fs::copy(folder, top / "copied", fs::copy_options::recursive);

    BudgetStore copied(optionsFor(top / "copied"));
    EXPECT_EQ(copied.problem(), lastChangeText(lastChangeName()));
    EXPECT_EQ(BudgetCodec::decode(readFile(top / "copied" / "Backups" / lastChangeName())).name, "The last change");

    // Every file numbered anew, as some mounts do.
    FaultyFiles remounted;
    remounted.reshape = [](FileIdentity& identity) { identity.inode += 7919; };
    BudgetStore store(optionsFor(folder, &remounted));
    EXPECT_EQ(store.problem(), lastChangeText(lastChangeName()));
}

// A budget whose folder Zentavo may not write (here on another disk than the
// backups, so that what a save left there is copied and cannot be removed): the
// first start keeps the last change and another program's version set aside, and
// says so, and that they stay beside; the starts after it keep and say nothing again.
TEST(PowerCut, AFolderThatMayNotBeWrittenIsToldOnceOverThreeStarts)
{
    TempFolder top;
    const LinkedBudget linked(top.path());
    const fs::path &data = linked.data, &shared = linked.shared;
    BudgetStore(optionsFor(data)).change([](Budget& b) { b.name = "Before"; });
    stopBeforeTheSwap(data, "The last change");
    // Another program's version that a save had set aside.
    const std::string theirs = theirVersion("Theirs");
    const fs::path aside = shared / Beside::swapName("budget.json", 9, Fingerprint::of("something else"),
                                                      Fingerprint::of(readFile(shared / "budget.json")));
    writeFile(aside, theirs);
    std::vector<std::string> left = namesIn(shared);
    ASSERT_EQ(left.size(), 3u);

    FaultyFiles files;
    files.refused = [&](Call call, const Path& path, const Path& from) {
        const auto in = [](const Path& item, const Path& folder) { return item.parent_path() == folder; };
        if ((call == Call::unlink || call == Call::makeFolder) && in(path, shared))
            return EACCES;
        if (call == Call::rename || call == Call::renameNoReplace || call == Call::link)
            return in(from, shared) ? EXDEV : in(path, shared) ? EACCES : 0;
        return 0;
    };
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        BudgetStore store(optionsFor(data, &files));
        if (start == 1) {
            ASSERT_TRUE(store.problem());
            EXPECT_EQ(store.problem()->substr(0, lastChangeText(lastChangeName()).size()),
                      lastChangeText(lastChangeName()));
            EXPECT_NE(store.problem()->find("Another program's version of the budget, which a save had set aside when "
                                            "Zentavo last ran, was kept in the backups as " + keptName()),
                      std::string::npos);
            EXPECT_NE(store.problem()->find("Zentavo may not remove the files they were found in, "),
                      std::string::npos);
        } else {
            EXPECT_FALSE(store.problem()) << *store.problem();
        }
        EXPECT_EQ(lastChangesIn(data), std::vector<std::string>{lastChangeName()});
        EXPECT_EQ(Backups::inOrderKept(Backups::Copy::beforeOverwrite, namesIn(data / "Backups")),
                  std::vector<std::string>{keptName()});
        EXPECT_EQ(namesIn(shared), left);
    }
    EXPECT_EQ(BudgetCodec::decode(readFile(data / "Backups" / lastChangeName())).name, "The last change");
    EXPECT_EQ(readFile(data / "Backups" / keptName()), theirs);
}

// A budget file whose name is long (here 230 bytes, 75 CJK characters): the names
// beside it shorten it, so that they are no longer than a file name may be. It is
// saved, and what a save cut short left beside it is found.
TEST(PowerCut, ALongNameIsSavedAndWhatASaveLeftBesideItIsFound)
{
    TempFolder top;
    std::string name;
    while (name.size() < 225)
        name += "\u5bb6";
    name += ".json";
    ASSERT_EQ(name.size(), 230u);
    const LinkedBudget linked(top.path(), name);
    const fs::path &data = linked.data, &shared = linked.shared;
    {
        BudgetStore store(optionsFor(data));
        store.change([](Budget& b) { b.name = "Saved"; });
        store.change([](Budget& b) { b.name = "Saved again"; });
        EXPECT_FALSE(store.problem()) << *store.problem();
        EXPECT_EQ(BudgetCodec::decode(readFile(shared / name)).name, "Saved again");
    }
    stopBeforeTheSwap(data, "The last change");
    for (const auto& left : namesIn(shared))
        EXPECT_LE(left.size(), 255u);
    BudgetStore store(optionsFor(data));
    EXPECT_EQ(store.problem(), lastChangeText(lastChangeName()));
    EXPECT_EQ(namesIn(shared), std::vector<std::string>{name});
}

// Last changes kept are pruned as other versions are: the newest fourteen stay.
TEST(PowerCut, TheNewestFourteenLastChangesStay)
{
    TempFolder folder;
    BudgetStore(optionsFor(folder.path())).change([](Budget& b) { b.name = "Before"; });
    for (unsigned serial = 1; serial <= 16; ++serial)
        writeFile(folder / "Backups" / lastChangeName(serial), "an older last change " + std::to_string(serial));
    stopBeforeTheSwap(folder.path(), "A last change");
    BudgetStore store(optionsFor(folder.path()));
    EXPECT_EQ(store.problem(), lastChangeText(lastChangeName(17)));
    const auto kept = lastChangesIn(folder.path());
    ASSERT_EQ(kept.size(), Backups::versionsKept);
    EXPECT_EQ(kept.front(), lastChangeName(4));
    EXPECT_EQ(kept.back(), lastChangeName(17));
}

} // namespace
} // namespace zentavo
