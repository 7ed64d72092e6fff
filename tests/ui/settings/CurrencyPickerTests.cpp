/*
 * Checks the currency picker and the rules page. A CurrencyPicker is built from the fixture's
 * context and a list of code and name pairs. setSearch filters that list into indices into all(),
 * choose writes the budget's currency through the store, and isCurrent compares a code with the
 * budget's current currency. The last test reads the fixed list of titled rules.
 */
#include "support/ScreenFixture.h"
#include "ui/settings/CurrencyPicker.h"
#include "ui/settings/RulesView.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// A short list in code order, so the expected result of each search can be written out in full.
const std::vector<CurrencyName> offered{
    {"CHF", "Swiss Franc"}, {"EUR", "Euro"}, {"PLN", "Polish Z\u0142oty"}, {"USD", "US Dollar"}, {"XEU", "Eurozone Unit"}};

// shown() holds indices into all(), so each one is mapped back to its code.
std::vector<std::string> shownCodes(const CurrencyPicker& picker)
{
    std::vector<std::string> codes;
    for (std::size_t i : picker.shown())
        codes.push_back(picker.all()[i].code);
    return codes;
}

// A budget in the given currency, with one account so it is not empty.
Budget inCurrency(const std::string& code)
{
    BudgetBuilder b(code);
    b.account("Bank");
    return b.build();
}

} // namespace

TEST(CurrencyPicker, SearchesCodesAndNamesWithoutRegardToCaseKeepingTheOrder)
{
    ScreenFixture f(inCurrency("USD"));
    CurrencyPicker picker(*f.context, offered);
    using Codes = std::vector<std::string>;
    struct Case {
        const char* search;
        Codes codes;
    };
    // A blank or whitespace-only search shows every row in list order. Search text is trimmed, so
    // " eur " matches the EUR code and the XEU name. "DOLL" matches only by name. A capital
    // non-ASCII letter matches its lower-case form in a name, so case folding is not limited to
    // ASCII.
    for (const Case& c : {Case{"", {"CHF", "EUR", "PLN", "USD", "XEU"}}, Case{" \t\n", {"CHF", "EUR", "PLN", "USD", "XEU"}},
                          Case{" eur ", {"EUR", "XEU"}}, Case{"DOLL", {"USD"}}, Case{"fr", {"CHF"}},
                          Case{"Z\u0141", {"PLN"}}, Case{"zz", {}}}) {
        picker.setSearch(c.search);
        EXPECT_EQ(shownCodes(picker), c.codes) << c.search;
        // search() returns the text exactly as set, untrimmed.
        EXPECT_EQ(picker.search(), c.search);
    }
}

TEST(CurrencyPicker, ChoosingSetsTheCurrencyInOneChangeAndMovesTheCheckmark)
{
    ScreenFixture f(inCurrency("USD"));
    // The full list comes from the formatting library for the locale. isCurrent is case-sensitive,
    // so "usd" is not current.
    CurrencyPicker picker(*f.context, CurrencyFormat::allCurrencies("en_US"));
    EXPECT_GT(picker.all().size(), 100u);
    EXPECT_TRUE(picker.isCurrent("USD"));
    EXPECT_FALSE(picker.isCurrent("usd"));
    picker.setSearch("yen");
    const auto revision = f.store->revision();

    picker.choose("JPY");
    EXPECT_EQ(f.store->revision(), revision + 1);
    EXPECT_EQ(f.budget().currency, "JPY");
    // 1'234'500 thousandths is 1,234.5, which the yen format, having no minor digits, shows as
    // 1,235.
    EXPECT_EQ(f.store->format().string(1'234'500), "\u00a51,235");
    EXPECT_TRUE(picker.isCurrent("JPY"));
    EXPECT_FALSE(picker.isCurrent("USD"));
    EXPECT_EQ(picker.search(), "yen"); // the page stays as it was

    picker.choose("JPY"); // the same again: still a change
    EXPECT_EQ(f.store->revision(), revision + 2);

    // While locked, choose changes neither the currency nor the revision.
    f.engageLock();
    picker.choose("EUR");
    EXPECT_EQ(f.budget().currency, "JPY");
    EXPECT_EQ(f.store->revision(), revision + 2);
}

TEST(CurrencyPicker, ACurrencyOutsideTheListChecksNoRow)
{
    // XTS is not in the offered list, so no offered code is current.
    ScreenFixture f(inCurrency("XTS"));
    CurrencyPicker picker(*f.context, offered);
    for (const auto& currency : picker.all())
        EXPECT_FALSE(picker.isCurrent(currency.code));
}

// The rules are a fixed list of eleven in reading order, and every body ends with a full stop.
TEST(RulesView, ElevenTitledRulesInReadingOrder)
{
    const auto& rules = RulesView::rules();
    ASSERT_EQ(rules.size(), 11u);
    EXPECT_EQ(RulesView::title, "How the money works");
    EXPECT_EQ(rules.front().title, "Give every bit of money a job");
    EXPECT_EQ(rules[4].title, "Credit cards");
    EXPECT_EQ(rules.back().title, "Your data");
    EXPECT_EQ(rules.back().body, "Everything stays in one file on this device. No bank login and no servers. Back it "
                                 "up to a file to keep a copy or move it to another device.");
    for (const auto& rule : rules)
        EXPECT_TRUE(rule.body.ends_with(".")) << rule.title;
}
