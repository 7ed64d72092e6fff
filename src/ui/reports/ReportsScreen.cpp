/*
 * Builds each report's data from the budget on demand, keeping no figures between calls. months()
 * turns this month and span_ into the span's months, oldest first. spending(), flow() and worth()
 * ask the Reports module for rows over those months, sum them with MoneyMath, format amounts with
 * the context's currency format and locale, and fill rows, chart points and spoken texts in one
 * pass. age() ignores the span and measures from today instead.
 */
#include "ReportsScreen.h"

#include "core/Reports.h"
#include "ui/ScreenContext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zentavo {

namespace {

// Indexed by the Report enum's underlying value, so the order here must stay spending, flow,
// worth, age.
constexpr std::array<std::string_view, 4> reportNames{"Spending", "Cash flow", "Net worth", "Age of money"};
// Limits only the bars: every row is listed, but at most this many are charted.
constexpr std::size_t chartedCategories = 12;
// Used for both the headline figure and every history month; the explanation text also says 10.
constexpr std::int64_t agePayments = 10;

// Amounts are thousandths, so 120000 becomes 120.0 for the chart.
double units(Amount amount) { return double(amount) / 1000.0; }

// "42 %": the share rounded half away from zero; empty when the total is below 1.
std::string shareText(Amount amount, Amount total)
{
    // Avoids dividing by zero or by a negative total. Example: 120000 of 285000 gives 42.1, which
    // rounds to 42 and reads "42 %".
    if (total < 1)
        return {};
    const double percent = std::round(double(amount) / double(total) * 100.0);
    return std::to_string(std::int64_t(percent)) + " %";
}

// "1 day", "0 days", "34 days".
std::string daysText(std::int64_t days) { return std::to_string(days) + " day" + (days == 1 ? "" : "s"); }

// One month gives its title alone; more give the first and last titles joined by an en dash.
std::string periodText(const std::vector<Month>& months, const std::string& locale)
{
    if (months.size() == 1)
        return months.front().title(locale);
    return months.front().title(locale) + " \u2013 " + months.back().title(locale);
}

} // namespace

const std::vector<ReportsScreen::Report>& ReportsScreen::reports()
{
    static const std::vector<Report> all{Report::spending, Report::flow, Report::worth, Report::age};
    return all;
}

// The cast relies on the enum order matching reportNames.
std::string_view ReportsScreen::rawValue(Report report) { return reportNames[std::size_t(report)]; }

// Compares exactly, case included; any other text gives nullopt.
std::optional<ReportsScreen::Report> ReportsScreen::reportFromRaw(std::string_view text)
{
    for (Report report : reports())
        if (rawValue(report) == text)
            return report;
    return std::nullopt;
}

const std::vector<ReportsScreen::Span>& ReportsScreen::spans()
{
    static const std::vector<Span> all{{1, "This month"}, {3, "3 months"}, {6, "6 months"}, {12, "12 months"}};
    return all;
}

ReportsScreen::ReportsScreen(const ScreenContext& context) : context_(context) {}

// A value not among spans() leaves span_ as it was, so setSpan(2) keeps 6.
void ReportsScreen::setSpan(int months)
{
    for (const Span& span : spans())
        if (span.months == months)
            span_ = months;
}

std::vector<Month> ReportsScreen::months() const { return Reports::months(context_.thisMonth(), span_); }

ReportsScreen::Spending ReportsScreen::spending() const
{
    const CurrencyFormat& format = context_.format();
    const std::vector<Month> span = months();
    const auto rows = Reports::spendingByCategory(context_.budget(), span.front(), span.back());

    // This total feeds both the summary and every row's share.
    Amount total = 0;
    for (const auto& row : rows)
        total = MoneyMath::add(total, row.amount);

    Spending report;
    report.title = "Spending by category";
    report.summary = format.string(total) + " spent, " + periodText(span, context_.locale()) + ". Refunds are taken off.";
    // With no rows the summary is still set, and the chart, domainEnd and chartHeight stay empty
    // or zero.
    if (rows.empty()) {
        report.emptyText = "No spending in this period yet.";
        return report;
    }
    report.rows.reserve(rows.size());
    for (const auto& row : rows) {
        SpendingRow listed{row.id, row.name, row.group, shareText(row.amount, total), row.amount,
                           format.string(row.amount), {}};
        listed.spoken = listed.name + ", " + listed.group + ": "
            + (listed.share.empty() ? listed.amountText : listed.share + ", " + listed.amountText);
        report.rows.push_back(std::move(listed));
    }
    // For example, 20 rows chart 12 bars and 5 rows chart 5.
    const std::size_t charted = std::min(rows.size(), chartedCategories);
    for (std::size_t i = 0; i < charted; ++i) {
        const SpendingRow& row = report.rows[i];
        report.chart.push_back(
            {row.name, row.name + "  " + row.amountText, units(row.amount), row.name + ": " + row.amountText});
    }
    // The first row's bar sets the axis end, with 2 % headroom: a first row of 150000 makes it
    // 153.0.
    report.domainEnd = units(rows.front().amount) * 1.02;
    // 12 bars give 562 and 3 bars give 148.
    report.chartHeight = 46 * int(charted) + 10;
    return report;
}

ReportsScreen::Flow ReportsScreen::flow() const
{
    const CurrencyFormat& format = context_.format();
    const std::string& locale = context_.locale();
    const auto rows = Reports::incomeVsSpending(context_.budget(), months());

    Flow report;
    report.title = "Income vs spending";
    Amount income = 0, spending = 0;
    // Rows and chart points are filled in the same pass, so each point sits at its row's index.
    for (const auto& row : rows) {
        income = MoneyMath::add(income, row.income);
        spending = MoneyMath::add(spending, row.spending);
        FlowRow listed{row.month.title(locale), row.income, row.spending, format.string(row.income),
                       format.string(row.spending), {}};
        listed.spoken = listed.month + ": income " + listed.incomeText + ", spending " + listed.spendingText;
        report.chart.push_back({row.month.shortTitle(locale), units(row.income), units(row.spending), listed.spoken});
        report.rows.push_back(std::move(listed));
    }
    // The difference is always shown unsigned, and the word carries the direction. Income 1,000
    // and spending 1,200 read "short by $200.00"; equal sums read "saved $0.00".
    const Amount difference = MoneyMath::abs(MoneyMath::sub(income, spending));
    report.summary = "Income " + format.string(income) + " \u00b7 spending " + format.string(spending) + " \u00b7 "
        + (income < spending ? "short by" : "saved") + " " + format.string(difference);
    return report;
}

ReportsScreen::Worth ReportsScreen::worth() const
{
    const CurrencyFormat& format = context_.format();
    const std::string& locale = context_.locale();
    const auto rows = Reports::netWorth(context_.budget(), months());

    Worth report;
    report.title = "Net worth";
    for (const auto& row : rows) {
        // The owed text negates the debts, but the chart keeps them as they are, zero or negative.
        WorthRow listed{row.month.title(locale), format.string(row.net), format.string(MoneyMath::neg(row.debts)),
                        {}};
        listed.spoken = listed.month + ": net worth " + listed.netText + ", owed " + listed.owedText;
        report.chart.push_back({row.month.shortTitle(locale), units(row.net), units(row.debts), listed.spoken});
        report.rows.push_back(std::move(listed));
        // low and high start at 0, so the range always holds zero. Only net can raise high,
        // because debts are never above zero.
        report.low = std::min({report.low, report.chart.back().net, report.chart.back().debts});
        report.high = std::max(report.high, report.chart.back().net);
    }
    // Without rows the summary stays empty rather than naming a month.
    if (!rows.empty()) {
        const auto& last = rows.back();
        report.summary = format.string(last.net) + " at the end of " + last.month.title(locale) + ": "
            + format.string(last.assets) + " owned, " + format.string(MoneyMath::neg(last.debts)) + " owed.";
    }
    report.footnote = "The line is net worth; the red bars below zero are debts such as credit cards.";
    return report;
}

ReportsScreen::Age ReportsScreen::age() const
{
    const Budget& budget = context_.budget();
    const Day today = context_.today();
    const Month thisMonth = today.monthKey();

    Age report;
    report.title = "Age of money";
    // An empty result means too few payments, and this value also counts as not positive below.
    report.days = Reports::ageOfMoney(budget, today, agePayments);
    if (!report.days)
        report.ageText = "Not enough payments yet";
    else
        report.ageText = daysText(*report.days);
    report.positive = report.days && *report.days >= 30;
    report.explanation = "How long, on average, the money you spent in your last 10 payments had been in your "
                         "accounts. Money is used oldest first. Above 30 days means you are spending last "
                         "month's income, not this month's.";

    // Covers six months ending with this month. Past months are measured at their last day, this
    // month at today.
    for (int k = -5; k <= 0; ++k) {
        const Month month = thisMonth.adding(k);
        const Day asOf = k < 0 ? month.lastDay() : today;
        // This month's figure is the one already worked out for the card.
        const auto days = k < 0 ? Reports::ageOfMoney(budget, asOf, agePayments) : report.days;
        // Months without a figure are skipped, so the history can have gaps or fewer than six
        // points.
        if (days)
            report.history.push_back({month, *days});
    }
    // With fewer than two points, no rows or chart are built, but the history is still returned.
    if (report.history.size() >= 2)
        for (const AgePoint& point : report.history) {
            AgeRow listed{point.month.title(context_.locale()), daysText(point.days), {}};
            listed.spoken = listed.month + ": " + listed.daysText;
            report.chart.push_back({point.month.shortTitle(context_.locale()), double(point.days), listed.spoken});
            report.rows.push_back(std::move(listed));
        }
    return report;
}

} // namespace zentavo
