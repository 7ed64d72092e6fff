/*
 * Money arithmetic on Amount thousandths: saturating and exact sums, rounding to a currency's
 * minor digits, locale-free decimal text built on that rounding, and splitting a total by weights.
 * round clamps through add and sub, and allocate sums its weights in 128 bits, so neither wraps at
 * the 64-bit bounds.
 */
#include "Money.h"

#include <cmath>
#include <limits>

namespace zentavo::MoneyMath {

namespace {
constexpr Amount maxAmount = std::numeric_limits<Amount>::max();
constexpr Amount minAmount = std::numeric_limits<Amount>::min();
} // namespace

Amount add(Amount a, Amount b)
{
    Amount r;
    // An overflow of a + b can only go in b's direction, so b's sign picks the bound.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? maxAmount : minAmount;
    return r;
}

Amount sub(Amount a, Amount b)
{
    Amount r;
    // Subtracting a negative b overflows upward, a positive one downward.
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? maxAmount : minAmount;
    return r;
}

std::optional<Amount> checkedAdd(Amount a, Amount b)
{
    Amount r;
    if (__builtin_add_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

std::optional<Amount> checkedSub(Amount a, Amount b)
{
    Amount r;
    if (__builtin_sub_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

Amount neg(Amount a) { return a == minAmount ? maxAmount : -a; }

Amount abs(Amount a) { return a < 0 ? neg(a) : a; }

Amount round(Amount amount, int digits)
{
    if (digits > 2)
        return amount;
    // One step of the kept precision in thousandths: 2 digits keep hundredths (step 10), 0 keeps
    // whole units (step 1000).
    const Amount step = digits == 2 ? 10 : digits == 1 ? 100 : 1000;
    const Amount r = amount % step; // truncated: r has the amount's sign
    const Amount magnitude = r < 0 ? -r : r;
    // Ties go away from zero: round(1235, 2) has r = 5, and 2·5 is not below 10, so it gives 1240;
    // round(-1235, 2) gives -1240.
    if (2 * magnitude < step)
        return amount - r;
    return amount > 0 ? add(amount - r, step) : sub(amount - r, step);
}

std::string plain(Amount amount, int digits)
{
    const int d = digits < 0 ? 0 : digits > 3 ? 3 : digits;
    const Amount rounded = round(amount, d);
    // The magnitude in unsigned arithmetic, so the most negative amount works too.
    const std::uint64_t magnitude = rounded < 0 ? 0 - std::uint64_t(rounded) : std::uint64_t(rounded);
    // A small negative amount such as -4 at 2 digits rounds to 0, so no minus sign is written.
    std::string result = rounded < 0 ? "-" : "";
    result += std::to_string(magnitude / 1000);
    if (d == 0)
        return result;
    std::uint64_t fraction = magnitude % 1000;
    if (d == 2)
        fraction /= 10;
    else if (d == 1)
        fraction /= 100;
    std::string text = std::to_string(fraction);
    result += '.';
    // Pads the fraction to d digits: plain(-1234567, 2) rounds to -1234570, writes 1234, and 570 /
    // 10 = 57 gives "-1234.57"; a fraction of 5 becomes "05".
    result.append(std::size_t(d) - text.size(), '0');
    result += text;
    return result;
}

std::vector<Amount> allocate(Amount total, const std::vector<std::int64_t>& weights)
{
    std::vector<Amount> parts;
    if (weights.empty())
        return parts;
    // The weights' sum in 128 bits so it cannot wrap; the double path sees its true value.
    __int128 wide = 0;
    for (auto w : weights)
        wide += w;
    parts.reserve(weights.size());
    // With a zero weight sum there are no proportions, so the whole total goes to the last part.
    if (wide == 0) {
        parts.assign(weights.size() - 1, 0);
        parts.push_back(total);
        return parts;
    }
    __int128 given = 0;
    for (std::size_t i = 0; i + 1 < weights.size(); ++i) {
        const std::int64_t w = weights[i];
        __int128 part;
        // A weight within [0, sum] keeps the 128-bit product exact; other weights, negative or
        // above a sum lowered by negatives, go through double and are truncated toward zero.
        if (w >= 0 && w <= wide) {
            part = __int128(total) * w / wide;
        } else {
            const double exact = std::trunc(double(w) * double(total) / double(wide));
            // A part outside the 64-bit range saturates; [-2^63, 2^63) converts exactly.
            if (std::isnan(exact))
                part = 0;
            else if (exact >= 0x1p63)
                part = maxAmount;
            else if (exact < -0x1p63)
                part = minAmount;
            else
                part = static_cast<Amount>(exact);
        }
        parts.push_back(static_cast<Amount>(part));
        given += part;
    }
    // The last part takes the remainder: weights {1, 1, 1} on 1000 give 333, 333, 334.
    const __int128 last = __int128(total) - given;
    parts.push_back(last > maxAmount ? maxAmount : last < minAmount ? minAmount : static_cast<Amount>(last));
    return parts;
}

} // namespace zentavo::MoneyMath
