#include "StoreTesting.h"

#include "core/Codec.h"
#include "store/Support.h"

#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zentavo {
namespace {

using namespace testing;

const std::string movedAside = "budget-unreadable-2025-03-07-1741348800.json";
const std::string movedAsideText = "The saved budget could not be read, so it was kept aside as " + movedAside
                                   + " and a new budget was started. You can bring back an earlier copy in "
                                     "Settings \u2192 Automatic backups.";
const std::string newerText = "This budget was saved by a newer version of Zentavo. Update the app to make changes: "
                              "until then nothing you change here is saved, so the file stays as it is.";
const std::string cannotOpenText = "Your saved budget could not be opened just now, so nothing will be saved over it. "
                                   "Quit Zentavo and open it again.";

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A budget whose one account has a monthly schedule due on `next`.
Budget budgetWithScheduleDue(Day next)
{
    Budget budget;
    Account account;
    account.name = "Checking";
    Scheduled rent;
    rent.accountID = account.id;
    rent.payee = "Landlord";
    rent.amount = -900'000;
    rent.frequency = Frequency::monthly;
    rent.next = next;
    rent.anchorDay = next.day;
    budget.accounts.push_back(account);
    budget.scheduled.push_back(rent);
    return budget;
}

TEST(StoreLoad, FirstStartWritesTheStarterBudgetAndTodaysCopyOwnerOnly)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));

    EXPECT_TRUE(store.persist());
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(store.revision(), 0);
    EXPECT_EQ(store.budget().currency, "USD");
    EXPECT_EQ(store.format().code(), "USD");
    EXPECT_EQ(store.month(), (Month{2025, 3}));
    EXPECT_FALSE(store.budget().groups.empty());

    const std::string saved = readFile(folder / "budget.json");
    EXPECT_EQ(saved, BudgetCodec::encode(store.budget()));
    EXPECT_EQ(readFile(folder / "Backups" / "budget-2025-03-07.json"), saved);
    EXPECT_EQ(modeOf(folder / "budget.json"), 0600u);
    EXPECT_EQ(modeOf(folder / "Backups" / "budget-2025-03-07.json"), 0600u);
    EXPECT_EQ(modeOf(folder / "Backups"), 0700u);
    // No temporary file is left behind.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Backups", "budget.json"}));
}

TEST(StoreLoad, ADataFolderReachedThroughASymbolicLinkGetsItsDailyCopies)
{
    TempFolder target;
    TempFolder parent;
    fs::create_directory_symlink(target.path(), parent / "Zentavo");
    BudgetStore store(optionsFor(parent / "Zentavo"));

    EXPECT_FALSE(store.problem());
    EXPECT_EQ(readFile(target / "Backups" / "budget-2025-03-07.json"), readFile(target / "budget.json"));
}

TEST(StoreLoad, TheStarterBudgetTakesTheLocalesCurrencyOrUsd)
{
    EXPECT_EQ(BudgetStore::localeCurrency("de_DE"), "EUR");
    EXPECT_EQ(BudgetStore::localeCurrency("ja_JP"), "JPY");
    EXPECT_EQ(BudgetStore::localeCurrency("en_US"), "USD");
    EXPECT_EQ(BudgetStore::localeCurrency("xx"), "USD");

    TempFolder folder;
    auto options = optionsFor(folder.path());
    options.locale = "de_DE";
    BudgetStore store(std::move(options));
    EXPECT_EQ(store.budget().currency, "EUR");
    EXPECT_EQ(store.format().code(), "EUR");
}

TEST(StoreLoad, TheDefaultFolderIsMadeOwnerOnlyUnderXdgDataHome)
{
    TempFolder home;
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    const fs::path folder = BudgetStore::defaultFolder();
    if (saved)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(folder, home / "data" / "Zentavo");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
}

// A given folder is not made by the start itself; its first save makes it, owner-only.
// One that cannot be made is reported by that save.
TEST(StoreLoad, AGivenFolderIsMadeByTheFirstSaveOrItsFailureIsReported)
{
    TempFolder parent;
    BudgetStore store(optionsFor(parent / "missing" / "Zentavo"));
    EXPECT_TRUE(store.persist());
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(readFile(parent / "missing" / "Zentavo" / "budget.json"), BudgetCodec::encode(store.budget()));
    EXPECT_EQ(modeOf(parent / "missing" / "Zentavo"), 0700u);

    FaultyFiles files;
    files.failAlways(Call::makeFolder, EACCES);
    BudgetStore blocked(optionsFor(parent / "other", &files));
    EXPECT_TRUE(blocked.persist());
    EXPECT_EQ(blocked.problem(), "The budget could not be saved: Permission denied");
    EXPECT_TRUE(blocked.unsaved());
}

TEST(StoreLoad, AStoredBudgetIsShownAndNotRewrittenWhenNothingIsDue)
{
    TempFolder folder;
    writeFile(folder / "budget.json", "{}");
    BudgetStore store(optionsFor(folder.path()));

    EXPECT_TRUE(store.persist());
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(store.budget().name, "My Budget");
    EXPECT_EQ(readFile(folder / "budget.json"), "{}");
    EXPECT_EQ(readFile(folder / "Backups" / "budget-2025-03-07.json"), "{}");
}

TEST(StoreLoad, DueSchedulesArePostedAndSavedAtStartWithoutARevision)
{
    TempFolder folder;
    writeFile(folder / "budget.json", BudgetCodec::encode(budgetWithScheduleDue({2025, 3, 1})));
    BudgetStore store(optionsFor(folder.path()));

    EXPECT_EQ(store.budget().transactions.size(), 1u);
    EXPECT_EQ(store.revision(), 0);
    EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
    // The day's copy is taken after the posting.
    EXPECT_EQ(readFile(folder / "Backups" / "budget-2025-03-07.json"), readFile(folder / "budget.json"));
}

// Every file the decoder refuses is moved aside beside budget.json, byte for byte,
// and a starter budget is saved in its place.
TEST(StoreLoad, HostileBudgetFilesAreMovedAsideWithAClearMessage)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"empty", ""},
        {"not JSON", "Zentavo budget, but not JSON"},
        {"binary noise", std::string("\x00\x9f\xff\x13\x80\x01{\"", 8)},
        {"invalid UTF-8", "{\"name\": \"caf\xC3\x28\"}"},
        {"a JSON array", "[1, 2]"},
        {"30,000,001 bytes of blanks", std::string(30'000'001, ' ')},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        TempFolder folder;
        writeFile(folder / "budget.json", bytes);
        BudgetStore store(optionsFor(folder.path()));

        EXPECT_TRUE(store.persist());
        EXPECT_EQ(store.problem(), movedAsideText);
        EXPECT_TRUE(readFile(folder / movedAside) == bytes);
        EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Backups", movedAside, "budget.json"}));
    }
}

// A full disk after the unreadable file was moved aside: the user still learns
// where it went, and that the new budget was not saved.
TEST(StoreLoad, AFailedFirstSaveKeepsTheNoteOnTheFileMovedAside)
{
    TempFolder folder;
    writeFile(folder / "budget.json", "not JSON");
    FaultyFiles files;
    files.failOn(Call::write, ENOSPC);
    BudgetStore store(optionsFor(folder.path(), &files));

    EXPECT_EQ(store.problem(), movedAsideText + "\n\nThe budget could not be saved: No space left on device");
    EXPECT_EQ(readFile(folder / movedAside), "not JSON");
    EXPECT_TRUE(store.unsaved());
}

// Refused by its size, before a byte of it is read.
TEST(StoreLoad, AFileOverTheReadLimitIsLeftInPlaceUnreadAndNeverWritten)
{
    TempFolder folder;
    const std::string bytes = BudgetCodec::encode(Budget::starter("EUR"));
    writeFile(folder / "budget.json", bytes);
    FaultyFiles files;
    auto options = optionsFor(folder.path(), &files);
    options.maxFileBytes = bytes.size() - 1;
    BudgetStore store(std::move(options));

    EXPECT_EQ(files.count(Call::read), 0);
    EXPECT_FALSE(store.persist());
    EXPECT_EQ(store.problem(), "Your saved budget could not be opened just now, so nothing will be saved over it. "
                               "Quit Zentavo and open it again.");
    store.change([](Budget& budget) { budget.name = "Edited"; });
    EXPECT_EQ(readFile(folder / "budget.json"), bytes);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));

    // 2 GiB at the usual limit (a sparse file: no room taken on disk).
    TempFolder large;
    writeFile(large / "budget.json", "{}");
    fs::resize_file(large / "budget.json", std::uintmax_t(2) << 30);
    FaultyFiles counted;
    BudgetStore refused(optionsFor(large.path(), &counted));
    EXPECT_EQ(counted.count(Call::read), 0);
    EXPECT_FALSE(refused.persist());
}

// The reading is sized from the file's length, which refuses a file over the limit
// before any of it is read; a file that grew since then is read on in small steps
// into larger room, and refused once it has grown past the limit.
TEST(StoreLoad, AFileIsReadWholeOrRefusedOverTheLimitHoweverItsSizeWasTold)
{
    class StaleSize : public FaultyFiles {
    public:
        std::uint64_t told = 0;
        std::uint64_t size(File&) override { return told; }
    };
    std::string content(std::size_t(5) << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char('a' + i % 23);
    const struct {
        std::size_t length, told, limit;
    } cases[] = {
        {0, 0, 100},
        {1000, 1000, 1000},
        {1000, 0, 5000},
        {content.size(), 100, content.size() + 1},
        {content.size(), 4 << 20, content.size() + 1},
        {content.size(), content.size(), content.size()},
        {content.size(), content.size(), 300'000},
        {content.size(), 0, 300'000},
        {content.size(), 100, content.size() - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " " << c.told << " " << c.limit);
        TempFolder folder;
        writeFile(folder / "file", content.substr(0, c.length));
        StaleSize files;
        files.told = c.told;
        if (c.length <= c.limit) {
            const FileBytes bytes = WholeFiles::read(files, folder / "file", c.limit);
            EXPECT_TRUE(bytes.view() == std::string_view(content).substr(0, c.length)) << "read " << bytes.size();
            continue;
        }
        try {
            WholeFiles::read(files, folder / "file", c.limit);
            ADD_FAILURE() << "read a file over the limit";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), std::errc::file_too_large);
        }
        // A size over the limit is refused before a byte is read.
        if (c.told > c.limit) {
            EXPECT_EQ(files.count(Call::read), 0);
        }
    }
}

TEST(StoreLoad, ANewerFormatIsShownButNeverWritten)
{
    TempFolder folder;
    const std::string bytes = R"({"format": 2, "name": "From the future"})";
    writeFile(folder / "budget.json", bytes);
    BudgetStore store(optionsFor(folder.path()));

    EXPECT_FALSE(store.persist());
    EXPECT_EQ(store.problem(), newerText);
    EXPECT_EQ(store.budget().name, "From the future");

    store.change([](Budget& budget) { budget.name = "Edited"; });
    store.startOver("EUR");
    EXPECT_EQ(store.revision(), 2);
    EXPECT_EQ(readFile(folder / "budget.json"), bytes);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));
}

TEST(StoreLoad, ANewerFormatWhoseRecordsDoNotDecodeIsLeftAloneNotMovedAside)
{
    TempFolder folder;
    const std::string bytes = R"({"format": 3, "accounts": "a shape this version does not know"})";
    writeFile(folder / "budget.json", bytes);
    BudgetStore store(optionsFor(folder.path()));

    EXPECT_FALSE(store.persist());
    EXPECT_EQ(store.problem(), newerText);
    EXPECT_EQ(store.budget().currency, "USD");
    store.change([](Budget& budget) { budget.name = "Edited"; });
    EXPECT_EQ(readFile(folder / "budget.json"), bytes);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));
}

// A file that exists but cannot be read, or whose existence cannot be checked, is
// never treated as missing: nothing is written over it.
TEST(StoreLoad, AFileThatCannotBeReadIsNeverWrittenOver)
{
    struct Case {
        const char* label;
        Call call;
        int error;
    };
    for (const Case& c : {Case{"existence check", Call::kind, EACCES}, Case{"open", Call::open, EACCES},
                          Case{"read", Call::read, EIO}}) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        writeFile(folder / "budget.json", "{}");
        FaultyFiles files;
        files.failOn(c.call, c.error);
        BudgetStore store(optionsFor(folder.path(), &files));

        EXPECT_FALSE(store.persist());
        EXPECT_EQ(store.problem(), cannotOpenText);
        store.change([](Budget& budget) { budget.name = "Edited"; });
        EXPECT_EQ(files.budgetWrites(), 0);
        EXPECT_EQ(readFile(folder / "budget.json"), "{}");
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));
    }
}

std::string notAFileText(const std::string& what)
{
    return "Your saved budget could not be opened: budget.json is " + what
        + ", not a file. Nothing will be saved over it. Move it away, then open Zentavo again.";
}

std::string leadsNowhereText(const std::string& pointsTo)
{
    return "Your saved budget could not be opened: budget.json is a link that leads nowhere (it points to " + pointsTo
        + "). Nothing will be saved until it leads to your budget: connect the disk or folder it points to, or mend "
          "or remove the link, then open Zentavo again.";
}

// What lies at budget.json is no budget file: the start says what it is, or where
// a link leads nowhere, writes nothing and leaves it as it is. A link to a file not
// made yet in a folder that holds nothing may lead to a disk or a synced folder not
// connected yet: nothing is written there either. In a folder that holds other
// files it is a budget not made yet, which the start makes and says so.
TEST(StoreLoad, WhatIsNoBudgetFileIsSaidAndLeftAlone)
{
    struct Case {
        const char* label;
        std::function<void(const fs::path& folder)> make;
        std::string problem; // empty: the starter budget, written through the link
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& folder) { fs::create_directory(folder / "budget.json"); },
         notAFileText("a folder")},
        {"a link in a circle",
         [](const fs::path& folder) {
             fs::create_symlink("other.json", folder / "budget.json");
             fs::create_symlink("budget.json", folder / "other.json");
         },
         leadsNowhereText("other.json")},
        {"a link into a missing folder",
         [](const fs::path& folder) { fs::create_symlink("/nonexistent-zentavo-disk/budget.json", folder / "budget.json"); },
         leadsNowhereText("/nonexistent-zentavo-disk/budget.json")},
        {"a link to a file not there, in an empty folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "synced");
             fs::create_symlink("synced/budget.json", folder / "budget.json");
         },
         "Your saved budget could not be found: budget.json leads to "},
        {"a link to a file not made yet, beside other files",
         [](const fs::path& folder) {
             fs::create_directory(folder / "synced");
             writeFile(folder / "synced/notes.txt", "notes");
             fs::create_symlink("synced/budget.json", folder / "budget.json");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        c.make(folder.path());
        const auto before = namesIn(folder.path());
        BudgetStore store(optionsFor(folder.path()));
        if (c.problem.empty()) {
            EXPECT_EQ(store.problem(), "budget.json leads to " + (folder / "synced/budget.json").string()
                                           + ", where there was no budget yet, so a new budget was started there.");
            EXPECT_TRUE(store.persist());
            EXPECT_TRUE(fs::is_symlink(folder / "budget.json"));
            EXPECT_EQ(readFile(folder / "synced/budget.json"), BudgetCodec::encode(store.budget()));
            continue;
        }
        ASSERT_TRUE(store.problem());
        EXPECT_TRUE(store.problem()->starts_with(c.problem)) << *store.problem();
        EXPECT_FALSE(store.persist());
        EXPECT_EQ(namesIn(folder.path()), before);
        if (fs::is_directory(folder / "synced")) {
            EXPECT_TRUE(namesIn(folder / "synced").empty());
        }
    }
}

TEST(StoreLoad, AnUnreadableFileThatCannotBeMovedIsKeptAndNothingIsSaved)
{
    TempFolder folder;
    writeFile(folder / "budget.json", "garbage");
    FaultyFiles files;
    files.failOn(Call::renameNoReplace, EACCES);
    BudgetStore store(optionsFor(folder.path(), &files));

    EXPECT_FALSE(store.persist());
    EXPECT_EQ(store.problem(), "The saved budget could not be read, so nothing will be saved over it. Please write to "
                                   + Support::address() + ".");
    store.change([](Budget& budget) { budget.name = "Edited"; });
    EXPECT_EQ(readFile(folder / "budget.json"), "garbage");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));
}

TEST(StoreLoad, AMoveAsideNeverReplacesAnEarlierUnreadableFile)
{
    TempFolder folder;
    writeFile(folder / movedAside, "the first damaged budget");
    writeFile(folder / "budget.json", "the second damaged budget");
    BudgetStore store(optionsFor(folder.path()));

    EXPECT_FALSE(store.persist());
    EXPECT_EQ(readFile(folder / movedAside), "the first damaged budget");
    EXPECT_EQ(readFile(folder / "budget.json"), "the second damaged budget");
}

// Loading a file and restoring the same bytes ask one question, so they never
// disagree about a newer format: a byte-order mark is skipped and the last of
// repeated "format" members counts, in both.
TEST(StoreLoad, LoadAndRestoreAgreeOnWhatANewerFormatIs)
{
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string bytes;
        bool newer;
    } cases[] = {
        {bom + R"({"format": 2, "accounts": "a newer shape"})", true},
        {bom + R"({"format": 1, "accounts": "a broken shape"})", false},
        {R"({"format": 2, "format": 1, "accounts": "a broken shape"})", false},
        {R"({"format": 1, "format": 2, "accounts": "a newer shape"})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        TempFolder folder;
        writeFile(folder / "budget.json", c.bytes);
        BudgetStore loaded(optionsFor(folder.path()));
        const bool loadSaysNewer = loaded.problem() == newerText;
        EXPECT_EQ(loaded.persist(), !loadSaysNewer);
        EXPECT_EQ(fs::exists(folder / "budget.json") && readFile(folder / "budget.json") == c.bytes, loadSaysNewer);

        TempFolder other;
        BudgetStore restoring(optionsFor(other.path()));
        bool restoreSaysNewer = false;
        try {
            restoring.restore(c.bytes);
        } catch (const ZentavoError& e) {
            restoreSaysNewer = e.code() == 3;
        } catch (const DecodingError&) {
        }
        EXPECT_EQ(loadSaysNewer, c.newer);
        EXPECT_EQ(restoreSaysNewer, c.newer);
    }
}

// A FIFO (or any other special file) named budget.json is not a budget: the start
// neither waits for a writer nor reads what one sends, and leaves it in place.
TEST(StoreLoad, ASpecialFileNamedLikeTheBudgetIsNotReadAndTheStartDoesNotWait)
{
    TempFolder folder;
    const fs::path fifo = folder / "budget.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A writer that sends a valid budget as soon as a reader opens the FIFO.
    std::thread writer([&] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        [[maybe_unused]] auto written = ::write(fd, "{}", 2);
        ::close(fd);
    });

    {
        BudgetStore store(optionsFor(folder.path()));
        EXPECT_FALSE(store.persist());
        EXPECT_EQ(store.problem(), notAFileText("a named pipe"));
    }
    // Lets a writer still waiting for a reader go.
    const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    ::close(release);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));
}

// What interrupted saves left goes at the next start that may write: plain files
// whose names a save gives to its temporary files, beside budget.json and in Backups.
// Anything else stays, however alike its name.
TEST(StoreLoad, LeftoversOfInterruptedSavesAreRemovedAndLookAlikesStay)
{
    TempFolder folder;
    const fs::path backups = folder / "Backups";
    fs::create_directory(backups);
    writeFile(folder / "budget.json", "{}");
    const std::vector<fs::path> leftovers{
        folder / Beside::temporaryName("budget.json", 4242, 7, 0),
        folder / Beside::temporaryName("budget.json", 1, 18446744073709551615u, 16),
        backups / Beside::temporaryName("budget-2025-03-06.json", 4242, 8, 0),
        backups / Beside::temporaryName("before-restore-2025-03-01-1740830400.json", 4242, 9, 1),
        backups / Beside::temporaryName("before-start-over-1740830400.json", 4242, 10, 0),
    };
    for (const auto& path : leftovers)
        writeFile(path, "half a save");
    const std::vector<fs::path> lookAlikes{
        folder / ".budget.json.tmp-4242-7",         folder / ".budget.json.tmp-04242-7-0",
        folder / ".budget.json.tmp-4242-7-0.bak",   folder / "budget.json.tmp-4242-7-0",
        folder / ".notes.txt.tmp-4242-7-0",         folder / ".budget.json.tmp--7-0",
        folder / ".budget.json.tmp-4242-+7-0",      backups / ".budget.json.tmp-4242-7-0",
        backups / ".budget-notes.json.tmp-4242-7-0", folder / ".budget-2025-03-06.json.tmp-4242-8-0",
    };
    for (const auto& path : lookAlikes)
        writeFile(path, "mine");
    // A folder and a link of a leftover's name are never removed, nor what the link leads to.
    fs::create_directory(folder / Beside::temporaryName("budget.json", 1, 1, 0));
    writeFile(folder / "target", "mine");
    fs::create_symlink(folder / "target", folder / Beside::temporaryName("budget.json", 1, 2, 0));

    BudgetStore store(optionsFor(folder.path()));

    EXPECT_TRUE(store.persist());
    for (const auto& path : leftovers)
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
    for (const auto& path : lookAlikes)
        EXPECT_EQ(readFile(path), "mine") << path;
    EXPECT_TRUE(fs::is_directory(folder / Beside::temporaryName("budget.json", 1, 1, 0)));
    EXPECT_TRUE(fs::is_symlink(folder / Beside::temporaryName("budget.json", 1, 2, 0)));
    EXPECT_EQ(readFile(folder / "target"), "mine");
}

TEST(StoreLoad, LeftoversStayWhenThisRunMayNotWrite)
{
    TempFolder folder;
    writeFile(folder / "budget.json", R"({"format": 2})");
    const fs::path leftover = folder / Beside::temporaryName("budget.json", 4242, 7, 0);
    writeFile(leftover, "half a save");
    BudgetStore store(optionsFor(folder.path()));
    EXPECT_FALSE(store.persist());
    EXPECT_EQ(readFile(leftover), "half a save");
}

} // namespace
} // namespace zentavo
