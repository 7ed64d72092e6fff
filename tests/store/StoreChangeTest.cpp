#include "StoreTesting.h"

#include "core/Codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

namespace zentavo {
namespace {

using namespace testing;

// A stored budget with one account and a schedule due on 2025-03-10.
std::string storedBudget()
{
    Budget budget;
    Account account;
    account.name = "Checking";
    Scheduled rent;
    rent.accountID = account.id;
    rent.payee = "Landlord";
    rent.amount = -900'000;
    rent.next = {2025, 3, 10};
    rent.anchorDay = 10;
    budget.accounts.push_back(account);
    budget.scheduled.push_back(rent);
    return BudgetCodec::encode(budget);
}

std::string saveFailed(int error) { return std::string("The budget could not be saved: ") + std::strerror(error); }

// Each operation runs one change sequence: one revision and one write of the whole
// file, or none at all.
TEST(StoreChange, EveryOperationCountsItsRevisionsAndWrites)
{
    TempFolder folder;
    writeFile(folder / "budget.json", storedBudget());
    auto moment = march7();
    FaultyFiles files;
    auto options = optionsFor(folder.path(), &files);
    options.clock = [&moment] { return moment; };
    BudgetStore store(std::move(options));
    ASSERT_EQ(files.budgetWrites(), 0);
    const std::string backup = BudgetCodec::encode(Budget{});

    struct Row {
        const char* label;
        std::function<void()> action;
        int revisions;
        int writes;
    };
    const std::vector<Row> rows{
        {"an edit", [&] { store.change([](Budget& b) { b.name = "Household"; }); }, 1, 1},
        {"an edit that changes nothing", [&] { store.change([](Budget&) {}); }, 1, 1},
        {"several operations in one edit",
         [&] {
             store.change([](Budget& b) {
                 b.name = "One";
                 b.name = "Two";
                 b.currency = "EUR";
             });
         },
         1, 1},
        {"posting with nothing due", [&] { store.postDue(); }, 0, 0},
        {"posting a due line",
         [&] {
             moment = march7(5 * 86400);
             store.postDue();
         },
         1, 1},
        {"a restore", [&] { store.restore(backup); }, 1, 1},
        {"a refused restore", [&] { EXPECT_THROW(store.restore("not a backup"), ZentavoError); }, 0, 0},
        {"a start over",
         [&] {
             moment += std::chrono::seconds(1);
             store.startOver("USD");
         },
         1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const auto revision = store.revision();
        const int writes = files.budgetWrites();
        row.action();
        EXPECT_EQ(store.revision() - revision, row.revisions);
        EXPECT_EQ(files.budgetWrites() - writes, row.writes);
        EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
    }
    EXPECT_FALSE(store.problem());
}

TEST(StoreChange, WithoutPersistPostingShowsDueLinesButWritesNothing)
{
    TempFolder folder;
    Budget newer = BudgetCodec::decode(storedBudget());
    newer.format = 2;
    const std::string bytes = BudgetCodec::encode(newer);
    writeFile(folder / "budget.json", bytes);
    auto moment = march7(5 * 86400);
    auto options = optionsFor(folder.path());
    options.clock = [&moment] { return moment; };
    BudgetStore store(std::move(options));

    // Nothing is posted at start while the store may not write.
    EXPECT_TRUE(store.budget().transactions.empty());
    store.postDue();
    EXPECT_EQ(store.budget().transactions.size(), 1u);
    EXPECT_EQ(store.revision(), 1);
    EXPECT_EQ(readFile(folder / "budget.json"), bytes);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"budget.json"}));
}

TEST(StoreChange, TheEditIsPublishedBeforeChangeReturnsAndListenersHearOfIt)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    int heard = 0;
    std::string seen;
    Subscription subscription = store.subscribe([&] {
        ++heard;
        seen = store.budget().name;
    });

    store.change([](Budget& b) { b.name = "Household"; });
    EXPECT_EQ(store.budget().name, "Household");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(seen, "Household");

    store.postDue(); // nothing due
    EXPECT_EQ(heard, 1);
    store.setMonth({2025, 4});
    EXPECT_EQ(store.month(), (Month{2025, 4}));
    EXPECT_EQ(heard, 2);

    subscription.reset();
    store.change([](Budget&) {});
    EXPECT_EQ(heard, 2);
}

TEST(StoreChange, AnEditThatThrowsChangesNothing)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const std::string before = readFile(folder / "budget.json");
    EXPECT_THROW(store.change([](Budget& b) {
        b.name = "Half done";
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_NE(store.budget().name, "Half done");
    EXPECT_EQ(store.revision(), 0);
    EXPECT_EQ(readFile(folder / "budget.json"), before);
}

TEST(StoreChange, TheCurrencyFormatFollowsTheBudgetsCurrency)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    EXPECT_EQ(store.format().code(), "USD");
    store.change([](Budget& b) { b.currency = "JPY"; });
    EXPECT_EQ(store.format().code(), "JPY");
    store.change([](Budget& b) { b.name = "Same currency"; });
    EXPECT_EQ(store.format().code(), "JPY");

    // First asked for after a change of currency.
    TempFolder other;
    BudgetStore untouched(optionsFor(other.path()));
    untouched.change([](Budget& b) { b.currency = "EUR"; });
    EXPECT_EQ(untouched.format().code(), "EUR");
}

TEST(StoreChange, TheEngineAndSummariesAreCachedUntilTheNextChange)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const BudgetEngine* engine = &store.engine();
    EXPECT_EQ(&store.engine(), engine);
    const MonthSummary* march = &store.summary({2025, 3});
    EXPECT_EQ(&store.summary({2025, 3}), march);
    EXPECT_NE(&store.summary({2025, 4}), march);
    EXPECT_EQ(march->income, 0);

    // The next change, even one whose edit changes nothing, answers for the new budget.
    store.change([](Budget& b) {
        Account account;
        Transaction pay;
        pay.accountID = account.id;
        pay.date = {2025, 3, 3};
        pay.amount = 2'500'000;
        pay.categoryID = BudgetCategory::toAssign;
        b.accounts.push_back(account);
        b.transactions.push_back(pay);
    });
    EXPECT_EQ(store.summary({2025, 3}).income, 2'500'000);
    EXPECT_EQ(store.engine().summary({2025, 3}).income, 2'500'000);
}

// Every file call of a save fails in turn: the previous file stays byte for byte,
// no temporary file is left, the change stays in memory and the problem is set.
// A change that cannot be saved is refused: what the screens show is what the next
// start finds.
TEST(StoreChange, AFailingSaveStepRefusesTheChangeAndKeepsThePreviousFileIntact)
{
    struct Case {
        const char* label;
        Call call;
        int error;
    };
    for (const Case& c : {Case{"open", Call::open, EACCES}, Case{"write", Call::write, ENOSPC},
                          Case{"fsync", Call::sync, EIO}, Case{"close", Call::close, EIO},
                          Case{"rename", Call::rename, EXDEV}}) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        FaultyFiles files;
        BudgetStore store(optionsFor(folder.path(), &files));
        const std::string before = readFile(folder / "budget.json");
        const std::string name = store.budget().name;
        const auto revision = store.revision();

        files.failOn(c.call, c.error);
        store.change([](Budget& b) { b.name = "Unsaved"; });
        EXPECT_EQ(store.problem(), saveFailed(c.error));
        EXPECT_EQ(store.budget().name, name);
        EXPECT_EQ(store.revision(), revision);
        EXPECT_TRUE(store.persist());
        EXPECT_EQ(readFile(folder / "budget.json"), before);
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Backups", "budget.json"}));

        // The next change writes the whole file again; the problem stays until cleared.
        store.change([](Budget& b) { b.name = "Saved"; });
        EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
        EXPECT_EQ(store.problem(), saveFailed(c.error));
        store.clearProblem();
        EXPECT_FALSE(store.problem());
    }
}

TEST(StoreChange, AFolderThatCannotBeSyncedIsReportedAsAFailedSave)
{
    TempFolder folder;
    FaultyFiles files;
    BudgetStore store(optionsFor(folder.path(), &files));
    files.failOn(Call::syncFolder, EIO);
    store.change([](Budget& b) { b.name = "Maybe not durable"; });
    EXPECT_EQ(store.problem(), saveFailed(EIO));
    EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
}

// Text that is not UTF-8, set by an edit that bypasses the operations: that change
// is refused and said once, and the changes after it are saved as usual.
TEST(StoreChange, ABudgetThatCannotBeEncodedIsRefusedAndBlocksNoLaterChange)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const std::string before = readFile(folder / "budget.json");
    int told = 0;
    const Subscription subscription = store.subscribe([&] { ++told; });
    store.change([](Budget& b) { b.name = "caf\xC3"; }); // cut in the middle of a character
    EXPECT_EQ(store.problem(), "The budget could not be saved: The budget holds text that is not valid UTF-8.");
    EXPECT_EQ(store.budget().name, "My Budget");
    EXPECT_EQ(store.revision(), 0);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(readFile(folder / "budget.json"), before);

    store.clearProblem();
    store.change([](Budget& b) { b.addGroup("Bills \xFF"); });
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(store.budget().groups.back().name, "Bills \uFFFD");
    EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
}

// A change copies the budget into the memory of the one the previous change
// replaced (or refused), line by line: whether the lines grow or shrink, and
// whatever texts and splits each line had there before, the published budget is
// exactly the edited one and so is the file.
TEST(StoreChange, ChangesThatGrowAndShrinkTheLinesPublishExactlyTheEditedBudget)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    store.change([](Budget& b) {
        Account checking;
        checking.name = "Checking";
        b.accounts.push_back(checking);
    });
    Budget expected = store.budget();
    const Uuid account = expected.accounts.front().id;
    // Made once each, so that the store's edits and the expected ones add the same lines.
    std::vector<Transaction> lines;
    for (int n = 0; n < 305; ++n) {
        Transaction t;
        t.accountID = account;
        t.date = {2025, 3, 1 + n % 28};
        t.amount = -(n + 1) * 1000;
        t.payee = n % 2 ? "Shop" : "A payee long enough for the heap";
        t.memo = n % 3 ? "" : "A memo that also needs memory of its own " + std::to_string(n);
        if (n % 5 == 0)
            t.importKey = "key-" + std::to_string(n);
        if (n % 7 == 0)
            t.splits = {Split{Uuid::random(), std::nullopt, -n * 500, "first part of the split " + std::to_string(n)},
                        Split{Uuid::random(), std::nullopt, -(n + 2) * 500, ""}};
        lines.push_back(t);
    }
    const auto lineIDs = [](const Budget& b) {
        std::vector<Uuid> ids;
        for (const auto& t : b.transactions)
            ids.push_back(t.id);
        return ids;
    };
    const std::function<void(Budget&)> edits[] = {
        [&](Budget& b) {
            for (int n = 0; n < 300; ++n)
                b.addTransaction(lines[std::size_t(n)]);
        },
        [&](Budget& b) {
            const auto ids = lineIDs(b);
            for (std::size_t i = 0; i < ids.size(); i += 3)
                b.deleteTransaction(ids[i]);
        },
        [&](Budget& b) {
            for (int n = 300; n < 305; ++n)
                b.addTransaction(lines[std::size_t(n)]);
        },
        [&](Budget& b) {
            Transaction changed = b.transactions[5];
            changed.splits.clear();
            changed.payee = "Cut";
            changed.memo = "";
            b.updateTransaction(changed);
        },
        [&](Budget& b) {
            const auto ids = lineIDs(b);
            for (const Uuid& id : ids)
                b.deleteTransaction(id);
        },
        [&](Budget& b) {
            b.addTransaction(lines[14]);
            b.addTransaction(lines[1]);
        },
    };
    for (std::size_t step = 0; step < std::size(edits); ++step) {
        SCOPED_TRACE(step);
        store.change(edits[step]);
        // A change that cannot be saved leaves its budget, every line of it unlike
        // the shown ones, as the next change's memory.
        store.change([&](Budget& b) {
            for (Transaction& t : b.transactions) {
                t.payee = t.splits.empty() ? "Another payee, long enough for the heap" : "";
                t.splits.resize(t.splits.empty() ? 3 : 0);
                t.importKey.reset();
            }
            b.name = "caf\xC3";
        });
        store.clearProblem();
        edits[step](expected);
        expected.normalize();
        const std::string bytes = BudgetCodec::encode(expected);
        EXPECT_TRUE(BudgetCodec::encode(store.budget()) == bytes);
        EXPECT_TRUE(readFile(folder / "budget.json") == bytes);
    }
}

// No exception's type name reaches the screen: a lack of memory, however the
// save meets it, reads in plain words.
TEST(StoreChange, ASaveOutOfMemoryIsSaidInPlainWords)
{
    struct FailingWrite : FaultyFiles {
        std::function<void()> fail;
        std::size_t write(File& file, const char* data, std::size_t size) override
        {
            fail();
            return FaultyFiles::write(file, data, size);
        }
    };
    const std::function<void()> failures[] = {
        [] { throw std::bad_alloc(); },
        [] { throw std::length_error("basic_string::_M_create"); },
        [] { throw std::system_error(ENOMEM, std::generic_category()); },
    };
    for (const auto& failure : failures) {
        TempFolder folder;
        FailingWrite files;
        files.fail = [] {};
        BudgetStore store(optionsFor(folder.path(), &files));
        files.fail = failure;
        store.change([](Budget& b) { b.name = "Renamed"; });
        EXPECT_EQ(store.problem(), "The budget could not be saved: There was not enough memory");
        EXPECT_EQ(store.budget().name, "My Budget");
    }
}

} // namespace
} // namespace zentavo
