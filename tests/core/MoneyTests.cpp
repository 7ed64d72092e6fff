/*
 * Tests the money layer: MoneyMath's rounding, plain text, weighted allocation and saturating or
 * checked arithmetic on Amount; AmountParser's separator guessing and tolerant reading of amount
 * text; CurrencyFormat's display, edit text and parsing for a currency and locale; and the locale
 * picked from environment variables. The expected values show that an Amount holds three decimal
 * places whatever the currency: 12.50 reads as 12500, and digits says how many of those three are
 * kept. Results at the bounds of Amount clamp rather than wrap throughout.
 */
#include "core/Money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace zentavo;

namespace {

// At three stored decimals maxAmount prints as 9223372036854775.807 and minAmount as
// -9223372036854775.808.
constexpr Amount maxAmount = std::numeric_limits<Amount>::max();
constexpr Amount minAmount = std::numeric_limits<Amount>::min();

// ---- MoneyMath ----------------------------------------------------------

TEST(MoneyMath, RoundsHalfAwayFromZeroAtTheMinorDigits)
{
    struct Case { Amount amount; int digits; Amount expected; };
    // digits is how many of the three stored decimals survive: 1005 at 2 drops one digit, and its
    // 5 rounds away from zero to 1010. A count of 3 or more leaves the amount as is, and a
    // negative count acts like 0 (1500 at -1 gives 2000, as at 0).
    const Case cases[] = {
        {1005, 2, 1010}, {1004, 2, 1000}, {-1005, 2, -1010}, {-1004, 2, -1000}, {1050, 1, 1100},
        {1499, 0, 1000}, {1500, 0, 2000}, {-1500, 0, -2000}, {1234, 3, 1234}, {1234, 7, 1234},
        {1500, -1, 2000}, {-499, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyMath::round(c.amount, c.digits), c.expected) << c.amount << " at " << c.digits;
}

// maxAmount ends in ...807; rounding it at 2 digits would go past the bound, so it clamps to
// maxAmount, and minAmount at 0 clamps the same way downwards.
TEST(MoneyMath, RoundingSaturatesInsteadOfOverflowing)
{
    EXPECT_EQ(MoneyMath::round(maxAmount, 2), maxAmount);
    EXPECT_EQ(MoneyMath::round(minAmount, 0), minAmount);
    EXPECT_EQ(MoneyMath::round(maxAmount - 7, 2), maxAmount - 7); // ...800 rounds down exactly
}

// plain rounds first and then prints only the kept digits after a dot, with no grouping: -1234567
// at 2 becomes -1234.57, while -4 at 2 rounds to zero and prints without a minus. minAmount at 0
// cannot be rounded without overflow, so it clamps and prints its integer part, -9223372036854775.
TEST(MoneyMath, PlainTextIsLocaleFreeAndNeverNegativeZero)
{
    struct Case { Amount amount; int digits; const char* expected; };
    const Case cases[] = {
        {-1234567, 2, "-1234.57"}, {1234, 3, "1.234"}, {1500, 0, "2"}, {5, 2, "0.01"}, {7, 1, "0.0"},
        {-4, 2, "0.00"}, {-400, 0, "0"}, {1234, 9, "1.234"}, {1234, -2, "1"}, {0, 2, "0.00"},
        {maxAmount, 3, "9223372036854775.807"}, {minAmount, 3, "-9223372036854775.808"},
        {minAmount, 0, "-9223372036854775"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyMath::plain(c.amount, c.digits), c.expected) << c.amount << " at " << c.digits;
}

TEST(MoneyMath, AllocateSplitsByWeightAndAddsUpToTheTotal)
{
    struct Case { Amount total; std::vector<std::int64_t> weights; std::vector<Amount> expected; };
    // Each part but the last is the total times its weight over the weight sum, rounded toward
    // zero in these cases, and the last part takes what is left, so 1000 over 1,1,1 gives 333, 333
    // and 334. A zero weight sum gives zero to every part but the last; no weights give no parts.
    const Case cases[] = {
        {1000, {1, 1, 1}, {333, 333, 334}},
        {-1000, {1, 2}, {-333, -667}},
        {1000, {0, 0}, {0, 1000}},
        {1000, {5}, {1000}},
        {1000, {}, {}},
        {1000, {-1, 1}, {0, 1000}},   // the weights cancel out: the last takes all
        {1000, {3, -1}, {1500, -500}}, // a weight above the sum goes the floating-point way
        {maxAmount, {maxAmount, maxAmount}, {maxAmount / 2, maxAmount - maxAmount / 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyMath::allocate(c.total, c.weights), c.expected) << c.total;
}

TEST(MoneyMath, AllocateStaysInRangeForExtremeWeights)
{
    // The weights' sum would wrap in 64 bits; the parts still add up.
    const auto big = MoneyMath::allocate(minAmount, {maxAmount, maxAmount, 1});
    // minAmount over weights summing to 2 × maxAmount + 1; the parts are added in 128 bits so the
    // check itself cannot overflow.
    ASSERT_EQ(big.size(), 3u);
    __int128 sum = 0;
    for (Amount part : big)
        sum += part;
    EXPECT_EQ(sum, minAmount);

    // Parts that cannot be held saturate rather than overflow.
    const auto wild = MoneyMath::allocate(maxAmount, {-maxAmount, maxAmount, 1});
    // With a weight sum of 1 the exact parts lie far outside Amount: the first clamps to minAmount
    // and the last two to maxAmount, so here the clamped parts do not add up to the total.
    EXPECT_EQ(wild.size(), 3u);
    EXPECT_EQ(wild[0], minAmount);
    EXPECT_EQ(wild[1], maxAmount);
    EXPECT_EQ(wild[2], maxAmount);
}

// add, sub, neg and abs clamp to the nearer bound instead of wrapping; minAmount has no positive
// counterpart, so negating it or taking its magnitude gives maxAmount.
TEST(MoneyMath, CheckedArithmeticSaturatesAtTheBounds)
{
    EXPECT_EQ(MoneyMath::add(maxAmount, 1), maxAmount);
    EXPECT_EQ(MoneyMath::add(minAmount, -1), minAmount);
    EXPECT_EQ(MoneyMath::add(-5, 3), -2);
    EXPECT_EQ(MoneyMath::sub(minAmount, 1), minAmount);
    EXPECT_EQ(MoneyMath::sub(maxAmount, -1), maxAmount);
    EXPECT_EQ(MoneyMath::sub(0, minAmount), maxAmount);
    EXPECT_EQ(MoneyMath::sub(5, 8), -3);
    EXPECT_EQ(MoneyMath::neg(minAmount), maxAmount);
    EXPECT_EQ(MoneyMath::neg(7), -7);
    EXPECT_EQ(MoneyMath::abs(minAmount), maxAmount);
    EXPECT_EQ(MoneyMath::abs(-7), 7);
}

// checkedAdd and checkedSub give the exact result or nothing when it leaves Amount: 0 - minAmount
// has no value, while -1 - maxAmount lands exactly on minAmount.
TEST(MoneyMath, ExactArithmeticGivesNothingOutsideTheRange)
{
    struct Case {
        Amount a, b;
        std::optional<Amount> sum, difference;
    };
    for (const Case& c : std::vector<Case>{
             {-5, 3, -2, -8},
             {maxAmount, 0, maxAmount, maxAmount},
             {maxAmount, 1, std::nullopt, maxAmount - 1},
             {minAmount, -1, std::nullopt, minAmount + 1},
             {0, minAmount, minAmount, std::nullopt},
             {-1, maxAmount, maxAmount - 1, minAmount},
         }) {
        EXPECT_EQ(MoneyMath::checkedAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(MoneyMath::checkedSub(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

// ---- AmountParser -------------------------------------------------------

TEST(AmountParser, GuessesTheDecimalSeparatorOfOneText)
{
    struct Case { const char* text; bool withoutPreference; bool preferringComma; };
    // Each text is judged with the preference off and on; the preference only decides texts that
    // leave the question open, such as 12, or three digits after a single separator as in 1,234. A
    // separator repeated, as in 1.234.567, is grouping, and when both kinds appear the later one
    // is the decimal.
    const Case cases[] = {
        {"12", false, true},           {"1.5", false, false},      {"1.234", false, true},
        {"1.234.567", true, true},     {"1,5", true, true},        {"1,234", false, true},
        {"1,234,567", false, false},   {"1,234.5", false, false},  {"1.234,5", true, true},
        {"1,\u0661\u0662\u0663", false, true}, // digits of any script count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AmountParser::guessDecimalComma(c.text, false), c.withoutPreference) << c.text;
        EXPECT_EQ(AmountParser::guessDecimalComma(c.text, true), c.preferringComma) << c.text;
    }
}

TEST(AmountParser, ReadsAmountsWhenGuessingTheSeparator)
{
    struct Case { const char* text; Amount expected; };
    // With no separator given, parse guesses for each text and keeps three decimals, rounding half
    // away at the fourth (12.3456 gives 12346, 0.0005 gives 1). Parentheses, a trailing minus or
    // DR in either case make it negative and CR keeps it positive; (12.00 DR) and -12.50- come out
    // positive, yet (12.00) DR stays negative. Spaces, apostrophes and a currency code are passed
    // over.
    const Case cases[] = {
        {"12.50", 12500},         {"(12.50)", -12500},     {"12.50 DR", -12500},   {"12.50CR", 12500},
        {"12.50 dr", -12500},     {"(12.00 DR)", 12000},   {"(12.00) DR", -12000}, {"-12.50-", 12500},
        {"12-", -12000},          {"\u22125", -5000},      {"\u20135", -5000},     {"+7", 7000},
        {"1,234.56", 1234560},    {"1.234,56", 1234560},   {"1'234.50", 1234500},  {"1\u2019234.50", 1234500},
        {"USD 12", 12000},        {"12.3456", 12346},      {"12.3449", 12345},     {"0.0005", 1},
        {".5", 500},              {"5.", 5000},            {"1.234", 1234},        {"1,234", 1234000},
        {" \t12\u00a0500,00 \n", 12500000},                {"00012345678901234", 12345678901234000},
        {"99999999999999.9999", 100000000000000000},
        {"\u0661\u0662\u066b\u0665", 12500},               {"\uff11\uff12", 12000},
        {"\u0661\u066c\u0662\u0663\u0664", 1234000},
        {"\xff" "12", 12000}, // a stray byte is no part of the amount
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountParser::parse(c.text, std::nullopt), std::optional<Amount>(c.expected)) << c.text;
}

TEST(AmountParser, GivesNothingForTextThatIsNotAnAmount)
{
    struct Case { const char* text; std::optional<bool> decimalComma; };
    // Blank text, text with no digits, a minus between digits, doubled signs, empty parentheses
    // and a separator repeated where it must be the decimal all give nothing. Fifteen integer
    // digits are too many, though leading zeros do not count: 00012345678901234 reads above.
    const Case cases[] = {
        {"", std::nullopt},          {" \n ", std::nullopt},       {"abc", std::nullopt},
        {"5-3", std::nullopt},       {"--5", std::nullopt},        {"+-5", std::nullopt},
        {"()", std::nullopt},        {"1.2.3", false},             {"1,2.3", true},
        {"123456789012345", std::nullopt},                         {"\xc3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountParser::parse(c.text, c.decimalComma), std::nullopt) << c.text;
}

TEST(AmountParser, UsesTheGivenSeparator)
{
    // A given separator overrides the guess: with the comma as decimal, 1.234 is grouping and
    // 1,234 is one and a fraction; grouping commas may sit anywhere, as in 1,2,3.5.
    EXPECT_EQ(AmountParser::parse("1.234", true), 1234000);
    EXPECT_EQ(AmountParser::parse("1,234", true), 1234);
    EXPECT_EQ(AmountParser::parse("1,2,3.5", false), 123500);
}

TEST(AmountParser, LimitsTheTextToFortyUserPerceivedCharacters)
{
    // 37 letters plus the four characters of 12.5 make 41, one over the limit, so parse gives
    // nothing; dropping one letter makes 40 and the amount reads.
    const std::string fortyOne = std::string(37, 'x') + "12.5";
    EXPECT_EQ(AmountParser::parse(fortyOne, std::nullopt), std::nullopt);
    EXPECT_EQ(AmountParser::parse(fortyOne.substr(1), std::nullopt), 12500);

    // 40 characters made of 75 code points: each accented letter is one character.
    std::string accented = "12.50";
    // 5 characters of 12.50 plus 35 accented letters make exactly 40.
    for (int i = 0; i < 35; ++i)
        accented += "e\u0301";
    EXPECT_EQ(AmountParser::parse(accented, std::nullopt), 12500);
    // One more plain letter makes 41 characters and fails.
    EXPECT_EQ(AmountParser::parse(accented + "e", std::nullopt), std::nullopt);
}

TEST(AmountParser, DetectsTheDecimalCommaByVotingOverAColumn)
{
    using Column = std::vector<std::string_view>;
    // Texts that leave the separator open cast no vote, so two such texts give false. A tie, 1,5
    // against 2.5, and an empty column also give false; one deciding text, as 1.234.567 beside EUR
    // 7, is enough for true.
    EXPECT_FALSE(AmountParser::detectDecimalComma(Column{"1,234", "5,678"}));
    EXPECT_FALSE(AmountParser::detectDecimalComma(Column{"1,5", "2.5"}));
    EXPECT_TRUE(AmountParser::detectDecimalComma(Column{"12,50", "3,00", "1.234,56"}));
    EXPECT_TRUE(AmountParser::detectDecimalComma(Column{"1.234.567", "EUR 7"}));
    EXPECT_FALSE(AmountParser::detectDecimalComma(Column{"1,234,567", "1.234"}));
    EXPECT_FALSE(AmountParser::detectDecimalComma(Column{}));
}

// ---- CurrencyFormat -----------------------------------------------------

TEST(CurrencyFormat, TakesTheCurrencysMinorDigits)
{
    // digits follows the currency code: two for USD, none for JPY, three for KWD, regardless of
    // the locale.
    EXPECT_EQ(CurrencyFormat("USD", "en_US").digits(), 2);
    EXPECT_EQ(CurrencyFormat("JPY", "en_US").digits(), 0);
    EXPECT_EQ(CurrencyFormat("KWD", "en_US").digits(), 3);
    EXPECT_EQ(CurrencyFormat("EUR", "de_DE").code(), "EUR");
}

TEST(CurrencyFormat, ShowsAmountsRoundedInTheLocalesCurrencyStyle)
{
    // string rounds to the currency's digits before formatting, so 2500 in yen, 2.500, shows as 3;
    // symbol position, grouping and decimal mark follow the locale. Even minAmount yields some
    // text.
    const CurrencyFormat usd("USD", "en_US");
    EXPECT_EQ(usd.string(12500), "$12.50");
    EXPECT_EQ(usd.string(-1234567), "-$1,234.57");
    EXPECT_EQ(usd.string(1005), "$1.01"); // half away from zero, not to even
    EXPECT_EQ(CurrencyFormat("JPY", "en_US").string(2500), "\u00a53");
    EXPECT_EQ(CurrencyFormat("EUR", "de_DE").string(1234500), "1.234,50\u00a0\u20ac");
    EXPECT_FALSE(usd.string(minAmount).empty());
}

TEST(CurrencyFormat, FallsBackToCodeAndPlainNumberForACodeICUCannotUse)
{
    // A code ICU cannot use is shown as the code, a space and the amount as a short decimal with
    // trailing zeros dropped (12500 as 12.5, -3000 as -3); an empty code leaves just the space,
    // and digits falls back to 2.
    EXPECT_EQ(CurrencyFormat("US$", "en_US").string(12500), "US$ 12.5");
    EXPECT_EQ(CurrencyFormat("", "en_US").string(-3000), " -3");
    EXPECT_EQ(CurrencyFormat("DOLLARS", "en_US").digits(), 2);
}

TEST(CurrencyFormat, EditTextHasNoGroupingAndExactlyTheMinorDigits)
{
    // editText rounds to the currency's digits and prints exactly that many after the locale's
    // decimal mark, with no grouping: 12500 in yen rounds to 13, and 12345 in KWD keeps all three
    // digits.
    EXPECT_EQ(CurrencyFormat("USD", "en_US").editText(12500), "12.50");
    EXPECT_EQ(CurrencyFormat("USD", "en_US").editText(1234567), "1234.57");
    EXPECT_EQ(CurrencyFormat("EUR", "de_DE").editText(12500), "12,50");
    EXPECT_EQ(CurrencyFormat("JPY", "en_US").editText(12500), "13");
    EXPECT_EQ(CurrencyFormat("KWD", "en_US").editText(12345), "12.345");
}

TEST(CurrencyFormat, ParsesTypedTextInTheLocale)
{
    // parse reads with the locale's decimal mark, which settles texts a guess would leave open,
    // then rounds to the currency's digits: under de_DE 1.234 is grouping and gives 1234000,
    // 12,345 rounds to 12350; under en_US 1.234 is a decimal and rounds to 1230.
    const CurrencyFormat euro("EUR", "de_DE");
    EXPECT_EQ(euro.decimalSeparator(), ",");
    EXPECT_EQ(euro.parse("1,5"), 1500);
    EXPECT_EQ(euro.parse("1.234"), 1234000);
    EXPECT_EQ(euro.parse("1.234,5"), 1234500);
    EXPECT_EQ(euro.parse("12,345"), 12350);

    const CurrencyFormat dollar("USD", "en_US");
    EXPECT_EQ(dollar.decimalSeparator(), ".");
    EXPECT_EQ(dollar.parse("1.234"), 1230);
    EXPECT_EQ(dollar.parse("1,234"), 1234000);
    EXPECT_EQ(dollar.parse("nothing"), std::nullopt);
}

TEST(CurrencyFormat, ReadsItsOwnEditTextBack)
{
    // For each locale the edit text of each amount must parse back to the same amount; all the
    // amounts are multiples of 10, so rounding to two digits cannot change them.
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "ar_EG", "fa_IR", "de_CH"}) {
        const CurrencyFormat format("EUR", locale);
        for (Amount amount : {Amount(0), Amount(12500), Amount(1234567890), Amount(99999999999999990)})
            EXPECT_EQ(format.parse(format.editText(amount)), amount) << locale << " " << format.editText(amount);
    }
}

TEST(CurrencyFormat, ListsTheCommonCurrenciesSortedByLocalizedName)
{
    // allCurrencies pairs each code with its name in the given locale and sorts by that name, so
    // Euro precedes US Dollar; codes outside the common set are left out.
    const auto list = CurrencyFormat::allCurrencies("en_US");
    const auto find = [&](const char* code) {
        return std::find_if(list.begin(), list.end(), [&](const CurrencyName& c) { return c.code == code; });
    };
    ASSERT_NE(find("USD"), list.end());
    ASSERT_NE(find("EUR"), list.end());
    EXPECT_EQ(find("USD")->name, "US Dollar");
    EXPECT_EQ(find("EUR")->name, "Euro");
    EXPECT_LT(find("EUR"), find("USD"));
    EXPECT_EQ(find("XXX"), list.end()); // not a common currency

    const auto german = CurrencyFormat::allCurrencies("de_DE");
    EXPECT_TRUE(std::any_of(german.begin(), german.end(),
                            [](const CurrencyName& c) { return c.code == "USD" && c.name == "US-Dollar"; }));
}

// ---- Locale choice ------------------------------------------------------

TEST(LocaleFromEnvironment, TakesTheFirstSetVariableWithoutCodesetOrModifier)
{
    struct Case { const char* all; const char* category; const char* lang; const char* expected; };
    // The all, category and lang values are tried in that order, skipping null or empty ones, and
    // the codeset after the dot and the modifier after the at sign are cut. The first set value
    // decides even when it is C or POSIX: those give en_US rather than falling through, as does
    // having none set.
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", "de_DE"},
        {"", "fr_FR.UTF-8", "en_GB", "fr_FR"},
        {nullptr, nullptr, "de_AT@euro", "de_AT"},
        {nullptr, "", "sv_SE.ISO-8859-1@euro", "sv_SE"},
        {"C.UTF-8", "de_DE", nullptr, "en_US"},
        {"POSIX", nullptr, nullptr, "en_US"},
        {nullptr, nullptr, nullptr, "en_US"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localeFromEnvironment(c.all, c.category, c.lang), c.expected);
}

} // namespace
