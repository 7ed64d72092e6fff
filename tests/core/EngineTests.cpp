/*
 * Checks BudgetEngine's month summaries, card status and target status against hand-worked budgets
 * built with BudgetBuilder, then against PlainEngine on random budgets. A summary holds one row
 * per category with carry, assigned, activity, available and the split of overspending into cash
 * and credit, plus To assign, the month's income, assigned and activity totals, and the cash
 * overspending of the month before. The random test asks months in shuffled order, so any state
 * the engine keeps between calls must not change its answers.
 */
#include "core/Engine.h"
#include "support/Fixture.h"
#include "support/Generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <set>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Ids whose text order is known: id(1) sorts before id(2).
Uuid id(int n)
{
    char text[40];
    // %012d pads a non-negative n to the twelve digits of the last group, so id text order follows
    // numeric order and the text always parses.
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
    return *Uuid::parse(text);
}

CategoryMonth row(Amount carry, Amount assigned, Amount activity, Amount available, Amount cash = 0, Amount credit = 0)
{
    // Arguments follow CategoryMonth's field order: carry, assigned, activity, available, cash
    // overspent, credit overspent; the last two default to zero.
    return CategoryMonth{carry, assigned, activity, available, cash, credit};
}

} // namespace

TEST(BudgetEngine, EveryCategoryHasAZeroRowWhenTheBudgetHoldsNoData)
{
    BudgetBuilder b;
    const Uuid food = b.category("Food");
    const Uuid visa = b.card("Card");
    const BudgetEngine engine(b.budget());
    const MonthSummary s = engine.summary(jan);
    EXPECT_EQ(s.month, jan);
    // The card brings its own payment category, so one plain category plus one payment category
    // give two rows.
    EXPECT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows.at(food), CategoryMonth{});
    EXPECT_EQ(s.rows.at(b.budget().paymentCategory(visa)->id), CategoryMonth{});
    EXPECT_EQ(s.toAssign, 0);
    EXPECT_EQ(s.income, 0);
    EXPECT_EQ(s.assigned, 0);
    EXPECT_EQ(s.activity, 0);
    EXPECT_EQ(s.overspentLastMonth, 0);
}

TEST(BudgetEngine, MoneyCarriesAcrossMonthsAndCashOverspendingComesOutOfNextMonthsToAssign)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    const Uuid food = b.category("Food");
    const Uuid rent = b.category("Rent");
    b.income(bank, day(jan), 1000 * unit);
    b.assign(jan, food, 500 * unit);
    b.assign(jan, rent, 300 * unit);
    b.line(bank, day(jan), -600 * unit, food);
    b.line(bank, day(jan), -100 * unit, rent);
    b.assign(feb, rent, 50 * unit);
    b.line(bank, day(mar), -20 * unit, rent);
    const BudgetEngine engine(b.budget());

    const MonthSummary january = engine.summary(jan);
    // Food is overspent by 100 from a checking account, so the whole 100 is cash overspending.
    EXPECT_EQ(january.rows.at(food), row(0, 500 * unit, -600 * unit, -100 * unit, 100 * unit, 0));
    EXPECT_EQ(january.rows.at(rent), row(0, 300 * unit, -100 * unit, 200 * unit));
    // To assign is 1000 income minus 800 assigned; January's own overspending is not taken yet.
    EXPECT_EQ(january.toAssign, 200 * unit);
    EXPECT_EQ(january.income, 1000 * unit);
    EXPECT_EQ(january.assigned, 800 * unit);
    EXPECT_EQ(january.activity, -700 * unit);
    EXPECT_EQ(january.overspentLastMonth, 0);

    const MonthSummary february = engine.summary(feb);
    // Food's -100 does not carry: only positive availables roll into the next month.
    EXPECT_EQ(february.rows.at(food), row(0, 0, 0, 0));
    EXPECT_EQ(february.rows.at(rent), row(200 * unit, 50 * unit, 0, 250 * unit));
    // 1000 income minus 850 assigned in total minus January's 100 of cash overspending gives 50.
    EXPECT_EQ(february.toAssign, 50 * unit);
    EXPECT_EQ(february.income, 0);
    EXPECT_EQ(february.overspentLastMonth, 100 * unit);

    const MonthSummary march = engine.summary(mar);
    // Rent carries 250 and spends 20; To assign stays 50 because January's overspending was taken
    // once, in February.
    EXPECT_EQ(march.rows.at(rent), row(250 * unit, 0, -20 * unit, 230 * unit));
    EXPECT_EQ(march.toAssign, 50 * unit);
    EXPECT_EQ(march.overspentLastMonth, 0);

    // Months after the last data keep rolling the positive availables forward.
    const MonthSummary later = engine.summary(Month{2026, 7});
    EXPECT_EQ(later.rows.at(rent), row(230 * unit, 0, 0, 230 * unit));
    EXPECT_EQ(later.rows.at(food), row(0, 0, 0, 0));
    EXPECT_EQ(later.toAssign, 50 * unit);
    EXPECT_EQ(later.overspentLastMonth, 0);
}

TEST(BudgetEngine, OverspendingInTheLastMonthWithDataShowsInTheNextMonthOnly)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    const Uuid food = b.category("Food");
    b.income(bank, day(jan), 100 * unit);
    b.line(bank, day(jan), -30 * unit, food);
    const BudgetEngine engine(b.budget());
    EXPECT_EQ(engine.summary(jan).toAssign, 100 * unit);
    EXPECT_EQ(engine.summary(feb).toAssign, 70 * unit);
    EXPECT_EQ(engine.summary(feb).overspentLastMonth, 30 * unit);
    // The 30 stays deducted from March's To assign even though overspentLastMonth is back to 0.
    EXPECT_EQ(engine.summary(mar).toAssign, 70 * unit);
    EXPECT_EQ(engine.summary(mar).overspentLastMonth, 0);
}

TEST(BudgetEngine, LaterLinesAndMonthsBeforeAllDataCountNothing)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    const Uuid food = b.category("Food");
    b.income(bank, day(feb), 100 * unit);
    b.line(bank, day(mar), -40 * unit, food);
    b.assign(mar, food, 10 * unit);
    const BudgetEngine engine(b.budget());

    const MonthSummary before = engine.summary(jan);
    // January lies before the first month with data, February's income, so it shows zeros.
    EXPECT_EQ(before.toAssign, 0);
    EXPECT_EQ(before.rows.at(food), CategoryMonth{});
    const MonthSummary february = engine.summary(feb);
    EXPECT_EQ(february.toAssign, 100 * unit);
    EXPECT_EQ(february.rows.at(food), CategoryMonth{});
    EXPECT_EQ(engine.summary(mar).rows.at(food), row(0, 10 * unit, -40 * unit, -30 * unit, 30 * unit, 0));
    // 100 income minus 10 assigned; March's 30 of overspending only reaches April.
    EXPECT_EQ(engine.summary(mar).toAssign, 90 * unit);
}

TEST(BudgetEngine, OnlyCategorisedLinesInExistingCategoriesCountButEveryDateMovesTheStart)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    const Uuid visa = b.card("Card");
    const Uuid food = b.category("Food");
    b.assign(feb, food, 40 * unit);
    b.line(bank, day(jan), -5 * unit, std::nullopt);          // no category: only moves the start
    b.line(bank, day(feb), -7 * unit, Uuid::random());        // a deleted category
    b.line(visa, day(feb), -9 * unit, b.budget().paymentCategory(visa)->id); // straight into a payment category
    b.income(visa, day(feb), 25 * unit);                      // income on a card still counts
    const BudgetEngine engine(b.budget());

    const MonthSummary february = engine.summary(feb);
    EXPECT_EQ(february.income, 25 * unit);
    // The -7 into a deleted category and the -9 straight into the payment category count nowhere,
    // so activity stays 0 and the payment row stays empty.
    EXPECT_EQ(february.activity, 0);
    EXPECT_EQ(february.rows.at(b.budget().paymentCategory(visa)->id), CategoryMonth{});
    EXPECT_EQ(february.rows.at(food), row(0, 40 * unit, 0, 40 * unit));
    EXPECT_EQ(february.overspentLastMonth, 0);
    // 25 of card income minus 40 assigned gives -15.
    EXPECT_EQ(february.toAssign, -15 * unit);
}

TEST(BudgetEngine, CreditOverspendingBecomesCardDebtAndCoveredSpendingMovesToThePayment)
{
    struct Case {
        const char* name;
        Amount carry;
        Amount bank;
        Amount card;
        CategoryMonth expected;
        Amount moved;
    };
    // In the first case 100 carried minus 150 on the card leaves -50, all credit overspending; the
    // card bought 150, so 150 - 50 = 100 of covered spending moves to the payment category. In the
    // second, 80 from the bank and 50 on the card leave -30; credit overspending is the smaller of
    // 50 charged and 30 overspent, so 50 - 30 = 20 moves. A refund of 40 moves -40, which
    // overdraws the payment row.
    const Case cases[] = {
        {"all on the card", 100, 0, -150, row(100, 0, -150, -50, 0, 50), 100},
        {"bank and card", 100, -80, -50, row(100, 0, -130, -30, 0, 30), 20},
        {"more overspent than charged", 0, -80, -50, row(0, 0, -130, -130, 80, 50), 0},
        {"a refund on the card", 0, 0, 40, row(0, 0, 40, 40), -40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BudgetBuilder b;
        const Uuid bank = b.account("Account", AccountKind::checking);
        const Uuid visa = b.card("Card");
        const Uuid food = b.category("Food");
        b.assign(jan, food, c.carry * unit);
        if (c.bank)
            b.line(bank, day(feb), c.bank * unit, food);
        b.line(visa, day(feb), c.card * unit, food);
        const BudgetEngine engine(b.budget());

        const MonthSummary february = engine.summary(feb);
        auto expected = c.expected;
        // The table holds whole units; each field of the expected row is scaled by unit here.
        for (Amount* field : {&expected.carry, &expected.assigned, &expected.activity, &expected.available,
                              &expected.cashOverspent, &expected.creditOverspent})
            *field *= unit;
        EXPECT_EQ(february.rows.at(food), expected);
        const Amount moved = c.moved * unit;
        // A negative move leaves the payment row below zero, and that shortfall is cash
        // overspending of the payment category.
        const Amount paymentOverspent = moved < 0 ? -moved : 0;
        EXPECT_EQ(february.rows.at(b.budget().paymentCategory(visa)->id), row(0, 0, moved, moved, paymentOverspent, 0));
        // Only cash overspending reaches To assign, a month later.
        EXPECT_EQ(engine.summary(mar).toAssign, -c.carry * unit - expected.cashOverspent - paymentOverspent);
    }
}

TEST(BudgetEngine, OverspendingIsSplitOverTheCardsByWhatEachPaidInIdOrder)
{
    struct Case {
        const char* name;
        Amount carry;
        Amount onFirst;  // on the card whose id text sorts first
        Amount onSecond;
        Amount movedFirst;
        Amount movedSecond;
    };
    // Amounts here are raw, not multiples of unit. In the second case 60,000 carried against
    // 90,000 charged leaves 30,000 of credit overspending, shared 2:1 by what each card paid:
    // 20,000 and 10,000, so 40,000 and 20,000 move. In the third, 24,999 over equal weights gives
    // 12,499 to the first card and 12,500 to the last, so 37,501 and 37,500 move.
    const Case cases[] = {
        {"nothing covered", 0, -60'000, -30'000, 0, 0},
        {"part covered, shares truncated", 60'000, -60'000, -30'000, 40'000, 20'000},
        {"equal weights: the last card takes the odd thousandth", 75'001, -50'000, -50'000, 37'501, 37'500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BudgetBuilder b;
        // Listed in the opposite order of their id text.
        const Uuid second = b.card("Card", id(2));
        const Uuid first = b.card("Card", id(1));
        const Uuid food = b.category("Food");
        b.assign(jan, food, c.carry);
        b.line(second, day(feb), c.onSecond, food);
        b.line(first, day(feb), c.onFirst, food);
        const MonthSummary february = BudgetEngine(b.budget()).summary(feb);
        EXPECT_EQ(february.rows.at(b.budget().paymentCategory(first)->id).activity, c.movedFirst);
        EXPECT_EQ(february.rows.at(b.budget().paymentCategory(second)->id).activity, c.movedSecond);
        // All overspending here was charged on cards, so none of it is cash.
        EXPECT_EQ(february.rows.at(food).cashOverspent, 0);
    }
}

TEST(BudgetEngine, PaymentRowsTakeTheMovesOfTheWholeMonthAndThePaymentsIntoTheCard)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    // The payment category comes before the categories that spend on the card.
    b.account("Account", AccountKind::creditCard, id(7));
    const Uuid payment = b.paymentCategory(id(7), "Visa");
    const Uuid food = b.category("Food");
    const Uuid fuel = b.category("Fuel");
    b.assign(jan, food, 80 * unit);
    b.assign(jan, fuel, 20 * unit);
    b.assign(jan, payment, 5 * unit);
    b.line(id(7), day(jan), -80 * unit, food);
    b.line(id(7), day(jan), -20 * unit, fuel);
    b.transfer(bank, id(7), day(jan), 60 * unit);
    b.transfer(bank, Uuid::random(), day(jan), 999 * unit); // between bank accounts: nothing
    const BudgetEngine engine(b.budget());

    const MonthSummary january = engine.summary(jan);
    // The card side of the transfer is a payment into the card: 100 of covered spending minus 60
    // paid in gives activity 40, and with 5 assigned the row holds 45.
    EXPECT_EQ(january.rows.at(payment), row(0, 5 * unit, 40 * unit, 45 * unit));
    // Assigned counts the payment category's 5, while activity counts only the spending
    // categories, -80 and -20.
    EXPECT_EQ(january.assigned, 105 * unit);
    EXPECT_EQ(january.activity, -100 * unit);

    // Money taken out of the card raises its payment category.
    b.transfer(id(7), bank, day(feb), 10 * unit);
    b.transfer(bank, id(7), day(feb), 100 * unit);
    const MonthSummary february = BudgetEngine(b.budget()).summary(feb);
    // February's net payments are 100 in minus 10 out, so activity is -90; 45 carried minus 90
    // leaves -45, all cash overspending.
    EXPECT_EQ(february.rows.at(payment), row(45 * unit, 0, -90 * unit, -45 * unit, 45 * unit, 0));
    // An overspent payment category is cash overspending.
    EXPECT_EQ(BudgetEngine(b.budget()).summary(mar).overspentLastMonth, 45 * unit);
}

TEST(BudgetEngine, CardStatusCoversTheDebtWithTheMoneyReadyInThePaymentCategory)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    const Uuid visa = b.card("Card");
    const Uuid food = b.category("Food");
    b.line(visa, day(jan, 1), -20 * unit, std::nullopt); // starting balance: no category
    b.assign(jan, food, 100 * unit);
    b.line(visa, day(jan), -150 * unit, food);
    b.transfer(bank, visa, day(jan, 31), 0);
    b.line(visa, day(feb, 1), -1000 * unit, std::nullopt); // after January's end
    const BudgetEngine engine(b.budget());

    const auto status = engine.cardStatus(visa, engine.summary(jan));
    // The balance sums every line on the card up to the month's last day, -20 - 150 + 0; the -1000
    // of 1 February is left out.
    EXPECT_EQ(status.balance, -170 * unit);
    // Food spent 150 against 100 assigned, so 100 was covered and moved to the payment category,
    // which is what ready reports.
    EXPECT_EQ(status.ready, 100 * unit);
    // uncovered is the balance plus the positive part of ready, capped at zero: -170 + 100 = -70.
    EXPECT_EQ(status.uncovered, -70 * unit);

    // Overspent in February: a negative ready covers nothing.
    b.assign(feb, b.budget().paymentCategory(visa)->id, -150 * unit);
    const BudgetEngine later(b.budget());
    const auto february = later.cardStatus(visa, later.summary(feb));
    EXPECT_EQ(february.balance, -1170 * unit);
    // 100 carried minus 150 assigned gives ready -50, so uncovered equals the whole balance,
    // -1170.
    EXPECT_EQ(february.ready, -50 * unit);
    EXPECT_EQ(february.uncovered, -1170 * unit);

    // A card without a payment category, and an id that names no account.
    const Uuid bare = b.account("Account", AccountKind::creditCard);
    b.line(bare, day(jan), 30 * unit, std::nullopt);
    const BudgetEngine third(b.budget());
    const auto inCredit = third.cardStatus(bare, third.summary(jan));
    EXPECT_EQ(inCredit.balance, 30 * unit);
    EXPECT_EQ(inCredit.ready, 0);
    // A card in credit has nothing uncovered, since uncovered never exceeds zero.
    EXPECT_EQ(inCredit.uncovered, 0);
    const auto nothing = third.cardStatus(Uuid::random(), third.summary(jan));
    EXPECT_EQ(nothing.balance, 0);
    EXPECT_EQ(nothing.uncovered, 0);
}

TEST(BudgetEngine, ASecondPaymentCategoryForOneCardTakesNoMovesAndTheFirstIsReady)
{
    BudgetBuilder b;
    const Uuid visa = b.card("Card");
    const Uuid first = b.budget().paymentCategory(visa)->id;
    const Uuid duplicate = b.paymentCategory(visa, "Visa again");
    const Uuid food = b.category("Food");
    b.assign(jan, food, 100 * unit);
    b.assign(jan, duplicate, 7 * unit);
    b.line(visa, day(jan), -100 * unit, food);
    const BudgetEngine engine(b.budget());

    const MonthSummary january = engine.summary(jan);
    // Only the first payment category listed for a card receives the 100 moved from Food; the
    // duplicate shows just its own 7 assigned.
    EXPECT_EQ(january.rows.at(first), row(0, 0, 100 * unit, 100 * unit));
    EXPECT_EQ(january.rows.at(duplicate), row(0, 7 * unit, 0, 7 * unit));
    EXPECT_EQ(engine.cardStatus(visa, january).ready, 100 * unit);
    // Ready comes from the first payment category, so 100 ready covers the -100 balance and
    // nothing is uncovered.
    EXPECT_EQ(engine.cardStatus(visa, january).uncovered, 0);
}

TEST(BudgetEngine, AssignedMoneyIsReadOnlyUnderWrittenMonthAndUpperCaseIdKeys)
{
    BudgetBuilder b;
    const Uuid food = b.category("Food");
    b.assign(mar, food, 30 * unit);
    b.budget().assigned["2025-1"][food.text()] = 5 * unit;   // reads as January: moves the start only
    b.budget().assigned["2025-02"][Uuid::random().text()] = 9 * unit; // a deleted category
    std::string lower = food.text();
    for (auto& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // A key in lower case does not match the category, so these 11 are never read.
    b.budget().assigned["2025-02"][lower] = 11 * unit;
    b.budget().assigned["garbage"][food.text()] = 13 * unit;
    b.line(b.account("Account", AccountKind::checking), day(feb), -4 * unit, food);
    const BudgetEngine engine(b.budget());

    EXPECT_EQ(engine.summary(jan).assigned, 0);
    // Neither the unpadded 2025-1 key nor February's entries count as assigned money.
    EXPECT_EQ(engine.summary(feb).assigned, 0);
    EXPECT_EQ(engine.summary(feb).rows.at(food), row(0, 0, -4 * unit, -4 * unit, 4 * unit, 0));
    // The start lies in January, so February's overspending reaches March.
    EXPECT_EQ(engine.summary(mar).toAssign, -34 * unit);
    EXPECT_EQ(engine.summary(mar).overspentLastMonth, 4 * unit);
}

TEST(BudgetEngine, AStrayAncientLineCountsAcrossTheEmptyCenturies)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    const Uuid food = b.category("Food");
    const Uuid savings = b.category("Savings");
    b.line(bank, Day{1, 1, 1}, -10 * unit, food);
    b.assign(Month{1, 1}, savings, 50 * unit);
    b.income(bank, day(jan), 100 * unit);
    const BudgetEngine engine(b.budget());

    const MonthSummary january = engine.summary(jan);
    // 100 income minus 50 assigned in year 1 minus the 10 overspent in year 1 gives 40, and
    // Savings' 50 has carried across two thousand years of empty months.
    EXPECT_EQ(january.toAssign, 40 * unit);
    EXPECT_EQ(january.rows.at(savings), row(50 * unit, 0, 0, 50 * unit));
    EXPECT_EQ(january.rows.at(food), CategoryMonth{});
    EXPECT_EQ(engine.summary(Month{1, 2}).overspentLastMonth, 10 * unit);
    // In February of year 1 only the 50 assigned and January's 10 overspent count, giving -60.
    EXPECT_EQ(engine.summary(Month{1, 2}).toAssign, -60 * unit);
}

TEST(BudgetEngine, SummariesDoNotDependOnTheOrderTheyAreAskedIn)
{
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    const Uuid visa = b.card("Card");
    std::vector<Uuid> categories;
    for (int i = 0; i < 5; ++i) {
        std::string name = "C";
        name += std::to_string(i);
        categories.push_back(b.category(name));
    }
    // Month offsets run 0-3, 7-10, 14-17, 21-24 and 28-29: after each offset with remainder 3 mod
    // 7 the loop skips three months, so empty months lie between months with data.
    for (int m = 0; m < 30; m += (m % 7 == 3 ? 4 : 1)) {
        const Month month = Month{2023, 1}.adding(m);
        b.income(bank, day(month, 1), 500 * unit);
        for (int i = 0; i < 5; ++i) {
            b.assign(month, categories[std::size_t(i)], (i * 37 + m * 11) % 120 * unit);
            // Which account a line uses alternates with i and m, so spending is split between the
            // card and the bank.
            b.line((m + i) % 2 ? visa : bank, day(month), -((i * 53 + m * 29) % 140) * unit, categories[std::size_t(i)]);
        }
        b.transfer(bank, visa, day(month, 28), (m * 17 % 90) * unit);
    }
    const BudgetEngine forward(b.budget());
    const BudgetEngine backward(b.budget());
    std::vector<MonthSummary> fromFresh;
    // Offsets -2 to 35 include two months before the first data and six after the last.
    for (int m = -2; m < 36; ++m)
        fromFresh.push_back(forward.summary(Month{2023, 1}.adding(m)));
    // The second engine is asked the same months newest first, which must not change any answer.
    for (int m = 35; m >= -2; --m) {
        const MonthSummary s = backward.summary(Month{2023, 1}.adding(m));
        const MonthSummary& expected = fromFresh[std::size_t(m + 2)];
        SCOPED_TRACE(s.month.description());
        EXPECT_EQ(s.rows, expected.rows);
        EXPECT_EQ(s.toAssign, expected.toAssign);
        EXPECT_EQ(s.overspentLastMonth, expected.overspentLastMonth);
        EXPECT_EQ(s.assigned, expected.assigned);
        EXPECT_EQ(s.activity, expected.activity);
        EXPECT_EQ(s.income, expected.income);
    }
    // And each equals a fresh engine asked only for that month.
    for (int m : {35, 3, 7, 29, 0}) {
        const MonthSummary alone = BudgetEngine(b.budget()).summary(Month{2023, 1}.adding(m));
        EXPECT_EQ(alone.rows, fromFresh[std::size_t(m + 2)].rows);
        EXPECT_EQ(alone.toAssign, fromFresh[std::size_t(m + 2)].toAssign);
    }
}

TEST(BudgetEngine, AHugeBudgetKeepsFewerMonthStatesAndStillAgrees)
{
    // 2,200 categories over 2,000 months is above the checkpoint allowance.
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    std::vector<Uuid> categories;
    for (int i = 0; i < 2200; ++i)
        categories.push_back(b.category("C"));
    for (int m = 0; m < 2000; ++m) {
        const Month month = Month{1800, 1}.adding(m);
        b.assign(month, categories[std::size_t(m % 2200)], 3 * unit);
        b.line(bank, day(month), -unit, categories[std::size_t((m * 7) % 2200)]);
    }
    const BudgetEngine engine(b.budget());
    const Month last = Month{1800, 1}.adding(1999);
    // Asking the last month first, then earlier and far-apart months, checks that states kept from
    // a long forward run give the same answers as a fresh engine.
    engine.summary(last);
    for (int m : {1998, 1001, 4, 1500}) {
        const Month month = Month{1800, 1}.adding(m);
        const MonthSummary s = engine.summary(month);
        const MonthSummary alone = BudgetEngine(b.budget()).summary(month);
        EXPECT_EQ(s.rows, alone.rows);
        EXPECT_EQ(s.toAssign, alone.toAssign);
    }
}

TEST(BudgetEngine, ACategoryListedTwiceIsCountedOnce)
{
    BudgetBuilder b;
    const Uuid food = b.category("Food");
    // The same category appears twice in the list; it must still yield one row and count its 10
    // once.
    b.budget().categories.push_back(b.budget().categories.back());
    b.assign(jan, food, 10 * unit);
    const MonthSummary s = BudgetEngine(b.budget()).summary(jan);
    EXPECT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.assigned, 10 * unit);
    EXPECT_EQ(s.toAssign, -10 * unit);
}

TEST(BudgetEngine, SumsBeyondTheAmountRangeSaturateInsteadOfWrapping)
{
    // big is just over half of Amount's maximum, so two incomes exceed the maximum and three lines
    // fall below the minimum.
    constexpr Amount big = std::numeric_limits<Amount>::max() / 2 + 1;
    BudgetBuilder b;
    const Uuid bank = b.account("Account", AccountKind::checking);
    const Uuid food = b.category("Food");
    b.income(bank, day(jan), big);
    b.income(bank, day(jan), big);
    b.line(bank, day(jan), -big, food);
    b.line(bank, day(jan), -big, food);
    b.line(bank, day(jan), -big, food);
    const MonthSummary s = BudgetEngine(b.budget()).summary(jan);
    EXPECT_EQ(s.income, std::numeric_limits<Amount>::max());
    EXPECT_EQ(s.rows.at(food).activity, std::numeric_limits<Amount>::min());
    // Available sits at the minimum, so its negation would overflow; cash overspending saturates
    // to the maximum instead.
    EXPECT_EQ(s.rows.at(food).cashOverspent, std::numeric_limits<Amount>::max());
}

// ---- Target status

namespace {

// One row of the target table: the target, the category's month row, the currency code, whether a
// status is expected, and the expected needed amount, progress and text.
struct TargetCase {
    const char* name;
    std::optional<Target> target;
    CategoryMonth row;
    const char* currency;
    bool hasStatus;
    Amount needed;
    double progress;
    std::string line; // "{T}" stands for the due month's title
};

} // namespace

TEST(BudgetEngine, TargetStatusFollowsTheTargetKindAndWhatTheCategoryHolds)
{
    const Month july{2025, 7};
    const Month december{2025, 12};
    const Month september{2025, 9};
    const auto monthly = [](Amount a) { return Target{TargetKind::monthly, a, std::nullopt}; };
    const auto byDate = [](Amount a, std::optional<Month> m) { return Target{TargetKind::byDate, a, m}; };
    // Amounts are raw; in USD 60,000 shows as $60.00. The worked by-date case spreads 1,200,000
    // minus 300,000 carried over July to December, six months: 150,000 a month. Over July to
    // September 1,000,000 is 333,333.3 a month, shown rounded to the cent as 333,330. In JPY
    // 21,000 over two months is 10,500, half a yen, which rounds away from zero to 11,000. In
    // these cases monthly progress is assigned over the amount, clamped to 0..1, while by-date
    // progress is available over the amount.
    const TargetCase cases[] = {
        {"no target", std::nullopt, {}, "USD", false, 0, 0, ""},
        {"zero amount", monthly(0), {}, "USD", false, 0, 0, ""},
        {"monthly, part assigned", monthly(100'000), row(0, 40'000, 0, 40'000), "USD", true, 60'000, 0.4,
         "$60.00 more needed this month"},
        {"monthly, carry does not count", monthly(100'000), row(500'000, 0, 0, 500'000), "USD", true, 100'000, 0,
         "$100.00 more needed this month"},
        {"monthly, more than enough", monthly(100'000), row(0, 150'000, 0, 150'000), "USD", true, 0, 1,
         "Target met: $100.00 a month"},
        {"monthly, negative assigned", monthly(100'000), row(0, -10'000, 0, -10'000), "USD", true, 110'000, 0,
         "$110.00 more needed this month"},
        {"by date, worked example", byDate(1'200'000, december), row(300'000, 0, 0, 300'000), "USD", true, 150'000,
         0.25, "$150.00 more this month for $1,200.00 by {T}"},
        {"by date, on track", byDate(1'200'000, december), row(300'000, 150'000, 0, 450'000), "USD", true, 0, 0.375,
         "On track for $1,200.00 by {T}"},
        {"by date, rounded share", byDate(1'000'000, september), CategoryMonth{}, "USD", true, 333'330, 0,
         "$333.33 more this month for $1,000.00 by {T}"},
        {"by date, saved", byDate(1'000'000, december), row(0, 0, 1'000'000, 1'000'000), "USD", true, 0, 1,
         "Saved: $1,000.00 by {T}"},
        {"by date, no month: due now", byDate(1'000'000, std::nullopt), row(250'000, 0, 0, 250'000), "USD", true,
         750'000, 0.25, "$750.00 more this month for $1,000.00 by {T}"},
        {"by date, past due", byDate(1'000'000, Month{2024, 1}), row(0, 100'000, 0, 100'000), "USD", true, 900'000,
         0.1, "$900.00 more this month for $1,000.00 by {T}"},
        {"by date, carry above amount but spent", byDate(100'000, december), row(200'000, 0, -150'000, 50'000),
         "USD", true, 0, 0.5, "On track for $100.00 by {T}"},
        {"by date, whole units round half away", byDate(21'000, Month{2025, 8}), CategoryMonth{}, "JPY", true, 11'000, 0,
         "¥11 more this month for ¥21 by {T}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CurrencyFormat format(c.currency, "en_US");
        const auto status = BudgetEngine::targetStatus(c.target, c.row, july, format, DayText("en_US", DayText::Style::monthYear));
        ASSERT_EQ(status.has_value(), c.hasStatus);
        if (!status)
            continue;
        std::string line = c.line;
        // A by-date target without a month is due in the current month, so its title is July's.
        const Month due = c.target->month.value_or(july);
        if (auto at = line.find("{T}"); at != std::string::npos)
            line.replace(at, 3, due.title("en_US"));
        EXPECT_EQ(status->needed, c.needed);
        EXPECT_DOUBLE_EQ(status->progress, c.progress);
        EXPECT_EQ(status->line, line);
    }
}

TEST(BudgetEngine, TargetStatusOfACategoryReadsItsTarget)
{
    BudgetCategory category;
    category.target = Target{TargetKind::monthly, 50'000, std::nullopt};
    const CurrencyFormat format("USD", "en_US");
    // This overload takes the category and reads its target; with the target reset there is no
    // status.
    const auto status = BudgetEngine::targetStatus(category, CategoryMonth{}, jan, format, DayText("en_US", DayText::Style::monthYear));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->needed, 50'000);
    category.target.reset();
    EXPECT_FALSE(BudgetEngine::targetStatus(category, CategoryMonth{}, jan, format, DayText("en_US", DayText::Style::monthYear)));
}

namespace {

// The month computation done the plain way, month by month from the first month
// with data, for comparison with the engine on random budgets. Sums stay small, so
// plain arithmetic is exact here.
class PlainEngine {
public:
    // Indexes the budget once by month index: card ids, each card's first payment category,
    // income, cash and per-card spending per category, and payments into cards.
    explicit PlainEngine(const Budget& budget) : budget_(budget)
    {
        std::set<Uuid> cards;
        for (const auto& a : budget.accounts)
            if (a.kind == AccountKind::creditCard)
                cards.insert(a.id);
        std::set<Uuid> categories;
        for (const auto& c : budget.categories) {
            categories.insert(c.id);
            if (c.cardAccountID)
                paymentByCard_.emplace(*c.cardAccountID, c.id); // the first one keeps the card
        }
        for (const auto& t : budget.transactions) {
            const std::int64_t m = t.date.monthKey().index();
            // Every line moves the first month before any of the filters below, so uncategorised
            // and stray lines still count for the start.
            lower(m);
            if (t.isTransfer()) {
                // Only the card side of a transfer is kept, as a payment into that card; transfers
                // between other accounts drop out here.
                if (cards.count(t.accountID))
                    paidIn_[m][t.accountID] += t.amount;
                continue;
            }
            for (const auto& p : t.portions()) {
                if (!p.category)
                    continue;
                // Portions into the To assign category are income, on cards as well as on bank
                // accounts.
                if (*p.category == BudgetCategory::toAssign) {
                    income_[m] += p.amount;
                    continue;
                }
                if (!categories.count(*p.category))
                    continue;
                if (cards.count(t.accountID))
                    cardAct_[m][*p.category][t.accountID.text()] += p.amount;
                else
                    cashAct_[m][*p.category] += p.amount;
            }
        }
        for (const auto& [key, table] : budget.assigned)
            if (const auto month = Month::fromKey(key))
                lower(month->index());
    }

    // The summaries of the months from the start month to `last`: `last` alone when it
    // lies before the first month with data.
    std::vector<MonthSummary> summariesUpTo(Month last) const
    {
        // With no data at all the loop also starts and ends at last.
        const Month start = !first_ || *first_ > last.index() ? last : Month::fromIndex(*first_);
        std::vector<MonthSummary> result;
        std::map<Uuid, Amount> previous;
        // income and assigned are running totals since the start; cashBefore sums cash
        // overspending of all earlier months, lastCash that of the previous month only.
        Amount income = 0, assigned = 0, cashBefore = 0, lastCash = 0;
        for (Month k = start;; k = k.next()) {
            char key[32];
            // Only zero-padded keys such as 2025-01 are looked up, so an entry under 2025-1 is
            // never read.
            std::snprintf(key, sizeof key, "%04d-%02d", k.year, k.month);
            const auto table = budget_.assigned.find(key);
            const auto assignedTo = [&](const Uuid& id) -> Amount {
                if (table == budget_.assigned.end())
                    return 0;
                const auto entry = table->second.find(id.text());
                return entry == table->second.end() ? 0 : entry->second;
            };
            const auto carryOf = [&](const Uuid& id) -> Amount {
                const auto it = previous.find(id);
                // Only a positive available carries; an overspent category starts the next month
                // at zero.
                return it != previous.end() && it->second > 0 ? it->second : 0;
            };
            MonthSummary s;
            s.month = k;
            std::map<Uuid, Amount> moved;
            Amount monthCash = 0;
            // Spending categories come first because their covered card spending fills moved,
            // which the payment rows read in the second pass.
            for (const auto& c : budget_.categories) {
                if (c.cardAccountID)
                    continue;
                CategoryMonth r;
                r.carry = carryOf(c.id);
                r.assigned = assignedTo(c.id);
                const Amount cash = read(cashAct_, k, c.id);
                std::map<std::string, Amount> perCard;
                if (const auto m = cardAct_.find(k.index()); m != cardAct_.end())
                    if (const auto e = m->second.find(c.id); e != m->second.end())
                        perCard = e->second;
                Amount cardTotal = 0;
                std::vector<std::int64_t> weights;
                for (const auto& [card, amount] : perCard) {
                    cardTotal += amount;
                    weights.push_back(std::max<Amount>(0, -amount));
                }
                r.activity = cash + cardTotal;
                r.available = r.carry + r.assigned + r.activity;
                const Amount overspent = std::max<Amount>(0, -r.available);
                // Credit overspending is overspending up to what the cards net charged; the rest
                // is cash.
                r.creditOverspent = std::min(std::max<Amount>(0, -cardTotal), overspent);
                r.cashOverspent = overspent - r.creditOverspent;
                if (!perCard.empty()) {
                    // allocate splits the credit overspending by each card's spending, in
                    // perCard's order; whatever a card charged beyond its share is covered and
                    // moves to its payment category, negative for a refund.
                    const auto shares = MoneyMath::allocate(r.creditOverspent, weights);
                    std::size_t i = 0;
                    for (const auto& [card, amount] : perCard)
                        moved[*Uuid::parse(card)] += -amount - shares[i++];
                }
                s.rows[c.id] = r;
                monthCash += r.cashOverspent;
                s.assigned += r.assigned;
                s.activity += r.activity;
            }
            for (const auto& c : budget_.categories) {
                if (!c.cardAccountID)
                    continue;
                const Uuid& card = *c.cardAccountID;
                CategoryMonth r;
                r.carry = carryOf(c.id);
                r.assigned = assignedTo(c.id);
                // Only the first payment category of a card takes the moves, less payments into
                // the card.
                if (paymentByCard_.at(card) == c.id)
                    r.activity = moved[card] - read(paidIn_, k, card);
                r.available = r.carry + r.assigned + r.activity;
                // Every negative available on a payment row is cash overspending; there is no
                // credit part here.
                r.cashOverspent = std::max<Amount>(0, -r.available);
                s.rows[c.id] = r;
                monthCash += r.cashOverspent;
                s.assigned += r.assigned;
            }
            income += read(income_, k);
            assigned += s.assigned;
            // To assign subtracts overspending only from earlier months, since cashBefore is
            // updated after the return check below.
            s.toAssign = income - assigned - cashBefore;
            s.income = read(income_, k);
            s.overspentLastMonth = lastCash;
            result.push_back(s);
            if (k == last)
                return result;
            cashBefore += monthCash;
            lastCash = monthCash;
            // previous now holds this month's availables, the source of next month's carries.
            previous.clear();
            for (const auto& [id, r] : s.rows)
                previous[id] = r.available;
        }
    }

    // Sums every line on the account through the month's last day, whatever its category; ready is
    // the first payment category's available, 0 without one; uncovered caps at zero the balance
    // plus any positive ready.
    BudgetEngine::CardStatus cardStatus(const Uuid& card, const MonthSummary& s) const
    {
        BudgetEngine::CardStatus status;
        for (const auto& t : budget_.transactions)
            if (t.accountID == card && t.date <= s.month.lastDay())
                status.balance += t.amount;
        if (const auto p = paymentByCard_.find(card); p != paymentByCard_.end())
            if (const auto r = s.rows.find(p->second); r != s.rows.end())
                status.ready = r->second.available;
        status.uncovered = std::min<Amount>(0, status.balance + std::max<Amount>(0, status.ready));
        return status;
    }

    // Empty when the budget has no dated line and no readable assigned key.
    std::optional<std::int64_t> firstMonth() const { return first_; }

private:
    // Keeps the smallest month index seen.
    void lower(std::int64_t m)
    {
        if (!first_ || m < *first_)
            first_ = m;
    }
    // Returns 0 for a month or id with no entry, so empty months need no special case.
    static Amount read(const std::map<std::int64_t, Amount>& table, Month k)
    {
        const auto it = table.find(k.index());
        return it == table.end() ? 0 : it->second;
    }
    static Amount read(const std::map<std::int64_t, std::map<Uuid, Amount>>& table, Month k, const Uuid& id)
    {
        const auto m = table.find(k.index());
        if (m == table.end())
            return 0;
        const auto it = m->second.find(id);
        return it == m->second.end() ? 0 : it->second;
    }

    // Held by reference: the Budget must outlive the PlainEngine.
    const Budget& budget_;
    std::map<Uuid, Uuid> paymentByCard_;
    std::map<std::int64_t, Amount> income_;
    std::map<std::int64_t, std::map<Uuid, Amount>> cashAct_;
    // Month index, then category, then card id text, to the net amount charged.
    std::map<std::int64_t, std::map<Uuid, std::map<std::string, Amount>>> cardAct_;
    // Month index, then card, to the net amount paid into it by transfers; money taken out counts
    // negative.
    std::map<std::int64_t, std::map<Uuid, Amount>> paidIn_;
    std::optional<std::int64_t> first_;
};

} // namespace

TEST(BudgetEngine, AgreesWithAPlainMonthByMonthComputationOnRandomBudgets)
{
    const auto same = [](const MonthSummary& a, const MonthSummary& b) {
        return a.month == b.month && a.toAssign == b.toAssign && a.income == b.income && a.assigned == b.assigned &&
               a.activity == b.activity && a.overspentLastMonth == b.overspentLastMonth && a.rows == b.rows;
    };
    int failures = 0;
    // Stops after five failures; a summary mismatch ends the seed, a card-status mismatch only
    // that month's card loop.
    for (std::uint64_t seed = 1; seed <= 400 && failures < 5; ++seed) {
        const Budget budget = randomBudget(seed);
        const PlainEngine plain(budget);
        const BudgetEngine engine(budget);
        std::set<Uuid> accounts; // every account, and any id a line names
        for (const auto& account : budget.accounts)
            accounts.insert(account.id);
        for (const auto& line : budget.transactions)
            accounts.insert(line.accountID);
        // Around the first month with data, the months with data and the empty ones after them,
        // asked out of order.
        std::vector<Month> asked;
        const Month first = plain.firstMonth() ? Month::fromIndex(*plain.firstMonth()) : Month{2024, 1};
        // The two ranges never overlap: first-2 to first+1, then from first+2 or 2023-12,
        // whichever is later, to 2027-03.
        for (Month m = first.adding(-2); m <= first.adding(1); m = m.next())
            asked.push_back(m);
        for (Month m = std::max(first.adding(2), Month{2023, 12}); m <= Month{2027, 3}; m = m.next())
            asked.push_back(m);
        // Seeding the shuffle keeps the out-of-order sequence reproducible.
        std::shuffle(asked.begin(), asked.end(), std::mt19937_64(seed));
        std::map<Month, MonthSummary> plainSummaries;
        for (auto& s : plain.summariesUpTo(Month{2027, 3}))
            plainSummaries.emplace(s.month, std::move(s));
        for (const Month& month : asked) {
            if (!plainSummaries.count(month))
                plainSummaries.emplace(month, plain.summariesUpTo(month).back());
            const MonthSummary& expected = plainSummaries.at(month);
            const MonthSummary actual = engine.summary(month);
            if (!same(actual, expected)) {
                ADD_FAILURE() << "seed " << seed << ", " << month.description();
                ++failures;
                break;
            }
            // Card status is also compared for ids with no account and for non-card accounts.
            for (const auto& account : accounts) {
                const auto want = plain.cardStatus(account, expected);
                const auto got = engine.cardStatus(account, actual);
                if (got.balance != want.balance || got.ready != want.ready || got.uncovered != want.uncovered) {
                    ADD_FAILURE() << "card status, seed " << seed << ", " << month.description();
                    ++failures;
                    break;
                }
            }
        }
    }
}
