/*
 * Tests TransactionEditor, the form model for adding or editing a single transaction or a
 * scheduled one. Every test opens an editor through EditorTest::open, which builds it from an
 * EditorRequest (a new line, a new schedule, or an edit of a Transaction or Scheduled) and runs
 * load before the form is read. Setters change the draft; problems, showsProblem and canSave judge
 * it; save writes to the fixture's store, one revision per save, and sets outcome. The fixture
 * fixes today at Mar 7, 2025, and its budget carries earlier payees for the payee memory and the
 * suggestions. Amounts are stored in thousandths, so "12.50" is 12'500.
 */
#include "ui/transactions/TransactionEditor.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zentavo;
using namespace zentavo::testing;
using Kind = TransactionEditor::Kind;

namespace {

// New entries are dated today, and the default end date is a year later, Mar 7, 2026.
const Day today = dayOf(2025, 3, 7);

// Accounts (the first one closed), two normal groups and a hidden one, and
// earlier lines whose payees the memory and the suggestions know.
BudgetBuilder makeBuilder()
{
    BudgetBuilder b;
    // Set directly on the closed field; added first, it checks that new entries skip closed
    // accounts.
    b.account("Old");
    b.budget().accounts.back().closed = true;
    b.account("Checking");
    b.account("Savings", AccountKind::savings);
    b.account("Visa", AccountKind::creditCard);
    b.category("Bills", "Rent");
    b.category("Bills", "Power");
    b.category("Everyday", "Groceries");
    b.category("Everyday", "Fun");
    b.category("Gifts", "Presents");
    // Corner Market is used three times, Power Co twice, and Salary and Cornelia's once each; the
    // suggestion test expects them in that order.
    for (int day = 1; day <= 3; ++day)
        b.line("Checking", dayOf(2025, 2, day), -20'000, "Groceries", "Corner Market");
    b.line("Checking", dayOf(2025, 2, 4), -60'000, "Power", "Power Co");
    b.line("Checking", dayOf(2025, 2, 5), -61'000, "Power", "Power Co");
    b.line("Checking", dayOf(2025, 2, 6), 2'000'000, "To assign", "Salary");
    // No category, so the memory has nothing to suggest for it, and "Corner" does not match it.
    b.line("Checking", dayOf(2025, 2, 7), -5'000, "", "Cornelia's");
    return b;
}

class EditorTest : public ::testing::Test {
protected:
    // load runs before the editor is returned, so no test reads an unloaded form.
    TransactionEditor open(EditorRequest request)
    {
        TransactionEditor editor(*f.context, std::move(request));
        editor.load();
        return editor;
    }
    // The tests take the line a save just made from here; the save tests confirm that new lines
    // land last.
    const Transaction& lastLine() const { return f.budget().transactions.back(); }
    // Counts one account's lines, to show that the other side of a transfer went with it.
    std::size_t linesOf(Uuid account) const
    {
        const auto& lines = f.budget().transactions;
        return std::size_t(std::count_if(lines.begin(), lines.end(), [&](auto& t) { return t.accountID == account; }));
    }

    // Declared before f, so b is built first and f can be made from b.build().
    BudgetBuilder b = makeBuilder();
    ScreenFixture f{b.build(), today};
};

// A monthly schedule anchored to the day of its next date; the default amount is negative, that is
// money out.
Scheduled schedule(Uuid account, Day next, Amount amount = -80'000)
{
    Scheduled s;
    s.accountID = account;
    s.payee = "Gym";
    s.amount = amount;
    s.frequency = Frequency::monthly;
    s.next = next;
    s.anchorDay = next.day;
    return s;
}

} // namespace

// ---- Starting and loading -------------------------------------------------------

TEST_F(EditorTest, ANewEntryStartsEmptyInTheFirstOpenAccountDatedToday)
{
    TransactionEditor editor = open(EditorRequest::newTransaction());
    // The first open account is used, in order of creation.
    EXPECT_EQ(editor.accountID(), b["Checking"]); // "Old" is closed
    EXPECT_TRUE(editor.outflow());
    EXPECT_EQ(editor.kind(), Kind::category);
    EXPECT_EQ(editor.date(), today);
    // One year after today.
    EXPECT_EQ(editor.endDate(), dayOf(2026, 3, 7));
    EXPECT_EQ(editor.repeatEvery(), Frequency::once);
    EXPECT_FALSE(editor.categoryTouched());
    EXPECT_EQ(editor.title(), "New transaction");
    EXPECT_EQ(editor.dateTitle(), "Date");
    EXPECT_EQ(editor.kinds(), (std::vector<Kind>{Kind::category, Kind::split, Kind::transfer}));
    EXPECT_TRUE(editor.showsCleared());
    EXPECT_TRUE(editor.showsRepeat());
    EXPECT_FALSE(editor.showsEnd());
    EXPECT_FALSE(editor.canDelete());
    // Save is disabled, but nothing is said before an amount is typed.
    EXPECT_EQ(editor.problems(), "Type an amount.");
    EXPECT_FALSE(editor.showsProblem());

    EXPECT_EQ(open(EditorRequest::newTransaction(b["Savings"])).accountID(), b["Savings"]);
}

TEST_F(EditorTest, ANewEntryWithNoOpenAccountAsksForOne)
{
    // All accounts are closed in one store change, so no account is left to preselect.
    f.store->change([](Budget& budget) {
        for (auto& account : budget.accounts)
            account.closed = true;
    });
    TransactionEditor editor = open(EditorRequest::newTransaction());
    EXPECT_FALSE(editor.accountID());
    EXPECT_EQ(editor.accountRows().front().name, "Choose\u2026");
    // Once an amount is typed, the account check is the first to fail and is shown.
    editor.setAmountText("5");
    EXPECT_EQ(editor.problems(), "Choose an account.");
    EXPECT_TRUE(editor.showsProblem());
    EXPECT_FALSE(editor.save());
}

TEST_F(EditorTest, ANewScheduleRepeatsMonthlyAndIsNeverSplit)
{
    TransactionEditor editor = open(EditorRequest::addSchedule());
    EXPECT_EQ(editor.repeatEvery(), Frequency::monthly);
    EXPECT_EQ(editor.accountID(), b["Checking"]);
    EXPECT_EQ(editor.title(), "New scheduled transaction");
    EXPECT_EQ(editor.dateTitle(), "First date");
    // A schedule offers no split, so setKind(split) is ignored and the kind stays category.
    EXPECT_EQ(editor.kinds(), (std::vector<Kind>{Kind::category, Kind::transfer}));
    EXPECT_FALSE(editor.showsCleared());
    // For a schedule the first repeat row reads "Once"; for a single entry it reads "Never".
    EXPECT_EQ(editor.repeatRows().front().title, "Once");
    editor.setRepeatEvery(Frequency::once);
    EXPECT_TRUE(editor.showsEnd()); // a schedule shows "Ends" even for once
    editor.setKind(Kind::split);
    EXPECT_EQ(editor.kind(), Kind::category);
    EXPECT_FALSE(editor.canDelete());
}

TEST_F(EditorTest, AnEditedScheduleFillsFromTheRequestsCopy)
{
    // The positive 80'000 loads as money in with "80.00"; a transfer account loads as the transfer
    // kind.
    Scheduled s = schedule(b["Checking"], dayOf(2025, 4, 2), 80'000);
    s.transferAccountID = b["Savings"];
    s.memo = "dues";
    s.frequency = Frequency::quarterly;
    s.end = dayOf(2025, 12, 31);
    TransactionEditor editor = open(EditorRequest::edit(s));
    EXPECT_FALSE(editor.outflow());
    EXPECT_EQ(editor.amountText(), "80.00");
    EXPECT_EQ(editor.payee(), "Gym");
    EXPECT_EQ(editor.accountID(), b["Checking"]);
    EXPECT_EQ(editor.kind(), Kind::transfer);
    EXPECT_EQ(editor.transferTo(), b["Savings"]);
    EXPECT_EQ(editor.date(), dayOf(2025, 4, 2));
    EXPECT_EQ(editor.memo(), "dues");
    EXPECT_EQ(editor.repeatEvery(), Frequency::quarterly);
    EXPECT_TRUE(editor.hasEnd());
    EXPECT_EQ(editor.endDate(), dayOf(2025, 12, 31));
    // A loaded entry counts as touched, so the payee memory will not replace its category.
    EXPECT_TRUE(editor.categoryTouched());
    EXPECT_EQ(editor.title(), "Scheduled transaction");
    EXPECT_TRUE(editor.showsRepeat());
    EXPECT_TRUE(editor.canDelete());
    EXPECT_EQ(editor.deleteTitle(), "Delete this schedule");
}

TEST_F(EditorTest, AnEditedLineFillsFromTheStoredLineNotTheCopy)
{
    // The copy is taken before the store changes; the editor must read the stored version, found
    // by id.
    const Transaction copy = f.budget().transactions.front();
    f.store->change([&](Budget& budget) {
        Transaction changed = copy;
        changed.amount = -25'500;
        changed.memo = "changed meanwhile";
        changed.cleared = Cleared::reconciled;
        budget.updateTransaction(changed);
    });
    TransactionEditor editor = open(EditorRequest::edit(copy));
    EXPECT_TRUE(editor.outflow());
    EXPECT_EQ(editor.amountText(), "25.50");
    EXPECT_EQ(editor.memo(), "changed meanwhile");
    EXPECT_TRUE(editor.cleared()); // reconciled counts as cleared
    EXPECT_EQ(editor.categoryID(), b["Groceries"]);
    EXPECT_EQ(editor.date(), dayOf(2025, 2, 1));
    EXPECT_TRUE(editor.categoryTouched());
    EXPECT_EQ(editor.title(), "Edit transaction");
    EXPECT_FALSE(editor.showsRepeat());
    EXPECT_FALSE(editor.showsEnd());
    EXPECT_EQ(editor.deleteTitle(), "Delete transaction");
    EXPECT_TRUE(editor.canDelete());

    // Typing survives a second load.
    editor.setAmountText("1");
    editor.load();
    EXPECT_EQ(editor.amountText(), "1");
}

TEST_F(EditorTest, LoadedKindAndDirectionFollowTheLine)
{
    Transaction split;
    split.accountID = b["Checking"];
    split.date = dayOf(2025, 2, 8);
    split.amount = 0;
    // The second part has no category; both parts must load, with their own ids.
    split.splits = {Split{Uuid::random(), b["Rent"], 0, "a"}, Split{Uuid::random(), std::nullopt, 0, "b"}};
    Transaction transfer;
    transfer.accountID = b["Checking"];
    transfer.transferAccountID = b["Savings"];
    transfer.amount = 30'000;
    f.store->change([&](Budget& budget) {
        budget.addTransaction(split);
        budget.addTransaction(transfer);
    });

    TransactionEditor splitEditor = open(EditorRequest::edit(split));
    EXPECT_EQ(splitEditor.kind(), Kind::split);
    EXPECT_TRUE(splitEditor.outflow()); // an amount of 0 starts as money out
    ASSERT_EQ(splitEditor.splits().size(), 2u);
    // A draft part holds the id, the amount as text with two decimals, the category and the memo.
    EXPECT_EQ(splitEditor.splits()[0], (TransactionEditor::SplitDraft{split.splits[0].id, "0.00", b["Rent"], "a"}));
    EXPECT_EQ(splitEditor.splits()[1].id, split.splits[1].id);

    TransactionEditor transferEditor = open(EditorRequest::edit(transfer));
    EXPECT_EQ(transferEditor.kind(), Kind::transfer);
    EXPECT_FALSE(transferEditor.outflow());
    EXPECT_EQ(transferEditor.transferTo(), b["Savings"]);
}

TEST_F(EditorTest, ALineDeletedElsewhereOpensAsANewEntry)
{
    const Transaction copy = f.budget().transactions.front();
    // Deleted through the store first, so the edit request names a line that no longer exists.
    f.store->change([&](Budget& budget) { budget.deleteTransaction(copy.id); });
    TransactionEditor editor = open(EditorRequest::edit(copy));
    EXPECT_EQ(editor.title(), "New transaction");
    EXPECT_TRUE(editor.amountText().empty());
    EXPECT_EQ(editor.accountID(), b["Checking"]);
    EXPECT_FALSE(editor.canDelete());
    // The form falls back to a new entry, yet the request is still an edit of a line, so no repeat
    // is offered.
    EXPECT_FALSE(editor.showsRepeat()); // the request still names a line
}

// ---- Amounts and checks ---------------------------------------------------------

TEST_F(EditorTest, OnlyTheDirectionSignsTheAmount)
{
    TransactionEditor editor = open(EditorRequest::newTransaction());
    struct Case {
        std::string text;
        bool outflow;
        std::optional<Amount> amount;
    };
    // The typed sign is ignored and the direction alone signs the amount: "-12.50" with money in
    // gives +12'500. "(3)" reads as 3, and 0.005 rounds up to 0.01, that is -10 as money out. Text
    // that does not parse, and empty text, give no amount.
    for (const Case& c : std::vector<Case>{{"12.50", true, -12'500},
                                           {"-12.50", true, -12'500},
                                           {"-12.50", false, 12'500},
                                           {"(3)", false, 3'000},
                                           {"0.005", true, -10},
                                           {"abc", true, std::nullopt},
                                           {"", true, std::nullopt}}) {
        editor.setAmountText(c.text);
        editor.setOutflow(c.outflow);
        EXPECT_EQ(editor.amount(), c.amount) << c.text;
    }
}

TEST_F(EditorTest, EachCheckGivesItsExactMessageInOrder)
{
    struct Case {
        const char* name;
        std::function<void(TransactionEditor&)> setUp;
        std::optional<std::string> problem;
    };
    const Uuid checking = b["Checking"];
    const Uuid savings = b["Savings"];
    // The messages come in check order: account, amount, then split parts or the transfer target,
    // then the end date. A closed account that still exists passes, while an unknown id does not.
    // "0.004" rounds to 0 and counts as no amount. Parts are compared by size: 30 + 25 = 55
    // against 50 is $5.00 too much; 30 + 15 = 45 is $5.00 left. A transfer to its own account gets
    // the same message as none chosen. A single entry ignores an end it does not show.
    const std::vector<Case> cases{
        {"plain with no category", [](auto& e) { e.setAmountText("10"); }, std::nullopt},
        {"deleted account",
         [](auto& e) {
             e.setAmountText("10");
             e.setAccountID(Uuid::random());
         },
         "Choose an account."},
        {"closed account passes",
         [this](auto& e) {
             e.setAmountText("10");
             e.setAccountID(b["Old"]);
         },
         std::nullopt},
        {"rounds to zero", [](auto& e) { e.setAmountText("0.004"); }, "Type an amount."},
        {"zero", [](auto& e) { e.setAmountText("0"); }, "Type an amount."},
        {"split of one part",
         [](auto& e) {
             // With one part left and its amount cleared, the two-parts message wins over the
             // empty-part one.
             e.setAmountText("10");
             e.setKind(Kind::split);
             e.removePart(e.splits()[1].id);
             e.setPartAmount(e.splits()[0].id, "");
         },
         "A split needs at least two parts."},
        {"split with an empty part",
         [](auto& e) {
             // Starting a split moves 10.00 into the first part and leaves the second empty.
             e.setAmountText("10");
             e.setKind(Kind::split);
         },
         "Type an amount in every part."},
        {"split with a part of zero that adds up",
         [](auto& e) {
             e.setAmountText("10");
             e.setKind(Kind::split);
             e.setPartAmount(e.splits()[1].id, "0");
         },
         std::nullopt},
        {"parts too much",
         [](auto& e) {
             e.setAmountText("50");
             e.setKind(Kind::split);
             e.setPartAmount(e.splits()[0].id, "30");
             e.setPartAmount(e.splits()[1].id, "-25");
         },
         "The parts must add up to the total: $5.00 too much."},
        {"parts short, money in",
         [](auto& e) {
             e.setOutflow(false);
             e.setAmountText("50");
             e.setKind(Kind::split);
             e.setPartAmount(e.splits()[0].id, "30");
             e.setPartAmount(e.splits()[1].id, "15");
         },
         "The parts must add up to the total: $5.00 left."},
        {"transfer without the other account",
         [](auto& e) {
             e.setAmountText("10");
             e.setKind(Kind::transfer);
         },
         "Choose the other account."},
        {"transfer to itself",
         [checking](auto& e) {
             e.setAmountText("10");
             e.setKind(Kind::transfer);
             e.setTransferTo(checking);
         },
         "Choose the other account."},
        {"transfer",
         [savings](auto& e) {
             e.setAmountText("10");
             e.setKind(Kind::transfer);
             e.setTransferTo(savings);
         },
         std::nullopt},
        {"single entry ignores its hidden end",
         [](auto& e) {
             e.setAmountText("10");
             e.setHasEnd(true);
             e.setEndDate(dayOf(2025, 1, 1));
         },
         std::nullopt},
    };
    // A fresh editor per case; canSave must be exactly the absence of a problem.
    for (const Case& c : cases) {
        TransactionEditor editor = open(EditorRequest::newTransaction());
        c.setUp(editor);
        EXPECT_EQ(editor.problems(), c.problem) << c.name;
        EXPECT_EQ(editor.canSave(), !c.problem) << c.name;
    }
}

// The end may equal the first date; a day earlier is refused, and turning the end off clears the
// problem.
TEST_F(EditorTest, AScheduleMayEndOnItsFirstDateButNotBefore)
{
    TransactionEditor editor = open(EditorRequest::addSchedule());
    editor.setAmountText("10");
    editor.setDate(dayOf(2025, 5, 1));
    editor.setHasEnd(true);
    editor.setEndDate(dayOf(2025, 5, 1));
    EXPECT_EQ(editor.problems(), std::nullopt);
    editor.setEndDate(dayOf(2025, 4, 30));
    EXPECT_EQ(editor.problems(), "The end date is before the first date.");
    editor.setHasEnd(false);
    EXPECT_EQ(editor.problems(), std::nullopt);
}

TEST_F(EditorTest, TheProblemLineShowsAtOnceForASplit)
{
    // A split shows its problem at once, even before an amount is typed.
    TransactionEditor editor = open(EditorRequest::newTransaction());
    EXPECT_FALSE(editor.showsProblem());
    editor.setKind(Kind::split);
    EXPECT_EQ(editor.problems(), "Type an amount.");
    EXPECT_TRUE(editor.showsProblem());
}

// ---- Payee memory and suggestions --------------------------------------------------

TEST_F(EditorTest, PayeeMemorySetsTheCategoryUntilOneIsChosenByHand)
{
    // "Corner" is a prefix of one remembered payee only, so its category is applied without
    // marking the category as touched.
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setPayee("Corner");
    EXPECT_EQ(editor.categoryID(), b["Groceries"]); // the one remembered payee starting so
    EXPECT_EQ(editor.autoCategory(), b["Groceries"]);
    EXPECT_FALSE(editor.categoryTouched());
    EXPECT_TRUE(editor.outflow());

    // The match ignores case; an income category also switches the direction to money in.
    editor.setPayee("salary");
    EXPECT_EQ(editor.categoryID(), BudgetCategory::toAssign);
    EXPECT_FALSE(editor.outflow()); // income turns the direction to money in

    // A category chosen by hand sticks: later payees change neither it nor the direction.
    editor.setCategoryID(b["Rent"]);
    EXPECT_TRUE(editor.categoryTouched());
    editor.setOutflow(true);
    editor.setPayee("Power Co");
    EXPECT_EQ(editor.categoryID(), b["Rent"]);
    EXPECT_TRUE(editor.outflow());
}

TEST_F(EditorTest, APayeeThatStopsMatchingLosesTheCategoryTheMemorySetButNotOneChosenByHand)
{
    // "Power Co" is the one remembered payee starting with "p".
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setAmountText("30");
    // "P" matches Power Co alone; "Pi" matches nothing, so the category the memory set is removed
    // again.
    editor.setPayee("P");
    EXPECT_EQ(editor.categoryID(), b["Power"]);
    for (const char* typed : {"Pi", "Pizza place"}) {
        editor.setPayee(typed);
        EXPECT_EQ(editor.categoryID(), std::nullopt) << typed;
        EXPECT_FALSE(editor.categoryTouched()) << typed;
    }
    // Saved with no category, which leaves the payee memory with nothing for "Pizza place".
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(lastLine().categoryID, std::nullopt);
    EXPECT_EQ(f.budget().suggestedCategory("Pizza place"), std::nullopt);

    // Matching again sets it again; a category chosen by hand stays.
    TransactionEditor chosen = open(EditorRequest::newTransaction());
    // "Po" sets Power, "Pox" clears it, and "Power" sets it again; after a choice by hand, "Pox"
    // leaves it alone.
    chosen.setPayee("Po");
    chosen.setPayee("Pox");
    EXPECT_EQ(chosen.categoryID(), std::nullopt);
    chosen.setPayee("Power");
    EXPECT_EQ(chosen.categoryID(), b["Power"]);
    chosen.setCategoryID(b["Fun"]);
    chosen.setPayee("Pox");
    EXPECT_EQ(chosen.categoryID(), b["Fun"]);
}

TEST_F(EditorTest, PayeeMemoryLeavesSplitsTransfersAndLoadedEntriesAlone)
{
    // Neither a split nor a transfer takes a category or a direction from the payee memory.
    TransactionEditor split = open(EditorRequest::newTransaction());
    split.setKind(Kind::split);
    split.setPayee("Salary");
    TransactionEditor transfer = open(EditorRequest::newTransaction());
    transfer.setKind(Kind::transfer);
    transfer.setPayee("Salary");
    for (const TransactionEditor* editor : {&split, &transfer}) {
        EXPECT_FALSE(editor->categoryID());
        EXPECT_TRUE(editor->outflow());
    }
    // A category changed while another block is shown is no choice by hand.
    transfer.setCategoryID(b["Rent"]);
    EXPECT_FALSE(transfer.categoryTouched());

    // A loaded entry keeps its stored category whatever payee is typed.
    TransactionEditor loaded = open(EditorRequest::edit(f.budget().transactions.front()));
    loaded.setPayee("Salary");
    EXPECT_EQ(loaded.categoryID(), b["Groceries"]);
}

TEST_F(EditorTest, SuggestionsFollowTheFocusedPayeeAndAClickFillsIt)
{
    TransactionEditor editor = open(EditorRequest::newTransaction());
    // Suggestions appear only while the payee field has focus; with empty text, every remembered
    // payee is offered.
    EXPECT_TRUE(editor.payeeSuggestions().empty()); // not focused
    editor.setPayeeFocused(true);
    EXPECT_EQ(editor.payeeSuggestions(),
              (std::vector<std::string>{"Corner Market", "Power Co", "Cornelia's", "Salary"}));
    // "corn" matches both Corner Market and Cornelia's, regardless of case.
    editor.setPayee("corn");
    EXPECT_EQ(editor.payeeSuggestions(), (std::vector<std::string>{"Corner Market", "Cornelia's"}));

    // Picking a suggestion fills the payee, drops focus and applies the payee memory.
    editor.chooseSuggestion("Corner Market");
    EXPECT_EQ(editor.payee(), "Corner Market");
    EXPECT_FALSE(editor.payeeFocused());
    EXPECT_TRUE(editor.payeeSuggestions().empty());
    EXPECT_EQ(editor.categoryID(), b["Groceries"]);
}

TEST_F(EditorTest, SuggestionsStopAtSix)
{
    // Nine more payees are added, giving thirteen in all; the list stops at six.
    f.store->change([this](Budget& budget) {
        for (int i = 0; i < 9; ++i) {
            Transaction line;
            line.accountID = b["Checking"];
            line.payee = "Payee " + std::to_string(i);
            budget.addTransaction(line);
        }
    });
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setPayeeFocused(true);
    EXPECT_EQ(editor.payeeSuggestions().size(), 6u);
}

// ---- What the form offers ---------------------------------------------------------

TEST_F(EditorTest, AccountPickersListOpenAccountsAndKeepAChosenClosedOne)
{
    using Row = TransactionEditor::AccountRow;
    // Old is closed but listed, because it is the chosen account.
    TransactionEditor editor = open(EditorRequest::newTransaction(b["Old"]));
    EXPECT_EQ(editor.accountRows(), (std::vector<Row>{{b["Old"], "Old"},
                                                      {b["Checking"], "Checking"},
                                                      {b["Savings"], "Savings"},
                                                      {b["Visa"], "Visa"}}));
    // Once another account is chosen, Old drops out. The transfer list starts with a blank
    // "Choose…" row and leaves out the sending account and the closed one.
    editor.setAccountID(b["Checking"]);
    EXPECT_EQ(editor.accountRows().size(), 3u); // a closed account cannot be newly chosen
    EXPECT_EQ(editor.transferRows(),
              (std::vector<Row>{{std::nullopt, "Choose\u2026"}, {b["Savings"], "Savings"}, {b["Visa"], "Visa"}}));
}

TEST_F(EditorTest, ATransferToACardShowsThePaymentNoteOnlyForMoneyOut)
{
    // The payment note appears only for money out to a credit card. With money in, the title turns
    // to "From account" and the chosen card is kept.
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setKind(Kind::transfer);
    editor.setTransferTo(b["Visa"]);
    EXPECT_EQ(editor.transferTitle(), "To account");
    EXPECT_EQ(editor.paymentNote(), "A payment to Visa: it uses the money in its payment category.");
    editor.setOutflow(false);
    EXPECT_EQ(editor.transferTitle(), "From account");
    EXPECT_EQ(editor.paymentNote(), std::nullopt);
    EXPECT_EQ(editor.transferTo(), b["Visa"]);
    editor.setOutflow(true);
    editor.setTransferTo(b["Savings"]);
    EXPECT_EQ(editor.paymentNote(), std::nullopt);
}

TEST_F(EditorTest, RepeatRowsAndTheScheduleNote)
{
    TransactionEditor editor = open(EditorRequest::newTransaction());
    std::vector<std::string> titles;
    for (const auto& row : editor.repeatRows())
        titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Never", "Every day", "Every week", "Every 2 weeks", "Every month",
                                                "Every 2 months", "Every 3 months", "Every year"}));
    // Any repeat shows the end switch, but the last-date picker shows only once an end is on.
    editor.setRepeatEvery(Frequency::weekly);
    EXPECT_TRUE(editor.showsEnd());
    EXPECT_FALSE(editor.showsLastDate());
    editor.setHasEnd(true);
    EXPECT_TRUE(editor.showsLastDate());

    // A first date on or before today is written at once; a later date waits until it comes.
    for (auto [date, note] : std::vector<std::pair<Day, std::string>>{
             {today, "Written into the account today, then on each date as it comes."},
             {dayOf(2025, 3, 6), "Written into the account today, then on each date as it comes."},
             {dayOf(2025, 3, 8), "Written into the account on each date as it comes."}}) {
        editor.setDate(date);
        EXPECT_EQ(editor.scheduleNote(), note) << date.description();
    }
}

TEST_F(EditorTest, SplittingStartsTwoPartsAndKeepsThemAcrossKinds)
{
    // The typed total and category move into the first part; the second starts empty, so nothing
    // is left to split.
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setAmountText("100");
    editor.setCategoryID(b["Rent"]);
    editor.setKind(Kind::split);
    ASSERT_EQ(editor.splits().size(), 2u);
    EXPECT_EQ(editor.splits()[0].amount, "100.00");
    EXPECT_EQ(editor.splits()[0].category, b["Rent"]);
    EXPECT_EQ(editor.splits()[1].amount, "");
    EXPECT_FALSE(editor.splits()[1].category);
    EXPECT_NE(editor.splits()[0].id, editor.splits()[1].id);
    EXPECT_EQ(editor.restToSplit(), 0);

    // Switching to category and back keeps the parts as they were.
    const auto parts = editor.splits();
    editor.setKind(Kind::category);
    editor.setKind(Kind::split);
    EXPECT_EQ(editor.splits(), parts);

    // With no amount typed, the first part starts empty.
    TransactionEditor empty = open(EditorRequest::newTransaction());
    empty.setKind(Kind::split);
    EXPECT_EQ(empty.splits()[0].amount, "");
}

TEST_F(EditorTest, AddingAPartTakesUpWhatIsLeftAndRemovingTakesOnlyThatPart)
{
    // Worked case: a total of 100 money out is -100'000; one part of 60 is -60'000, so -40'000 is
    // left.
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setAmountText("100");
    editor.setKind(Kind::split);
    editor.removePart(editor.splits()[1].id);
    editor.setPartAmount(editor.splits()[0].id, "60");
    EXPECT_EQ(editor.restToSplit(), -40'000);
    // A new part takes up what is left, shown as "40.00"; a further part starts empty because
    // nothing remains.
    editor.addPart();
    ASSERT_EQ(editor.splits().size(), 2u);
    EXPECT_EQ(editor.splits()[1].amount, "40.00");
    EXPECT_EQ(editor.restToSplit(), 0);
    editor.addPart();
    EXPECT_EQ(editor.splits()[2].amount, ""); // nothing left

    const Uuid middle = editor.splits()[1].id;
    const Uuid last = editor.splits()[2].id;
    // Removing a part keeps the order of the others.
    editor.removePart(middle);
    ASSERT_EQ(editor.splits().size(), 2u);
    EXPECT_EQ(editor.splits()[1].id, last);
    editor.removePart(editor.splits()[0].id);
    editor.removePart(last);
    EXPECT_TRUE(editor.splits().empty());
    EXPECT_EQ(editor.problems(), "A split needs at least two parts.");
}

// Adding a part pre-filled with the excess would only make the excess larger.
TEST_F(EditorTest, AddingAPartWhenThePartsAreTooMuchStartsItEmpty)
{
    // Parts of 100 + 30 = 130 exceed the total of 100, in both directions, so the new part starts
    // empty.
    for (bool outflow : {true, false}) {
        TransactionEditor editor = open(EditorRequest::newTransaction());
        editor.setOutflow(outflow);
        editor.setAmountText("100");
        editor.setKind(Kind::split);
        editor.setPartAmount(editor.splits()[1].id, "30");
        editor.addPart();
        EXPECT_EQ(editor.splits()[2].amount, "") << outflow;
    }
}

// ---- Saving ---------------------------------------------------------------------

TEST_F(EditorTest, SavingAPlainLineAddsItAndRemembersThePayee)
{
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setAmountText("12.50");
    // The blanks around the payee are trimmed before saving.
    editor.setPayee(" Corner Market ");
    editor.setCategoryID(b["Rent"]);
    editor.setMemo("note");
    editor.setCleared(true);
    editor.setDate(dayOf(2025, 3, 1));
    const auto revision = f.store->revision();
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(f.store->revision(), revision + 1);
    const Transaction& line = lastLine();
    EXPECT_EQ(line.accountID, b["Checking"]);
    EXPECT_EQ(line.amount, -12'500);
    EXPECT_EQ(line.payee, "Corner Market");
    EXPECT_EQ(line.categoryID, b["Rent"]);
    EXPECT_EQ(line.memo, "note");
    EXPECT_EQ(line.cleared, Cleared::cleared);
    EXPECT_EQ(line.date, dayOf(2025, 3, 1));
    // The payee's category is remembered from the saved line and found again in lower case.
    EXPECT_EQ(f.budget().suggestedCategory("corner market"), b["Rent"]);
    EXPECT_TRUE(f.budget().scheduled.empty());
}

TEST_F(EditorTest, AnEntryWithAProblemIsNotSaved)
{
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setAmountText("abc");
    const auto revision = f.store->revision();
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(f.store->revision(), revision);
}

TEST_F(EditorTest, SavingAnEditedLineKeepsItsIdentityAndReconciledState)
{
    // An imported, reconciled line with an import key, which editing must keep.
    Transaction imported;
    imported.accountID = b["Checking"];
    imported.date = dayOf(2025, 2, 9);
    imported.amount = -9'000;
    imported.payee = "Bank fee";
    imported.cleared = Cleared::reconciled;
    imported.importKey = "2025-02-09|-9.00|bank fee";
    f.store->change([&](Budget& budget) { budget.addTransaction(imported); });

    TransactionEditor editor = open(EditorRequest::edit(imported));
    editor.setAmountText("9.50");
    // Lines before it go while the editor is open: it is still found by its id.
    f.store->change([](Budget& budget) { budget.transactions.erase(budget.transactions.begin()); });
    EXPECT_EQ(editor.title(), "Edit transaction");
    ASSERT_TRUE(editor.save());
    const Transaction* line = f.budget().transaction(imported.id);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->amount, -9'500);
    EXPECT_EQ(line->cleared, Cleared::reconciled);
    EXPECT_EQ(line->importKey, imported.importKey);
    // The builder's count: one line added, one erased, and the save updated in place rather than
    // adding.
    EXPECT_EQ(f.budget().transactions.size(), b.build().transactions.size());

    TransactionEditor off = open(EditorRequest::edit(imported));
    // Unticking cleared drops reconciled straight to uncleared.
    off.setCleared(false);
    ASSERT_TRUE(off.save());
    EXPECT_EQ(f.budget().transaction(imported.id)->cleared, Cleared::uncleared);
}

TEST_F(EditorTest, SavingASplitStoresSignedPartsWithTheirIds)
{
    for (bool outflow : {true, false}) {
        TransactionEditor editor = open(EditorRequest::newTransaction());
        editor.setOutflow(outflow);
        editor.setAmountText("50");
        editor.setKind(Kind::split);
        const auto parts = editor.splits();
        // The parts are typed as "-30" and "20", yet both are stored with the direction's sign,
        // the same as the total.
        editor.setPartAmount(parts[0].id, "-30");
        editor.setPartCategory(parts[0].id, b["Rent"]);
        editor.setPartAmount(parts[1].id, "20");
        editor.setPartCategory(parts[1].id, BudgetCategory::toAssign);
        editor.setPartMemo(parts[1].id, "back");
        ASSERT_TRUE(editor.save()) << outflow;
        const Amount sign = outflow ? -1 : 1;
        const Transaction& line = lastLine();
        EXPECT_EQ(line.amount, sign * 50'000);
        EXPECT_FALSE(line.categoryID);
        // The line carries no category of its own, and each part keeps the id of its draft.
        EXPECT_EQ(line.splits, (std::vector<Split>{{parts[0].id, b["Rent"], sign * 30'000, ""},
                                                   {parts[1].id, BudgetCategory::toAssign, sign * 20'000, "back"}}));
    }
}

TEST_F(EditorTest, AnEditedSplitTurnedIntoOneCategoryLosesItsParts)
{
    Transaction split;
    split.accountID = b["Checking"];
    split.amount = -30'000;
    split.splits = {Split{Uuid::random(), b["Rent"], -10'000, ""}, Split{Uuid::random(), b["Fun"], -20'000, ""}};
    f.store->change([&](Budget& budget) { budget.addTransaction(split); });
    TransactionEditor editor = open(EditorRequest::edit(split));
    // Switching a loaded split to one category stores that category and drops the parts.
    editor.setKind(Kind::category);
    editor.setCategoryID(b["Power"]);
    ASSERT_TRUE(editor.save());
    const Transaction* line = f.budget().transaction(split.id);
    EXPECT_TRUE(line->splits.empty());
    EXPECT_EQ(line->categoryID, b["Power"]);
}

TEST_F(EditorTest, SavingATransferWritesBothSidesWithoutCategory)
{
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setAmountText("100");
    // The category chosen before switching to transfer is not saved.
    editor.setCategoryID(b["Rent"]);
    editor.setKind(Kind::transfer);
    editor.setTransferTo(b["Savings"]);
    ASSERT_TRUE(editor.save());
    const auto& lines = f.budget().transactions;
    const Transaction out = lines[lines.size() - 2];
    const Transaction in = lines.back();
    EXPECT_EQ(out.accountID, b["Checking"]);
    EXPECT_EQ(out.transferAccountID, b["Savings"]);
    EXPECT_FALSE(out.categoryID);
    EXPECT_EQ(out.payee, "Transfer: Savings");
    EXPECT_EQ(in.accountID, b["Savings"]);
    // The receiving side is the positive mirror, and the two sides share one transfer id.
    EXPECT_EQ(in.amount, 100'000);
    EXPECT_EQ(in.transferID, out.transferID);

    // Edited back into a plain line: the other side goes.
    TransactionEditor back = open(EditorRequest::edit(out));
    back.setKind(Kind::category);
    ASSERT_TRUE(back.save());
    EXPECT_FALSE(f.budget().transaction(out.id)->transferAccountID);
    EXPECT_FALSE(f.budget().transaction(in.id));
}

TEST_F(EditorTest, ANewScheduleDatedInThePastPostsWhatIsDue)
{
    // A monthly schedule from Jan 31, with today Mar 7: Jan 31 and Feb 28 (the month's last day)
    // are due and posted. The next date is Mar 31, because the anchor day stays 31.
    TransactionEditor editor = open(EditorRequest::addSchedule());
    editor.setAmountText("50");
    editor.setPayee("Gym");
    editor.setCategoryID(b["Fun"]);
    editor.setMemo("dues");
    editor.setDate(dayOf(2025, 1, 31));
    ASSERT_TRUE(editor.save());
    ASSERT_EQ(f.budget().scheduled.size(), 1u);
    const Scheduled& s = f.budget().scheduled.front();
    EXPECT_EQ(s.frequency, Frequency::monthly);
    EXPECT_EQ(s.anchorDay, 31);
    EXPECT_EQ(s.next, dayOf(2025, 3, 31));
    EXPECT_EQ(s.categoryID, b["Fun"]);
    EXPECT_EQ(s.memo, "dues");
    std::vector<Day> posted;
    for (const auto& t : f.budget().transactions)
        if (t.payee == "Gym")
            posted.push_back(t.date);
    EXPECT_EQ(posted, (std::vector<Day>{dayOf(2025, 1, 31), dayOf(2025, 2, 28)}));
}

TEST_F(EditorTest, ANewEntryWithARepeatIsSavedAsAScheduleOnly)
{
    TransactionEditor editor = open(EditorRequest::newTransaction(b["Savings"]));
    editor.setAmountText("25");
    editor.setKind(Kind::transfer);
    editor.setTransferTo(b["Checking"]);
    editor.setRepeatEvery(Frequency::everyTwoWeeks);
    editor.setDate(dayOf(2025, 3, 20));
    editor.setHasEnd(true);
    editor.setEndDate(dayOf(2025, 6, 1));
    // Dated Mar 20, after today, so nothing is due and only the schedule is stored.
    const auto lines = f.budget().transactions.size();
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(f.budget().transactions.size(), lines);
    ASSERT_EQ(f.budget().scheduled.size(), 1u);
    const Scheduled& s = f.budget().scheduled.front();
    EXPECT_EQ(s.accountID, b["Savings"]);
    EXPECT_EQ(s.transferAccountID, b["Checking"]);
    EXPECT_FALSE(s.categoryID);
    // Money out by default: -25'000 from Savings.
    EXPECT_EQ(s.amount, -25'000);
    EXPECT_EQ(s.next, dayOf(2025, 3, 20));
    EXPECT_EQ(s.end, dayOf(2025, 6, 1));
}

TEST_F(EditorTest, SavingAnEditedScheduleReplacesItById)
{
    Scheduled s = schedule(b["Checking"], dayOf(2025, 4, 2));
    f.store->change([&](Budget& budget) { budget.addScheduled(s); });
    TransactionEditor editor = open(EditorRequest::edit(s));
    editor.setAmountText("90");
    editor.setOutflow(false);
    // A new date moves next and the anchor day to the 5th.
    editor.setDate(dayOf(2025, 4, 5));
    editor.setRepeatEvery(Frequency::yearly);
    ASSERT_TRUE(editor.save());
    ASSERT_EQ(f.budget().scheduled.size(), 1u);
    const Scheduled& stored = f.budget().scheduled.front();
    EXPECT_EQ(stored.id, s.id);
    EXPECT_EQ(stored.amount, 90'000);
    EXPECT_EQ(stored.frequency, Frequency::yearly);
    EXPECT_EQ(stored.next, dayOf(2025, 4, 5));
    EXPECT_EQ(stored.anchorDay, 5);
}

TEST_F(EditorTest, SavingANewEntryTellsTheLineOrTheScheduleItMade)
{
    struct Case {
        const char* what;
        std::function<void(TransactionEditor&)> fill;
        std::string outcome;
    };
    // A new line's outcome reads like its register line: account, payee, date, category or
    // transfer side, and signed amount. A split names its part count, and a missing payee reads
    // "No payee". The weekly transfer starts today, so it is posted now and next falls on Mar 14.
    // The daily schedule from Mar 5 to Mar 6 is fully due by Mar 7, so both days are written and
    // nothing stays scheduled.
    const Case cases[] = {
        {"a plain line, as its register reads it",
         [&](TransactionEditor& e) {
             e.setAmountText("12.50");
             e.setPayee("Corner Market");
             e.setCategoryID(b["Groceries"]);
         },
         "Added to Checking: Corner Market, Mar 7, 2025, Groceries, -$12.50."},
        {"a split",
         [&](TransactionEditor& e) {
             e.setAmountText("30");
             e.setKind(Kind::split);
             e.setPartAmount(e.splits()[1].id, "0");
             e.setPartAmount(e.splits()[0].id, "30");
         },
         "Added to Checking: No payee, Mar 7, 2025, Split (2), -$30.00."},
        {"a transfer, money in",
         [&](TransactionEditor& e) {
             e.setOutflow(false);
             e.setAmountText("100");
             e.setKind(Kind::transfer);
             e.setTransferTo(b["Savings"]);
             e.setDate(dayOf(2025, 3, 2));
         },
         "Added to Checking: Transfer: Savings, Mar 2, 2025, Transfer from Savings, $100.00."},
        {"a schedule still to come",
         [&](TransactionEditor& e) {
             e.setAmountText("800");
             e.setPayee("Landlord");
             e.setCategoryID(b["Rent"]);
             e.setRepeatEvery(Frequency::monthly);
             e.setDate(dayOf(2025, 4, 1));
         },
         "Scheduled every month from Apr 1, 2025: Landlord, Rent, -$800.00, in Checking."},
        {"a schedule written from today on",
         [&](TransactionEditor& e) {
             e.setAmountText("25");
             e.setKind(Kind::transfer);
             e.setTransferTo(b["Savings"]);
             e.setRepeatEvery(Frequency::weekly);
         },
         "Scheduled every week: Transfer, Transfer to Savings, -$25.00, in Checking. Written into the account "
         "today; next on Mar 14, 2025."},
        {"a schedule written in full at once",
         [&](TransactionEditor& e) {
             e.setAmountText("5");
             e.setPayee("Gym");
             e.setCategoryID(b["Fun"]);
             e.setRepeatEvery(Frequency::daily);
             e.setDate(dayOf(2025, 3, 5));
             e.setHasEnd(true);
             e.setEndDate(dayOf(2025, 3, 6));
         },
         "Written into Checking: Gym, Fun, -$5.00. Nothing more is scheduled."},
    };
    // The outcome is empty before save and set only by it.
    for (const Case& c : cases) {
        TransactionEditor editor = open(EditorRequest::newTransaction());
        c.fill(editor);
        EXPECT_EQ(editor.outcome(), "") << c.what;
        ASSERT_TRUE(editor.save()) << c.what << ": " << editor.problems().value_or("");
        EXPECT_EQ(editor.outcome(), c.outcome) << c.what;
    }

    // A schedule once, later on.
    TransactionEditor once = open(EditorRequest::addSchedule());
    once.setAmountText("40");
    once.setRepeatEvery(Frequency::once);
    once.setDate(dayOf(2025, 5, 9));
    ASSERT_TRUE(once.save());
    // With no category set, the outcome says "Needs a category".
    EXPECT_EQ(once.outcome(), "Scheduled once, on May 9, 2025: No payee, Needs a category, -$40.00, in Checking.");

    // Changing an entry makes nothing new: nothing to tell.
    const Transaction line = lastLine();
    // Editing an existing line creates nothing new, so the outcome stays empty.
    TransactionEditor edited = open(EditorRequest::edit(line));
    edited.setAmountText("6");
    ASSERT_TRUE(edited.save());
    EXPECT_EQ(edited.outcome(), "");
}

// ---- Deleting ---------------------------------------------------------------------

TEST_F(EditorTest, DeletingRemovesTheLineOrTheScheduleOnly)
{
    Transaction transfer;
    transfer.accountID = b["Checking"];
    transfer.transferAccountID = b["Savings"];
    transfer.amount = -5'000;
    Scheduled s = schedule(b["Checking"], dayOf(2025, 3, 1));
    f.store->change([&](Budget& budget) {
        budget.addTransaction(transfer);
        budget.addScheduled(s);
        // Posts the Mar 1 occurrence once; the next, Apr 1, is after today.
        budget.postDue(today);
    });
    const std::size_t gymLines = 1;
    ASSERT_EQ(f.budget().transactions.back().payee, "Gym");

    TransactionEditor lineEditor = open(EditorRequest::edit(transfer));
    // Deleting a transfer side also removes its side in Savings.
    lineEditor.deleteEntry();
    EXPECT_FALSE(f.budget().transaction(transfer.id));
    EXPECT_EQ(linesOf(b["Savings"]), 0u); // the other side went too

    TransactionEditor scheduleEditor = open(EditorRequest::edit(s));
    // Deleting a schedule keeps the line it already posted.
    scheduleEditor.deleteEntry();
    EXPECT_TRUE(f.budget().scheduled.empty());
    EXPECT_EQ(std::count_if(f.budget().transactions.begin(), f.budget().transactions.end(),
                            [](auto& t) { return t.payee == "Gym"; }),
              std::ptrdiff_t(gymLines));

    // A line already gone: nothing changes.
    const auto revision = f.store->revision();
    // The line is already gone, so nothing is written.
    lineEditor.deleteEntry();
    EXPECT_EQ(f.store->revision(), revision);
}

// ---- Mended faults ------------------------------------------------------------------

// A repeat chosen before Split used to turn the split into a schedule of the total
// without category or parts.
TEST_F(EditorTest, ASplitIsSavedAsATransactionEvenAfterARepeatWasChosen)
{
    // Under a split the repeat picker is disabled: the chosen monthly repeat is shown,
    // setRepeatEvery is ignored, and the save stores one line.
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setRepeatEvery(Frequency::monthly);
    editor.setAmountText("100");
    editor.setKind(Kind::split);
    EXPECT_FALSE(editor.repeatEnabled());
    editor.setRepeatEvery(Frequency::weekly); // the picker is disabled
    EXPECT_EQ(editor.repeatEvery(), Frequency::monthly);
    EXPECT_FALSE(editor.savesAsSchedule());

    const auto parts = editor.splits();
    editor.setPartAmount(parts[0].id, "60");
    editor.setPartCategory(parts[0].id, b["Rent"]);
    editor.setPartAmount(parts[1].id, "40");
    editor.setPartCategory(parts[1].id, b["Power"]);
    ASSERT_TRUE(editor.save());
    EXPECT_TRUE(f.budget().scheduled.empty());
    EXPECT_EQ(lastLine().splits.size(), 2u);
    EXPECT_EQ(lastLine().amount, -100'000);
}

// Choosing Split used to set the repeat to "Never", so going back to Category
// saved a one-off line where the user had chosen a schedule.
TEST_F(EditorTest, SplitKeepsTheChosenRepeatAndItsEndForWhenTheKindChangesBack)
{
    // The quarterly repeat and its end are kept while the kind is split, with a note that a split
    // is saved once.
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setAmountText("100");
    editor.setRepeatEvery(Frequency::quarterly);
    editor.setHasEnd(true);
    editor.setEndDate(dayOf(2025, 12, 31));
    editor.setKind(Kind::split);

    // Shown as chosen but not editable, and no promise of repeated writing.
    EXPECT_EQ(editor.repeatEvery(), Frequency::quarterly);
    EXPECT_FALSE(editor.repeatEnabled());
    EXPECT_TRUE(editor.showsEnd());
    EXPECT_TRUE(editor.showsLastDate());
    EXPECT_EQ(editor.scheduleNote(), "A split is saved once, on its date. Choose Category or Transfer to repeat it.");
    // While split, the end settings ignore changes, so the earlier end date raises no problem.
    editor.setHasEnd(false);
    editor.setEndDate(dayOf(2025, 1, 1)); // before the first date, yet no problem: a split has no end
    EXPECT_TRUE(editor.hasEnd());
    EXPECT_EQ(editor.endDate(), dayOf(2025, 12, 31));
    EXPECT_FALSE(editor.savesAsSchedule());

    // Either repeating kind enables the repeat again and saves as a schedule.
    for (Kind back : {Kind::category, Kind::transfer}) {
        editor.setKind(back);
        EXPECT_TRUE(editor.repeatEnabled());
        EXPECT_EQ(editor.repeatEvery(), Frequency::quarterly);
        EXPECT_TRUE(editor.savesAsSchedule());
        EXPECT_EQ(editor.scheduleNote(), "Written into the account today, then on each date as it comes.");
        editor.setKind(Kind::split);
    }

    editor.setKind(Kind::category);
    ASSERT_TRUE(editor.save());
    ASSERT_EQ(f.budget().scheduled.size(), 1u);
    EXPECT_EQ(f.budget().scheduled[0].frequency, Frequency::quarterly);
    EXPECT_EQ(f.budget().scheduled[0].end, dayOf(2025, 12, 31));
}

// A new entry with a repeat and an end before its first date used to close as if
// saved while the posting dropped the schedule at once.
TEST_F(EditorTest, ANewEntryWithARepeatEndingBeforeItsFirstDateIsRefused)
{
    // The end of Mar 6 falls before the default first date, today, Mar 7.
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setAmountText("10");
    editor.setRepeatEvery(Frequency::monthly);
    editor.setHasEnd(true);
    editor.setEndDate(dayOf(2025, 3, 6));
    EXPECT_EQ(editor.problems(), "The end date is before the first date.");
    EXPECT_TRUE(editor.showsProblem());
    const auto revision = f.store->revision();
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(f.store->revision(), revision);

    // With the end set to today, the single due date is posted and the ended schedule is removed.
    editor.setEndDate(today);
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(lastLine().date, today); // posted once, and the schedule has ended
    EXPECT_TRUE(f.budget().scheduled.empty());
}

// The editor opened before midnight; the app posted the schedule on becoming
// active; Save without touching the date used to write the occurrence again.
TEST_F(EditorTest, AStaleScheduleCopyDoesNotPostAnOccurrenceTwice)
{
    // Both editors are opened while next is still Mar 8; the store then posts that date once the
    // day arrives.
    const Scheduled s = schedule(b["Checking"], dayOf(2025, 3, 8));
    f.store->change([&](Budget& budget) { budget.addScheduled(s); });
    auto gymDates = [this] {
        std::vector<Day> dates;
        for (const auto& t : f.budget().transactions)
            if (t.payee == "Gym")
                dates.push_back(t.date);
        return dates;
    };

    TransactionEditor untouched = open(EditorRequest::edit(s));
    TransactionEditor moved = open(EditorRequest::edit(s));
    f.setToday(dayOf(2025, 3, 8));
    f.store->postDue();
    ASSERT_EQ(gymDates(), std::vector<Day>{dayOf(2025, 3, 8)});

    // A save that leaves the loaded date unchanged moves next on from the posted Mar 8 to Apr 8,
    // instead of posting Mar 8 again.
    untouched.setAmountText("81");
    ASSERT_TRUE(untouched.save());
    EXPECT_EQ(gymDates(), std::vector<Day>{dayOf(2025, 3, 8)});
    EXPECT_EQ(f.budget().scheduled.front().next, dayOf(2025, 4, 8));
    EXPECT_EQ(f.budget().scheduled.front().amount, -81'000);

    // A date the user chose is taken as it is.
    moved.setDate(dayOf(2025, 3, 20));
    ASSERT_TRUE(moved.save());
    EXPECT_EQ(f.budget().scheduled.front().next, dayOf(2025, 3, 20));
    EXPECT_EQ(gymDates(), std::vector<Day>{dayOf(2025, 3, 8)});
}

TEST_F(EditorTest, PartsTooLargeToAddUpShowAProblemAndSaveNothing)
{
    TransactionEditor editor = open(EditorRequest::newTransaction());
    editor.setAmountText("1");
    editor.setKind(Kind::split);
    const std::string largest = "99999999999999"; // 14 whole digits, the most a typed amount has
    editor.setPartAmount(editor.splits()[0].id, largest);
    editor.setPartAmount(editor.splits()[1].id, largest);
    // 102 parts of the largest typed amount; their total overflows what an amount can hold, so
    // neither a total nor a remainder can be worked out.
    for (int i = 0; i < 100; ++i) {
        editor.addPart();
        editor.setPartAmount(editor.splits().back().id, largest);
    }
    EXPECT_EQ(editor.splitTotal(), std::nullopt);
    EXPECT_EQ(editor.restToSplit(), std::nullopt);
    EXPECT_EQ(editor.problems(), "The parts add up to more than Zentavo can hold.");
    EXPECT_TRUE(editor.showsProblem());
    const auto revision = f.store->revision();
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(f.store->revision(), revision);
    // With no remainder known, the new part starts empty.
    editor.addPart(); // nothing can be worked out as left
    EXPECT_EQ(editor.splits().back().amount, "");
}

TEST(TransactionEditorKind, RawValuesRoundTripAndOthersGiveNothing)
{
    // Each kind's raw string reads back as the same kind; the match is exact, so "Split" with a
    // capital gives nothing.
    for (Kind kind : {Kind::category, Kind::split, Kind::transfer})
        EXPECT_EQ(TransactionEditor::kindFromRaw(TransactionEditor::rawValue(kind)), kind);
    EXPECT_EQ(TransactionEditor::rawValue(Kind::split), "split");
    EXPECT_EQ(TransactionEditor::kindFromRaw("Split"), std::nullopt);
    EXPECT_EQ(TransactionEditor::title(Kind::transfer), "Transfer");
}
