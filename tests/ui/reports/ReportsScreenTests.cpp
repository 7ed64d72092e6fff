/*
 * Tests ReportsScreen, which builds the spending, cash flow, net worth and age of money reports
 * from the fixture's budget over a span of months that ends in today's month. Each test wraps a
 * ScreenFixture and a screen in Screen, with a span of 3 unless one is given. It then calls one
 * report method and checks the title, summary, rows, chart points and the spoken texts meant for
 * screen readers. Many tests use handWorkedReportsBudget, whose totals appear in the expected
 * texts; others build small budgets with BudgetBuilder. Each report call reads the store's budget
 * and today's date again, as the last test shows.
 */
#include "support/ReportBudgets.h"
#include "ui/reports/ReportsScreen.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

struct Screen {
    // The fixture is declared first, so it exists before the screen is built from its context;
    // setSpan then replaces the screen's starting span.
    explicit Screen(const Budget& budget, int span = 3) : fixture(budget), screen(*fixture.context)
    {
        screen.setSpan(span);
    }
    ScreenFixture fixture;
    ReportsScreen screen;
};

// A bank account that received `income` `daysBefore` today and paid 10 today.
Budget oneIncomeOnePayment(int daysBefore)
{
    BudgetBuilder b;
    b.account("Bank");
    const Day today = dayOf(2025, 3, 7);
    // Today is 2025-03-07. The income day is today's serial minus daysBefore, so the single
    // payment spends money exactly daysBefore days old.
    b.line("Bank", Day::fromSerial(today.serial() - daysBefore), 100 * unit, "To assign");
    b.line("Bank", today, -10 * unit, "To assign");
    return b.build();
}

} // namespace

// A fresh screen starts on spending over 6 months: March 2025 and the five months before it, back
// to October 2024.
TEST(ReportsScreen, StartsOnSpendingOverSixMonthsAndKeepsTheSpanThroughTheAgeReport)
{
    Screen s(handWorkedReportsBudget());
    ReportsScreen fresh(*s.fixture.context);
    EXPECT_EQ(fresh.report(), ReportsScreen::Report::spending);
    EXPECT_EQ(fresh.span(), 6);
    EXPECT_EQ(fresh.months().front(), (Month{2024, 10}));
    EXPECT_EQ(fresh.months().back(), (Month{2025, 3}));
    EXPECT_TRUE(fresh.showsPeriod());

    fresh.setSpan(12);
    // 5 is not among the offered spans of 1, 3, 6 and 12, so the span stays 12 through the switch
    // to the age report and back.
    fresh.setSpan(5); // not offered
    fresh.setReport(ReportsScreen::Report::age);
    EXPECT_FALSE(fresh.showsPeriod());
    fresh.setReport(ReportsScreen::Report::flow);
    EXPECT_TRUE(fresh.showsPeriod());
    EXPECT_EQ(fresh.span(), 12);
    EXPECT_EQ(fresh.months().size(), 12u);
}

// reportFromRaw accepts the exact title only: a different case, a trailing space, empty text or a
// prefix gives no report.
TEST(ReportsScreen, ReportsAreMadeOnlyFromTheirExactTitles)
{
    std::vector<std::string> titles;
    for (auto report : ReportsScreen::reports()) {
        titles.emplace_back(ReportsScreen::rawValue(report));
        EXPECT_EQ(ReportsScreen::reportFromRaw(ReportsScreen::rawValue(report)), report);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Spending", "Cash flow", "Net worth", "Age of money"}));
    for (const char* text : {"spending", "Spending ", "", "Age"})
        EXPECT_FALSE(ReportsScreen::reportFromRaw(text)) << text;

    std::vector<std::pair<int, std::string>> spans;
    for (const auto& span : ReportsScreen::spans())
        spans.emplace_back(span.months, span.title);
    EXPECT_EQ(spans, (std::vector<std::pair<int, std::string>>{
                         {1, "This month"}, {3, "3 months"}, {6, "6 months"}, {12, "12 months"}}));
}

// Spending from January to March 2025 totals 3,700.00, and shares are whole percents of it: 3,000
// / 3,700 is 81.1 %, shown as 81 %; 250 is 6.8 %, shown as 7 %; 200 is 5.4 %, shown as 5 %. Rows
// go from the largest amount to the smallest.
TEST(ReportsScreen, SpendingListsEveryCategoryWithItsShareAndChartsOneBarPerRowEvenForRepeatedNames)
{
    Screen s(handWorkedReportsBudget());
    const auto report = s.screen.spending();
    const Budget& budget = s.fixture.budget();
    // Finds a Food category by its group, since two categories share that name; it returns an
    // empty Uuid when none matches.
    const auto food = [&](const char* group) {
        for (const auto& category : budget.categories)
            if (category.name == "Food" && budget.group(category.groupID)->name == group)
                return category.id;
        return Uuid();
    };

    EXPECT_EQ(report.title, "Spending by category");
    EXPECT_EQ(report.summary, "$3,700.00 spent, January 2025 \u2013 March 2025. Refunds are taken off.");
    EXPECT_EQ(report.emptyText, "");
    ASSERT_EQ(report.rows.size(), 4u);
    struct Expected {
        std::string name, group, share, amount;
    };
    const std::vector<Expected> expected{{"Rent", "Home", "81 %", "$3,000.00"},
                                         {"Food", "Fun", "7 %", "$250.00"},
                                         {"Games", "Fun", "7 %", "$250.00"},
                                         {"Food", "Home", "5 %", "$200.00"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(report.rows[i].name, expected[i].name);
        EXPECT_EQ(report.rows[i].group, expected[i].group);
        EXPECT_EQ(report.rows[i].share, expected[i].share);
        EXPECT_EQ(report.rows[i].amountText, expected[i].amount);
    }
    EXPECT_EQ(report.rows[1].id, food("Fun"));
    EXPECT_EQ(report.rows[3].id, food("Home"));
    // Read aloud, a row says what it shows: the two "Food" rows differ by their group.
    EXPECT_EQ(report.rows[1].spoken, "Food, Fun: 7 %, $250.00");
    EXPECT_EQ(report.rows[3].spoken, "Food, Home: 5 %, $200.00");

    // Both "Food" rows keep a bar of their own, in row order.
    ASSERT_EQ(report.chart.size(), 4u);
    EXPECT_EQ(report.chart[1].label, "Food");
    EXPECT_EQ(report.chart[3].label, "Food");
    EXPECT_EQ(report.chart[1].annotation, "Food  $250.00");
    EXPECT_EQ(report.chart[3].annotation, "Food  $200.00");
    EXPECT_EQ(report.chart[3].spoken, "Food: $200.00");
    EXPECT_DOUBLE_EQ(report.chart[0].spent, 3000.0);
    EXPECT_DOUBLE_EQ(report.chart[3].spent, 200.0);
    // The chart's domain ends at 3,060, a little past the largest bar of 3,000.
    EXPECT_DOUBLE_EQ(report.domainEnd, 3060.0);
    // Each bar takes 46 and the chart adds 10, so four bars make 194.
    EXPECT_EQ(report.chartHeight, 46 * 4 + 10);
}

// Thirteen categories, C101 to C113, spend 1 to 13 in March, 91.00 in all; the 500.00 in February
// falls outside the one-month span. The chart keeps the twelve largest, C113 down to C102, while
// all 13 rows are listed. C101's 1 / 91 is 1.1 %, shown as 1 %, and the chart is 46 * 12 + 10 =
// 562 high.
TEST(ReportsScreen, SpendingChartsTheTwelveLargestAndListsAllOfOneMonth)
{
    BudgetBuilder b;
    b.account("Bank");
    for (int i = 1; i <= 13; ++i) {
        const std::string name = "C" + std::to_string(100 + i);
        b.category("Bills", name);
        b.line("Bank", dayOf(2025, 3, 2), -i * unit, name);
    }
    b.line("Bank", dayOf(2025, 2, 2), -500 * unit, "C101"); // last month
    Screen s(b.build(), 1);
    const auto report = s.screen.spending();
    EXPECT_EQ(report.summary, "$91.00 spent, March 2025. Refunds are taken off.");
    EXPECT_EQ(report.rows.size(), 13u);
    ASSERT_EQ(report.chart.size(), 12u);
    EXPECT_EQ(report.chart.front().label, "C113");
    EXPECT_EQ(report.chart.back().label, "C102");
    EXPECT_EQ(report.rows.back().name, "C101");
    EXPECT_EQ(report.rows.back().share, "1 %");
    EXPECT_EQ(report.chartHeight, 46 * 12 + 10);
}

// The only categorised line is a 40.00 refund and the 80.00 payment has no category, so no
// spending is counted and the total reads $0.00.
TEST(ReportsScreen, NoSpendingShowsAZeroTotalAndTheEmptyTextWithoutChartOrRows)
{
    BudgetBuilder b;
    b.account("Bank");
    b.category("Bills", "Rent");
    b.line("Bank", dayOf(2025, 3, 2), 40 * unit, "Rent", "Refund");
    b.line("Bank", dayOf(2025, 3, 3), -80 * unit, ""); // no category
    Screen s(b.build(), 1);
    const auto report = s.screen.spending();
    EXPECT_EQ(report.summary, "$0.00 spent, March 2025. Refunds are taken off.");
    EXPECT_EQ(report.emptyText, "No spending in this period yet.");
    EXPECT_TRUE(report.rows.empty());
    EXPECT_TRUE(report.chart.empty());
}

// Monthly income of 3,000, 0 and 2,000 sums to 5,000, and spending of 1,050, 1,370 and 1,280 sums
// to 3,700, which leaves 1,300 saved.
TEST(ReportsScreen, CashFlowHasOneRowAndOnePairOfBarsPerMonth)
{
    Screen s(handWorkedReportsBudget());
    const auto report = s.screen.flow();
    EXPECT_EQ(report.title, "Income vs spending");
    EXPECT_EQ(report.summary, "Income $5,000.00 \u00b7 spending $3,700.00 \u00b7 saved $1,300.00");
    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[0].month, "January 2025");
    EXPECT_EQ(report.rows[0].incomeText, "$3,000.00");
    EXPECT_EQ(report.rows[0].spendingText, "$1,050.00");
    EXPECT_EQ(report.rows[1].incomeText, "$0.00");
    EXPECT_EQ(report.rows[1].spendingText, "$1,370.00");
    EXPECT_EQ(report.rows[2].spendingText, "$1,280.00");
    EXPECT_EQ(report.rows[1].spoken, "February 2025: income $0.00, spending $1,370.00");
    ASSERT_EQ(report.chart.size(), 3u);
    EXPECT_EQ(report.chart[1].spoken, report.rows[1].spoken);
    // Chart months use a short label, while rows spell the month out.
    EXPECT_EQ(report.chart[0].month, "Jan 25");
    EXPECT_DOUBLE_EQ(report.chart[0].income, 3000.0);
    EXPECT_DOUBLE_EQ(report.chart[0].spending, 1050.0);
    EXPECT_DOUBLE_EQ(report.chart[2].income, 2000.0);
}

// The summary ends with "saved" when income is at least spending, and with "short by" and the gap
// otherwise: 90 against 100 gives short by 10.00, and equal amounts give saved 0.00.
TEST(ReportsScreen, CashFlowSummarySaysSavedOrShortByTheDifference)
{
    struct Case {
        Amount income, spent;
        const char* ending;
    };
    for (const Case& c : {Case{100 * unit, 100 * unit, "saved $0.00"}, Case{90 * unit, 100 * unit, "short by $10.00"},
                          Case{100 * unit, 40 * unit, "saved $60.00"}}) {
        BudgetBuilder b;
        b.account("Bank");
        b.category("Bills", "Rent");
        b.line("Bank", dayOf(2025, 3, 1), c.income, "To assign");
        b.line("Bank", dayOf(2025, 3, 2), -c.spent, "Rent");
        Screen s(b.build(), 1);
        const auto report = s.screen.flow();
        EXPECT_TRUE(report.summary.ends_with(std::string(" \u00b7 ") + c.ending)) << report.summary;
        EXPECT_EQ(report.chart.size(), 1u);
    }
}

// At the end of March, 1,401.00 owned less 100.00 owed gives 1,301.00. Debts are charted as
// negative values while owedText shows them as positive. low and high span the chart from -370 in
// February to 1,951 in January.
TEST(ReportsScreen, NetWorthSumsUpTheLastMonthAndChartsEveryMonth)
{
    Screen s(handWorkedReportsBudget());
    const auto report = s.screen.worth();
    EXPECT_EQ(report.title, "Net worth");
    EXPECT_EQ(report.summary, "$1,301.00 at the end of March 2025: $1,401.00 owned, $100.00 owed.");
    ASSERT_EQ(report.chart.size(), 3u);
    const std::vector<std::pair<double, double>> points{{1951, 0}, {581, -370}, {1301, -100}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(report.chart[i].net, points[i].first) << i;
        EXPECT_DOUBLE_EQ(report.chart[i].debts, points[i].second) << i;
    }
    EXPECT_EQ(report.chart[1].month, "Feb 25");
    // What a screen reader reads of each point.
    EXPECT_EQ(report.chart[1].spoken, "February 2025: net worth $581.00, owed $370.00");
    EXPECT_EQ(report.chart[0].spoken, "January 2025: net worth $1,951.00, owed $0.00");
    // The months are listed too, as the chart reads them.
    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[1].month, "February 2025");
    EXPECT_EQ(report.rows[1].netText, "$581.00");
    EXPECT_EQ(report.rows[1].owedText, "$370.00");
    EXPECT_EQ(report.rows[2].spoken, report.chart[2].spoken);
    EXPECT_DOUBLE_EQ(report.low, -370.0);
    EXPECT_DOUBLE_EQ(report.high, 1951.0);
    EXPECT_EQ(report.footnote, "The line is net worth; the red bars below zero are debts such as credit cards.");

    // A single 75.00 card charge makes net worth negative, yet high stays at 0 although every
    // point is below zero.
    BudgetBuilder debts;
    debts.account("Visa", AccountKind::creditCard);
    debts.category("Bills", "Rent");
    debts.line("Visa", dayOf(2025, 1, 2), -75 * unit, "Rent");
    Screen d(debts.build(), 1);
    const auto owing = d.screen.worth();
    EXPECT_EQ(owing.summary, "-$75.00 at the end of March 2025: $0.00 owned, $75.00 owed.");
    EXPECT_DOUBLE_EQ(owing.low, -75.0);
    EXPECT_DOUBLE_EQ(owing.high, 0.0);
}

// Each budget spends money exactly c.days old. 30 days or more counts as positive and 29 does not,
// and a single day is written in the singular.
TEST(ReportsScreen, AgeOfMoneyTextAndColourFollowTheDays)
{
    struct Case {
        int days;
        const char* text;
        bool positive;
    };
    for (const Case& c : {Case{30, "30 days", true}, Case{29, "29 days", false}, Case{1, "1 day", false},
                          Case{0, "0 days", false}, Case{45, "45 days", true}}) {
        Screen s(oneIncomeOnePayment(c.days));
        const auto report = s.screen.age();
        EXPECT_EQ(report.ageText, c.text);
        EXPECT_EQ(report.positive, c.positive) << c.text;
        // Only this month has a payment: no history chart, and no months listed.
        EXPECT_EQ(report.history.size(), 1u) << c.text;
        EXPECT_TRUE(report.chart.empty()) << c.text;
        EXPECT_TRUE(report.rows.empty()) << c.text;
    }

    // Income with no payment gives no age and no history.
    BudgetBuilder none;
    none.account("Bank");
    none.line("Bank", dayOf(2025, 3, 1), 100 * unit, "To assign");
    Screen s(none.build());
    const auto report = s.screen.age();
    EXPECT_EQ(report.title, "Age of money");
    EXPECT_EQ(report.ageText, "Not enough payments yet");
    EXPECT_FALSE(report.positive);
    EXPECT_TRUE(report.history.empty());
    EXPECT_TRUE(report.explanation.starts_with("How long, on average, the money you spent in your last 10 payments"));
}

// The money arrives on 1 October 2024, so 1 January is 31 + 30 + 31 = 92 days later and 7 March is
// 92 + 31 + 28 + 6 = 157 days later. In March (10 + 92 + 157) / 3 is 86.3, shown as 86. The
// history reaches back to October although the span is 3.
TEST(ReportsScreen, AgeHistoryHasAPointPerMonthWithAnAgeAndSkipsTheOthers)
{
    BudgetBuilder b;
    b.account("Bank");
    b.line("Bank", dayOf(2024, 10, 1), 1000 * unit, "To assign");
    b.line("Bank", dayOf(2024, 10, 11), -10 * unit, "To assign"); // 10 days old
    b.line("Bank", dayOf(2025, 1, 1), -10 * unit, "To assign");   // 92 days old
    b.line("Bank", dayOf(2025, 3, 7), -10 * unit, "To assign");   // 157 days old
    Screen s(b.build());
    const auto report = s.screen.age();
    // Oct: 10 · Nov, Dec: still 10 · Jan: (10 + 92) / 2 · Feb: the same · Mar: (10 + 92 + 157) / 3
    const std::vector<ReportsScreen::AgePoint> expected{
        {{2024, 10}, 10}, {{2024, 11}, 10}, {{2024, 12}, 10}, {{2025, 1}, 51}, {{2025, 2}, 51}, {{2025, 3}, 86}};
    EXPECT_EQ(report.history, expected);
    EXPECT_EQ(report.ageText, "86 days");
    ASSERT_EQ(report.chart.size(), 6u);
    EXPECT_EQ(report.chart.front().month, "Oct 24");
    EXPECT_DOUBLE_EQ(report.chart.back().days, 86.0);
    EXPECT_EQ(report.chart.front().spoken, "October 2024: 10 days");
    EXPECT_EQ(report.chart.back().spoken, "March 2025: 86 days");
    // The chart's months are listed too, as the chart reads them.
    ASSERT_EQ(report.rows.size(), 6u);
    EXPECT_EQ(report.rows.back().month, "March 2025");
    EXPECT_EQ(report.rows.back().daysText, "86 days");
    EXPECT_EQ(report.rows.front().spoken, report.chart.front().spoken);

    // Before October nothing was paid: those months are left out, not zero.
    BudgetBuilder late;
    late.account("Bank");
    late.line("Bank", dayOf(2025, 1, 1), 1000 * unit, "To assign");
    late.line("Bank", dayOf(2025, 2, 1), -10 * unit, "To assign");
    late.line("Bank", dayOf(2025, 3, 1), -10 * unit, "To assign");
    Screen l(late.build());
    const auto lateReport = l.screen.age();
    // Payments begin in February, so the history has two points; unlike a single point, two points
    // are charted.
    ASSERT_EQ(lateReport.history.size(), 2u);
    EXPECT_EQ(lateReport.history.front().month, (Month{2025, 2}));
    EXPECT_EQ(lateReport.chart.size(), 2u);
}

// With a one-month span the hand-worked budget has three spending rows in March. After the
// transactions are cleared the next call has none, and moving today to 1 April makes the months
// start at April.
TEST(ReportsScreen, EveryCallReadsTheBudgetAsItIsNow)
{
    Screen s(handWorkedReportsBudget(), 1);
    EXPECT_EQ(s.screen.spending().rows.size(), 3u);
    s.fixture.store->change([](Budget& budget) { budget.transactions.clear(); });
    EXPECT_TRUE(s.screen.spending().rows.empty());
    s.fixture.setToday(dayOf(2025, 4, 1));
    EXPECT_EQ(s.screen.months().front(), (Month{2025, 4}));
}
