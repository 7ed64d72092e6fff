// The reports screen: which report and how many months it covers, and each
// report's texts, rows and chart points as plain data. Nothing is cached: each
// call works out today's months and the report's figures afresh, and only the
// report asked for is computed.
//
// Chart points carry currency units (thousandths / 1000) and a label; charts
// place them by their position in the list, so two points may share a label.
#pragma once

#include "core/Day.h"
#include "core/Money.h"
#include "core/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

class ScreenContext;

class ReportsScreen {
public:
    enum class Report { spending, flow, worth, age };
    // In the order they are offered.
    static const std::vector<Report>& reports();
    // "Spending", "Cash flow", "Net worth", "Age of money": segment title and identity.
    static std::string_view rawValue(Report report);
    // The case whose raw value is exactly `text`.
    static std::optional<Report> reportFromRaw(std::string_view text);

    struct Span {
        int months;
        std::string_view title;
    };
    // "This month" (1), "3 months", "6 months", "12 months".
    static const std::vector<Span>& spans();

    struct SpendingRow {
        Uuid id;
        std::string name;
        std::string group;
        std::string share; // "42 %", or empty when the total is below one thousandth
        Amount amount = 0;
        std::string amountText;
        // The row read aloud: "Groceries, Food: 42 %, $120.00" (without a share when it is empty).
        std::string spoken;
    };
    struct SpendingBar {
        std::string label;      // the category's name
        std::string annotation; // name, two spaces, amount
        double spent = 0;       // currency units
        std::string spoken;     // "Groceries: $120.00"
    };
    struct Spending {
        std::string title;
        std::string summary;
        std::string emptyText; // only when there are no rows
        std::vector<SpendingRow> rows;
        std::vector<SpendingBar> chart; // the first 12 rows
        double domainEnd = 0;           // the largest bar times 1.02
        int chartHeight = 0;            // 46 per bar plus 10
    };

    struct FlowRow {
        std::string month; // the month's title
        Amount income = 0;
        Amount spending = 0;
        std::string incomeText;
        std::string spendingText;
        // The month read aloud: "March 2025: income $1,000.00, spending $800.00".
        std::string spoken;
    };
    struct FlowPoint {
        std::string month; // short title
        double income = 0;
        double spending = 0;
        std::string spoken; // as its month's row reads
    };
    struct Flow {
        std::string title;
        std::string summary;
        std::vector<FlowRow> rows;
        std::vector<FlowPoint> chart;
        static constexpr std::string_view incomeKind = "Income";
        static constexpr std::string_view spendingKind = "Spending";
    };

    struct WorthRow {
        std::string month; // the month's title
        std::string netText;
        std::string owedText; // the debts as an amount owed, zero or positive
        // The month read aloud: "March 2025: net worth $1,200.00, owed $300.00".
        std::string spoken;
    };
    struct WorthPoint {
        std::string month; // short title
        double net = 0;
        double debts = 0; // zero or negative
        std::string spoken; // as its month's row reads
    };
    struct Worth {
        std::string title;
        std::optional<std::string> summary;
        std::vector<WorthRow> rows;
        std::vector<WorthPoint> chart;
        // The value range that holds every net worth, every debt and zero.
        double low = 0;
        double high = 0;
        std::string footnote;
    };

    struct AgePoint {
        Month month;
        std::int64_t days = 0;
        bool operator==(const AgePoint&) const = default;
    };
    struct AgeRow {
        std::string month; // the month's title
        std::string daysText;
        std::string spoken; // "March 2025: 34 days"
    };
    struct AgeChartPoint {
        std::string month; // short title
        double days = 0;
        std::string spoken; // as its month's row reads
    };
    struct Age {
        std::string title;
        std::optional<std::int64_t> days;
        std::string ageText;
        bool positive = false; // 30 days or more: drawn in the positive colour, else the accent
        std::string explanation;
        std::vector<AgePoint> history;
        // The chart's months, listed; both empty unless the history has 2 points.
        std::vector<AgeRow> rows;
        std::vector<AgeChartPoint> chart;
    };

    explicit ReportsScreen(const ScreenContext& context);

    static constexpr std::string_view title = "Reports";

    Report report() const { return report_; }
    void setReport(Report report) { report_ = report; }
    int span() const { return span_; }
    // Only the offered spans are taken.
    void setSpan(int months);
    // The period picker is hidden for the age of money (the span is kept).
    bool showsPeriod() const { return report_ != Report::age; }

    // `span` months ending with this month, oldest first.
    std::vector<Month> months() const;

    Spending spending() const;
    Flow flow() const;
    Worth worth() const;
    Age age() const;

private:
    const ScreenContext& context_;
    Report report_ = Report::spending;
    int span_ = 6;
};

} // namespace zentavo
