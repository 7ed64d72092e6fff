// Saves under hostile conditions: a process killed mid-save, a file-size limit.
#include "StoreTesting.h"

#include "core/Codec.h"
#include "support/Generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zentavo {
namespace {

using namespace testing;

// A budget whose file takes many writes of StoppingFiles::chunk bytes.
void fill(Budget& budget)
{
    Account account;
    account.name = "Checking";
    budget.accounts.push_back(account);
    for (int i = 0; i < 400; ++i) {
        Transaction line;
        line.accountID = account.id;
        line.date = {2025, 1 + i % 12, 1 + i % 28};
        line.payee = "Payee " + std::to_string(i % 97);
        line.amount = -1000 * (i % 500) - 990;
        line.memo = "Line " + std::to_string(i);
        budget.transactions.push_back(line);
    }
}

std::string normalizedBytes(Budget budget, const std::string& name)
{
    budget.name = name;
    budget.normalize();
    return BudgetCodec::encode(budget);
}

// Runs `work` in a child process (so that its limits stay there) and returns the
// text it reports.
template <class Work> std::string reportFromChild(Work work)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork";
        return {};
    }
    if (child == 0) {
        ::close(channel[0]);
        const std::string report = work();
        [[maybe_unused]] auto written = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, std::size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return report;
}

// The saver is killed at every step of a save in turn (each file call, each chunk
// written): before the new file takes the old one's name the old file is there,
// after it the new one, never anything between.
TEST(StoreReliability, ASaverKilledAtAnyStepLeavesTheOldOrTheNewFile)
{
    TempFolder folder;
    StoppingFiles files;
    BudgetStore(optionsFor(folder.path(), &files)).change(fill);
    // Every round's saver starts from the file as the test put it back, the way
    // this one does: a store that kept running would take the round before's file
    // for another program's and keep a copy of it first.
    // It is gone before the rounds begin: a store still running would keep each
    // round's start from taking up what the round before left.
    auto store = std::make_unique<BudgetStore>(optionsFor(folder.path(), &files));
    files.arm();
    store->change([](Budget& b) { b.name = "Before"; });
    const int steps = files.calls;
    const int rename = files.renameAt;
    ASSERT_GT(rename, 10); // many writes before the rename
    const std::string before = readFile(folder / "budget.json");
    const std::string after = normalizedBytes(store->budget(), "After");
    store.reset();
    int interrupted = 0;

    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(killedAt(step, [&](StoppingFiles& files) {
            BudgetStore saver(optionsFor(folder.path(), &files));
            files.arm();
            saver.change([](Budget& b) { b.name = "After"; });
        }));

        const std::string bytes = readFile(folder / "budget.json");
        ASSERT_TRUE(bytes == (step <= rename ? before : after)) << bytes.size() << " bytes";
        // The kills between the new file's making and its renaming left it behind,
        // cut short (until the next round's start removes it).
        for (const auto& name : namesIn(folder.path()))
            interrupted += name.starts_with(".budget.json.new-");
        // Each round starts again from the old file.
        writeFile(folder / "budget.json", before);
    }
    EXPECT_GT(interrupted, 0);

    BudgetStore reopened(optionsFor(folder.path()));
    EXPECT_FALSE(reopened.problem());
    // The next start removes them.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Backups", "budget.json"}));
}

TEST(StoreReliability, AFileSizeLimitKeepsTheFileAndTheChangeShown)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const std::string before = readFile(folder / "budget.json");

    const std::string report = reportFromChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store.change([](Budget& b) { b.name = "Renamed while the disk is full"; });
        return store.problem().value_or("no problem") + "\n" + store.budget().name;
    });

    EXPECT_EQ(report, "The budget could not be saved: File too large\nRenamed while the disk is full");
    EXPECT_EQ(readFile(folder / "budget.json"), before);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Backups", "budget.json"}));
}

// The address space the process uses now, in bytes.
std::size_t addressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * std::size_t(::sysconf(_SC_PAGESIZE));
}

TEST(StoreReliability, ABudgetTooBigForTheMemoryAtHandIsLeftInPlace)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not report a lack of memory as an exception";
#endif
    TempFolder folder;
    const fs::path budget = folder / "budget.json";
    writeFile(budget, "{}");
    fs::resize_file(budget, std::uintmax_t(512) << 20); // sparse: takes no room on disk

    const std::string report = reportFromChild([&] {
        const rlimit limit{addressSpaceInUse() + (std::size_t(128) << 20), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            BudgetStore store(optionsFor(folder.path()));
            return store.problem().value_or("no problem") + (store.persist() ? "\npersist" : "\nno persist");
        } catch (const std::exception& error) {
            return std::string("thrown: ") + error.what();
        }
    });

    EXPECT_EQ(report, "Your saved budget could not be opened just now, so nothing will be saved over it. "
                      "Quit Zentavo and open it again.\nno persist");
    EXPECT_EQ(fs::file_size(budget), std::uintmax_t(512) << 20);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));
}

// Runs `work` in a child process whose address space may grow by only `room` bytes.
template <class Work> std::string reportWithRoom(std::size_t room, Work work)
{
    return reportFromChild([&] {
        const rlimit limit{addressSpaceInUse() + room, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            return work();
        } catch (const ZentavoError& error) {
            return error.description();
        } catch (const std::system_error& error) {
            return "system error: " + error.code().message();
        } catch (const std::bad_alloc&) {
            return std::string("no memory");
        } catch (const std::exception& error) {
            return std::string("thrown: ") + error.what();
        }
    });
}

// A sound budget whose reading needs more memory than there is just now: the file
// itself is fine, so it stays in place and nothing is saved over it. The same lack
// of memory in a restore is never called "not a backup".
TEST(StoreReliability, NoMemoryToDecodeIsNeverTakenForADamagedFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not report a lack of memory as an exception";
#endif
    const std::string name(std::size_t(32) << 20, 'a');
    // Reading each file fits in its room; decoding it does not. The first is read
    // straight from its text: a table of 1.5 million entries of ten bytes each, some
    // eighty bytes each once read. The second holds an escape that only the full
    // reading takes, which needs many times the file.
    std::string table = R"({"format": 1, "assigned": {"2025-01": {)";
    for (int entry = 0; entry < 1'500'000; ++entry) {
        std::string key(5, 'a');
        for (int i = 4, rest = entry; i >= 0; --i, rest /= 26)
            key[std::size_t(i)] = char('a' + rest % 26);
        table += (entry ? ",\"" : "\"") + key + "\":1";
    }
    table += "}}}";
    const std::string bytes = R"({"format": 1, "name": "\uD83D\uDE00)" + name + R"("})";
    const struct {
        std::string bytes;
        std::size_t room;
    } cases[] = {
        {table, std::size_t(48) << 20},
        {bytes, std::size_t(128) << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        TempFolder folder;
        const fs::path budget = folder / "budget.json";
        writeFile(budget, c.bytes);
        EXPECT_EQ(reportWithRoom(c.room,
                                 [&] {
                                     BudgetStore store(optionsFor(folder.path()));
                                     return store.problem().value_or("no problem")
                                         + (store.persist() ? "\npersist" : "\nno persist");
                                 }),
                  "Your saved budget could not be opened just now, so nothing will be saved over it. "
                  "Quit Zentavo and open it again.\nno persist");
        EXPECT_TRUE(readFile(budget) == c.bytes);
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));
    }

    const std::size_t room = cases[1].room;
    EXPECT_EQ(reportWithRoom(room, [&] { return BudgetCodec::decodeBackup(bytes).name; }), "no memory");
    TempFolder other;
    BudgetStore restoring(optionsFor(other.path()));
    EXPECT_EQ(reportWithRoom(room,
                             [&] {
                                 restoring.restore(bytes);
                                 return std::string("restored");
                             }),
              "system error: Cannot allocate memory");
}

// A budget file of many megabytes: the budget, its summaries and its changes are
// those of any start. (A large file that does not decode is among the hostile files
// of StoreLoad.) In a child process, as the app starts, so that the memory this
// start leaves free does not change the room the memory tests here measure.
TEST(StoreReliability, ABudgetFileOfManyMegabytesStartsLikeAnyOther)
{
    TempFolder folder;
    const std::string report = reportFromChild([&]() -> std::string {
        const std::string bytes = BudgetCodec::encode(syntheticBudget(Size::typical));
        if (bytes.size() < (std::size_t(4) << 20))
            return "a file of only " + std::to_string(bytes.size()) + " bytes";
        writeFile(folder / "budget.json", bytes);
        BudgetStore store(optionsFor(folder.path()));
        if (store.problem())
            return *store.problem();
        if (BudgetCodec::encode(store.budget()) != bytes)
            return "the budget differs from its file";
        if (store.summary(store.month()).month != store.month())
            return "no summary of the month";
        store.change([](Budget& b) { b.name = "Edited"; });
        if (readFile(folder / "budget.json") != BudgetCodec::encode(store.budget()))
            return "the change was not saved";
        return "started";
    });
    EXPECT_EQ(report, "started");
}

// The start makes the line list that the first change copies the lines into, so
// that the first change after a start needs no more memory than a later one: it is
// saved with room for the encoded file and as much again as the lines' records
// take, less than a new line list with its texts needs on top of the encoding. In
// a child process, as the app starts.
TEST(StoreReliability, TheFirstChangeAfterTheStartNeedsNoRoomForANewLineList)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not report a lack of memory as an exception";
#endif
    TempFolder folder;
    const std::string bytes = BudgetCodec::encode(syntheticBudget(Size::typical));
    writeFile(folder / "budget.json", bytes);
    const std::string report = reportFromChild([&]() -> std::string {
        BudgetStore store(optionsFor(folder.path()));
        const std::size_t records = store.budget().transactions.size() * sizeof(Transaction);
        const rlimit limit{addressSpaceInUse() + bytes.size() + records, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            store.change([](Budget& b) { b.name = "Edited"; });
        } catch (const std::bad_alloc&) {
            return "no memory";
        }
        return store.problem().value_or(store.budget().name);
    });
    EXPECT_EQ(report, "Edited");
}

} // namespace
} // namespace zentavo
