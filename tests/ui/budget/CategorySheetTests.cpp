/*
 * Tests CategorySheet, the screen model for one category, against the hand-worked March 2025
 * budget from MarchBudget.h, which is often changed through a BudgetBuilder before it is built.
 * Each test builds a Sheet, which holds a ScreenFixture and a CategorySheet opened on one named
 * category. The test then reads the sheet's figures and texts, or sets its editable fields
 * (assignText, moveText, targetText and the like) and calls an action such as saveAssigned, move
 * or saveTarget. The result of an action is checked by reading the assigned amount back from the
 * fixture's budget and by comparing the store's revision: it rises by one for each stored change
 * and does not move when an action returns false. Amounts count thousandths of a dollar, so
 * 150'000 is $150.00.
 */
#include "MarchBudget.h"
#include "ui/budget/CategorySheet.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// The extremes of Amount let the overflow tests push a sum past its range; they expect the sheet
// to refuse such a change, with nothing stored.
constexpr Amount maxAmount = std::numeric_limits<Amount>::max();
constexpr Amount minAmount = std::numeric_limits<Amount>::min();

// Owns the fixture and the sheet under test. The fixture is declared first, so it is built before
// the constructor body makes the sheet and destroyed after the sheet, which keeps the context the
// sheet was given alive for the sheet's whole life.
struct Sheet {
    explicit Sheet(const Budget& budget, const std::string& name) : fixture(budget)
    {
        // categoryNamed throws when no category has the name, so a misspelt name fails the test
        // here, at construction.
        sheet = std::make_unique<CategorySheet>(*fixture.context, categoryNamed(fixture.budget(), name));
    }
    // Reads the store's current budget on every call rather than a copy, so it sees what the sheet
    // has just saved; the month defaults to March 2025.
    Amount assigned(const std::string& name, Month month = march) const
    {
        return fixture.budget().assignedAmount(month, categoryNamed(fixture.budget(), name));
    }
    ScreenFixture fixture;
    std::unique_ptr<CategorySheet> sheet;
};

} // namespace

// Power has 100.00 assigned and 120.00 spent, so it is 20.00 cash overspent. A monthly target of
// 150.00 leaves 150.00 - 100.00 = 50.00 to assign.
TEST(CategorySheet, FiguresAndTextsOfAnOverspentCategory)
{
    BudgetBuilder b = marchBuilder();
    b.target("Power", Target{TargetKind::monthly, 150'000, std::nullopt});
    Sheet s(b.build(), "Power");
    CategorySheet& sheet = *s.sheet;

    EXPECT_EQ(sheet.title(), "Power");
    // The expected row holds MarchBudget.h's figures for Power: 100.00 assigned, -120.00 activity,
    // -20.00 available and 20.00 overspent.
    EXPECT_EQ(sheet.row(), (CategoryMonth{0, 100'000, -120'000, -20'000, 20'000, 0}));
    EXPECT_EQ(sheet.assignedLabel(), "Assigned in March 2025");
    EXPECT_EQ(*sheet.cashOverspentText(),
              "Overspent by $20.00. Cover it by moving money here, or it comes out of next month's To assign.");
    EXPECT_FALSE(sheet.creditOverspentText());
    EXPECT_EQ(*sheet.meetTargetLabel(), "Assign $50.00 to meet the target");
    EXPECT_EQ(*sheet.coverLabel(), "Cover the overspending ($20.00)");
    // 1,000.00 of income minus the 770.00 assigned in March leaves 230.00, which is why the tone
    // is positive.
    EXPECT_EQ(sheet.toAssignNowText(), "To assign now: $230.00");
    EXPECT_EQ(sheet.toAssignNowTone(), Tone::positive);
    EXPECT_EQ(sheet.transactionsHeader(), "Transactions in March 2025");
    EXPECT_EQ(sheet.status()->line, "$50.00 more needed this month");
    EXPECT_EQ(sheet.statusTone(), Tone::warning);
    EXPECT_TRUE(sheet.showsTargetSection());
    EXPECT_FALSE(sheet.card());

    // The fields start from the stored values.
    EXPECT_TRUE(sheet.loaded);
    // Editable texts use two decimals and no currency sign, unlike the labels.
    EXPECT_EQ(sheet.assignText, "100.00");
    EXPECT_EQ(sheet.targetKind, TargetKind::monthly);
    EXPECT_EQ(sheet.targetText, "150.00");
    EXPECT_EQ(sheet.targetFieldTitle(), "Amount each month");
}

// A category added through the builder has no assignment, activity or target, so its row equals a
// default CategoryMonth and no action labels appear.
TEST(CategorySheet, ANewCategoryShowsZerosAndNoButtons)
{
    BudgetBuilder b = marchBuilder();
    b.category("Bills", "Fresh");
    Sheet s(b.build(), "Fresh");
    CategorySheet& sheet = *s.sheet;
    EXPECT_EQ(sheet.row(), CategoryMonth{});
    EXPECT_FALSE(sheet.cashOverspentText());
    EXPECT_FALSE(sheet.coverLabel());
    EXPECT_FALSE(sheet.meetTargetLabel());
    EXPECT_EQ(sheet.assignText, "");
    EXPECT_FALSE(sheet.targetKind);
    EXPECT_FALSE(sheet.targetFieldTitle());
    EXPECT_EQ(sheet.targetMonth, (Month{2025, 9})); // six months after today's month
    // With no target kind chosen, saving is still allowed, because it only means "no target".
    EXPECT_TRUE(sheet.canSaveTarget());
    EXPECT_TRUE(sheet.lines().empty());
}

// The 30.00 spent on the Visa card in Books counts as credit overspending, so only the card text
// appears and the cash text stays absent.
TEST(CategorySheet, CreditCardOverspendingIsNamedApart)
{
    BudgetBuilder b = marchBuilder();
    b.account("Visa", AccountKind::creditCard);
    b.category("Fun", "Books");
    b.line("Visa", dayOf(2025, 3, 4), -30'000, "Books", "Bookshop");
    Sheet s(b.build(), "Books");
    EXPECT_EQ(s.sheet->row().creditOverspent, 30'000);
    EXPECT_EQ(*s.sheet->creditOverspentText(),
              "Overspent on a credit card by $30.00. Cover it, or it stays as card debt that nothing has paid for.");
    EXPECT_FALSE(s.sheet->cashOverspentText());
}

// Each case types text into Power's assigned field (100.00 stored) and saves. Blank or
// whitespace-only text stores zero and clears the field. "1,234.567" drops the thousands separator
// and rounds to cents, which stores 1'234'570 and shows 1234.57. "abc" is refused: 100.00 stays
// stored, the typed text stays in the field and the revision does not change.
TEST(CategorySheet, SaveReplacesTheAssignedMoneyAndShowsTheStoredAmount)
{
    struct Case {
        std::string typed;
        bool saved;
        Amount stored;
        std::string textAfter;
    };
    for (const Case& c : {Case{"", true, 0, ""}, Case{" \n ", true, 0, ""}, Case{"12.5", true, 12'500, "12.50"},
                          Case{"-5", true, -5'000, "-5.00"}, Case{"1,234.567", true, 1'234'570, "1234.57"},
                          Case{"abc", false, 100'000, "abc"}}) {
        SCOPED_TRACE(c.typed);
        Sheet s(marchBuilder().build(), "Power");
        const auto revision = s.fixture.store->revision();
        s.sheet->assignText = c.typed;
        EXPECT_EQ(s.sheet->saveAssigned(), c.saved);
        EXPECT_EQ(s.assigned("Power"), c.stored);
        EXPECT_EQ(s.sheet->assignText, c.textAfter);
        EXPECT_EQ(s.fixture.store->revision(), revision + (c.saved ? 1 : 0));
        // Storing zero removes the category's key from March's map instead of keeping a zero
        // entry, so its count must be 0.
        if (c.stored == 0) { // the month's entry for the category is gone
            const Uuid power = categoryNamed(s.fixture.budget(), "Power");
            EXPECT_EQ(s.fixture.budget().assigned.at("2025-03").count(power.text()), 0u);
        }
    }
}

// Rent has 600.00 assigned against a monthly target of 640.00, so meeting the target needs 40.00.
TEST(CategorySheet, MeetTargetAndCoverOverspendingRaiseTheAssignedMoney)
{
    BudgetBuilder b = marchBuilder();
    b.target("Rent", Target{TargetKind::monthly, 640'000, std::nullopt});
    Sheet rent(b.build(), "Rent");
    EXPECT_EQ(*rent.sheet->meetTargetLabel(), "Assign $40.00 to meet the target");
    rent.sheet->assignText = "typed but not saved";
    // meetTarget stores the full target rather than the typed text, then reloads assignText from
    // the stored 640.00.
    EXPECT_TRUE(rent.sheet->meetTarget());
    EXPECT_EQ(rent.assigned("Rent"), 640'000);
    EXPECT_EQ(rent.sheet->assignText, "640.00");
    // After refresh the target is met, so the label goes away and a second meetTarget returns
    // false.
    rent.sheet->refresh();
    EXPECT_FALSE(rent.sheet->meetTargetLabel());
    EXPECT_FALSE(rent.sheet->meetTarget());

    Sheet power(marchBuilder().build(), "Power");
    // Covering Power's -20.00 raises its assignment from 100.00 to 120.00. Rent, the other
    // category in Bills, stays at 600.00.
    EXPECT_TRUE(power.sheet->coverOverspending());
    EXPECT_EQ(power.assigned("Power"), 120'000);
    EXPECT_EQ(power.assigned("Rent"), 600'000);
    power.sheet->refresh();
    EXPECT_EQ(power.sheet->row().available, 0);
    EXPECT_FALSE(power.sheet->coverLabel());
    EXPECT_FALSE(power.sheet->coverOverspending());
}

// Activity of minAmount with 1.00 assigned leaves available at minAmount + 1,000. Covering it
// would need an assignment of 1,000 - available, which equals -minAmount and does not fit in
// Amount. So coverOverspending must return false and store nothing.
TEST(CategorySheet, CoveringAnOverspendingBeyondTheAmountRangeChangesNothing)
{
    BudgetBuilder b = marchBuilder();
    b.category("Bills", "Huge");
    b.line("Checking", dayOf(2025, 3, 6), minAmount, "Huge", "Everything");
    b.assign(march, "Huge", 1'000);
    Sheet s(b.build(), "Huge");
    ASSERT_LT(s.sheet->row().available, 0);
    const auto revision = s.fixture.store->revision();
    EXPECT_FALSE(s.sheet->coverOverspending());
    EXPECT_EQ(s.assigned("Huge"), 1'000);
    EXPECT_EQ(s.fixture.store->revision(), revision);
}

// Each case moves money between Power (100.00) and either To assign or Rent (600.00). moveOut true
// means the money leaves Power, and Games at 50.00 must never change.
TEST(CategorySheet, MoveTakesFromTheSourceAndGivesToTheDestination)
{
    struct Case {
        const char* name;
        bool out;
        std::optional<std::string> other; // nothing: To assign
        std::string amount;
        Amount power, rent;
        std::string moved;
    };
    // The last case takes 700.00 from Rent's 600.00. Rent may go below zero, to 600 - 700 =
    // -100.00, while Power reaches 800.00.
    for (const Case& c :
         {Case{"to To assign", true, std::nullopt, "20", 80'000, 600'000, "Moved $20.00 from Power to To assign."},
          Case{"from To assign", false, std::nullopt, "20", 120'000, 600'000, "Moved $20.00 from To assign to Power."},
          Case{"to Rent", true, "Rent", "20", 80'000, 620'000, "Moved $20.00 from Power to Rent."},
          Case{"from Rent", false, "Rent", "20", 120'000, 580'000, "Moved $20.00 from Rent to Power."},
          Case{"from Rent below zero", false, "Rent", "700", 800'000, -100'000, "Moved $700.00 from Rent to Power."}}) {
        SCOPED_TRACE(c.name);
        Sheet s(marchBuilder().build(), "Power");
        CategorySheet& sheet = *s.sheet;
        EXPECT_EQ(sheet.moved(), "");
        sheet.moveOut = c.out;
        if (c.other)
            sheet.moveOther = categoryNamed(s.fixture.budget(), *c.other);
        sheet.moveText = c.amount;
        ASSERT_TRUE(sheet.canMove());
        EXPECT_TRUE(sheet.move());
        EXPECT_EQ(s.assigned("Power"), c.power);
        EXPECT_EQ(s.assigned("Rent"), c.rent);
        EXPECT_EQ(s.assigned("Games"), 50'000);
        // What was done is said; the amount is cleared; direction and other side stay.
        EXPECT_EQ(sheet.moved(), c.moved);
        EXPECT_EQ(sheet.moveText, "");
        EXPECT_EQ(sheet.moveOut, c.out);
        // Only whether moveOther is set is compared, since moving to or from To assign leaves it
        // empty.
        EXPECT_EQ(sheet.moveOther.has_value(), c.other.has_value());
    }
}

// Amounts are counted in thousandths. So 0.0001, which is below one thousandth, disables moving,
// just like empty, zero, negative or unreadable text; 0.01 enables it.
TEST(CategorySheet, MoveIsOffForAmountsBelowOneThousandth)
{
    Sheet s(marchBuilder().build(), "Power");
    for (const auto& [text, enabled] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"0", false}, {"0.0001", false}, {"abc", false}, {"-5", false}, {"0.01", true}}) {
        s.sheet->moveText = text;
        EXPECT_EQ(s.sheet->canMove(), enabled) << text;
        const auto revision = s.fixture.store->revision();
        // Only the disabled cases call move, which must then return false and store nothing.
        if (!enabled) {
            EXPECT_FALSE(s.sheet->move());
            EXPECT_EQ(s.fixture.store->revision(), revision);
        }
    }
}

// Moving 1.00 at an extreme of Amount would leave its range: out of Power into Rent held at
// maxAmount, out of Rent held at minAmount into Power, or from Rent into Power held at maxAmount.
// Each case must refuse the whole move: both amounts stay, the typed "1" stays and nothing is
// reported as moved.
TEST(CategorySheet, AMoveBeyondTheAmountRangeOrToAGoneCategoryChangesNothing)
{
    struct Case {
        const char* name;
        bool out;
        Amount rentAssigned;
        Amount powerAssigned;
    };
    for (const Case& c : {Case{"destination overflows", true, maxAmount, 100'000},
                          Case{"source underflows", false, minAmount, 100'000},
                          Case{"this side overflows", false, 600'000, maxAmount}}) {
        SCOPED_TRACE(c.name);
        BudgetBuilder b = marchBuilder();
        b.assign(march, "Rent", c.rentAssigned);
        b.assign(march, "Power", c.powerAssigned);
        Sheet s(b.build(), "Power");
        s.sheet->moveOut = c.out;
        s.sheet->moveOther = categoryNamed(s.fixture.budget(), "Rent");
        s.sheet->moveText = "1";
        const auto revision = s.fixture.store->revision();
        EXPECT_FALSE(s.sheet->move());
        EXPECT_EQ(s.assigned("Rent"), c.rentAssigned);
        EXPECT_EQ(s.assigned("Power"), c.powerAssigned);
        EXPECT_EQ(s.sheet->moveText, "1");
        EXPECT_EQ(s.sheet->moved(), "");
        EXPECT_EQ(s.fixture.store->revision(), revision);
    }

    Sheet s(marchBuilder().build(), "Power");
    // A random id matches no category, so the move fails and Power keeps its 100.00.
    s.sheet->moveOther = Uuid::random();
    s.sheet->moveText = "5";
    EXPECT_FALSE(s.sheet->move());
    EXPECT_EQ(s.assigned("Power"), 100'000);
}

// Adding a card account also adds a payment category named Visa, and it appears as a move option.
TEST(CategorySheet, OtherCategoryListsToAssignThenEveryVisibleOtherCategory)
{
    BudgetBuilder b = marchBuilder();
    b.account("Visa", AccountKind::creditCard);
    Sheet s(b.build(), "Power");
    std::vector<std::string> texts;
    for (const MoveOption& option : s.sheet->moveOptions())
        texts.push_back(option.text);
    // Stuff is listed though its group is hidden; Games (hidden) and Power itself are not.
    EXPECT_EQ(texts, (std::vector<std::string>{"To assign", "Rent ($0.00)", "Stuff ($20.00)", "Visa ($0.00)"}));
    // To assign comes first and carries no category id.
    EXPECT_FALSE(s.sheet->moveOptions()[0].id);
}

TEST(CategorySheet, SaveTargetStoresWhatTheFieldsSayOrRemovesIt)
{
    Sheet s(marchBuilder().build(), "Rent");
    CategorySheet& sheet = *s.sheet;
    const Uuid rent = categoryNamed(s.fixture.budget(), "Rent");
    const auto target = [&] { return s.fixture.budget().category(rent)->target; };

    // "No target" is always allowed and leaves the target absent.
    EXPECT_TRUE(sheet.saveTarget());
    EXPECT_FALSE(target());

    sheet.targetKind = TargetKind::monthly;
    // Empty, zero, negative, unreadable and sub-thousandth amounts cannot be saved as a monthly
    // target.
    for (const char* unusable : {"", "0", "-5", "abc", "0.0001"}) {
        sheet.targetText = unusable;
        EXPECT_FALSE(sheet.canSaveTarget()) << unusable;
        EXPECT_FALSE(sheet.saveTarget()) << unusable;
    }
    sheet.targetText = "150";
    sheet.targetMonth = Month{2026, 1};
    // The save succeeds once the amount reads 150. The month set just above is not stored for a
    // monthly target, which keeps nullopt; it counts only once the kind becomes byDate below.
    EXPECT_TRUE(sheet.saveTarget());
    EXPECT_EQ(target(), (Target{TargetKind::monthly, 150'000, std::nullopt}));
    // The fields keep what was entered; only the assigned text is reloaded.
    EXPECT_EQ(sheet.targetText, "150");
    EXPECT_EQ(sheet.assignText, "600.00");

    sheet.targetKind = TargetKind::byDate;
    EXPECT_EQ(sheet.targetFieldTitle(), "Total to save");
    EXPECT_TRUE(sheet.showsTargetMonth());
    EXPECT_TRUE(sheet.saveTarget());
    EXPECT_EQ(target(), (Target{TargetKind::byDate, 150'000, Month{2026, 1}}));

    // Resetting the kind to none and saving removes the stored target.
    sheet.targetKind.reset();
    EXPECT_TRUE(sheet.saveTarget());
    EXPECT_FALSE(target());
    EXPECT_EQ(sheet.targetText, "150"); // kept for when a kind is chosen again
}

// The month list runs from March 2025 to March 2030, which is 61 months. A stored month outside
// that range is added as a 62nd row at the end, even when it is earlier, as December 2024 shows.
// With no stored month the sheet loads September 2025, which lies inside the list.
TEST(CategorySheet, ByDateTargetsLoadTheirMonthAndTheMonthListHoldsIt)
{
    struct Case {
        std::optional<Month> stored;
        Month loaded;
        std::size_t rows;
    };
    // Today is in March 2025; the list offers March 2025 to March 2030.
    for (const Case& c : {Case{std::nullopt, Month{2025, 9}, 61}, Case{Month{2024, 12}, Month{2024, 12}, 62},
                          Case{Month{2030, 3}, Month{2030, 3}, 61}, Case{Month{2030, 4}, Month{2030, 4}, 62}}) {
        BudgetBuilder b = marchBuilder();
        b.target("Rent", Target{TargetKind::byDate, 0, c.stored});
        Sheet s(b.build(), "Rent");
        EXPECT_EQ(s.sheet->targetKind, TargetKind::byDate);
        EXPECT_EQ(s.sheet->targetText, "0.00");
        EXPECT_FALSE(s.sheet->status()); // an amount of 0 has no status
        EXPECT_EQ(s.sheet->targetMonth, c.loaded);
        const auto months = s.sheet->targetMonths();
        ASSERT_EQ(months.size(), c.rows);
        EXPECT_EQ(months.front().month, march);
        EXPECT_EQ(months.front().text, "March 2025");
        EXPECT_EQ(months[60].month, (Month{2030, 3}));
        EXPECT_EQ(months.back().month, c.rows == 62 ? c.loaded : (Month{2030, 3}));
    }
}

// The split's two Power parts, -30.00 and -12.00, are merged into one -42.00 line, and its Rent
// part does not appear here. The February and April lines fall outside March and are left out.
TEST(CategorySheet, TheMonthsLinesAreListedOnceNewestFirst)
{
    BudgetBuilder b = marchBuilder();
    Transaction& split = b.line("Checking", dayOf(2025, 3, 6), -50'000, "", "Market");
    split.splits = {Split{Uuid::random(), b["Power"], -30'000, ""}, Split{Uuid::random(), b["Power"], -12'000, ""},
                    Split{Uuid::random(), b["Rent"], -8'000, ""}};
    b.line("Checking", dayOf(2025, 3, 5), -1'000, "Power", "");
    b.line("Checking", dayOf(2025, 2, 28), -2'000, "Power", "February");
    b.line("Checking", dayOf(2025, 4, 1), -3'000, "Power", "April");
    Sheet s(b.build(), "Power");

    std::vector<std::tuple<std::string, std::string, Amount>> rows;
    for (const CategoryLine& line : s.sheet->lines())
        rows.emplace_back(line.payee, line.date, line.amount);
    // Newest first: Mar 6 comes before the two Mar 5 lines, and the line with an empty payee is
    // shown as "No payee".
    EXPECT_EQ(rows, (std::vector<std::tuple<std::string, std::string, Amount>>{
                        {"Market", "Mar 6", -42'000}, {"Utility", "Mar 5", -120'000}, {"No payee", "Mar 5", -1'000}}));
    EXPECT_TRUE(s.sheet->cardTransfers().empty());

    // Opening a line hands the editor the line as it was drawn.
    const EditorRequest request = CategorySheet::openRequest(s.sheet->lines()[0]);
    // The request carries the listed line's transaction, with no account and no new schedule.
    ASSERT_TRUE(request.transaction);
    EXPECT_EQ(*request.transaction, s.sheet->lines()[0].transaction);
    EXPECT_FALSE(request.accountID);
    EXPECT_FALSE(request.newSchedule);
}

// A starting balance of -500.00 on the card is debt. With 200.00 assigned to its payment category,
// 500 - 200 = 300.00 is not covered; with 500.00 assigned there is no warning.
TEST(CategorySheet, ACardPaymentCategoryShowsHowMuchCardDebtIsNotCovered)
{
    struct Case {
        Amount assignedToPayment;
        std::optional<std::string> warning;
    };
    for (const Case& c :
         {Case{200'000, "$300.00 of the card's debt is not covered yet. Assign it here to plan paying it off."},
          Case{500'000, std::nullopt}}) {
        BudgetBuilder b = marchBuilder();
        b.account("Visa", AccountKind::creditCard);
        Transaction& owed = b.line("Visa", dayOf(2025, 1, 1), -500'000, "", "Starting balance");
        owed.startingBalance = true;
        Budget budget = b.build();
        budget.setAssigned(march, categoryNamed(budget, "Visa"), c.assignedToPayment);
        Sheet s(budget, "Visa");
        CategorySheet& sheet = *s.sheet;

        // A card payment category hides the target section and shows the card panel instead.
        EXPECT_FALSE(sheet.showsTargetSection());
        ASSERT_TRUE(sheet.card());
        EXPECT_EQ(sheet.card()->status.balance, -500'000);
        EXPECT_EQ(sheet.card()->status.ready, c.assignedToPayment);
        EXPECT_EQ(sheet.card()->warning, c.warning);
        EXPECT_EQ(sheet.card()->footnote, "Spending on this card in categories that have the money moves here, ready "
                                          "to pay the card. Pay the card with a transfer from a bank account.");
    }
}

// Only the March transfer of 100.00 is listed, shown as a positive amount from Checking;
// February's transfer is outside the month. Transfers are kept apart from lines, which stay empty.
TEST(CategorySheet, ACardPaymentCategoryListsTheMonthsTransfersOfItsCard)
{
    BudgetBuilder b = marchBuilder();
    b.account("Visa", AccountKind::creditCard);
    b.transfer("Checking", "Visa", dayOf(2025, 3, 2), -100'000);
    b.transfer("Checking", "Visa", dayOf(2025, 2, 2), -1'000);
    Sheet s(b.build(), "Visa");
    EXPECT_TRUE(s.sheet->lines().empty()); // "None yet." above the transfer
    ASSERT_EQ(s.sheet->cardTransfers().size(), 1u);
    EXPECT_EQ(s.sheet->cardTransfers()[0].payee, "Transfer: Checking");
    EXPECT_EQ(s.sheet->cardTransfers()[0].amount, 100'000);
}

// Once the category is deleted and the sheet refreshed, every action returns false and the
// revision does not change.
TEST(CategorySheet, ADeletedCategoryLeavesNothingToDo)
{
    Sheet s(marchBuilder().build(), "Power");
    const Uuid power = s.sheet->categoryID();
    s.fixture.store->change([&](Budget& budget) { budget.deleteCategory(power, std::nullopt); });
    s.sheet->refresh();
    EXPECT_EQ(s.sheet->category(), nullptr);
    EXPECT_TRUE(s.sheet->lines().empty());
    const auto revision = s.fixture.store->revision();
    s.sheet->moveText = "5";
    EXPECT_FALSE(s.sheet->saveAssigned());
    EXPECT_FALSE(s.sheet->move());
    EXPECT_FALSE(s.sheet->saveTarget());
    EXPECT_FALSE(s.sheet->coverOverspending());
    EXPECT_EQ(s.fixture.store->revision(), revision);
}
