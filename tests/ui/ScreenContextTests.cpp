/*
 * Checks that ScreenContext takes today, the month and the locale from the fixture unless given
 * its own clock, and that UIState's editing gate follows the fixture's lock.
 */
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

TEST(ScreenContext, TodayAndTheLocaleComeFromTheStoreUnlessToldOtherwise)
{
    BudgetBuilder builder;
    builder.account("Checking");
    builder.line("Checking", dayOf(2025, 3, 1), 500'000, "To assign", "Salary");
    ScreenFixture fixture(builder.build(), dayOf(2025, 3, 31));

    EXPECT_EQ(fixture.context->today(), dayOf(2025, 3, 31));
    EXPECT_EQ(fixture.store->month(), (Month{2025, 3}));
    EXPECT_EQ(fixture.context->locale(), "en_US");
    EXPECT_EQ(fixture.context->budget().transactions.size(), 1u);
    // Moving the fixture's clock changes thisMonth on the next read.
    fixture.setToday(dayOf(2025, 4, 1));
    EXPECT_EQ(fixture.context->thisMonth(), (Month{2025, 4}));

    // A context built with its own clock answers today from that clock, whatever the fixture's
    // date.
    ScreenContext pinned(*fixture.store, fixture.ui, fixture.lock, [] { return dayOf(2030, 1, 2); });
    EXPECT_EQ(pinned.today(), dayOf(2030, 1, 2));
    EXPECT_TRUE(fixture.ui.canEdit());
    fixture.engageLock();
    EXPECT_FALSE(fixture.ui.canEdit());
}
