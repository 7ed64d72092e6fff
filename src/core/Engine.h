// The month computation: what each category carried, was given, spent and still
// holds, the money left To assign, and the state of each credit card and target.
//
// A BudgetEngine is built once from one Budget and never changes; build a new one
// after any change of the budget. Nothing here fails: records that name nothing
// are simply not counted. Sums saturate at the 64-bit bounds (MoneyMath::add).
#pragma once

#include "Day.h"
#include "Model.h"
#include "Money.h"
#include "Uuid.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace zentavo {

// One category in one month.
// available = carry + assigned + activity; carry >= 0;
// cashOverspent + creditOverspent = max(0, -available).
struct CategoryMonth {
    Amount carry = 0;
    Amount assigned = 0;
    // Net spending (negative) or refunds; for a card payment category the covered
    // card spending moved in minus the payments made to the card.
    Amount activity = 0;
    Amount available = 0;
    // The part of a negative available paid from bank accounts or cash.
    Amount cashOverspent = 0;
    // The part paid by credit card; always 0 for a card payment category.
    Amount creditOverspent = 0;

    bool operator==(const CategoryMonth&) const = default;
};

struct MonthSummary {
    Month month;
    // Income up to the end of the month, less money assigned up to and including it,
    // less the cash overspending of the months before it. May be negative.
    Amount toAssign = 0;
    Amount income = 0;
    // Over all categories, card payment categories included.
    Amount assigned = 0;
    // Over the regular categories only.
    Amount activity = 0;
    // Cash overspending of the month before (0 for the first month computed).
    Amount overspentLastMonth = 0;
    // One row for every category of the budget, hidden ones included.
    std::unordered_map<Uuid, CategoryMonth> rows;
};

class BudgetEngine {
public:
    struct CardStatus {
        // The card's balance up to the end of the month.
        Amount balance = 0;
        // Available in the card's payment category (keeps its sign).
        Amount ready = 0;
        // 0 or negative: minus the debt the budget has not covered.
        Amount uncovered = 0;
    };

    struct TargetStatus {
        // Still to assign this month to stay on course; never negative.
        Amount needed = 0;
        // 0...1.
        double progress = 0;
        std::string line;
    };

    // Reads the budget once; keeps no reference to it.
    explicit BudgetEngine(const Budget& budget);

    // Any month may be asked, before, within or after the months with data.
    MonthSummary summary(Month month) const;

    // `summary` must come from this engine. The payment category of a card is the
    // first category in list order that names it.
    CardStatus cardStatus(const Uuid& card, const MonthSummary& summary) const;

    // Reads only its arguments. `row` is all zeros when the month has no row for the
    // category; `months` (of style monthYear) names the month in the line.
    static std::optional<TargetStatus> targetStatus(const BudgetCategory& category, const CategoryMonth& row,
                                                    Month month, const CurrencyFormat& format,
                                                    const DayText& months);
    static std::optional<TargetStatus> targetStatus(const std::optional<Target>& target, const CategoryMonth& row,
                                                    Month month, const CurrencyFormat& format,
                                                    const DayText& months);

    struct Data;
    struct Chain;

private:
    std::shared_ptr<const Data> data_;
    // Month states computed so far; a pure function of data_, so copies may share it.
    std::shared_ptr<Chain> chain_;
};

} // namespace zentavo
