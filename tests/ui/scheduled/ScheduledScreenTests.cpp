/*
 * Checks the screen that lists scheduled transactions. The helpers build budgets with schedules, a
 * ScreenFixture supplies the context, store and UI state, and each test reads the screen's rows or
 * calls its actions. The tests fix the row order, the texts each row shows, and how open and add
 * replace the UI's editor request. They also check that a removal is one store revision written to
 * the budget file. Rows are a snapshot that changes only on refresh, and an engaged lock makes
 * open, add and remove do nothing.
 */
#include "support/ScreenFixture.h"
#include "ui/scheduled/ScheduledScreen.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Builds a schedule from only the fields the tests vary. anchorDay takes the day of next, so the
// anchor matches the first due date. The other fields keep their defaults, which the row texts
// below show as "Every month" and "Needs a category".
Scheduled schedule(Uuid account, Day next, const std::string& payee, Amount amount)
{
    Scheduled s;
    s.accountID = account;
    s.next = next;
    s.anchorDay = next.day;
    s.payee = payee;
    s.amount = amount;
    return s;
}

// A bank account with one schedule, due after the fixture's today.
Budget oneSchedule()
{
    BudgetBuilder b;
    const Uuid bank = b.account("Bank");
    b.budget().scheduled = {schedule(bank, dayOf(2025, 4, 1), "Rent", -5)};
    return b.build();
}

// Collects each row's payee text in display order, so a whole ordering can be checked in one
// assertion.
std::vector<std::string> payees(const ScheduledScreen& screen)
{
    std::vector<std::string> texts;
    for (const auto& row : screen.rows())
        texts.push_back(row.payee);
    return texts;
}

} // namespace

// Rows sort by next due date, soonest first. The two March 5 schedules keep their stored order, A
// before B, so the sort must be stable. December 31, 2024 is stored last but listed first.
TEST(ScheduledScreen, ListsSoonestFirstKeepingStoredOrderForEqualDates)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Bank");
    b.budget().scheduled = {schedule(bank, dayOf(2025, 3, 5), "March A", -1),
                            schedule(bank, dayOf(2025, 1, 31), "January", -1),
                            schedule(bank, dayOf(2025, 3, 5), "March B", -1),
                            schedule(bank, dayOf(2024, 12, 31), "December", -1)};
    // Today is December 1, 2024, before every due date, so all four schedules lie ahead and are
    // listed.
    ScreenFixture f(b.build(), dayOf(2024, 12, 1));
    ScheduledScreen screen(*f.context);
    EXPECT_FALSE(screen.isEmpty());
    EXPECT_EQ(payees(screen), (std::vector<std::string>{"December", "January", "March A", "March B"}));
}

TEST(ScheduledScreen, RowTextsNameTheRepeatTheDateTheAccountAndTheCategoryOrTransfer)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Bank");
    const Uuid savings = b.account("Savings", AccountKind::savings);
    const Uuid rent = b.category("Home", "Rent");
    // Amounts are in thousandths of the currency unit: -900'000 shows as -$900.00 and -1'000 as
    // -$1.00 further down.
    Scheduled plain = schedule(bank, dayOf(2025, 3, 5), "Landlord", -900'000);
    plain.frequency = Frequency::quarterly;
    plain.categoryID = rent;
    // An empty payee shows as "No payee", the toAssign category as income to assign, and the once
    // frequency as "Once".
    Scheduled noPayee = schedule(bank, dayOf(2025, 3, 6), "", 2'000'000);
    noPayee.categoryID = BudgetCategory::toAssign;
    noPayee.frequency = Frequency::once;
    // A transfer with no payee takes "Transfer" as its payee, and the category column names the
    // target account.
    Scheduled transfer = schedule(bank, dayOf(2025, 3, 7), "", -100'000);
    transfer.transferAccountID = savings;
    // Neither the account nor the transfer target is in the budget. The account part of the
    // schedule text is left empty, and the category falls back to a generic transfer label.
    Scheduled lost = schedule(Uuid::random(), dayOf(2025, 3, 8), "Gone", -1'000);
    lost.transferAccountID = Uuid::random();
    // A category id that no category has shows as a deleted category rather than as uncategorised.
    Scheduled deleted = schedule(bank, dayOf(2025, 3, 9), "Old", -1'000);
    deleted.categoryID = Uuid::random();
    Scheduled uncategorised = schedule(bank, dayOf(2025, 3, 10), "Shop", -1'000);
    b.budget().scheduled = {plain, noPayee, transfer, deleted, uncategorised};
    ScreenFixture f(b.build(), dayOf(2025, 3, 1));
    // Posting drops a schedule whose account is gone; one can still meet the screen in between.
    f.store->change([&](Budget& budget) { budget.scheduled.push_back(lost); });
    // The screen is built after the extra schedule is added, so its rows include it.
    ScheduledScreen screen(*f.context);

    struct Expected {
        const char* payee;
        const char* schedule;
        const char* category;
        const char* amount;
    };
    // Rows follow due dates, March 5 to 10. The schedule added last, due March 8, therefore sits
    // between the transfer and the deleted-category row.
    const std::vector<Expected> expected{
        {"Landlord", "Every 3 months \u00b7 next Mar 5, 2025 \u00b7 Bank", "Rent", "-$900.00"},
        {"No payee", "Once \u00b7 next Mar 6, 2025 \u00b7 Bank", "To assign (income)", "$2,000.00"},
        {"Transfer", "Every month \u00b7 next Mar 7, 2025 \u00b7 Bank", "Transfer to Savings", "-$100.00"},
        {"Gone", "Every month \u00b7 next Mar 8, 2025 \u00b7 ", "Transfer to account", "-$1.00"},
        {"Old", "Every month \u00b7 next Mar 9, 2025 \u00b7 Bank", "Deleted category", "-$1.00"},
        {"Shop", "Every month \u00b7 next Mar 10, 2025 \u00b7 Bank", "Needs a category", "-$1.00"},
    };
    ASSERT_EQ(screen.rows().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Tags each failure with the row index, so a mismatch names the row.
        SCOPED_TRACE(i);
        const auto& row = screen.rows()[i];
        EXPECT_EQ(row.payee, expected[i].payee);
        EXPECT_EQ(row.schedule, expected[i].schedule);
        EXPECT_EQ(row.category, expected[i].category);
        EXPECT_EQ(row.amountText, expected[i].amount);
    }
}

TEST(ScheduledScreen, OpeningAndAddingSetAFreshEditorRequestEachTimeUnlessLocked)
{
    ScreenFixture f(oneSchedule());
    ScheduledScreen screen(*f.context);
    // The only row's id, used by open and remove below.
    const Uuid id = screen.rows().front().id;

    // Opening sets an editor request that carries a schedule equal to the stored one, with no
    // transaction or account attached.
    screen.open(id);
    ASSERT_TRUE(f.ui.editor());
    const Uuid first = f.ui.editor()->id;
    EXPECT_EQ(f.ui.editor()->scheduled, f.budget().scheduled.front());
    EXPECT_FALSE(f.ui.editor()->newSchedule);
    EXPECT_FALSE(f.ui.editor()->transaction || f.ui.editor()->accountID);
    // Each open makes a new request id, even for the same schedule, so the editor can tell a
    // repeated open from the one already shown.
    screen.open(id);
    EXPECT_NE(f.ui.editor()->id, first);

    // Adding asks for a blank new schedule: only the newSchedule flag is set.
    screen.add();
    EXPECT_TRUE(f.ui.editor()->newSchedule);
    EXPECT_FALSE(f.ui.editor()->scheduled || f.ui.editor()->transaction || f.ui.editor()->accountID);

    screen.open(Uuid::random()); // gone meanwhile: nothing
    // The add request from before is still the current one.
    EXPECT_TRUE(f.ui.editor()->newSchedule);

    // Clears the editor first, so the locked checks can see that no request was set.
    f.ui.setEditor(std::nullopt);
    f.engageLock();
    const auto revision = f.store->revision();
    screen.open(id);
    screen.add();
    screen.remove(id);
    EXPECT_FALSE(f.ui.editor());
    // An unchanged revision shows that remove made no store change while locked.
    EXPECT_EQ(f.store->revision(), revision);
    EXPECT_EQ(f.budget().scheduled.size(), 1u);
}

TEST(ScheduledScreen, DeletingIsOneChangeWrittenToTheFileAndTheEmptyListShowsItsText)
{
    ScreenFixture f(oneSchedule());
    ScheduledScreen screen(*f.context);
    const auto revision = f.store->revision();

    // Removing is exactly one store change, and the decoded budget.json holds no schedules
    // afterwards, so the change reaches the file.
    screen.remove(screen.rows().front().id);
    EXPECT_EQ(f.store->revision(), revision + 1);
    EXPECT_TRUE(f.budget().scheduled.empty());
    EXPECT_TRUE(BudgetCodec::decode(f.readFile("budget.json").value_or("")).scheduled.empty());

    EXPECT_EQ(screen.rows().size(), 1u); // until refreshed
    // refresh re-reads the budget, after which the list is empty and the screen's static empty
    // text applies.
    screen.refresh();
    EXPECT_TRUE(screen.isEmpty());
    EXPECT_EQ(ScheduledScreen::emptyText, "Nothing scheduled. Add bills, pay days and regular transfers: each one is "
                                          "written into its account on its date.");
}
