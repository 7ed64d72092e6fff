/*
 * Checks scheduled transactions: Scheduled::following, which steps a date by frequency toward an
 * anchor day, and the Budget calls that add, update, delete and post schedules. postDue writes
 * each due line into transactions, advances or removes the schedule, and returns how many entries
 * it made. hasDue must agree with it. The Schedules fixture adds every schedule through
 * addScheduled, so tests see the stored, normalised copy. dates() lists the posted lines' dates in
 * transaction order.
 */
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

struct Schedules : ::testing::Test {
    Budget b = Budget::starter("USD");
    Uuid bank = addAccount(b, "Bank");
    Uuid savings = addAccount(b, "Savings");
    // Rent is the starter's first category, by position.
    Uuid rent = b.categories[0].id;

    Scheduled schedule(Frequency frequency, Day next, std::optional<Day> end = std::nullopt)
    {
        Scheduled s;
        s.accountID = bank;
        s.payee = "Rent";
        s.amount = -1000;
        s.categoryID = rent;
        s.memo = "flat";
        s.frequency = frequency;
        s.next = next;
        s.end = end;
        // Returns addScheduled's result, which can differ from s, for example in payee, transfer
        // or anchor.
        return b.addScheduled(s);
    }

    std::vector<Day> dates() const
    {
        std::vector<Day> out;
        for (const auto& t : b.transactions)
            out.push_back(t.date);
        return out;
    }
};

} // namespace

TEST(Following, StepsByDaysOrByMonthsAimingAtTheAnchor)
{
    struct Case {
        Day from;
        Frequency frequency;
        std::int64_t anchor;
        std::optional<Day> expected;
    };
    const Case cases[] = {
        {day(2025, 1, 31), Frequency::once, 31, std::nullopt},
        {day(2024, 12, 31), Frequency::daily, 31, day(2025, 1, 1)},
        {day(2024, 2, 26), Frequency::weekly, 26, day(2024, 3, 4)},
        {day(2024, 12, 25), Frequency::everyTwoWeeks, 25, day(2025, 1, 8)},
        {day(2025, 1, 31), Frequency::monthly, 31, day(2025, 2, 28)},
        {day(2025, 2, 28), Frequency::monthly, 31, day(2025, 3, 31)},
        {day(2025, 3, 31), Frequency::monthly, 31, day(2025, 4, 30)},
        {day(2024, 12, 30), Frequency::everyTwoMonths, 30, day(2025, 2, 28)},
        {day(2023, 11, 30), Frequency::quarterly, 31, day(2024, 2, 29)},
        {day(2024, 2, 29), Frequency::yearly, 29, day(2025, 2, 28)},
        {day(2027, 2, 28), Frequency::yearly, 29, day(2028, 2, 29)},
        {day(2025, 1, 5), Frequency::monthly, 0, day(2025, 2, 1)},   // hand-edited anchor
        {day(2025, 1, 5), Frequency::monthly, -7, day(2025, 2, 1)},  // hand-edited anchor
        {day(2025, 1, 5), Frequency::monthly, 99, day(2025, 2, 28)}, // hand-edited anchor
        {day(9999, 12, 31), Frequency::daily, 31, std::nullopt},
        {day(9999, 12, 24), Frequency::weekly, 24, day(9999, 12, 31)},
        {day(9999, 12, 28), Frequency::weekly, 28, std::nullopt},
        {day(9999, 12, 1), Frequency::monthly, 1, std::nullopt},
    };
    // Day frequencies add days. Month frequencies add months and aim at the anchor, clamped to the
    // month's length: anchor 31 gives 28 Feb and then 31 Mar again. An anchor below 1 acts as 1,
    // and 99 clamps to the last day. Once has no next date, and neither does any step past 9999.
    for (const auto& c : cases)
        EXPECT_EQ(Scheduled::following(c.from, c.frequency, c.anchor), c.expected)
            << c.from.description() << " " << toText(c.frequency);
}

TEST_F(Schedules, MonthlyOnThe31stPostsTheMonthEndsAndMovesOn)
{
    schedule(Frequency::monthly, day(2025, 1, 31));
    // 31 Jan, 28 Feb, 31 Mar and 30 Apr are all on or before 15 May, so there are 4 lines. next
    // becomes 31 May from the anchor. Each line copies the schedule, is uncleared and teaches the
    // payee memory.
    EXPECT_EQ(b.postDue(day(2025, 5, 15)), 4);
    EXPECT_EQ(dates(), (std::vector<Day>{day(2025, 1, 31), day(2025, 2, 28), day(2025, 3, 31), day(2025, 4, 30)}));
    ASSERT_EQ(b.scheduled.size(), 1u);
    EXPECT_EQ(b.scheduled[0].next, day(2025, 5, 31));
    const auto& t = b.transactions[0];
    EXPECT_EQ(t.accountID, bank);
    EXPECT_EQ(t.payee, "Rent");
    EXPECT_EQ(t.amount, -1000);
    EXPECT_EQ(t.categoryID, rent);
    EXPECT_EQ(t.memo, "flat");
    EXPECT_EQ(t.cleared, Cleared::uncleared);
    EXPECT_EQ(b.payeeCategory.at("rent"), rent);

    EXPECT_EQ(b.postDue(day(2025, 5, 15)), 0); // nothing new the same day
}

TEST_F(Schedules, YearlyFromFebruary29AndEveryTwoWeeks)
{
    schedule(Frequency::yearly, day(2024, 2, 29));
    schedule(Frequency::everyTwoWeeks, day(2028, 2, 1));
    // The leap-day yearly schedule posts five lines, on 28 Feb in common years and 29 Feb in 2028.
    // The two-weekly one posts 1, 15 and 29 Feb. Lines come schedule by schedule, not in date
    // order.
    EXPECT_EQ(b.postDue(day(2028, 3, 1)), 8);
    EXPECT_EQ(dates(), (std::vector<Day>{day(2024, 2, 29), day(2025, 2, 28), day(2026, 2, 28), day(2027, 2, 28),
                                         day(2028, 2, 29), day(2028, 2, 1), day(2028, 2, 15), day(2028, 2, 29)}));
    EXPECT_EQ(b.scheduled[0].next, day(2029, 2, 28));
    EXPECT_EQ(b.scheduled[1].next, day(2028, 3, 14));
}

TEST_F(Schedules, OnceWritesOneLineAndEnds)
{
    schedule(Frequency::once, day(2025, 6, 1));
    schedule(Frequency::once, day(2025, 6, 2));
    // The once schedule posts and is removed. The one due tomorrow stays with its date.
    EXPECT_EQ(b.postDue(day(2025, 6, 1)), 1);
    ASSERT_EQ(b.scheduled.size(), 1u);
    EXPECT_EQ(b.scheduled[0].next, day(2025, 6, 2));
}

TEST_F(Schedules, AFarBehindScheduleWritesAtMost400PerCall)
{
    const Day today = day(2025, 6, 1);
    // The start is 999 days before today, so there are 1000 due dates. At 400 a call, the calls
    // give 400, 400, 200 and then 0.
    const Day start = Day::fromSerial(today.serial() - 999);
    schedule(Frequency::daily, start);
    EXPECT_EQ(b.postDue(today), 400);
    EXPECT_EQ(b.transactions.back().date, Day::fromSerial(start.serial() + 399));
    EXPECT_EQ(b.scheduled[0].next, Day::fromSerial(start.serial() + 400));
    EXPECT_EQ(b.postDue(today), 400);
    EXPECT_EQ(b.postDue(today), 200);
    EXPECT_EQ(b.postDue(today), 0);
    EXPECT_EQ(b.transactions.size(), 1000u);
    EXPECT_EQ(b.transactions.back().date, today);
    EXPECT_EQ(b.scheduled[0].next, day(2025, 6, 2));
}

TEST_F(Schedules, EndDatesStopAndRemoveSchedules)
{
    const Day today = day(2025, 6, 30);
    schedule(Frequency::weekly, day(2025, 5, 12), day(2025, 6, 9));
    schedule(Frequency::monthly, day(2025, 7, 1), day(2025, 6, 1)); // ends before its next date
    schedule(Frequency::monthly, day(2025, 7, 1), day(2025, 7, 1));
    // The weekly schedule posts 12 May through 9 Jun inclusive, 5 lines, and is removed once its
    // next date passes its end. One that ends before its next date is removed without posting. One
    // whose end is not yet reached stays.
    EXPECT_EQ(b.postDue(today), 5);
    EXPECT_EQ(dates(), (std::vector<Day>{day(2025, 5, 12), day(2025, 5, 19), day(2025, 5, 26), day(2025, 6, 2),
                                         day(2025, 6, 9)}));
    ASSERT_EQ(b.scheduled.size(), 1u);
    EXPECT_EQ(b.scheduled[0].end, day(2025, 7, 1));
}

TEST_F(Schedules, MissingAccountsEndSchedulesButClosedAccountsStillPost)
{
    schedule(Frequency::monthly, day(2025, 1, 1));
    b.scheduled.back().accountID = Uuid::random();
    schedule(Frequency::monthly, day(2025, 1, 1));
    b.accounts[0].closed = true;
    // The schedule on an unknown account is removed without posting. The closed account still
    // posts. A budget with no schedules posts nothing.
    EXPECT_EQ(b.postDue(day(2025, 1, 1)), 1);
    EXPECT_EQ(b.transactions.size(), 1u);
    ASSERT_EQ(b.scheduled.size(), 1u);
    EXPECT_EQ(b.scheduled[0].accountID, bank);

    Budget empty;
    EXPECT_EQ(empty.postDue(day(2025, 1, 1)), 0);
}

// The store asks hasDue before it copies the budget to post: it must answer
// exactly whether postDue writes a line.
TEST_F(Schedules, HasDueAnswersWhetherPostingWritesALine)
{
    const Day today = day(2025, 6, 1);
    const struct {
        const char* what;
        Day next;
        std::optional<Day> end;
        bool accountGone;
        bool due;
    } cases[] = {
        {"due today", today, std::nullopt, false, true},
        {"due tomorrow", day(2025, 6, 2), std::nullopt, false, false},
        {"behind, ends after its next date", day(2025, 5, 1), day(2025, 5, 1), false, true},
        {"behind, ended before its next date", day(2025, 5, 1), day(2025, 4, 30), false, false},
        {"behind, its account gone", day(2025, 5, 1), std::nullopt, true, false},
    };
    // Each case clears the schedules first so it stands alone, then checks that hasDue and postDue
    // agree.
    for (const auto& c : cases) {
        b.scheduled.clear();
        schedule(Frequency::monthly, c.next, c.end);
        if (c.accountGone)
            b.scheduled.back().accountID = Uuid::random();
        EXPECT_EQ(b.hasDue(today), c.due) << c.what;
        EXPECT_EQ(b.postDue(today) > 0, c.due) << c.what;
    }
    EXPECT_FALSE(Budget().hasDue(today));
}

TEST_F(Schedules, ATransferScheduleWritesBothHalvesAndCountsOnce)
{
    b.addTransaction(line(bank, -1));
    Scheduled s;
    s.accountID = bank;
    s.transferAccountID = savings;
    s.categoryID = rent;
    s.amount = -50000;
    s.frequency = Frequency::monthly;
    s.next = day(2025, 1, 15);
    b.addScheduled(s);
    // After the existing line at index 0, each month writes two lines. postDue counts the pair as
    // one. The bank half drops the category and is named after the savings account. The savings
    // half has the opposite amount and the same transferID.
    EXPECT_EQ(b.postDue(day(2025, 2, 15)), 2);
    ASSERT_EQ(b.transactions.size(), 5u);
    for (std::size_t i : {1, 3}) {
        EXPECT_EQ(b.transactions[i].accountID, bank);
        EXPECT_EQ(b.transactions[i].amount, -50000);
        EXPECT_FALSE(b.transactions[i].categoryID);
        EXPECT_EQ(b.transactions[i].payee, "Transfer: Savings");
        EXPECT_EQ(b.transactions[i + 1].accountID, savings);
        EXPECT_EQ(b.transactions[i + 1].amount, 50000);
        EXPECT_EQ(b.transactions[i + 1].transferID, b.transactions[i].transferID);
    }
}

TEST_F(Schedules, AddAndUpdateKeepPayeeTransferAndAnchorConsistent)
{
    Scheduled s = schedule(Frequency::monthly, day(2025, 1, 31));
    // addScheduled takes the anchor from the next date's day.
    EXPECT_EQ(s.anchorDay, 31);

    Scheduled own = s;
    own.id = Uuid::random();
    own.payee = "  Rent \n";
    own.transferAccountID = bank;
    own.anchorDay = 3;
    // A transfer to the schedule's own account is dropped, the payee is trimmed, and the given
    // anchor 3 is replaced by 31 from the next date.
    const Scheduled stored = b.addScheduled(own);
    EXPECT_EQ(stored.payee, "Rent");
    EXPECT_FALSE(stored.transferAccountID);
    EXPECT_EQ(stored.categoryID, rent);
    EXPECT_EQ(stored.anchorDay, 31);
    EXPECT_EQ(b.scheduled.back(), stored);

    Scheduled edit = b.scheduled[0];
    edit.next = day(2025, 2, 28);
    edit.anchorDay = 31;
    edit.payee = " Flat ";
    edit.transferAccountID = bank;
    // A changed next date resets the anchor to its day, 28. With the same next date, a given
    // anchor is kept. An unknown id leaves the list unchanged, and delete removes by id.
    b.updateScheduled(edit); // a new next date sets the anchor from it
    EXPECT_EQ(b.scheduled[0].anchorDay, 28);
    EXPECT_EQ(b.scheduled[0].payee, "Flat");
    EXPECT_FALSE(b.scheduled[0].transferAccountID);

    edit = b.scheduled[0];
    edit.anchorDay = 31;
    edit.amount = -5;
    b.updateScheduled(edit); // same next date: the anchor is kept as given
    EXPECT_EQ(b.scheduled[0].anchorDay, 31);
    EXPECT_EQ(b.scheduled[0].amount, -5);

    const auto before = b.scheduled;
    edit.id = Uuid::random();
    b.updateScheduled(edit);
    EXPECT_EQ(b.scheduled, before);
    b.deleteScheduled(before[0].id);
    ASSERT_EQ(b.scheduled.size(), 1u);
    EXPECT_EQ(b.scheduled[0].id, stored.id);
}

TEST_F(Schedules, AnAnchorBelowOneFromAFilePostsOnTheFirst)
{
    schedule(Frequency::monthly, day(2025, 1, 10));
    b.scheduled[0].anchorDay = 0;
    // The first line posts on its stored date, 10 Jan. After that, the 0 anchor acts as 1, so
    // lines fall on 1 Feb and 1 Mar, and next is a real calendar day.
    EXPECT_EQ(b.postDue(day(2025, 3, 5)), 3);
    EXPECT_EQ(dates(), (std::vector<Day>{day(2025, 1, 10), day(2025, 2, 1), day(2025, 3, 1)}));
    EXPECT_EQ(b.scheduled[0].next, day(2025, 4, 1));
    EXPECT_TRUE(Day::make(b.scheduled[0].next.year, b.scheduled[0].next.month, b.scheduled[0].next.day));
}

TEST_F(Schedules, AScheduleWithNoDateLeftInTheCalendarEndsAfterItsLastLine)
{
    schedule(Frequency::daily, day(9999, 12, 30));
    schedule(Frequency::monthly, day(9999, 12, 31));
    // The daily schedule posts 30 and 31 Dec 9999. The monthly one posts 31 Dec. Neither has a
    // following date, so both are removed after their last line.
    EXPECT_EQ(b.postDue(day(9999, 12, 31)), 3);
    EXPECT_EQ(dates(), (std::vector<Day>{day(9999, 12, 30), day(9999, 12, 31), day(9999, 12, 31)}));
    EXPECT_TRUE(b.scheduled.empty());
}
