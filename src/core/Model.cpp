/*
 * Converts each enumeration to and from its stored case text, gives display titles and symbol
 * names, and lists a line's portions. toText and fromText index the same position tables, so text
 * read back names the case that was written, provided each table's order matches its enum's
 * declaration order. portions and needsCategory both walk the line through forEachPortion, so a
 * split line is judged only by its splits and never by its own categoryID.
 */
#include "Model.h"

#include <array>

namespace zentavo {

// Parsed from fixed text during static initialisation, so every run and every document use the
// same To assign id.
const Uuid BudgetCategory::toAssign = *Uuid::parse("00000000-0000-0000-0000-0000000000A1");

namespace {

// Linear scan that casts the matching position to the enum, so position i in `names` must be the
// case whose value is i. Matching is exact and letter-case sensitive: "cash" gives the case at
// position 2, while "Cash" or "" gives nothing.
template <class E, std::size_t N>
std::optional<E> lookup(const std::array<std::string_view, N>& names, std::string_view text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text)
            return static_cast<E>(i);
    return std::nullopt;
}

// Each table must list its enum's cases in declaration order and have one name per case; toText
// indexes these tables directly and fromText returns the position as the case.
constexpr std::array<std::string_view, 4> accountKindNames{"checking", "savings", "cash", "creditCard"};
constexpr std::array<std::string_view, 2> groupKindNames{"normal", "cardPayments"};
constexpr std::array<std::string_view, 2> targetKindNames{"monthly", "byDate"};
constexpr std::array<std::string_view, 3> clearedNames{"uncleared", "cleared", "reconciled"};
constexpr std::array<std::string_view, 8> frequencyNames{
    "once", "daily", "weekly", "everyTwoWeeks", "monthly", "everyTwoMonths", "quarterly", "yearly"};
constexpr std::array<std::string_view, 5> dateFormatNames{"ymd", "dmy", "mdy", "dMonY", "monDY"};

} // namespace

// Indexes with the enum's underlying value and no check, so the argument must be one of the
// declared cases.
std::string_view toText(AccountKind v) { return accountKindNames[std::size_t(v)]; }
std::string_view toText(GroupKind v) { return groupKindNames[std::size_t(v)]; }
std::string_view toText(TargetKind v) { return targetKindNames[std::size_t(v)]; }
std::string_view toText(Cleared v) { return clearedNames[std::size_t(v)]; }
std::string_view toText(Frequency v) { return frequencyNames[std::size_t(v)]; }
std::string_view toText(DateFormat v) { return dateFormatNames[std::size_t(v)]; }

template <> std::optional<AccountKind> fromText<AccountKind>(std::string_view t) { return lookup<AccountKind>(accountKindNames, t); }
template <> std::optional<GroupKind> fromText<GroupKind>(std::string_view t) { return lookup<GroupKind>(groupKindNames, t); }
template <> std::optional<TargetKind> fromText<TargetKind>(std::string_view t) { return lookup<TargetKind>(targetKindNames, t); }
template <> std::optional<Cleared> fromText<Cleared>(std::string_view t) { return lookup<Cleared>(clearedNames, t); }
template <> std::optional<Frequency> fromText<Frequency>(std::string_view t) { return lookup<Frequency>(frequencyNames, t); }
template <> std::optional<DateFormat> fromText<DateFormat>(std::string_view t) { return lookup<DateFormat>(dateFormatNames, t); }

// Each list is a function-local static built on the first call and returned by reference, so every
// caller reads the same vector.
template <> const std::vector<AccountKind>& allCases<AccountKind>()
{
    static const std::vector<AccountKind> cases{AccountKind::checking, AccountKind::savings, AccountKind::cash,
                                                AccountKind::creditCard};
    return cases;
}
template <> const std::vector<TargetKind>& allCases<TargetKind>()
{
    static const std::vector<TargetKind> cases{TargetKind::monthly, TargetKind::byDate};
    return cases;
}
template <> const std::vector<Cleared>& allCases<Cleared>()
{
    static const std::vector<Cleared> cases{Cleared::uncleared, Cleared::cleared, Cleared::reconciled};
    return cases;
}
template <> const std::vector<Frequency>& allCases<Frequency>()
{
    static const std::vector<Frequency> cases{Frequency::once, Frequency::daily, Frequency::weekly,
                                              Frequency::everyTwoWeeks, Frequency::monthly,
                                              Frequency::everyTwoMonths, Frequency::quarterly, Frequency::yearly};
    return cases;
}
template <> const std::vector<DateFormat>& allCases<DateFormat>()
{
    static const std::vector<DateFormat> cases{DateFormat::ymd, DateFormat::dmy, DateFormat::mdy, DateFormat::dMonY,
                                               DateFormat::monDY};
    return cases;
}

// Indexed by the case's position, like the text tables, so the order follows AccountKind's
// declaration.
std::string_view title(AccountKind kind)
{
    static constexpr std::array<std::string_view, 4> titles{"Bank account", "Savings", "Cash", "Credit card"};
    return titles[std::size_t(kind)];
}

std::string_view symbol(AccountKind kind)
{
    static constexpr std::array<std::string_view, 4> symbols{"building.columns.fill", "banknote.fill",
                                                             "dollarsign.circle.fill", "creditcard.fill"};
    return symbols[std::size_t(kind)];
}

std::string_view title(Cleared cleared)
{
    static constexpr std::array<std::string_view, 3> titles{"Not cleared", "Cleared", "Reconciled"};
    return titles[std::size_t(cleared)];
}

std::string_view title(Frequency frequency)
{
    static constexpr std::array<std::string_view, 8> titles{
        "Once", "Every day", "Every week", "Every 2 weeks", "Every month", "Every 2 months", "Every 3 months",
        "Every year"};
    return titles[std::size_t(frequency)];
}

// Reserves exactly the number of portions forEachPortion will visit: 1 for an unsplit line, else
// one per split.
std::vector<Portion> Transaction::portions() const
{
    std::vector<Portion> result;
    result.reserve(splits.empty() ? 1 : splits.size());
    forEachPortion([&](const std::optional<Uuid>& category, Amount part) { result.push_back(Portion{category, part}); });
    return result;
}

// Transfers and starting-balance lines never need a category. Otherwise the answer is true when
// any portion lacks one: a line with splits (food, none) needs one, and a split line whose own
// categoryID is empty but whose splits are all categorised does not.
bool Transaction::needsCategory() const
{
    if (isTransfer() || startingBalance)
        return false;
    bool uncategorised = false;
    // The visitor cannot stop the walk early, so it ORs the flag over every portion.
    forEachPortion([&](const std::optional<Uuid>& category, Amount) { uncategorised |= !category; });
    return uncategorised;
}

} // namespace zentavo
