/*
 * Checks Reports in two ways. First, hand-built BudgetBuilder budgets are worked to exact expected
 * rows for months, spendingByCategory, incomeVsSpending, netWorth and ageOfMoney. Second, many
 * seeded random budgets are run against plain versions in the anonymous namespaces. Those versions
 * walk every line and search every lookup, which spells out what each report means. The random
 * tests need only agreement between the two, so they cover orderings and mixes that the worked
 * cases do not.
 */
#include "core/Reports.h"
#include "support/Fixture.h"
#include "support/Generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

using namespace zentavo;
using namespace zentavo::testing;

TEST(Reports, MonthsEndWithTheGivenMonthOldestFirst)
{
    // months gives n months ending at the given one, oldest first, going back across the year into
    // December 2024. A count of zero or below still gives the end month alone.
    EXPECT_EQ(Reports::months(feb, 3), (std::vector<Month>{Month{2024, 12}, jan, feb}));
    EXPECT_EQ(Reports::months(feb, 0), std::vector<Month>{feb});
    EXPECT_EQ(Reports::months(feb, -4), std::vector<Month>{feb});
}

TEST(Reports, SpendingByCategoryCountsNetSpendingOfExistingCategoriesLargestFirst)
{
    BudgetBuilder f;
    const Uuid bank = f.account("Account", AccountKind::checking);
    const Uuid card = f.account("Account", AccountKind::creditCard);
    const Uuid bills = f.group("Bills");
    const Uuid food = f.category(f.group("Everyday"), "Food");
    const Uuid rent = f.category(bills, "Rent");
    const Uuid power = f.category(bills, "Power");
    const Uuid gifts = f.category(bills, "Gifts");
    const Uuid orphan = f.category(Uuid::random(), "Orphan");
    const Uuid gone = Uuid::random();

    // Food nets -100 + 20 - 30 - 4, which is 114 spent. The starting-balance line counts. Rent is
    // 50 + 10 = 60, tying with Power, and ties come out by name. Gifts nets +3, so it gets no row.
    // Orphan has an empty group name.
    f.line(bank, day(jan), -100 * unit, food);
    f.line(card, day(feb), 20 * unit, food);                                   // a refund lowers it
    f.split(bank, day(feb), {{rent, -50 * unit}, {food, -30 * unit}});        // each part in its category
    f.line(bank, day(feb), -60 * unit, power);                                 // ties with rent at 50 + 10
    f.line(bank, day(feb), -10 * unit, rent);
    f.line(bank, day(feb), -5 * unit, gifts);
    f.line(bank, day(feb), 8 * unit, gifts);                                   // refunds outweigh: no row
    f.line(bank, day(feb), -7 * unit, orphan);                                 // group not found
    f.line(bank, day(feb), -9 * unit, gone);                                   // deleted category: no row
    f.line(bank, day(feb), -11 * unit);                                        // no category
    f.line(bank, day(feb), -12 * unit, BudgetCategory::toAssign);             // income side
    f.transfer(bank, card, day(feb), 500 * unit);
    f.budget().transactions.back().categoryID = food;                          // transfers never count
    f.line(bank, day(mar), -1000 * unit, food);                                // outside the span
    f.line(bank, day(feb), -4 * unit, food).startingBalance = true;            // counts like any line

    const auto rows = Reports::spendingByCategory(f.budget(), jan, feb);
    const std::vector<Reports::CategorySpend> expected{
        {food, "Food", "Everyday", 114 * unit},
        {power, "Power", "Bills", 60 * unit},
        {rent, "Rent", "Bills", 60 * unit},
        {orphan, "Orphan", "", 7 * unit},
    };
    EXPECT_EQ(rows, expected);
    // A span whose start is after its end gives no rows, and so does an empty budget.
    EXPECT_TRUE(Reports::spendingByCategory(f.budget(), feb, jan).empty());
    EXPECT_TRUE(Reports::spendingByCategory(Budget{}, jan, mar).empty());
}

TEST(Reports, IncomeVsSpendingGivesOneRowPerAskedMonth)
{
    BudgetBuilder f;
    const Uuid bank = f.account("Account", AccountKind::checking);
    const Uuid card = f.account("Account", AccountKind::creditCard);
    const Uuid food = f.category(f.group("Everyday"), "Food");
    f.line(bank, day(jan), 900 * unit, BudgetCategory::toAssign).startingBalance = true; // not income
    f.line(bank, day(jan), 1000 * unit, BudgetCategory::toAssign);
    f.split(card, day(jan), {{food, -70 * unit}, {BudgetCategory::toAssign, 5 * unit}, {std::nullopt, -3 * unit}});
    f.line(bank, day(jan), -40 * unit, Uuid::random());                        // deleted category still spends
    f.transfer(bank, card, day(jan), 300 * unit);
    f.budget().transactions.back().categoryID = BudgetCategory::toAssign;     // still no income
    f.line(bank, day(feb), 25 * unit, food);                                   // a refund: spending below 0

    // There is one row per asked month in the asked order, repeats included. January income is
    // 1000 plus the split's +5 to assign, which is 1005. The starting balance and the transfer are
    // not income. Spending is 70 food plus 40 in the deleted category, which is 110. The
    // uncategorised -3 counts as neither.
    const auto rows = Reports::incomeVsSpending(f.budget(), {feb, jan, mar, jan});
    const std::vector<Reports::MonthFlow> expected{
        {feb, 0, -25 * unit},
        {jan, 1005 * unit, 110 * unit},
        {mar, 0, 0},
        {jan, 1005 * unit, 110 * unit},
    };
    EXPECT_EQ(rows, expected);
}

TEST(Reports, NetWorthSplitsBalancesAtEachMonthsEndIntoAssetsAndDebts)
{
    BudgetBuilder f;
    const Uuid bank = f.account("Account", AccountKind::checking);
    const Uuid card = f.account("Account", AccountKind::creditCard);
    const Uuid empty = f.account("Account", AccountKind::savings);
    const Uuid closed = f.account("Wallet", AccountKind::cash);
    f.budget().accounts.back().closed = true;
    f.line(bank, day(jan, 1), 2000 * unit);
    f.line(card, day(jan, 31), -1200 * unit);
    f.line(empty, day(jan), 50 * unit);
    f.line(empty, day(jan), -50 * unit);
    f.line(closed, day(feb, 28), 30 * unit);
    f.line(bank, day(mar, 1), -5000 * unit);
    f.line(Uuid::random(), day(jan), 777 * unit); // no such account

    // Balances are taken at each month's last day and go to assets when at or above 0, otherwise
    // to debts. In February: bank 2000, closed wallet 30 (closed accounts count), card -1200,
    // emptied savings 0, so net is 830. In March bank is -3000, so debts are -4200. The line for
    // an unknown account is counted nowhere.
    const auto rows = Reports::netWorth(f.budget(), {feb, jan, Month{2024, 12}, mar});
    const std::vector<Reports::MonthWorth> expected{
        {feb, 2030 * unit, -1200 * unit, 830 * unit},
        {jan, 2000 * unit, -1200 * unit, 800 * unit},
        {Month{2024, 12}, 0, 0, 0},
        {mar, 30 * unit, -4200 * unit, -4170 * unit},
    };
    EXPECT_EQ(rows, expected);
}

TEST(Reports, AgeOfMoneyAveragesTheLatestPaymentsFirstInFirstOut)
{
    BudgetBuilder f;
    const Uuid bank = f.account("Account", AccountKind::checking);
    const Uuid wallet = f.account("Account", AccountKind::cash);
    const Uuid card = f.account("Account", AccountKind::creditCard);
    const Month m{2025, 3};
    f.line(bank, day(m, 1), 1000 * unit).startingBalance = true;
    f.line(wallet, day(m, 11), 500 * unit, BudgetCategory::toAssign);
    f.transfer(bank, wallet, day(m, 15), 400 * unit); // between cash accounts: not counted
    f.line(card, day(m, 16), -999 * unit);            // card lines are not cash
    f.line(bank, day(m, 21), -300 * unit);
    f.transfer(bank, card, day(m, 31), 900 * unit);   // paying the card is a payment
    f.line(bank, day(Month{2025, 4}, 1), -50 * unit);  // after the day asked

    // Cash means non-card accounts. The 21st spends 300 of the 1000 from the 1st, at age 20. The
    // card payment on the 31st spends the other 700 at age 30 and 200 of the 11th's 500 at age 20.
    // That gives 25000/900 ≈ 27.78.
    const Day asOf{2025, 3, 31};
    // Ages 20 and 27.78 days: their mean rounds to 24.
    EXPECT_EQ(Reports::ageOfMoney(f.budget(), asOf, 10), 24);
    // With only the last payment, 27.78 rounds to 28. A count of zero or below gives no answer.
    // Before the 21st there is no payment yet.
    EXPECT_EQ(Reports::ageOfMoney(f.budget(), asOf, 1), 28);
    EXPECT_EQ(Reports::ageOfMoney(f.budget(), asOf, 0), std::nullopt);
    EXPECT_EQ(Reports::ageOfMoney(f.budget(), asOf, -1), std::nullopt);
    EXPECT_EQ(Reports::ageOfMoney(f.budget(), Day{2025, 3, 20}, 10), std::nullopt);
}

TEST(Reports, AgeOfMoneyEdges)
{
    struct Flow {
        int dayOfMonth;
        Amount amount;
    };
    struct Case {
        const char* name;
        std::vector<Flow> flows; // in list order, March 2025
        std::optional<std::int64_t> expected;
    };
    // The same-day case shows arrivals queued ahead of payments on one day. The large payment
    // takes only the 100 available, at age 10. In the last case one unit is aged 1 and one aged 0,
    // a mean of 0.5, which rounds up to 1.
    const std::vector<Case> cases{
        {"only money arriving", {{1, 100}, {5, 100}}, std::nullopt},
        {"a payment before any money", {{1, -100}, {9, 50}}, std::nullopt},
        {"money arriving on the payment's day, listed after it, is spent at age 0", {{9, -50}, {9, 50}}, 0},
        {"a payment larger than all money takes what there is", {{1, 100}, {11, -1000}}, 10},
        {"a payment of nothing is no payment", {{1, 100}, {11, 0}}, std::nullopt},
        {"halves round away from zero", {{1, 1}, {2, 1}, {2, -2}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BudgetBuilder f;
        const Uuid bank = f.account("Account", AccountKind::savings);
        for (const auto& flow : c.flows)
            f.line(bank, Day{2025, 3, flow.dayOfMonth}, flow.amount * unit);
        EXPECT_EQ(Reports::ageOfMoney(f.budget(), Day{2025, 3, 31}, 10), c.expected);
    }
}

namespace {

// The age of money walked batch by batch, for comparison.
std::optional<std::int64_t> ageByBatches(const Budget& budget, Day asOf, std::size_t lastPayments)
{
    // A line counts as cash only if its account is listed and is not a credit card. Unknown
    // accounts are not cash.
    auto isCash = [&](const Uuid& id) {
        for (const auto& a : budget.accounts)
            if (a.id == id && a.kind != AccountKind::creditCard)
                return true;
        return false;
    };
    std::vector<std::pair<std::int64_t, Amount>> flows;
    // Keeps cash lines up to asOf but drops transfers whose other side is also cash. A transfer to
    // a card stays in as a payment.
    for (const auto& t : budget.transactions)
        if (t.date <= asOf && isCash(t.accountID) && !(t.transferAccountID && isCash(*t.transferAccountID)))
            flows.emplace_back(t.date.serial(), t.amount);
    // Orders by day, and within a day puts larger amounts first, so arrivals go ahead of payments.
    // Equal entries keep list order.
    std::stable_sort(flows.begin(), flows.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    // batches is a first-in first-out queue of arrivals. oldest indexes the first batch not yet
    // used up, so spent batches are skipped without removing them.
    std::vector<std::pair<std::int64_t, Amount>> batches;
    std::size_t oldest = 0;
    std::vector<double> ages;
    for (const auto& [day, amount] : flows) {
        if (amount > 0)
            batches.emplace_back(day, amount);
        if (amount >= 0)
            continue;
        // Each payment draws from the oldest batches and weights every amount taken by its age in
        // days. A payment that finds no money, or one of zero, records no age.
        Amount due = -amount, weighted = 0, taken = 0;
        while (due > 0 && oldest < batches.size()) {
            const Amount take = std::min(batches[oldest].second, due);
            weighted += (day - batches[oldest].first) * take;
            taken += take;
            due -= take;
            if ((batches[oldest].second -= take) == 0)
                ++oldest;
        }
        if (taken > 0)
            ages.push_back(double(weighted) / double(taken));
    }
    // Averages the ages of the last lastPayments payments. std::round sends halves away from zero.
    const std::size_t count = std::min(ages.size(), lastPayments);
    if (count == 0)
        return std::nullopt;
    double sum = 0;
    for (std::size_t i = ages.size() - count; i < ages.size(); ++i)
        sum += ages[i];
    return std::int64_t(std::round(sum / double(count)));
}

} // namespace

TEST(Reports, AgeOfMoneyAgreesWithPaymentByPaymentSpendingOnShuffledLines)
{
    std::uint64_t seed = 42;
    // A fixed-seed 64-bit linear congruential step, reduced from its high bits, so every run sees
    // the same budgets.
    auto next = [&seed](std::uint64_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 33) % n;
    };
    for (int round = 0; round < 20; ++round) {
        BudgetBuilder f;
        const std::vector<Uuid> accounts{f.account("Account", AccountKind::checking), f.account("Account", AccountKind::cash),
                                         f.account("Account", AccountKind::creditCard)};
        for (int i = 0; i < 400; ++i) {
            const Day date = Day::fromSerial(Day{2025, 1, 1}.serial() + std::int64_t(next(90)));
            const Uuid account = accounts[next(3)];
            // About one amount in four is positive and one in five is zero. Odd rounds keep
            // amounts at 50 or below, so many payments tie and drain the same batches exactly.
            const Amount amount = (next(4) == 0 ? 1 : -1) * Amount(next(5) == 0 ? 0 : 1 + next(round % 2 ? 50 : 5000));
            if (next(10) == 0)
                f.transfer(account, accounts[next(3)], date, amount);
            else
                f.line(account, date, amount);
        }
        // Now and then a line years earlier, listed last, placed so that the other
        // lines' day offsets cross a multiple of 2,048 days.
        if (round % 3 == 0)
            f.line(accounts[0], Day::fromSerial(Day{2025, 1, 1}.serial() - 2003 - 5 * 2048), Amount(1 + next(100)));
        // Each budget is checked on three as-of days and four payment counts. The largest count is
        // above any payment total here, so all payments are averaged.
        for (const Day asOf : {Day{2025, 1, 20}, Day{2025, 2, 28}, Day{2025, 6, 1}})
            for (const std::int64_t last : {1, 3, 10, 1000}) {
                SCOPED_TRACE(std::to_string(round) + " " + asOf.description() + " " + std::to_string(last));
                EXPECT_EQ(Reports::ageOfMoney(f.budget(), asOf, last), ageByBatches(f.budget(), asOf, std::size_t(last)));
            }
    }
}

namespace {

// Each report the plain way: one line at a time, every lookup by search.
std::vector<Reports::CategorySpend> plainSpending(const Budget& b, Month from, Month to)
{
    // Net per category over the span, skipping transfers. Portions to assign or with no category
    // are not spending.
    std::map<Uuid, Amount> totals;
    for (const auto& t : b.transactions) {
        if (t.isTransfer() || t.date.monthKey() < from || t.date.monthKey() > to)
            continue;
        for (const auto& p : t.portions())
            if (p.category && *p.category != BudgetCategory::toAssign)
                totals[*p.category] += p.amount;
    }
    std::vector<Reports::CategorySpend> rows;
    for (const auto& [id, total] : totals) {
        const auto c = std::find_if(b.categories.begin(), b.categories.end(), [&](const auto& c) { return c.id == id; });
        // Only categories that exist and net below zero get a row, with an empty group name when
        // the group is missing. Row order is left to the caller.
        if (total >= 0 || c == b.categories.end())
            continue;
        const auto g = std::find_if(b.groups.begin(), b.groups.end(), [&](const auto& g) { return g.id == c->groupID; });
        rows.push_back({id, c->name, g == b.groups.end() ? "" : g->name, -total});
    }
    return rows;
}

std::vector<Reports::MonthFlow> plainFlows(const Budget& b, const std::vector<Month>& months)
{
    std::vector<Reports::MonthFlow> rows;
    for (const Month& m : months) {
        Reports::MonthFlow row{m, 0, 0};
        // Transfers and starting balances are skipped. Portions to assign add to income, and any
        // other categorised portion subtracts from spending, so outflows show as positive
        // spending.
        for (const auto& t : b.transactions)
            if (!t.isTransfer() && !t.startingBalance && t.date.monthKey() == m) {
                for (const auto& p : t.portions()) {
                    if (p.category && *p.category == BudgetCategory::toAssign)
                        row.income += p.amount;
                    else if (p.category)
                        row.spending -= p.amount;
                }
            }
        rows.push_back(row);
    }
    return rows;
}

std::vector<Reports::MonthWorth> plainWorth(const Budget& b, const std::vector<Month>& months)
{
    std::vector<Reports::MonthWorth> rows;
    for (const Month& m : months) {
        Reports::MonthWorth row{m, 0, 0, 0};
        // Sums only listed accounts, so lines of unknown accounts never reach a row.
        for (const auto& a : b.accounts) {
            Amount balance = 0;
            for (const auto& t : b.transactions)
                if (t.accountID == a.id && t.date <= m.lastDay())
                    balance += t.amount;
            (balance < 0 ? row.debts : row.assets) += balance;
        }
        row.net = row.assets + row.debts;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(Reports, AgreeWithPlainLineByLineSumsOnRandomBudgets)
{
    // The report's order is only checked as amount descending and then name. Rows equal in both
    // may come in either order, so both sides are re-sorted with id last before comparing.
    const auto bySpendingThenId = [](std::vector<Reports::CategorySpend> rows) {
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.amount != b.amount ? a.amount > b.amount : a.name != b.name ? a.name < b.name : a.id < b.id;
        });
        return rows;
    };
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        const Budget budget = randomBudget(seed);
        const Month first{2024, 11};
        std::vector<Month> months{first.adding(3), first.adding(-1), first.adding(7), first.adding(3), first};
        // Spans 0, 5 and 10 start at span % 7. That gives November to November, April to April,
        // and February to September, so both single-month and multi-month spans are covered.
        for (int span = 0; span < 12; span += 5) {
            const auto rows = Reports::spendingByCategory(budget, first.adding(span % 7), first.adding(span));
            EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
                return a.amount != b.amount ? a.amount > b.amount : a.name < b.name;
            }));
            EXPECT_EQ(bySpendingThenId(rows), bySpendingThenId(plainSpending(budget, first.adding(span % 7), first.adding(span))));
        }
        EXPECT_EQ(Reports::incomeVsSpending(budget, months), plainFlows(budget, months));
        EXPECT_EQ(Reports::netWorth(budget, months), plainWorth(budget, months));
        for (const Day asOf : {Day{2025, 1, 31}, Day{2025, 5, 20}})
            EXPECT_EQ(Reports::ageOfMoney(budget, asOf, 10), ageByBatches(budget, asOf, 10));
    }
}
