// The register's search: whether a line's payee, memo, category names, split
// memos or amount texts contain what the user typed. Made once per query and
// asked for every line, so it works out beforehand whatever does not depend on
// the line (which category names match, how amounts are written).
#pragma once

#include "core/Model.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zentavo {

// The two texts an amount is found by, lower-cased: the plain number of its
// magnitude (CurrencyFormat::editText) and its currency text
// (CurrencyFormat::string). A locale writes every amount of one sign and one
// count of whole digits in one shape, so the texts are made by putting the
// amount's digits into that shape, taken once from the format; a format whose
// samples do not follow that rule is asked for every amount instead.
class AmountTexts {
public:
    explicit AmountTexts(const CurrencyFormat& format);

    std::string plain(Amount amount) const;
    std::string currency(Amount amount) const;
    // Whether `query` (lower-cased, composed) occurs in either text.
    bool found(Amount amount, std::string_view query) const;

private:
    // An amount rounded to the currency's digits, cut into its parts.
    struct Parts {
        int sign = 0;          // -1, 0, 1
        int whole = 1;         // count of whole digits, at least 1
        std::string digits;    // every digit written, whole then fraction
    };
    // The shape for one sign and count of whole digits: the text of a sample
    // whose digits are all '1', and where those digits stand.
    struct Shape {
        std::string text;
        std::array<std::uint8_t, 24> places{};
        bool fits = false;
    };
    static constexpr int maxWhole = 16;

    std::optional<Parts> parts(Amount amount) const;
    const Shape& shape(int kind, int whole) const;
    std::string fill(const Shape& shape, const std::string& digits) const;
    // Text `kind` (0 plain, else currency) of an amount made from its shape;
    // nothing when the format must be asked.
    std::optional<std::string> shaped(int kind, Amount amount) const;
    bool queryHasDigits(std::string_view query) const;

    CurrencyFormat format_;
    int digits_;
    bool byShape_ = true;
    std::string zeroPlain_, zeroCurrency_;
    // [0] plain, [1] currency of a negative amount, [2] of a positive one; by whole digits.
    mutable std::array<std::array<std::optional<Shape>, maxWhole + 1>, 3> shapes_;
    // A query without digits: its answer per sign and count of whole digits.
    mutable std::string lastQuery_;
    mutable std::array<std::array<std::int8_t, maxWhole + 1>, 2> answers_{};
};

class LineSearch {
public:
    // `typed` as the user typed it; it is trimmed and lower-cased here.
    LineSearch(const Budget& budget, const CurrencyFormat& format, std::string_view typed);

    // An empty query keeps every line.
    bool empty() const { return query_.empty(); }
    bool matches(const Transaction& line) const;

    // Whether the lower-cased `text` contains `query` (lower-cased, composed).
    static bool contains(std::string_view text, std::string_view query);

private:
    bool categoryMatches(const std::optional<Uuid>& id) const;

    std::string query_;
    std::unordered_map<Uuid, bool> categories_;
    bool needsCategory_ = false;
    bool toAssign_ = false;
    bool deleted_ = false;
    std::optional<AmountTexts> amounts_;
};

} // namespace zentavo
