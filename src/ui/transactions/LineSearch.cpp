#include "LineSearch.h"

#include "core/OpsText.h"

#include <algorithm>
#include <cstdint>

namespace zentavo {

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// `query` is lower case; an ASCII text needs no other lowering than its letters'.
bool asciiContains(std::string_view text, std::string_view query)
{
    if (query.size() > text.size())
        return false;
    const char first = query.front();
    for (std::size_t i = 0, last = text.size() - query.size(); i <= last; ++i) {
        if (lowerAscii(text[i]) != first)
            continue;
        std::size_t j = 1;
        while (j < query.size() && lowerAscii(text[i + j]) == query[j])
            ++j;
        if (j == query.size())
            return true;
    }
    return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Amounts of this size are written through the format itself: beyond them the
// magnitude and the rounding of the most negative amount need care.
constexpr std::uint64_t largestByShape = 100'000'000'000'000'000ull;

} // namespace

// ---- AmountTexts ------------------------------------------------------------

AmountTexts::AmountTexts(const CurrencyFormat& format) : format_(format), digits_(std::clamp(format.digits(), 0, 3))
{
    zeroPlain_ = format_.editText(0);
    zeroCurrency_ = OpsText::payeeKey(format_.string(0));
    // The shapes must give the format's own texts for every sample.
    static constexpr Amount samples[] = {5,         10,          990,           1000,           12'500,
                                         100'000,   1'234'560,   999'999'990,   1'000'000'000,  10'000'050'000,
                                         1'234'567'890'120, 98'765'432'109'876'540};
    for (const Amount magnitude : samples)
        for (const Amount amount : {magnitude, -magnitude})
            if (plain(amount) != format_.editText(MoneyMath::abs(amount)) ||
                currency(amount) != OpsText::payeeKey(format_.string(amount))) {
                byShape_ = false;
                return;
            }
}

std::optional<AmountTexts::Parts> AmountTexts::parts(Amount amount) const
{
    const Amount rounded = MoneyMath::round(amount, digits_);
    const std::uint64_t magnitude = rounded < 0 ? 0 - std::uint64_t(rounded) : std::uint64_t(rounded);
    if (magnitude >= largestByShape)
        return std::nullopt;
    Parts cut;
    cut.sign = rounded < 0 ? -1 : rounded > 0 ? 1 : 0;
    cut.digits = std::to_string(magnitude / 1000);
    cut.whole = int(cut.digits.size());
    std::uint64_t fraction = magnitude % 1000;
    if (digits_ > 0) {
        for (int i = digits_; i < 3; ++i)
            fraction /= 10;
        const std::string text = std::to_string(fraction);
        cut.digits.append(std::size_t(digits_) - text.size(), '0');
        cut.digits += text;
    }
    return cut;
}

const AmountTexts::Shape& AmountTexts::shape(int kind, int whole) const
{
    std::optional<Shape>& slot = shapes_[std::size_t(kind)][std::size_t(std::clamp(whole, 1, maxWhole))];
    if (slot)
        return *slot;
    Amount ones = 0;
    for (int i = 0; i < whole; ++i)
        ones = ones * 10 + 1;
    static constexpr Amount fractions[] = {0, 100, 110, 111};
    const Amount sample = ones * 1000 + fractions[digits_];
    Shape made;
    made.text = kind == 0 ? format_.editText(sample) : OpsText::payeeKey(format_.string(kind == 1 ? -sample : sample));
    std::size_t count = 0;
    for (std::size_t i = 0; i < made.text.size(); ++i)
        if (made.text[i] == '1') {
            if (count == made.places.size() || i > 255)
                return *(slot = made);
            made.places[count++] = std::uint8_t(i);
        }
    made.fits = count == std::size_t(whole + digits_);
    return *(slot = std::move(made));
}

std::string AmountTexts::fill(const Shape& shape, const std::string& digits) const
{
    std::string text = shape.text;
    for (std::size_t i = 0; i < digits.size(); ++i)
        text[shape.places[i]] = digits[i];
    return text;
}

std::optional<std::string> AmountTexts::shaped(int kind, Amount amount) const
{
    const auto cut = byShape_ ? parts(amount) : std::nullopt;
    if (!cut)
        return std::nullopt;
    if (cut->sign == 0)
        return kind == 0 ? zeroPlain_ : zeroCurrency_;
    const Shape& made = shape(kind == 0 ? 0 : cut->sign < 0 ? 1 : 2, cut->whole);
    if (!made.fits)
        return std::nullopt;
    return fill(made, cut->digits);
}

std::string AmountTexts::plain(Amount amount) const
{
    auto text = shaped(0, amount);
    return text ? std::move(*text) : format_.editText(MoneyMath::abs(amount));
}

std::string AmountTexts::currency(Amount amount) const
{
    auto text = shaped(1, amount);
    return text ? std::move(*text) : OpsText::payeeKey(format_.string(amount));
}

bool AmountTexts::queryHasDigits(std::string_view query) const
{
    return std::any_of(query.begin(), query.end(), isDigit);
}

bool AmountTexts::found(Amount amount, std::string_view query) const
{
    const auto cut = byShape_ ? parts(amount) : std::nullopt;
    const bool shapeOnly = cut && cut->sign != 0 && !queryHasDigits(query) && shape(0, cut->whole).fits &&
                           shape(cut->sign < 0 ? 1 : 2, cut->whole).fits;
    if (!shapeOnly) {
        if (cut && cut->sign != 0) {
            // Both texts hold the amount's digits in order: the query's digits must be among them.
            std::string wanted;
            for (char c : query)
                if (isDigit(c))
                    wanted += c;
            if (cut->digits.find(wanted) == std::string::npos)
                return false;
        }
        return plain(amount).find(query) != std::string::npos || currency(amount).find(query) != std::string::npos;
    }
    // Without digits the query can only meet the shape's other characters.
    if (query != lastQuery_) {
        lastQuery_ = std::string(query);
        answers_ = {};
    }
    std::int8_t& answer = answers_[cut->sign > 0 ? 1 : 0][std::size_t(cut->whole)];
    if (answer == 0) {
        const bool hit = shape(0, cut->whole).text.find(query) != std::string::npos ||
                         shape(cut->sign < 0 ? 1 : 2, cut->whole).text.find(query) != std::string::npos;
        answer = hit ? 2 : 1;
    }
    return answer == 2;
}

// ---- LineSearch -------------------------------------------------------------

LineSearch::LineSearch(const Budget& budget, const CurrencyFormat& format, std::string_view typed)
    : query_(OpsText::payeeKey(OpsText::trimmed(typed)))
{
    if (query_.empty())
        return;
    // A category's name decides for every part filed under it; the first
    // category with an id names it.
    for (const BudgetCategory& category : budget.categories)
        categories_.try_emplace(category.id, contains(category.name, query_));
    needsCategory_ = contains(budget.categoryName(std::nullopt), query_);
    toAssign_ = contains(budget.categoryName(BudgetCategory::toAssign), query_);
    deleted_ = contains("Deleted category", query_);
    amounts_.emplace(format);
}

bool LineSearch::contains(std::string_view text, std::string_view query)
{
    if (query.empty())
        return true;
    if (isAscii(text))
        return asciiContains(text, query);
    return OpsText::contains(OpsText::payeeKey(text), query);
}

bool LineSearch::categoryMatches(const std::optional<Uuid>& id) const
{
    if (!id)
        return needsCategory_;
    if (*id == BudgetCategory::toAssign)
        return toAssign_;
    const auto found = categories_.find(*id);
    return found != categories_.end() ? found->second : deleted_;
}

bool LineSearch::matches(const Transaction& line) const
{
    if (query_.empty())
        return true;
    if (contains(line.payee, query_) || contains(line.memo, query_))
        return true;
    if (line.splits.empty()) {
        if (categoryMatches(line.categoryID))
            return true;
    } else {
        for (const Split& split : line.splits)
            if (categoryMatches(split.categoryID))
                return true;
        for (const Split& split : line.splits)
            if (contains(split.memo, query_))
                return true;
    }
    return amounts_->found(line.amount, query_);
}

} // namespace zentavo
