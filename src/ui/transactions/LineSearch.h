// The register's search: whether a line's payee, memo, category names, split
// memos or amount texts contain what the user typed. Made once per query and
// asked for every line, so it works out beforehand whatever does not depend on
// the line (which category names match, how amounts are written).
#pragma once

#include "core/Model.h"

#include <array>
#include <cstdint>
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
    // The query (lower-cased, composed) that found() looks for.
    void setQuery(std::string_view query);
    // Whether the query occurs in either text of the amount.
    bool found(Amount amount) const;

private:
    // An amount rounded to the currency's digits: its sign, magnitude and
    // count of whole digits.
    struct Cut {
        int sign = 0;
        std::uint64_t magnitude = 0;
        int whole = 1;
    };
    // The shape for one sign and count of whole digits: the text of a sample
    // whose digits are all '1', and where those digits stand.
    struct Shape {
        std::string text;
        std::array<std::uint8_t, 24> places{};
        bool fits = false;
    };
    static constexpr int maxWhole = 16;

    // Nothing when the amount's texts are asked of the format.
    std::optional<Cut> cut(Amount amount) const;
    // Every digit written, whole then fraction; their count.
    std::size_t writeDigits(const Cut& cut, std::array<char, 24>& out) const;
    const Shape& shape(int kind, int whole) const;
    // The shape of text `kind` (0 plain, else currency) for the amount; null when it does not fit.
    const Shape* shapeOf(int kind, const Cut& cut) const;
    static void fill(const Shape& shape, const std::array<char, 24>& digits, std::size_t count, std::string& out);
    std::string text(int kind, Amount amount) const;

    CurrencyFormat format_;
    int digits_;
    bool byShape_ = true;
    std::string zeroPlain_, zeroCurrency_;
    // [0] plain, [1] currency of a negative amount, [2] of a positive one; by whole digits.
    mutable std::array<std::array<std::optional<Shape>, maxWhole + 1>, 3> shapes_;
    // The query, its digits and, when it has none, its answer per sign and count of whole digits.
    std::string query_;
    std::string queryDigits_;
    mutable std::array<std::array<std::int8_t, maxWhole + 1>, 2> answers_{};
    mutable std::string scratch_;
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
