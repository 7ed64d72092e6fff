/*
 * Tests of the copies the store keeps in the Backups folder. Each copy's name comes from a Stamp,
 * which holds a local day and UTC seconds. The tests cover telling daily names from look-alikes,
 * the daily copy made and pruned when a BudgetStore opens, and the newest-name-first listing. They
 * also cover restore and start over, each of which first writes a "before-" safety copy that never
 * replaces an existing file. In these tests, the store's copies carry the day 2025-03-07 and the
 * second 1741348800. FaultyFiles makes chosen file calls fail with a given errno.
 */
#include "StoreTesting.h"

#include "core/Codec.h"
#include "store/Backups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace zentavo {
namespace {

using namespace testing;

// When start over cannot make its safety copy, the problem text is this lead followed by the
// system error's message, e.g. "File exists".
const std::string copyFailedLead = "The current budget could not be copied to the backups, so nothing was changed: ";

// A daily copy carries only the day, so there is one per day. A start-over copy carries only the
// seconds. The restore and unreadable copies carry both.
TEST(Backups, OneFunctionNamesEveryCopy)
{
    const Backups::Stamp stamp{{2025, 3, 7}, 1741348800};
    EXPECT_EQ(Backups::fileName(Backups::Copy::daily, stamp), "budget-2025-03-07.json");
    EXPECT_EQ(Backups::fileName(Backups::Copy::beforeRestore, stamp), "before-restore-2025-03-07-1741348800.json");
    EXPECT_EQ(Backups::fileName(Backups::Copy::beforeStartOver, stamp), "before-start-over-1741348800.json");
    EXPECT_EQ(Backups::fileName(Backups::Copy::unreadable, stamp), "budget-unreadable-2025-03-07-1741348800.json");
}

TEST(Backups, TheDayOfANameIsLocalAndItsSecondsAreUtc)
{
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    ::setenv("TZ", "ZZZ-14", 1); // fourteen hours east of UTC
    ::tzset();
    // 1741348800 is 12:00 UTC on March 7, which is 02:00 on March 8 at +14h. So the day is local,
    // while the seconds stay UTC with the 999 ms dropped.
    const auto stamp = Backups::Stamp::at(march7() + std::chrono::milliseconds(999));
    // TZ is restored right after the call, so only Stamp::at sees the changed zone.
    if (saved)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    EXPECT_EQ(stamp.day, (Day{2025, 3, 8}));
    EXPECT_EQ(stamp.seconds, 1741348800);
}

TEST(Backups, OnlyNamesOfDailyCopiesCountAsDailyCopies)
{
    const Backups::Stamp stamp{{2025, 3, 7}, 1741348800};
    for (auto copy : {Backups::Copy::daily, Backups::Copy::beforeRestore, Backups::Copy::beforeStartOver,
                      Backups::Copy::unreadable})
        EXPECT_EQ(Backups::copyNamed(Backups::fileName(copy, stamp)), copy);
    // copyNamed refuses zero-padded or signed seconds, empty seconds, and a day where seconds
    // belong.
    for (const char* name : {"before-restore-2025-03-07-01741348800.json", "before-start-over-+1.json",
                             "before-start-over-.json", "before-restore-2025-03-07.json", "budget-unreadable-1.json"})
        EXPECT_FALSE(Backups::copyNamed(name)) << name;
    EXPECT_TRUE(Backups::isDailyName("budget-2025-03-07.json"));
    EXPECT_TRUE(Backups::isDailyName("budget-1999-12-31.json"));
    // A daily name needs a real, zero-padded date and a lowercase ".json" with nothing after it;
    // February 30 fails.
    for (const char* name : {"budget-notes.json", "budget-2025-03-07 copy.json", "budget-2025-3-7.json",
                             "budget-2025-02-30.json", "budget-2025-03-07.json.bak", "budget-2025-03-07.JSON",
                             "budget-unreadable-2025-03-07-1741348800.json", "before-restore-2025-03-07-1.json",
                             "budget-+025-03-07.json"})
        EXPECT_FALSE(Backups::isDailyName(name)) << name;
}

TEST(Backups, ANewDayKeepsTheFourteenNewestDailyCopiesAndNothingElseIsTouched)
{
    TempFolder folder;
    const fs::path backups = folder / "Backups";
    fs::create_directory(backups);
    // The 15 old daily copies (Feb 1–15) plus today's copy of budget.json make 16. Pruning to 14
    // must delete exactly Feb 1 and Feb 2.
    for (int day = 1; day <= 15; ++day)
        writeFile(backups / Backups::fileName(Backups::Copy::daily, {{2025, 2, day}, 0}), "old");
    const std::vector<std::string> lookAlikes{"budget-notes.json", "budget-2000-01-01 copy.json",
                                              "before-restore-2025-01-01-1735732800.json",
                                              "before-start-over-1735732800.json", "budget-1999-01-01.txt"};
    for (const auto& name : lookAlikes)
        writeFile(backups / name, "mine");
    fs::create_directory(backups / "budget-1990-01-01.json"); // a folder is never removed
    writeFile(folder / "budget.json", "{}");

    BudgetStore store(optionsFor(folder.path()));

    EXPECT_FALSE(fs::exists(backups / "budget-2025-02-01.json"));
    EXPECT_FALSE(fs::exists(backups / "budget-2025-02-02.json"));
    EXPECT_EQ(readFile(backups / "budget-2025-03-07.json"), "{}");
    int daily = 0;
    for (const auto& name : namesIn(backups))
        daily += Backups::isDailyName(name) && fs::is_regular_file(backups / name);
    EXPECT_EQ(daily, 14);
    for (const auto& name : lookAlikes)
        EXPECT_EQ(readFile(backups / name), "mine") << name;
    EXPECT_TRUE(fs::is_directory(backups / "budget-1990-01-01.json"));
}

TEST(Backups, ASecondStartOnTheSameDayKeepsTheFirstCopyAndStillPrunes)
{
    TempFolder folder;
    const fs::path backups = folder / "Backups";
    fs::create_directory(backups);
    for (int day = 1; day <= 14; ++day)
        writeFile(backups / Backups::fileName(Backups::Copy::daily, {{2025, 2, day}, 0}), "old");
    // Today's copy already exists, so it is left as it is. It and the 14 older copies make 15, and
    // pruning removes Feb 1.
    writeFile(backups / "budget-2025-03-07.json", "this morning's copy");
    writeFile(folder / "budget.json", "{}");

    BudgetStore store(optionsFor(folder.path()));

    EXPECT_EQ(readFile(backups / "budget-2025-03-07.json"), "this morning's copy");
    EXPECT_FALSE(fs::exists(backups / "budget-2025-02-01.json"));
    EXPECT_EQ(namesIn(backups).size(), 14u);
}

// With the clock set back behind fourteen newer daily copies, the day's copy is
// still made and kept; the newer ones (the real recent history) stay too.
TEST(Backups, TodaysCopyIsNeverPrunedEvenBehindNewerCopies)
{
    TempFolder folder;
    const fs::path backups = folder / "Backups";
    fs::create_directory(backups);
    std::vector<std::string> expected;
    // Fourteen copies (Mar 8–21) are newer than today; Mar 1 is older. After two openings, today's
    // copy and the 14 newer ones stay, and Mar 1 is pruned.
    for (int day = 8; day <= 21; ++day) {
        expected.push_back(Backups::fileName(Backups::Copy::daily, {{2025, 3, day}, 0}));
        writeFile(backups / expected.back(), "newer");
    }
    writeFile(backups / "budget-2025-03-01.json", "older");
    writeFile(folder / "budget.json", "{}");

    for (int start = 0; start < 2; ++start) {
        BudgetStore store(optionsFor(folder.path()));
        EXPECT_EQ(readFile(backups / "budget-2025-03-07.json"), "{}");
    }
    expected.insert(expected.begin(), "budget-2025-03-07.json");
    EXPECT_EQ(namesIn(backups), expected);

    const std::vector<std::string> names{"budget-2025-03-03.json", "budget-2025-03-01.json", "budget-2025-03-02.json"};
    // Today's name is never returned. When today is older than the newest, it is kept beyond the
    // limit (01 and 03 stay). When today is newest, it fills the limit (only 03 stays). The names
    // to prune come back in ascending order, whatever the input order.
    EXPECT_EQ(Backups::dailyToPrune(names, "budget-2025-03-01.json", 1),
              (std::vector<std::string>{"budget-2025-03-02.json"}));
    EXPECT_EQ(Backups::dailyToPrune(names, "budget-2025-03-03.json", 1),
              (std::vector<std::string>{"budget-2025-03-01.json", "budget-2025-03-02.json"}));
}

TEST(Backups, TheListShowsJsonFilesNewestNameFirst)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const fs::path backups = folder / "Backups";
    for (const char* name : {"budget-2025-03-05.json", "before-restore-2025-03-01-1740830400.json",
                             "before-start-over-1740830400.json", "budget-notes.json", "OLD.JSON", "notes.txt"})
        writeFile(backups / name, "x");

    std::vector<std::string> listed;
    for (const auto& path : store.automaticBackups()) {
        EXPECT_EQ(path.parent_path(), backups);
        listed.push_back(path.filename().string());
    }
    // The order is descending byte order of the names, so "budget-notes" comes first and the
    // uppercase "OLD.JSON" last. ".JSON" is listed, but ".txt" is not.
    EXPECT_EQ(listed, (std::vector<std::string>{"budget-notes.json", "budget-2025-03-07.json", "budget-2025-03-05.json",
                                                "before-start-over-1740830400.json",
                                                "before-restore-2025-03-01-1740830400.json", "OLD.JSON"}));

    fs::remove_all(backups);
    // A missing Backups folder lists nothing; it raises no error.
    EXPECT_TRUE(store.automaticBackups().empty());
}

TEST(Restore, KeepsTheFileOnDiskAsASafetyCopyThenReplacesTheBudget)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const std::string before = readFile(folder / "budget.json");
    Budget backup;
    backup.name = "From the backup";
    backup.currency = "EUR";

    // The bytes on disk are copied first, then the budget is replaced and written. Across these
    // tests, restore returns true exactly when a safety copy was written.
    EXPECT_TRUE(store.restore(BudgetCodec::encode(backup)));

    EXPECT_EQ(store.budget().name, "From the backup");
    EXPECT_EQ(store.format().code(), "EUR");
    EXPECT_EQ(store.revision(), 1);
    EXPECT_EQ(store.month(), (Month{2025, 3}));
    EXPECT_EQ(readFile(folder / "Backups" / "before-restore-2025-03-07-1741348800.json"), before);
    EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
}

TEST(Restore, BytesThatAreNoBackupChangeNothing)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const std::string name = store.budget().name;
    const auto names = namesIn(folder / "Backups");
    try {
        // Bytes that are no backup are refused with code 2 before anything is copied or changed.
        store.restore("[]");
        FAIL() << "no error";
    } catch (const ZentavoError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(error.description(), "That file is not a Zentavo backup.");
    }
    EXPECT_EQ(store.budget().name, name);
    EXPECT_EQ(store.revision(), 0);
    EXPECT_EQ(namesIn(folder / "Backups"), names);
}

TEST(Restore, ASecondRestoreWithinOneSecondFailsAndKeepsTheFirstSafetyCopy)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const std::string original = readFile(folder / "budget.json");
    Budget first;
    first.name = "First";
    Budget second;
    second.name = "Second";

    store.restore(BudgetCodec::encode(first));
    try {
        // The second restore in the same second needs the same safety-copy name. Since a copy
        // never replaces, it throws "File exists" and the first restore's state stays.
        store.restore(BudgetCodec::encode(second));
        FAIL() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(std::string(error.what()), "File exists");
    }
    EXPECT_EQ(store.budget().name, "First");
    EXPECT_EQ(store.revision(), 1);
    EXPECT_EQ(readFile(folder / "Backups" / "before-restore-2025-03-07-1741348800.json"), original);
}

TEST(Restore, WithoutAFileOnDiskOrWithoutPersistNoSafetyCopyIsMade)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    fs::remove(folder / "budget.json");
    Budget backup;
    backup.name = "Restored";
    // With no file on disk there is nothing to copy, so restore returns false, but the backup is
    // still loaded and written.
    EXPECT_FALSE(store.restore(BudgetCodec::encode(backup)));
    EXPECT_EQ(namesIn(folder / "Backups"), (std::vector<std::string>{"budget-2025-03-07.json"}));
    EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));

    TempFolder newer;
    // A file of format 2 makes the store read-only: restore changes memory only, and not even a
    // Backups folder is made.
    writeFile(newer / "budget.json", R"({"format": 2})");
    BudgetStore readOnly(optionsFor(newer.path()));
    EXPECT_FALSE(readOnly.restore(BudgetCodec::encode(backup)));
    EXPECT_EQ(readOnly.budget().name, "Restored");
    EXPECT_EQ(namesIn(newer.path()), (std::vector<std::string>{"budget.json"}));
}

TEST(Restore, ABackupsFolderThatCannotBeMadeIsThrownAndNothingChanges)
{
    TempFolder folder;
    // A regular file sits where the folder belongs. Restore throws and changes nothing, while
    // start over reports the failure through problem() instead and keeps revision 0.
    writeFile(folder / "Backups", "a file where the folder should be");
    BudgetStore store(optionsFor(folder.path()));
    Budget backup;
    backup.name = "Restored";
    EXPECT_THROW(store.restore(BudgetCodec::encode(backup)), std::system_error);
    EXPECT_NE(store.budget().name, "Restored");

    store.startOver("USD");
    EXPECT_EQ(store.problem(), copyFailedLead + "Not a directory");
    EXPECT_EQ(store.revision(), 0);
}

// A restore or a start over whose new budget cannot be written stays done in
// memory, like any change: the problem says the budget was not saved, the file
// stays as it was, and the safety copies stay kept.
TEST(Restore, ARestoreOrStartOverThatCannotBeSavedStaysDoneInMemory)
{
    TempFolder folder;
    FaultyFiles files;
    BudgetStore store(optionsFor(folder.path(), &files));
    const std::string before = readFile(folder / "budget.json");
    Budget backup;
    backup.name = "Restored";

    // Each failOn makes the next exchange fail once with ENOSPC. Each step still bumps the
    // revision (1, then 2) and leaves two "before-" copies, while budget.json keeps its old bytes.
    files.failOn(Call::exchange, ENOSPC);
    EXPECT_TRUE(store.restore(BudgetCodec::encode(backup)));
    EXPECT_EQ(store.problem(), "The budget could not be saved: No space left on device");
    EXPECT_EQ(store.budget().name, "Restored");
    EXPECT_EQ(store.revision(), 1);
    store.clearProblem();
    files.failOn(Call::exchange, ENOSPC);
    store.startOver("EUR");
    EXPECT_EQ(store.problem(), "The budget could not be saved: No space left on device");

    EXPECT_EQ(store.budget().name, "My Budget");
    EXPECT_EQ(store.budget().currency, "EUR");
    EXPECT_EQ(store.revision(), 2);
    EXPECT_TRUE(store.unsaved());
    EXPECT_EQ(readFile(folder / "budget.json"), before);
    const auto copies = namesIn(folder / "Backups");
    EXPECT_EQ(std::count_if(copies.begin(), copies.end(),
                            [](const std::string& name) { return name.starts_with("before-"); }),
              2);
}

TEST(StartOver, KeepsTheBudgetInMemoryAsASafetyCopyThenStartsAgain)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    store.change([](Budget& b) { b.name = "Years of work"; });
    const std::string kept = BudgetCodec::encode(store.budget());

    // Start over copies the budget in memory, not the file, into before-start-over, then starts a
    // new "My Budget" in the given currency. The revision is 2 after one change and the start
    // over.
    store.startOver("JPY");

    EXPECT_EQ(store.budget().currency, "JPY");
    EXPECT_EQ(store.format().code(), "JPY");
    EXPECT_EQ(store.budget().name, "My Budget");
    EXPECT_EQ(store.revision(), 2);
    EXPECT_EQ(readFile(folder / "Backups" / "before-start-over-1741348800.json"), kept);
    EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
}

TEST(StartOver, ASecondStartOverWithinOneSecondNeverOverwritesTheFirstCopy)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    store.change([](Budget& b) { b.name = "Years of work"; });
    const std::string kept = BudgetCodec::encode(store.budget());

    store.startOver("USD");
    store.change([](Budget& b) { b.name = "A fresh start"; });
    // The same second gives the same copy name, so this start over is refused through problem()
    // and not thrown. The budget from the change stays, at revision 3 (change, start over,
    // change).
    store.startOver("USD");

    EXPECT_EQ(store.problem(), copyFailedLead + "File exists");
    EXPECT_EQ(store.budget().name, "A fresh start");
    EXPECT_EQ(store.revision(), 3);
    EXPECT_EQ(readFile(folder / "Backups" / "before-start-over-1741348800.json"), kept);
}

TEST(StartOver, WithoutPersistOnlyTheBudgetInMemoryChanges)
{
    TempFolder folder;
    const std::string bytes = R"({"format": 2, "name": "Newer"})";
    writeFile(folder / "budget.json", bytes);
    BudgetStore store(optionsFor(folder.path()));
    // Because a format-2 file makes the store read-only, start over changes only memory: there is
    // no Backups folder and the bytes are untouched.
    store.startOver("EUR");
    EXPECT_EQ(store.budget().currency, "EUR");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));
    EXPECT_EQ(readFile(folder / "budget.json"), bytes);
}

// Some file systems refuse renameat2's flags (EINVAL): copies then fall back to a
// hard link, which never replaces either.
TEST(Backups, WithoutNoReplaceRenamesCopiesStillNeverReplace)
{
    TempFolder folder;
    FaultyFiles files;
    // The rename fails with EINVAL on every call, so each copy goes through a link. The daily copy
    // is still made, and the second start over still collides with "File exists".
    files.failAlways(Call::renameNoReplace, EINVAL);
    BudgetStore store(optionsFor(folder.path(), &files));
    EXPECT_EQ(readFile(folder / "Backups" / "budget-2025-03-07.json"), readFile(folder / "budget.json"));

    store.startOver("USD");
    const std::string kept = readFile(folder / "Backups" / "before-start-over-1741348800.json");
    EXPECT_FALSE(kept.empty());
    store.startOver("EUR");
    EXPECT_EQ(store.problem(), "The current budget could not be copied to the backups, so nothing was changed: "
                               "File exists");
    EXPECT_EQ(readFile(folder / "Backups" / "before-start-over-1741348800.json"), kept);
    EXPECT_EQ(namesIn(folder / "Backups"),
              (std::vector<std::string>{"before-start-over-1741348800.json", "budget-2025-03-07.json"}));
    EXPECT_GT(files.count(Call::link), 0);
}

TEST(Backups, FailuresOfTheDaysCopyAreIgnoredAndLeaveNothingBehind)
{
    TempFolder folder;
    writeFile(folder / "budget.json", "{}");
    FaultyFiles files;
    // With renames and listing failing, the daily copy is skipped and pruning cannot run. The
    // store reports no problem and leaves no file in Backups.
    files.failAlways(Call::renameNoReplace, EIO);
    files.failAlways(Call::list, EIO);
    BudgetStore store(optionsFor(folder.path(), &files));

    EXPECT_TRUE(store.persist());
    EXPECT_FALSE(store.problem());
    EXPECT_TRUE(namesIn(folder / "Backups").empty());
    EXPECT_EQ(readFile(folder / "budget.json"), "{}");
}

} // namespace
} // namespace zentavo
