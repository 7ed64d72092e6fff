// Money amounts: signed 64-bit thousandths of the budget currency's unit.
// CurrencyFormat shows and reads amounts for one currency and locale;
// MoneyMath and AmountParser are locale-free pure functions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

using Amount = std::int64_t;

namespace MoneyMath {

// Half away from zero at `digits` minor digits (above 2: unchanged; below 0: like 0).
Amount round(Amount amount, int digits);
// Locale-free text for CSV files: "-1234.57", never a negative zero.
std::string plain(Amount amount, int digits);
// Splits `total` by `weights`; the parts always add up to `total`.
std::vector<Amount> allocate(Amount total, const std::vector<std::int64_t>& weights);

// Checked arithmetic: a result outside the 64-bit range saturates at the bound.
Amount add(Amount a, Amount b);
Amount sub(Amount a, Amount b);
Amount neg(Amount a);
Amount abs(Amount a);
// Exact arithmetic for sums of typed amounts: nothing when the result leaves the
// 64-bit range, so the caller can refuse the whole change.
std::optional<Amount> checkedAdd(Amount a, Amount b);
std::optional<Amount> checkedSub(Amount a, Amount b);

} // namespace MoneyMath

namespace AmountParser {

// Reads a typed or bank-file amount; nothing when the text cannot be read.
// `decimalComma` empty: guess the separator from the text. Texts are UTF-8;
// an ill-formed byte sequence reads as one character that is no part of an amount.
std::optional<Amount> parse(std::string_view text, std::optional<bool> decimalComma);
bool guessDecimalComma(std::string_view text, bool preferComma);
// Votes over one column's cells.
bool detectDecimalComma(const std::vector<std::string>& texts);

} // namespace AmountParser

struct CurrencyName {
    std::string code;
    std::string name;
    bool operator==(const CurrencyName&) const = default;
};

// The one way amounts are shown, put into edit fields and read back.
// Immutable; copies share their formatters. No equality: rebuild, never compare.
class CurrencyFormat {
public:
    // `locale` is an ICU locale id such as "en_US" or "de_DE".
    CurrencyFormat(std::string code, const std::string& locale);

    const std::string& code() const { return code_; }
    int digits() const { return digits_; }

    std::string string(Amount amount) const;
    std::string editText(Amount amount) const;
    std::optional<Amount> parse(std::string_view text) const;
    // The locale's decimal separator as used by parse (UTF-8).
    const std::string& decimalSeparator() const;

    static std::vector<CurrencyName> allCurrencies(const std::string& locale);

    struct Formatters;

private:
    std::string code_;
    int digits_ = 2;
    std::shared_ptr<const Formatters> formatters_;
};

// The ICU locale id to use, from the values of LC_ALL, the category variable
// (LC_MONETARY or LC_TIME) and LANG, any of them null: the first non-empty one,
// without its codeset (".UTF-8") or modifier ("@euro"); "C", "POSIX" or none
// give "en_US". The caller passes getenv's results; nothing here reads them.
std::string localeFromEnvironment(const char* lcAll, const char* lcCategory, const char* lang);

} // namespace zentavo
