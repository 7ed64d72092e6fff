/*
 * Answers the register's search for one typed query. LineSearch trims and lower-cases the query
 * once and works out in advance which category names contain it. Each line is then tested by
 * payee, memo, category, split memos and finally amount. AmountTexts builds an amount's plain and
 * currency texts by dropping its digits into a template for its sign and width, taken once from
 * the CurrencyFormat after the constructor has checked that path against sample amounts. Anything
 * the templates cannot handle is asked of the format. found() caches answers for digit-free
 * queries and rejects digit queries by their digits before building any text.
 */
#include "LineSearch.h"

#include "core/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zentavo {

namespace {

// Every byte is ORed into one word and the high bit of each byte is tested at the end, so an empty
// text counts as ASCII. memcpy reads the possibly unaligned eight bytes without breaking aliasing
// rules.
bool isAscii(std::string_view text)
{
    // Eight bytes at a time: payees and memos are short, but there are many.
    std::size_t i = 0;
    std::uint64_t high = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        high |= word;
    }
    for (; i < text.size(); ++i)
        high |= static_cast<unsigned char>(text[i]);
    return (high & 0x8080808080808080ull) == 0;
}

// Only A–Z are lowered, so this gives the caseless form only for ASCII text; that is why
// contains() checks isAscii first.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// `query` is lower case; an ASCII text needs no other lowering than its letters'.
bool asciiContains(std::string_view text, std::string_view query)
{
    // This also keeps last = text.size() - query.size() from wrapping below zero. query must be
    // non-empty because front() is read, which contains() ensures.
    if (query.size() > text.size())
        return false;
    const char first = query.front();
    // A plain scan: each start whose lowered byte equals the query's first byte is extended until
    // a mismatch. For example, text "Bakery" and query "ker" fail at 0 and 1, then match at 2.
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
    // The code splits amounts into magnitude / 1000 whole units and three fraction digits, so
    // digits_ is clamped to 0–3. The zero texts are cached because cut() gives zero a sign of 0,
    // and text() answers it without a shape.
    zeroPlain_ = format_.editText(0);
    zeroCurrency_ = Text::caselessKey(format_.string(0));
    // The shapes must give the format's own texts for every sample.
    static constexpr Amount samples[] = {5,         10,          990,           1000,           12'500,
                                         100'000,   1'234'560,   999'999'990,   1'000'000'000,  10'000'050'000,
                                         1'234'567'890'120, 98'765'432'109'876'540};
    // byShape_ starts true, so these calls already go through cut() and the shapes. Any sample
    // whose shaped text differs from the format's own sends every later amount to the format. Both
    // signs are tried, and plain is compared with the magnitude's edit text because the plain text
    // carries no sign.
    for (const Amount magnitude : samples)
        for (const Amount amount : {magnitude, -magnitude})
            if (plain(amount) != format_.editText(MoneyMath::abs(amount)) ||
                currency(amount) != Text::caselessKey(format_.string(amount))) {
                byShape_ = false;
                return;
            }
}

std::optional<AmountTexts::Cut> AmountTexts::cut(Amount amount) const
{
    if (!byShape_)
        return std::nullopt;
    // Rounding first makes the written digits those the format shows. The magnitude is negated in
    // unsigned arithmetic, so the most negative Amount does not overflow.
    const Amount rounded = MoneyMath::round(amount, digits_);
    Cut made;
    made.magnitude = rounded < 0 ? 0 - std::uint64_t(rounded) : std::uint64_t(rounded);
    // Magnitudes of 10^17 or more go to the format. Below that there are fewer than 10^14 units,
    // so whole stays at 14 or less, inside maxWhole.
    if (made.magnitude >= largestByShape)
        return std::nullopt;
    made.sign = rounded < 0 ? -1 : rounded > 0 ? 1 : 0;
    // whole counts the digits of magnitude / 1000, at least one. For example, 1'234'560 has 1234
    // units, so whole is 4; 500 has 0 units and whole 1.
    for (std::uint64_t units = made.magnitude / 1000; units >= 10; units /= 10)
        ++made.whole;
    return made;
}

std::size_t AmountTexts::writeDigits(const Cut& cut, std::array<char, 24>& out) const
{
    // Whole digits are written from the right into out[0..whole), then the fraction is cut from
    // three digits to digits_. With digits_ 2, magnitude 1'234'560 gives "1234", and 560 becomes
    // 56, so the result is "123456" with a count of 6. An amount below one unit writes a single
    // '0'.
    std::size_t count = 0;
    std::uint64_t units = cut.magnitude / 1000;
    for (int i = cut.whole - 1; i >= 0; --i, units /= 10)
        out[std::size_t(i)] = char('0' + units % 10);
    count = std::size_t(cut.whole);
    std::uint64_t fraction = cut.magnitude % 1000;
    for (int i = digits_; i < 3; ++i)
        fraction /= 10;
    for (int i = digits_ - 1; i >= 0; --i, fraction /= 10)
        out[count + std::size_t(i)] = char('0' + fraction % 10);
    return count + std::size_t(digits_);
}

const AmountTexts::Shape& AmountTexts::shape(int kind, int whole) const
{
    // Shapes are built on first use and cached by kind and whole-digit count; shapes_ is mutable
    // so the const text methods can fill it.
    std::optional<Shape>& slot = shapes_[std::size_t(kind)][std::size_t(std::clamp(whole, 1, maxWhole))];
    if (slot)
        return *slot;
    Amount ones = 0;
    for (int i = 0; i < whole; ++i)
        ones = ones * 10 + 1;
    static constexpr Amount fractions[] = {0, 100, 110, 111};
    // Every digit the format shows is '1' and any further fraction digit is 0. For example, whole
    // 3 with digits_ 2 gives 111 * 1000 + 110 = 111'110, that is 111.11.
    const Amount sample = ones * 1000 + fractions[digits_];
    Shape made;
    // Kind 0 is the plain text of the positive sample, kind 1 the currency text of its negative,
    // and kind 2 the currency text of its positive.
    made.text = kind == 0 ? format_.editText(sample) : Text::caselessKey(format_.string(kind == 1 ? -sample : sample));
    std::size_t count = 0;
    // Each '1' position is recorded. More than 24 of them, or one past byte 255, cannot be stored,
    // so the shape is cached with fits still false.
    for (std::size_t i = 0; i < made.text.size(); ++i)
        if (made.text[i] == '1') {
            if (count == made.places.size() || i > 255)
                return *(slot = made);
            made.places[count++] = std::uint8_t(i);
        }
    // The shape fits only when the '1's are exactly the amount's digits. Any other count, such as
    // a '1' elsewhere in the text, sends amounts of this width to the format.
    made.fits = count == std::size_t(whole + digits_);
    return *(slot = std::move(made));
}

const AmountTexts::Shape* AmountTexts::shapeOf(int kind, const Cut& cut) const
{
    // Plain text has one shape per width whatever the sign; currency text picks the negative or
    // the positive shape.
    const Shape& made = shape(kind == 0 ? 0 : cut.sign < 0 ? 1 : 2, cut.whole);
    return made.fits ? &made : nullptr;
}

void AmountTexts::fill(const Shape& shape, const std::array<char, 24>& digits, std::size_t count, std::string& out)
{
    // count must equal the shape's number of '1's, which the fits check in shapeOf guarantees for
    // the same Cut.
    out = shape.text;
    for (std::size_t i = 0; i < count; ++i)
        out[shape.places[i]] = digits[i];
}

std::string AmountTexts::text(int kind, Amount amount) const
{
    const auto made = cut(amount);
    if (made && made->sign == 0)
        return kind == 0 ? zeroPlain_ : zeroCurrency_;
    const Shape* shaped = made ? shapeOf(kind, *made) : nullptr;
    // With no Cut (format path, or too large) or a shape that does not fit, the text is asked of
    // the format; the plain kind uses the magnitude.
    if (!shaped)
        return kind == 0 ? format_.editText(MoneyMath::abs(amount)) : Text::caselessKey(format_.string(amount));
    std::array<char, 24> digits;
    std::string out;
    fill(*shaped, digits, writeDigits(*made, digits), out);
    return out;
}

std::string AmountTexts::plain(Amount amount) const { return text(0, amount); }

std::string AmountTexts::currency(Amount amount) const { return text(1, amount); }

void AmountTexts::setQuery(std::string_view query)
{
    query_ = std::string(query);
    // queryDigits_ keeps the query's ASCII digits in order: "12,5" gives "125". Resetting answers_
    // drops the cached answers of the previous query.
    queryDigits_.clear();
    for (char c : query_)
        if (isDigit(c))
            queryDigits_ += c;
    answers_ = {};
}

bool AmountTexts::found(Amount amount) const
{
    const std::string_view query = query_;
    const auto made = cut(amount);
    const Shape* plainShape = made ? shapeOf(0, *made) : nullptr;
    const Shape* currencyShape = made ? shapeOf(1, *made) : nullptr;
    // Zero, and anything the shapes cannot answer, is checked against both full texts built the
    // slow way.
    if (!made || made->sign == 0 || !plainShape || !currencyShape)
        return plain(amount).find(query) != std::string::npos || currency(amount).find(query) != std::string::npos;
    if (queryDigits_.empty()) {
        // Without digits the query can only meet the shape's other characters.
        std::int8_t& answer = answers_[made->sign > 0 ? 1 : 0][std::size_t(made->whole)];
        // Every amount of one sign and width shares the shape's non-digit runs, so the answer is
        // cached per sign and whole count: 0 means not known yet, 1 no, 2 yes.
        if (answer == 0)
            answer = plainShape->text.find(query) != std::string::npos ||
                             currencyShape->text.find(query) != std::string::npos
                         ? 2
                         : 1;
        return answer == 2;
    }
    // Both texts hold the amount's digits in order: the query's digits must be among them.
    std::array<char, 24> digits;
    const std::size_t count = writeDigits(*made, digits);
    // A query found in a text has its digits as one unbroken run of the amount's digits, so a
    // missing run rejects the amount before any text is built. For example, digits "123456" reject
    // "45.7", whose digits are "457".
    if (std::string_view(digits.data(), count).find(queryDigits_) == std::string_view::npos)
        return false;
    // scratch_ is reused across calls. The plain text is tried first, and the currency text only
    // when the plain text fails.
    fill(*plainShape, digits, count, scratch_);
    if (scratch_.find(query) != std::string::npos)
        return true;
    fill(*currencyShape, digits, count, scratch_);
    return scratch_.find(query) != std::string::npos;
}

// ---- LineSearch -------------------------------------------------------------

LineSearch::LineSearch(const Budget& budget, const CurrencyFormat& format, std::string_view typed)
    : query_(Text::caselessKey(Text::trimmed(typed)))
{
    // An empty query leaves amounts_ unset; matches() returns before it would be used.
    if (query_.empty())
        return;
    // A category's name decides for every part filed under it; the first
    // category with an id names it.
    for (const BudgetCategory& category : budget.categories)
        categories_.try_emplace(category.id, contains(category.name, query_));
    // Ids with no category fall back to deleted_, so a line under a removed category matches when
    // the query is in "Deleted category".
    needsCategory_ = contains(budget.categoryName(std::nullopt), query_);
    toAssign_ = contains(budget.categoryName(BudgetCategory::toAssign), query_);
    deleted_ = contains("Deleted category", query_);
    amounts_.emplace(format);
    amounts_->setQuery(query_);
}

bool LineSearch::contains(std::string_view text, std::string_view query)
{
    // An empty query is found in every text; asciiContains needs a non-empty one.
    if (query.empty())
        return true;
    // ASCII text is compared byte by byte with A–Z lowered; any other text is turned into a
    // caseless key first.
    if (isAscii(text))
        return asciiContains(text, query);
    return Text::contains(Text::caselessKey(text), query);
}

bool LineSearch::categoryMatches(const std::optional<Uuid>& id) const
{
    // Order matters: no category means the line needs one, and toAssign is answered before the
    // map. An id found nowhere answers as a deleted category.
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
    // The cheaper tests run first. Category names are looked up in the table made by the
    // constructor, and the amount texts come last.
    if (contains(line.payee, query_) || contains(line.memo, query_))
        return true;
    // An unsplit line is judged by its own category. A split line is judged by its splits'
    // categories and memos, not by its own categoryID.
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
    // Only the line's total amount is searched, not the amounts of its splits.
    return amounts_->found(line.amount);
}

} // namespace zentavo
