/*
 * Checks AmountTexts and LineSearch against CurrencyFormat across many locales and edge amounts.
 * AmountTexts must give the same plain text as editText of the absolute amount, and the same
 * currency text as the caseless key of the formatted string. With a query set, found must agree
 * with a plain substring search of those two texts. LineSearch must match a payee with the typed
 * text trimmed and letter case ignored, including letters beyond ASCII.
 */
#include "ui/transactions/LineSearch.h"

#include "core/Text.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zentavo;

namespace {

// Edge amounts from zero and tiny values through rounding boundaries to the extremes of the type.
// The last value is the smallest 64-bit integer, written as minus the maximum minus one because
// its magnitude has no positive literal.
const std::vector<Amount> amounts{0,         4,          -4,          5,           -5,        10,
                                  -12'500,   990,        1'000,       -1'000,      12'345,    100'000,
                                  -1'234'560, 999'999'990, 1'000'000'000, -10'000'050'000, 1'234'567'890'125,
                                  -99'999'999'999'999'990, 123'456'789'012'345'678, -9'223'372'036'854'775'807 - 1};

} // namespace

// The texts made from a format's shapes are the format's own, in locales that
// group, place the sign and write digits differently (or cannot be shaped).
TEST(AmountTexts, GiveTheFormatsOwnTextsInEveryLocale)
{
    // The pairs mix locales that group digits, place the sign or write digits differently, an
    // unknown currency code, and a currency used in a foreign locale.
    const std::vector<std::pair<const char*, const char*>> formats{
        {"USD", "en_US"}, {"EUR", "de_DE"}, {"EUR", "fr_FR"}, {"CHF", "de_CH"}, {"INR", "hi_IN"},
        {"JPY", "ja_JP"}, {"BHD", "en_US"}, {"EUR", "es_ES"}, {"EGP", "ar_EG"}, {"EUR", "nl_NL"},
        {"XYZ1", "en_US"}, {"USD", "en_IN"}};
    for (const auto& [code, locale] : formats) {
        const CurrencyFormat format(code, locale);
        const AmountTexts texts(format);
        for (Amount amount : amounts) {
            // The plain text ignores the sign by formatting the absolute amount, while the
            // currency text keeps the sign and is case-folded.
            EXPECT_EQ(texts.plain(amount), format.editText(MoneyMath::abs(amount))) << locale << " " << amount;
            EXPECT_EQ(texts.currency(amount), Text::caselessKey(format.string(amount))) << locale << " " << amount;
        }
    }
}

TEST(AmountTexts, FindAQueryExactlyWhereTheTextsHoldIt)
{
    // The queries cover digits, separators, signs, currency symbols and a letter, so a match can
    // fall in either text or in neither.
    const std::vector<std::string> queries{"1",  "12", "12.5", "12.50", "-", "$", "$1", ",", ".", "00",
                                           "45", "9,", "e",    "€",     "1.234", "-$0", "0.00"};
    for (const auto& [code, locale] : std::vector<std::pair<const char*, const char*>>{
             {"USD", "en_US"}, {"EUR", "de_DE"}, {"JPY", "ja_JP"}}) {
        const CurrencyFormat format(code, locale);
        AmountTexts texts(format);
        for (const std::string& query : queries) {
            texts.setQuery(query);
            for (Amount amount : amounts) {
                // The expected result is a substring search of both texts for the query; found
                // must give the same answer for every amount.
                const bool expected =
                    format.editText(MoneyMath::abs(amount)).find(query) != std::string::npos ||
                    Text::caselessKey(format.string(amount)).find(query) != std::string::npos;
                EXPECT_EQ(texts.found(amount), expected) << locale << " '" << query << "' " << amount;
            }
        }
    }
}

TEST(LineSearch, ComparesWithoutLetterCaseInAndBeyondAscii)
{
    struct Case {
        const char* text;
        const char* typed;
        bool found;
    };
    // The typed text is trimmed, as "  coffee\n" shows, and matched anywhere in the payee, spaces
    // included. Case folding covers É and Ö, but ß is not expanded to "ss", so "STRASSE" finds
    // nothing.
    for (const Case& c : std::vector<Case>{{"Coffee Shop", "  coffee\n", true},
                                           {"Coffee Shop", "SHOP", true},
                                           {"Coffee Shop", "shops", false},
                                           {"CAFÉ ROMA", "café", true},
                                           {"Straße", "STRASSE", false},
                                           {"ÖBB Ticket", "öbb t", true},
                                           {"plain", "é", false}}) {
        Budget budget;
        Transaction line;
        line.payee = c.text;
        EXPECT_EQ(LineSearch(budget, CurrencyFormat("USD", "en_US"), c.typed).matches(line), c.found)
            << c.text << " / " << c.typed;
    }
}
