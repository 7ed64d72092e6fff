/*
 * Tests BudgetScreen against the hand-worked March budget from MarchBudget.h and variations built
 * with BudgetBuilder. Each test wraps a budget in a ScreenFixture and builds a screen over its
 * context. After a month step or a store change, the tests call refresh before reading figures
 * again. The tests cover the To-assign card, group sections and category rows with their texts,
 * hidden records, targets and card notes, the uncategorised warning, the empty state, month
 * stepping, the lock gate on actions, and target filling with its range check.
 */
#include "MarchBudget.h"
#include "ui/budget/BudgetScreen.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Flattens sections into titles, indenting each row name by two spaces, so one comparison checks
// both order and nesting.
std::vector<std::string> titles(const BudgetScreen& screen)
{
    std::vector<std::string> out;
    for (const auto& section : screen.sections()) {
        out.push_back(section.title);
        for (const auto& row : section.rows)
            out.push_back("  " + row.name);
    }
    return out;
}

} // namespace

// Amounts are in thousandths, as Power's cashOverspent of 20'000 reading $20.00 shows. Income of
// $1,000.00 less $770.00 assigned leaves $230.00, so the tone is positive. In Bills, Power has 100
// assigned against 120 spent and ends 20 short, which is the whole of Bills' −$20.00.
TEST(BudgetScreen, FiguresOfAHandWorkedMonth)
{
    ScreenFixture fixture(marchBuilder().build());
    BudgetScreen screen(*fixture.context);

    EXPECT_EQ(screen.month(), march);
    EXPECT_EQ(screen.switcher().title, "March 2025");
    EXPECT_FALSE(screen.switcher().showsBackToThisMonth);
    const ToAssignCard& card = screen.card();
    EXPECT_EQ(card.amountText, "$230.00");
    EXPECT_EQ(card.tone, Tone::positive);
    EXPECT_EQ(card.headline, "To assign");
    EXPECT_EQ(card.incomeText, "$1,000.00");
    EXPECT_EQ(card.assignedText, "$770.00");
    EXPECT_FALSE(card.overspentText);
    EXPECT_EQ(card.caption, "Income this month \u00B7 assigned this month");

    // Hidden records and the group without categories have no section.
    EXPECT_EQ(titles(screen), (std::vector<std::string>{"Bills", "  Rent", "  Power"}));
    const GroupSection& bills = screen.sections()[0];
    EXPECT_EQ(bills.assignedText, "$700.00");
    EXPECT_EQ(bills.activityText, "-$720.00");
    EXPECT_EQ(bills.availableText, "-$20.00");
    const CategoryRow& power = bills.rows[1];
    EXPECT_EQ(power.identifier, "category-Power");
    EXPECT_EQ(power.assignedText, "$100.00");
    EXPECT_EQ(power.activityText, "-$120.00");
    EXPECT_EQ(power.availableText, "-$20.00");
    EXPECT_EQ(power.row.cashOverspent, 20'000);
    EXPECT_FALSE(power.progress);
    EXPECT_FALSE(power.warning);

    // The next month takes last month's cash overspending out of To assign.
    screen.nextMonth();
    screen.refresh();
    EXPECT_EQ(screen.month(), april);
    EXPECT_TRUE(screen.switcher().showsBackToThisMonth);
    // April starts from March's $230.00 less Power's $20.00 overspending, giving $210.00. The
    // overspent text uses a minus sign character, not a hyphen.
    EXPECT_EQ(screen.card().amountText, "$210.00");
    ASSERT_TRUE(screen.card().overspentText);
    EXPECT_EQ(*screen.card().overspentText, "\u2212$20.00");
    EXPECT_EQ(screen.card().caption, "Income this month \u00B7 assigned this month \u00B7 overspent last month");
}

// Raising Rent's March assignment moves To assign. At 600'000 (the base case) $230.00 is left. At
// 830'000 the last $230.00 is used, leaving exactly zero with the accent tone. At 900'000 the
// budget overshoots by $70.00 and turns negative.
TEST(BudgetScreen, CardHeadlineAndToneFollowTheSignOfToAssign)
{
    struct Case {
        Amount assignedToRent;
        std::string amount, headline;
        Tone tone;
    };
    for (const Case& c : {Case{600'000, "$230.00", "To assign", Tone::positive},
                          Case{830'000, "$0.00", "Every bit of money has a job", Tone::accent},
                          Case{900'000, "-$70.00", "Assigned more than you have: take some back", Tone::negative}}) {
        BudgetBuilder b = marchBuilder();
        b.assign(march, "Rent", c.assignedToRent);
        ScreenFixture fixture(b.build());
        BudgetScreen screen(*fixture.context);
        EXPECT_EQ(screen.card().amountText, c.amount);
        EXPECT_EQ(screen.card().headline, c.headline);
        EXPECT_EQ(screen.card().tone, c.tone);
    }
}

// With showHidden on, hidden Games and the hidden Old group appear marked, while Stuff inside Old
// is not marked itself. The Empty group still has no section.
TEST(BudgetScreen, ShowHiddenListsHiddenRecordsMarkedAndNeverAnEmptyGroup)
{
    ScreenFixture fixture(marchBuilder().build());
    BudgetScreen screen(*fixture.context);
    screen.toggleShowHidden();
    EXPECT_EQ(titles(screen), (std::vector<std::string>{"Bills", "  Rent", "  Power", "Fun", "  Games (hidden)",
                                                        "Old (hidden)", "  Stuff"}));
    // row finds a category by id even when it is listed only because hidden ones are shown.
    EXPECT_EQ(screen.row(fixture.budget().categories[2].id)->identifier, "category-Games");
    EXPECT_EQ(screen.sections()[1].availableText, "$50.00");

    // A fresh screen starts with hidden records hidden again.
    BudgetScreen again(*fixture.context);
    // showHidden belongs to each screen and starts off, so the new screen lists Bills alone.
    EXPECT_FALSE(again.showHidden);
    EXPECT_EQ(again.sections().size(), 1u);
}

// With Power hidden, the Bills header sums Rent alone, 600 assigned and 0 available, so unlisted
// rows add nothing to their header.
TEST(BudgetScreen, AGroupHeaderSumsOnlyItsListedCategories)
{
    BudgetBuilder b = marchBuilder();
    b.budget().setHidden(b["Power"], true);
    ScreenFixture fixture(b.build());
    BudgetScreen screen(*fixture.context);
    ASSERT_EQ(screen.sections().size(), 1u);
    EXPECT_EQ(screen.sections()[0].assignedText, "$600.00");
    EXPECT_EQ(screen.sections()[0].availableText, "$0.00");
}

// Rent's 600 meets its 600 target, giving progress 1.0 and no warning. Power's 100 of 150 gives
// progress 2/3 and a warning. A zero target gives neither progress nor a target line. Holiday,
// with a 10 target and nothing available, warns. The card's $25.00 starting debt is wholly
// uncovered, so its row gets the note and a warning.
TEST(BudgetScreen, TargetsAndCardDebtDrawProgressNotesAndWarnings)
{
    BudgetBuilder b = marchBuilder();
    b.account("Visa", AccountKind::creditCard);
    Transaction& owed = b.line("Visa", dayOf(2025, 1, 1), -25'000, "", "Starting balance");
    owed.startingBalance = true;
    b.target("Rent", Target{TargetKind::monthly, 600'000, std::nullopt});
    b.target("Power", Target{TargetKind::monthly, 150'000, std::nullopt});
    b.category("Bills", "Gifts");
    b.target("Gifts", Target{TargetKind::monthly, 0, std::nullopt});
    b.category("Bills", "Holiday");
    b.target("Holiday", Target{TargetKind::monthly, 10'000, std::nullopt});
    ScreenFixture fixture(b.build());
    BudgetScreen screen(*fixture.context);
    const Budget& budget = fixture.budget();

    const CategoryRow* rent = screen.row(categoryNamed(budget, "Rent"));
    ASSERT_TRUE(rent->progress);
    EXPECT_DOUBLE_EQ(*rent->progress, 1.0);
    EXPECT_FALSE(rent->warning);
    const CategoryRow* power = screen.row(categoryNamed(budget, "Power"));
    EXPECT_NEAR(*power->progress, 100.0 / 150.0, 1e-12);
    EXPECT_TRUE(power->warning);
    // Each row with progress carries the category sheet's status line.
    EXPECT_EQ(rent->targetLine, "Target met: $600.00 a month");
    EXPECT_EQ(power->targetLine, "$50.00 more needed this month");
    const CategoryRow* gifts = screen.row(categoryNamed(budget, "Gifts"));
    EXPECT_FALSE(gifts->progress);
    EXPECT_FALSE(gifts->targetLine);
    EXPECT_FALSE(gifts->warning);
    const CategoryRow* holiday = screen.row(categoryNamed(budget, "Holiday"));
    EXPECT_EQ(holiday->availableText, "$0.00");
    EXPECT_TRUE(holiday->warning);

    // The card's payment category carries the card's name, so categoryNamed finds it as "Visa".
    const CategoryRow* visa = screen.row(categoryNamed(budget, "Visa"));
    ASSERT_TRUE(visa->cardNote);
    EXPECT_EQ(*visa->cardNote, "Card debt not covered: $25.00");
    EXPECT_TRUE(visa->warning);
    // The card payments group is listed like any other (first, where the budget keeps it).
    EXPECT_EQ(screen.sections()[0].title, "Credit card payments");
}

// Two lines need a category: the 2020 line, and the split whose two uncategorised parts count once
// between them. The transfer and the starting balance are not counted.
TEST(BudgetScreen, TheWarningCountsLinesThatNeedACategoryOnceEach)
{
    BudgetBuilder b = marchBuilder();
    b.account("Savings", AccountKind::savings);
    b.line("Checking", dayOf(2020, 1, 1), -5'000, "", "Old shop"); // any date counts
    Transaction& split = b.line("Checking", dayOf(2025, 3, 6), -30'000, "", "Market");
    split.splits = {Split{Uuid::random(), std::nullopt, -10'000, ""}, Split{Uuid::random(), std::nullopt, -10'000, ""},
                    Split{Uuid::random(), b["Rent"], -10'000, ""}};
    b.transfer("Checking", "Savings", dayOf(2025, 3, 6), -1'000);
    Transaction& opening = b.line("Savings", dayOf(2025, 3, 1), 7'000, "", "Starting balance");
    opening.startingBalance = true;
    ScreenFixture fixture(b.build());
    BudgetScreen screen(*fixture.context);
    EXPECT_EQ(screen.uncategorised(), 2);
    EXPECT_EQ(*screen.uncategorisedWarning(),
              "2 transactions still need a category. Until then they do not count in any category.");
    // A month switch keeps the count; a change counts again.
    screen.nextMonth();
    screen.refresh();
    EXPECT_EQ(screen.uncategorised(), 2);
    // Erasing the line at index 3 through the store drops the count to 1 once the screen is
    // refreshed.
    fixture.store->change([](Budget& budget) { budget.transactions.erase(budget.transactions.begin() + 3); });
    screen.refresh();
    EXPECT_EQ(screen.uncategorised(), 1);

    ScreenFixture clean(marchBuilder().build());
    EXPECT_FALSE(BudgetScreen(*clean.context).uncategorisedWarning());
    // warningText uses singular wording for 1 only; 0 takes the plural, as the next check shows.
    EXPECT_EQ(BudgetScreen::warningText(1),
              "1 transaction still needs a category. Until then it does not count in any category.");
    EXPECT_EQ(BudgetScreen::warningText(0).substr(0, 15), "0 transactions ");
}

// The empty state shows only when the budget has no account at all; a single closed account is
// enough to hide it.
TEST(BudgetScreen, TheEmptyStateShowsOnlyWithoutAnyAccount)
{
    struct Case {
        bool addAccount, closed, emptyState;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, true, false}, Case{true, false, false}}) {
        BudgetBuilder b;
        b.category("Bills", "Rent");
        if (c.addAccount) {
            b.account("Checking");
            b.budget().accounts.back().closed = c.closed;
        }
        ScreenFixture fixture(b.build());
        BudgetScreen screen(*fixture.context);
        EXPECT_EQ(screen.showsEmptyState(), c.emptyState);
        // Groups and categories are listed with zero figures all the same.
        ASSERT_EQ(screen.sections().size(), 1u);
        EXPECT_EQ(screen.sections()[0].rows[0].availableText, "$0.00");
    }
}

// Stepping back from January 2025 rolls to December 2024, and stepping forward comes back.
// backToThisMonth returns to today's month, which is March in this fixture.
TEST(BudgetScreen, MonthStepsRollTheYearAndComeBackToThisMonth)
{
    ScreenFixture fixture(marchBuilder().build());
    BudgetScreen screen(*fixture.context);
    fixture.store->setMonth(Month{2025, 1});
    screen.previousMonth();
    EXPECT_EQ(fixture.store->month(), (Month{2024, 12}));
    screen.nextMonth();
    EXPECT_EQ(fixture.store->month(), (Month{2025, 1}));
    screen.refresh();
    EXPECT_TRUE(screen.switcher().showsBackToThisMonth);
    screen.backToThisMonth();
    screen.refresh();
    EXPECT_EQ(screen.month(), march);
    EXPECT_FALSE(screen.switcher().showsBackToThisMonth);

    // Today's month is taken afresh: after the month turns, March is no longer it.
    fixture.setToday(dayOf(2025, 4, 1));
    screen.refresh();
    EXPECT_TRUE(screen.switcher().showsBackToThisMonth);
}

// With the lock engaged, each gated action returns false and changes nothing: no editor, no sheet
// flag, no new store revision.
TEST(BudgetScreen, GatedActionsDoNothingWhileLocked)
{
    ScreenFixture fixture(marchBuilder().build());
    BudgetScreen screen(*fixture.context);
    fixture.engageLock();
    const auto revision = fixture.store->revision();
    EXPECT_FALSE(screen.addTransaction());
    EXPECT_FALSE(screen.addAccount());
    EXPECT_FALSE(screen.editCategories());
    EXPECT_FALSE(screen.assignTargets());
    EXPECT_FALSE(fixture.ui.editor());
    EXPECT_FALSE(screen.addingAccount);
    EXPECT_FALSE(screen.editingCategories);
    EXPECT_EQ(fixture.store->revision(), revision);

    // Opening a category sheet and the month switcher are not gated.
    screen.openSheet(fixture.budget().categories[0].id);
    EXPECT_EQ(screen.openCategory, CategoryRef{fixture.budget().categories[0].id});
    screen.nextMonth();
    EXPECT_EQ(fixture.store->month(), april);
}

// Unlocked, addTransaction opens an empty editor request, and the two sheet actions return true
// and set their flags.
TEST(BudgetScreen, UnlockedActionsOpenTheirSheetsAndANewTransaction)
{
    ScreenFixture fixture(marchBuilder().build());
    BudgetScreen screen(*fixture.context);
    EXPECT_TRUE(screen.addTransaction());
    ASSERT_TRUE(fixture.ui.editor());
    EXPECT_FALSE(fixture.ui.editor()->transaction);
    EXPECT_FALSE(fixture.ui.editor()->accountID);
    EXPECT_FALSE(fixture.ui.editor()->scheduled);
    EXPECT_FALSE(fixture.ui.editor()->newSchedule);
    EXPECT_TRUE(screen.addAccount());
    EXPECT_TRUE(screen.addingAccount);
    EXPECT_TRUE(screen.editCategories());
    EXPECT_TRUE(screen.editingCategories);
}

// assignTargets adds only what is missing for every category with a target, including hidden
// categories and those in hidden groups. Rent's 600 already covers its 500 target, so it is left
// alone.
TEST(BudgetScreen, AssignWhatTargetsNeedFillsEveryTargetInOneChange)
{
    BudgetBuilder b = marchBuilder();
    b.target("Power", Target{TargetKind::monthly, 150'000, std::nullopt});
    b.target("Games", Target{TargetKind::monthly, 80'000, std::nullopt});                  // hidden
    b.target("Stuff", Target{TargetKind::byDate, 120'000, Month{2025, 5}});                 // hidden group
    b.target("Rent", Target{TargetKind::monthly, 500'000, std::nullopt});                   // already met
    ScreenFixture fixture(b.build());
    BudgetScreen screen(*fixture.context);
    const Budget& budget = fixture.budget();
    const auto revision = fixture.store->revision();

    EXPECT_TRUE(screen.assignTargets());
    // All fills land in one store change: exactly one new revision.
    EXPECT_EQ(fixture.store->revision(), revision + 1);
    // Power 50.00, Games 30.00 and Stuff 20.00 added; Rent needs nothing.
    EXPECT_EQ(screen.assignOutcome(), "Assigned $100.00 to 3 categories.");
    EXPECT_EQ(budget.assignedAmount(march, categoryNamed(budget, "Power")), 150'000);
    EXPECT_EQ(budget.assignedAmount(march, categoryNamed(budget, "Games")), 80'000);
    // 120.00 over March to May, 20.00 already assigned: the share of 40.00 is met.
    EXPECT_EQ(budget.assignedAmount(march, categoryNamed(budget, "Stuff")), 40'000);
    EXPECT_EQ(budget.assignedAmount(march, categoryNamed(budget, "Rent")), 600'000);

    // A second run finds nothing to do: no change, no save.
    EXPECT_FALSE(screen.assignTargets());
    EXPECT_EQ(fixture.store->revision(), revision + 1);
    EXPECT_EQ(screen.assignOutcome(), "Nothing to assign: every target has what it needs.");

    // It fills the month shown now; one category is named.
    fixture.store->setMonth(april);
    // Clearing every target but Power's leaves April with a single fill, which the outcome names
    // instead of counting.
    fixture.store->change([](Budget& edit) {
        for (BudgetCategory& category : edit.categories)
            if (category.name != "Power")
                category.target.reset();
    });
    EXPECT_TRUE(screen.assignTargets());
    EXPECT_EQ(budget.assignedAmount(april, categoryNamed(budget, "Power")), 150'000);
    EXPECT_EQ(screen.assignOutcome(), "Assigned $150.00 to Power.");

    // Stopped by the lock, it tells nothing.
    fixture.engageLock();
    EXPECT_FALSE(screen.assignTargets());
    EXPECT_EQ(screen.assignOutcome(), "");
}

// targetFills is static and returns new assigned totals, not increments. The handmade summary
// disagrees with the budget: Power gets 250, its stored 100 plus the full 150 its empty summary
// row lacks. Rent gets 700, its stored 600 plus 100. Putting Power's stored amount next to the
// Amount maximum makes that sum leave the range, and the whole list is refused, not just the one
// fill.
TEST(BudgetScreen, TargetFillsThatWouldLeaveTheAmountRangeAreRefusedAsAWhole)
{
    BudgetBuilder b = marchBuilder();
    b.target("Rent", Target{TargetKind::monthly, 700'000, std::nullopt});
    b.target("Power", Target{TargetKind::monthly, 150'000, std::nullopt});
    Budget budget = b.build();
    const CurrencyFormat format("USD", "en_US");
    MonthSummary summary;
    summary.month = march;
    summary.rows[b["Rent"]] = CategoryMonth{0, 600'000, 0, 600'000, 0, 0};
    summary.rows[b["Power"]] = CategoryMonth{0, 0, 0, 0, 0, 0};

    const auto fills = BudgetScreen::targetFills(budget, summary, march, format, DayText("en_US", DayText::Style::monthYear));
    ASSERT_TRUE(fills);
    EXPECT_EQ(*fills, (std::vector<std::pair<Uuid, Amount>>{{b["Rent"], 700'000}, {b["Power"], 250'000}}));

    budget.setAssigned(march, b["Power"], std::numeric_limits<Amount>::max() - 1);
    EXPECT_FALSE(BudgetScreen::targetFills(budget, summary, march, format, DayText("en_US", DayText::Style::monthYear)));
}
