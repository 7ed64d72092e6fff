/*
 * Reads typed or imported amount text into thousandths and formats amounts for a currency through
 * ICU. AmountParser::parse cleans the text down to digits, signs and separators, takes the decimal
 * mark as given or guesses it, and rounds a fourth fraction digit half up. CurrencyFormat asks ICU
 * once, in its constructor, for the currency's fraction digits and builds its formatters; string,
 * editText and parse then round to those digits. detectDecimalComma sums per-text votes over a
 * column of imported values, and localeFromEnvironment picks a locale name from the environment's
 * values.
 */
#include "Money.h"

#include "Text.h"

#include <unicode/coll.h>
#include <unicode/dcfmtsym.h>
#include <unicode/fmtable.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/uenum.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstddef>

namespace zentavo {

namespace {

// Without spaces and tabs at both ends.
std::string_view trimSpacesAndTabs(std::string_view text)
{
    // Only spaces and tabs are removed here, so the debit or credit mark test sees text whose
    // other characters are still in place.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Whether the text ends in `first` and "R", in either letter case ("DR", "cr").
bool endsWithMark(std::string_view text, char first)
{
    if (text.size() < 2)
        return false;
    const char a = text[text.size() - 2], b = text.back();
    // `first + 32` is the ASCII lower-case form, so callers pass the upper-case letter: for
    // "100dr", 'd' equals 'D' + 32 and the mark matches.
    return (a == first || a == first + 32) && (b == 'R' || b == 'r');
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ---- Separator votes ----------------------------------------------------

struct Separators {
    std::size_t points = 0, commas = 0;
    std::size_t lastPoint = std::string_view::npos, lastComma = std::string_view::npos;
};

// Counts each separator and keeps its last position; a position stays npos when that separator is
// absent.
Separators separators(std::string_view text)
{
    Separators s;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.') {
            ++s.points;
            s.lastPoint = i;
        } else if (text[i] == ',') {
            ++s.commas;
            s.lastComma = i;
        }
    }
    return s;
}

} // namespace

// ---- AmountParser -------------------------------------------------------

namespace AmountParser {

// When both separators appear, the one that stands last is decimal: "1.234,56" has its last point
// at 1 and its last comma at 5, so the comma is decimal. Several points or several commas are
// taken as grouping. A single separator followed by three number characters is ambiguous and goes
// by preferComma; any other count makes it decimal. With no separator at all, the preference
// decides.
bool guessDecimalComma(std::string_view text, bool preferComma)
{
    const Separators s = separators(text);
    if (s.points == 0 && s.commas == 0)
        return preferComma;
    if (s.points > 0 && s.commas > 0)
        return s.lastPoint < s.lastComma;
    if (s.points > 0) {
        if (s.points > 1)
            return true; // the points group thousands
        return preferComma && Text::countNumbers(text.substr(s.lastPoint + 1)) == 3;
    }
    if (s.commas > 1)
        return false; // the commas group thousands
    return Text::countNumbers(text.substr(s.lastComma + 1)) != 3 || preferComma;
}

// Returns +1 when the comma looks decimal, -1 when the point does, and 0 when the text cannot
// tell. For example, "1.234,5" gives +1 (the comma comes last), "12.50" gives -1 (two digits after
// the single point), and "1,234" gives 0.
int decimalCommaVote(std::string_view text)
{
    // Only digits, points and commas count, also among the characters after a separator.
    std::size_t points = 0, commas = 0, afterPoint = 0, afterComma = 0;
    bool pointLast = false;
    for (char c : text) {
        if (c == '.') {
            ++points;
            afterPoint = 0;
            ++afterComma;
            pointLast = true;
        } else if (c == ',') {
            ++commas;
            afterComma = 0;
            ++afterPoint;
            pointLast = false;
        } else if (c >= '0' && c <= '9') {
            ++afterPoint;
            ++afterComma;
        }
    }
    if (points > 0 && commas > 0)
        return pointLast ? -1 : 1;
    if (points > 0)
        return points > 1 ? 1 : afterPoint != 3 ? -1 : 0;
    if (commas > 0)
        return commas > 1 ? -1 : afterComma != 3 ? 1 : 0;
    return 0;
}

// Ties, all-zero votes and an empty list give false, so the point is then taken as decimal.
bool detectDecimalComma(const std::vector<std::string_view>& texts)
{
    long votes = 0;
    for (std::string_view text : texts)
        votes += decimalCommaVote(text);
    return votes > 0;
}

// Limits input to 40 characters after trimming and to 14 significant integer digits, which keeps
// whole * 1000 below 10^17.
std::optional<Amount> parse(std::string_view input, std::optional<bool> decimalComma)
{
    constexpr std::size_t maxCharacters = 40;
    constexpr std::size_t maxIntegerDigits = 14;

    // An ill-formed byte sequence reads as U+FFFD, which is neither white space nor a
    // number: the cleaning below drops it, and it still counts toward the length limit.
    const std::string_view inner = Text::trimWhite(input);
    if (inner.empty() || Text::longerThan(inner, maxCharacters))
        return std::nullopt;
    // ASCII bytes are whole code points in UTF-8, so the marks are tested on bytes.
    std::string_view text = inner;
    bool negative = false;
    // Accounting parentheses make the amount negative: "(5)" gives -5000. They are removed before
    // the mark test, so "(5 DR)" flips twice and ends positive.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        text = text.substr(1, text.size() - 2);
        negative = true;
    }

    // Debit and credit marks at the end, in any letter case.
    const std::string_view bare = trimSpacesAndTabs(text);
    // A DR mark flips the sign; a CR mark is only removed. "12.50 DR" gives -12500.
    if (endsWithMark(bare, 'D')) {
        negative = !negative;
        text = bare.substr(0, bare.size() - 2);
    } else if (endsWithMark(bare, 'C')) {
        text = bare.substr(0, bare.size() - 2);
    }

    std::string clean;
    // decodeAt advances i past the whole code point. Letters, currency symbols and spaces are
    // dropped, while foreign digits that wholeDigit recognises are kept as ASCII digits.
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = Text::decodeAt(text, i, i);
        if ((c >= U'0' && c <= U'9') || c == U'.' || c == U',' || c == U'-' || c == U'+')
            clean += static_cast<char>(c);
        else if (c == U'\u2212' || c == U'\u2013') // minus sign, en dash
            clean += '-';
        else if (c == U'\'' || c == U'\u2019') // thousands marks
            continue;
        else if (c == U'\u066B') // Arabic decimal separator
            clean += '.';
        else if (c == U'\u066C') // Arabic thousands separator
            clean += ',';
        else if (const char digit = Text::wholeDigit(c))
            clean += digit;
    }

    // A leading minus, a leading plus and a trailing minus ("12.50-") are accepted, and each minus
    // flips the sign already set by the parentheses or a DR mark.
    std::string_view rest = clean;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
        negative = !negative;
    } else if (!rest.empty() && rest.front() == '+') {
        rest.remove_prefix(1);
    }
    if (!rest.empty() && rest.back() == '-') {
        rest.remove_suffix(1);
        negative = !negative;
    }
    // Any sign still inside the number is rejected, so "1-2" gives nothing.
    if (rest.find_first_of("-+") != std::string_view::npos)
        return std::nullopt;
    if (rest.find_first_of("0123456789") == std::string_view::npos)
        return std::nullopt;

    // Without an explicit choice, the guess prefers the point.
    const bool comma = decimalComma ? *decimalComma : guessDecimalComma(rest, false);
    const char decimalMark = comma ? ',' : '.';
    std::string integerDigits, fractionDigits;
    bool inFraction = false;
    // With the point as decimal, "1,234.56" gives integer digits "1234" and fraction digits "56".
    // Any non-digit after the decimal mark rejects the text, so "1.234,5" read with the point as
    // decimal gives nothing.
    for (char c : rest) {
        if (c >= '0' && c <= '9')
            (inFraction ? fractionDigits : integerDigits) += c;
        else if (inFraction)
            return std::nullopt; // a second decimal mark, or grouping after it
        else if (c == decimalMark)
            inFraction = true;
        // grouping marks before the decimal mark are skipped wherever they stand
    }

    // Leading zeros do not count toward the 14-digit limit; an all-zero or empty integer part
    // gives whole 0.
    const std::size_t firstSignificant = integerDigits.find_first_not_of('0');
    const std::string_view significant = firstSignificant == std::string::npos
        ? std::string_view()
        : std::string_view(integerDigits).substr(firstSignificant);
    if (significant.size() > maxIntegerDigits)
        return std::nullopt;
    Amount whole = 0;
    for (char c : significant)
        whole = whole * 10 + (c - '0');

    // Takes three fraction digits, padding with zeros, then rounds on the fourth digit before the
    // sign is applied, so halves round away from zero: "2.5" gives 2500, and "-1.2345" gives 1234
    // + 1, so -1235.
    Amount thousandths = 0;
    for (std::size_t i = 0; i < 3; ++i)
        thousandths = thousandths * 10 + (i < fractionDigits.size() ? fractionDigits[i] - '0' : 0);
    if (fractionDigits.size() > 3 && fractionDigits[3] >= '5')
        thousandths += 1;

    const Amount magnitude = whole * 1000 + thousandths;
    return negative ? -magnitude : magnitude;
}

} // namespace AmountParser

// ---- CurrencyFormat -----------------------------------------------------

namespace {

// Accepts ASCII letters only, in either case, before the code is offered to ICU.
bool isThreeAsciiLetters(const std::string& code)
{
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// The amount as an exact decimal number of units: point as separator, no
// trailing zeros ("12.5", "-3", "0.001").
std::string decimalText(Amount amount)
{
    // Strips trailing zeros and then a bare point: "-3.000" becomes "-3.", then "-3", and "12.500"
    // becomes "12.5".
    std::string text = MoneyMath::plain(amount, 3);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

struct CurrencyFormat::Formatters {
    // Currency style for the code; absent when the code is not three letters or ICU refused it.
    std::unique_ptr<icu::NumberFormat> currency;
    // Decimal style, no grouping, exactly `digits` fraction digits.
    icu::number::LocalizedNumberFormatter plain;
    std::string decimalSeparator;
};

// Starts at two digits and takes ICU's maximum fraction digits only after setCurrency succeeds; a
// failure leaves the currency formatter absent, so string() falls back to its plain form.
CurrencyFormat::CurrencyFormat(std::string code, const std::string& locale)
    : code_(std::move(code))
{
    auto formatters = std::make_shared<Formatters>();
    const icu::Locale loc(locale.c_str());

    // Codes ICU cannot use as a currency keep ISO 4217's usual two digits.
    int digits = 2;
    if (isThreeAsciiLetters(code_)) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> currency(icu::NumberFormat::createCurrencyInstance(loc, status));
        if (U_SUCCESS(status) && currency) {
            icu::UnicodeString isoCode = icu::UnicodeString::fromUTF8(code_);
            currency->setCurrency(isoCode.getTerminatedBuffer(), status);
            if (U_SUCCESS(status)) {
                digits = currency->getMaximumFractionDigits();
                formatters->currency = std::move(currency);
            }
        }
    }
    // Clamped to 0–3 because amounts hold thousandths: more digits could not be shown, and a
    // negative count is meaningless.
    digits_ = std::clamp(digits, 0, 3);

    formatters->plain = icu::number::NumberFormatter::withLocale(loc)
                            .grouping(UNUM_GROUPING_OFF)
                            .precision(icu::number::Precision::fixedFraction(digits_));

    // When ICU cannot give the symbols, the separator stays empty, and parse then lets
    // AmountParser guess with its point preference.
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(loc, status);
    if (U_SUCCESS(status))
        formatters->decimalSeparator = toUtf8(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));

    formatters_ = std::move(formatters);
}

const std::string& CurrencyFormat::decimalSeparator() const { return formatters_->decimalSeparator; }

// Rounds to the currency's digits and passes ICU an exact decimal string instead of a
// floating-point value. Without a usable ICU formatter, the result is the code and the bare
// number: 12500 with 2 digits becomes "XYZ 12.5".
std::string CurrencyFormat::string(Amount amount) const
{
    const std::string number = decimalText(MoneyMath::round(amount, digits_));
    if (formatters_->currency) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Formattable value(icu::StringPiece(number), status);
        icu::UnicodeString text;
        icu::FieldPosition position;
        if (U_SUCCESS(status))
            formatters_->currency->format(value, text, position, status);
        if (U_SUCCESS(status) && !text.isEmpty())
            return toUtf8(text);
    }
    return code_ + " " + number;
}

// The fixed fraction digits restore the zeros that decimalText stripped: 12500 with 2 digits reads
// "12.50" in a point locale and "12,50" in a comma locale. On failure the bare decimal text is
// returned.
std::string CurrencyFormat::editText(Amount amount) const
{
    const std::string number = decimalText(MoneyMath::round(amount, digits_));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatters_->plain.formatDecimal(icu::StringPiece(number), status).toString(status);
    if (U_FAILURE(status) || text.isEmpty())
        return number;
    return toUtf8(text);
}

// Only a comma-decimal locale forces a decision, guessed with the comma preferred; other locales
// let parse guess with the point preferred. The parsed thousandths are then rounded to the
// currency's digits.
std::optional<Amount> CurrencyFormat::parse(std::string_view text) const
{
    std::optional<bool> decimalComma;
    if (formatters_->decimalSeparator == ",")
        decimalComma = AmountParser::guessDecimalComma(text, true);
    const std::optional<Amount> amount = AmountParser::parse(text, decimalComma);
    if (!amount)
        return std::nullopt;
    return MoneyMath::round(*amount, digits_);
}

std::vector<CurrencyName> CurrencyFormat::allCurrencies(const std::string& locale)
{
    std::vector<CurrencyName> list;
    UErrorCode status = U_ZERO_ERROR;
    // Lists the common, non-deprecated ISO codes, each with its long name in the locale, or the
    // code itself when no name is found.
    UEnumeration* codes = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
    if (U_FAILURE(status) || !codes)
        return list;
    const char* code;
    std::int32_t length = 0;
    // Stops at the end of the list or at the first error, keeping the entries gathered so far.
    while ((code = uenum_next(codes, &length, &status)) != nullptr && U_SUCCESS(status)) {
        CurrencyName entry{std::string(code, static_cast<std::size_t>(length)), {}};
        icu::UnicodeString isoCode = icu::UnicodeString::fromUTF8(entry.code);
        UErrorCode nameStatus = U_ZERO_ERROR;
        UBool isChoiceFormat = false;
        std::int32_t nameLength = 0;
        const UChar* name = ucurr_getName(isoCode.getTerminatedBuffer(), locale.c_str(), UCURR_LONG_NAME,
                                          &isChoiceFormat, &nameLength, &nameStatus);
        entry.name = U_SUCCESS(nameStatus) && name && nameLength > 0 ? toUtf8(icu::UnicodeString(name, nameLength))
                                                                     : entry.code;
        list.push_back(std::move(entry));
    }
    uenum_close(codes);

    status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status) || !collator) {
        // Without a collator, names are sorted by byte order instead, still stably.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return list;
    }
    collator->setStrength(icu::Collator::SECONDARY); // letter case does not count
    std::stable_sort(list.begin(), list.end(), [&](const CurrencyName& a, const CurrencyName& b) {
        UErrorCode compareStatus = U_ZERO_ERROR;
        return collator->compareUTF8(a.name, b.name, compareStatus) == UCOL_LESS;
    });
    return list;
}

// ---- Locale from the environment's values -----------------------------

std::string localeFromEnvironment(const char* lcAll, const char* lcCategory, const char* lang)
{
    // Takes the first non-empty value in the order LC_ALL, then the category's variable, then
    // LANG. The codeset and modifier are then cut: "de_DE.UTF-8" gives "de_DE", "sr_RS@latin"
    // gives "sr_RS", and "C.UTF-8" becomes "C", which maps to en_US.
    std::string chosen;
    for (const char* value : {lcAll, lcCategory, lang}) {
        if (value && *value) {
            chosen = value;
            break;
        }
    }
    chosen.resize(std::min(chosen.find_first_of(".@"), chosen.size())); // codeset, modifier
    if (chosen.empty() || chosen == "C" || chosen == "POSIX")
        return "en_US";
    return chosen;
}

} // namespace zentavo
