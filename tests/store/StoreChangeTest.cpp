#include "StoreTesting.h"

#include "core/Codec.h"
#include "support/Fixture.h"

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
// no temporary file is left, the change stays shown (nothing is undone) and the
// problem is set; the budget is unsaved until the next change writes it whole.
TEST(StoreChange, AFailingSaveStepKeepsTheChangeShownAndThePreviousFileIntact)
{
    struct Case {
        const char* label;
        Call call;
        int error;
    };
    for (const Case& c : {Case{"open", Call::open, EACCES}, Case{"write", Call::write, ENOSPC},
                          Case{"fsync", Call::sync, EIO}, Case{"rename to its swap name", Call::renameNoReplace, EXDEV},
                          Case{"swap", Call::exchange, EIO}}) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        FaultyFiles files;
        BudgetStore store(optionsFor(folder.path(), &files));
        const std::string before = readFile(folder / "budget.json");
        const auto revision = store.revision();

        files.failOn(c.call, c.error);
        store.change([](Budget& b) { b.name = "Unsaved"; });
        EXPECT_EQ(store.problem(), saveFailed(c.error));
        EXPECT_EQ(store.budget().name, "Unsaved");
        EXPECT_EQ(store.revision(), revision + 1);
        EXPECT_TRUE(store.persist());
        EXPECT_TRUE(store.unsaved());
        EXPECT_EQ(readFile(folder / "budget.json"), before);
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Backups", "budget.json"}));

        // The next change writes the whole file again, the failed one's edit with
        // it; the problem stays until cleared.
        store.change([](Budget& b) { b.currency = "EUR"; });
        EXPECT_FALSE(store.unsaved());
        EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
        EXPECT_EQ(BudgetCodec::decode(readFile(folder / "budget.json")).name, "Unsaved");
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

// A budget that cannot be encoded (a day that does not exist, set by an edit that
// bypasses the operations): the change is shown and said once, and the change that
// mends it is saved as usual.
TEST(StoreChange, ABudgetThatCannotBeEncodedIsShownSaidAndSavedOnceMended)
{
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    const std::string before = readFile(folder / "budget.json");
    int told = 0;
    const Subscription subscription = store.subscribe([&] { ++told; });
    store.change([](Budget& b) {
        Scheduled s;
        s.next = Day{2025, 2, 30};
        b.scheduled.push_back(s);
    });
    EXPECT_EQ(store.problem(), "The budget could not be saved: The budget holds an invalid date: 2025-02-30");
    EXPECT_EQ(store.budget().scheduled.size(), 1u);
    EXPECT_EQ(store.revision(), 1);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(store.unsaved());
    EXPECT_EQ(readFile(folder / "budget.json"), before);

    store.clearProblem();
    store.change([](Budget& b) { b.scheduled.back().next = Day{2025, 2, 28}; });
    EXPECT_FALSE(store.problem());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(readFile(folder / "budget.json"), BudgetCodec::encode(store.budget()));
}

// Text that is not UTF-8 never reaches the file, whichever way a change brings it
// in: the change sequence mends every text of the budget (one U+FFFD per
// ill-formed part), so each of these saves and reads back mended.
TEST(StoreChange, EveryTextAChangeBringsInIsSavedAsValidUtf8)
{
    // A cut character, a stray byte, an encoded surrogate, a cut emoji.
    const std::string bad = "Caf\xC3 \xFF\xED\xA0\x80 \xF0\x9F\x98 ok";
    const std::string good = "Caf\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD \uFFFD ok";
    TempFolder folder;
    BudgetStore store(optionsFor(folder.path()));
    store.change([](Budget& b) {
        const Uuid bank = addAccount(b, "Bank");
        b.addGroup("Bills");
        b.addTransaction(line(bank, -1000));
        Scheduled rent;
        rent.accountID = bank;
        rent.payee = "Rent";
        rent.next = Day{2030, 1, 1};
        b.addScheduled(rent);
    });
    const Budget& shown = store.budget();
    const Uuid bank = shown.accounts[0].id;
    const Uuid bills = shown.groups.back().id;

    struct Row {
        const char* label;
        std::function<void(Budget&)> edit;
        // The text the change set, as the saved file holds it.
        std::function<std::string(const Budget&)> saved;
    };
    const auto lastLine = [](const Budget& b) -> const Transaction& { return b.transactions.back(); };
    const std::vector<Row> rows{
        {"budget name", [&](Budget& b) { b.name = bad; }, [](const Budget& b) { return b.name; }},
        {"account renamed", [&](Budget& b) { b.renameAccount(bank, bad); },
         [](const Budget& b) { return b.accounts[0].name; }},
        {"account added with its card payment category",
         [&](Budget& b) { addAccount(b, bad, AccountKind::creditCard); },
         [](const Budget& b) { return b.paymentCategory(b.accounts.back().id)->name; }},
        {"group added", [&](Budget& b) { b.addGroup(bad); }, [](const Budget& b) { return b.groups.back().name; }},
        {"group renamed", [&](Budget& b) { b.renameGroup(bills, bad); },
         [&](const Budget& b) { return b.group(bills)->name; }},
        {"category added", [&](Budget& b) { b.addCategory(bad, bills); },
         [](const Budget& b) { return b.categories.back().name; }},
        {"category renamed", [&](Budget& b) { b.renameCategory(b.categoriesIn(bills).back().id, bad); },
         [&](const Budget& b) { return b.categoriesIn(bills).back().name; }},
        {"payee of a new line", [&](Budget& b) { b.addTransaction(line(bank, -5, std::nullopt, bad)); },
         [&](const Budget& b) { return lastLine(b).payee; }},
        {"memo of an updated line",
         [&](Budget& b) {
             Transaction t = b.transactions.back();
             t.memo = bad;
             b.updateTransaction(t);
         },
         [&](const Budget& b) { return lastLine(b).memo; }},
        {"split memo",
         [&](Budget& b) {
             Transaction t = line(bank, -10);
             t.splits = {{Uuid::random(), std::nullopt, -4, bad}, {Uuid::random(), std::nullopt, -6, "fine"}};
             b.addTransaction(t);
         },
         [&](const Budget& b) { return lastLine(b).splits.front().memo; }},
        {"imported line put in directly",
         [&](Budget& b) {
             Transaction t = line(bank, -7);
             t.memo = bad;
             t.importKey = "k " + bad;
             b.transactions.push_back(t);
         },
         [&](const Budget& b) { return lastLine(b).memo + "|" + *lastLine(b).importKey; }},
        {"scheduled payee and memo",
         [&](Budget& b) {
             Scheduled s = b.scheduled.front();
             s.payee = bad;
             s.memo = bad;
             b.updateScheduled(s);
         },
         [](const Budget& b) { return b.scheduled.front().payee + "|" + b.scheduled.front().memo; }},
        {"remembered payee", [&](Budget& b) { b.payeeCategory[bad] = b.categories.front().id; },
         [](const Budget& b) { return b.payeeCategory.rbegin()->first; }},
        {"column names of a statement",
         [&](Budget& b) {
             CSVMapping mapping;
             mapping.dateColumn = bad;
             b.csvMappings[bad] = mapping;
         },
         [](const Budget& b) { return b.csvMappings.rbegin()->first + "|" + b.csvMappings.rbegin()->second.dateColumn; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        store.change(row.edit);
        EXPECT_FALSE(store.problem()) << *store.problem();
        const Budget saved = BudgetCodec::decode(readFile(folder / "budget.json"));
        std::string expected = row.saved(saved);
        EXPECT_NE(expected.find(good), std::string::npos) << expected;
        EXPECT_EQ(row.saved(store.budget()), expected); // shown as saved
    }
    // Well-formed text, U+FFFD written as such included, is kept byte for byte.
    store.change([&](Budget& b) { b.renameAccount(bank, "\u00E9t\u00E9 \uFFFD \U0001F600"); });
    EXPECT_EQ(store.budget().accounts[0].name, "\u00E9t\u00E9 \uFFFD \U0001F600");
}

// A change copies the budget into the memory of the one the previous change
// replaced (or that an edit which threw left), line by line: whether the lines grow
// or shrink, and whatever texts and splits each line had there before, the
// published budget is exactly the edited one and so is the file.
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
        // An edit that throws leaves its copy, every line of it unlike the shown
        // ones, as the next change's memory.
        EXPECT_THROW(store.change([&](Budget& b) {
            for (Transaction& t : b.transactions) {
                t.payee = t.splits.empty() ? "Another payee, long enough for the heap" : "";
                t.splits.resize(t.splits.empty() ? 3 : 0);
                t.importKey.reset();
            }
            throw std::runtime_error("stop");
        }),
                     std::runtime_error);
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
        EXPECT_EQ(store.budget().name, "Renamed");
        EXPECT_TRUE(store.unsaved());
    }
}

} // namespace
} // namespace zentavo
