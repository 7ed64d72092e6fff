// Each record of the budget document, listed once field by field: the JSON key,
// the member, and whether the member may be left out of the text. The document's
// writer (CodecWriter.cpp), its reader (CodecReader.cpp) and the records' hashing
// all work from these lists, so a new field is written in two places: its struct
// in Model.h and its line here. A list that misses a member, names one twice or
// repeats a key does not compile.
//
// Lists are in field order: the order of equality and hashing, and the order in
// which the reader looks for missing members, so the first one missing is the one
// reported; the writer sorts the keys itself. A record's member is required exactly
// when its field is not an optional value; an optional field is absent when its
// member is missing or null. The document's top-level members may each be missing
// or null, and then keep the value of a new Budget.
#pragma once

#include "Hashing.h"
#include "Model.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace zentavo::records {

// The kinds of field type besides the plain values: an optional field, a list of
// records, and a table (one of Budget's std::maps).
template <class T> inline constexpr bool isOptional = false;
template <class T> inline constexpr bool isOptional<std::optional<T>> = true;
template <class T> inline constexpr bool isList = false;
template <class T> inline constexpr bool isList<std::vector<T>> = true;
template <class T> inline constexpr bool isTable = false;
template <class T> inline constexpr bool isTable<std::map<std::string, T>> = true;

// How a member may be left out of the text.
enum class Presence {
    required,  // must be there and not null
    optional,  // an optional field: missing or null is absent
    defaulted, // missing or null keeps the value of a new record
};

template <class R, class T> struct Field {
    using Type = T;
    std::string_view key;
    T R::*member;
    Presence presence;
};

// A member that must be there, or, for an optional field, that may be missing or null.
template <class R, class T> constexpr Field<R, T> field(std::string_view key, T R::*member)
{
    return {key, member, isOptional<T> ? Presence::optional : Presence::required};
}

// A member that may be missing or null, and then keeps the value of a new record.
template <class R, class T> constexpr Field<R, T> withDefault(std::string_view key, T R::*member)
{
    return {key, member, Presence::defaulted};
}

struct NotARecord {};

// The field list of a record; the types below specialise it.
template <class R> inline constexpr NotARecord fields{};

template <> inline constexpr auto fields<Account> = std::tuple{
    field("id", &Account::id),
    field("name", &Account::name),
    field("kind", &Account::kind),
    field("closed", &Account::closed),
    field("lastReconciled", &Account::lastReconciled),
};

template <> inline constexpr auto fields<CategoryGroup> = std::tuple{
    field("id", &CategoryGroup::id),
    field("name", &CategoryGroup::name),
    field("kind", &CategoryGroup::kind),
    field("hidden", &CategoryGroup::hidden),
};

template <> inline constexpr auto fields<Target> = std::tuple{
    field("kind", &Target::kind),
    field("amount", &Target::amount),
    field("month", &Target::month),
};

template <> inline constexpr auto fields<BudgetCategory> = std::tuple{
    field("id", &BudgetCategory::id),
    field("groupID", &BudgetCategory::groupID),
    field("name", &BudgetCategory::name),
    field("hidden", &BudgetCategory::hidden),
    field("target", &BudgetCategory::target),
    field("cardAccountID", &BudgetCategory::cardAccountID),
};

template <> inline constexpr auto fields<Split> = std::tuple{
    field("id", &Split::id),
    field("categoryID", &Split::categoryID),
    field("amount", &Split::amount),
    field("memo", &Split::memo),
};

template <> inline constexpr auto fields<Transaction> = std::tuple{
    field("id", &Transaction::id),
    field("accountID", &Transaction::accountID),
    field("date", &Transaction::date),
    field("payee", &Transaction::payee),
    field("amount", &Transaction::amount),
    field("categoryID", &Transaction::categoryID),
    field("splits", &Transaction::splits),
    field("memo", &Transaction::memo),
    field("cleared", &Transaction::cleared),
    field("transferAccountID", &Transaction::transferAccountID),
    field("transferID", &Transaction::transferID),
    field("startingBalance", &Transaction::startingBalance),
    field("importKey", &Transaction::importKey),
};

template <> inline constexpr auto fields<Scheduled> = std::tuple{
    field("id", &Scheduled::id),
    field("accountID", &Scheduled::accountID),
    field("payee", &Scheduled::payee),
    field("amount", &Scheduled::amount),
    field("categoryID", &Scheduled::categoryID),
    field("memo", &Scheduled::memo),
    field("transferAccountID", &Scheduled::transferAccountID),
    field("frequency", &Scheduled::frequency),
    field("next", &Scheduled::next),
    field("anchorDay", &Scheduled::anchorDay),
    field("end", &Scheduled::end),
};

template <> inline constexpr auto fields<CSVMapping> = std::tuple{
    field("dateColumn", &CSVMapping::dateColumn),
    field("payeeColumn", &CSVMapping::payeeColumn),
    field("amountColumn", &CSVMapping::amountColumn),
    field("debitColumn", &CSVMapping::debitColumn),
    field("creditColumn", &CSVMapping::creditColumn),
    field("memoColumn", &CSVMapping::memoColumn),
    field("dateFormat", &CSVMapping::dateFormat),
    field("decimalComma", &CSVMapping::decimalComma),
    field("flipSign", &CSVMapping::flipSign),
};

// The three tables are std::maps: the writer writes their entries in key order,
// and the reader takes every key as it stands.
template <> inline constexpr auto fields<Budget> = std::tuple{
    withDefault("format", &Budget::format),
    withDefault("name", &Budget::name),
    withDefault("currency", &Budget::currency),
    withDefault("accounts", &Budget::accounts),
    withDefault("groups", &Budget::groups),
    withDefault("categories", &Budget::categories),
    withDefault("transactions", &Budget::transactions),
    withDefault("scheduled", &Budget::scheduled),
    withDefault("assigned", &Budget::assigned),
    withDefault("payeeCategory", &Budget::payeeCategory),
    withDefault("csvMappings", &Budget::csvMappings),
};

template <class R>
concept Record = !std::is_same_v<std::remove_cv_t<decltype(fields<R>)>, NotARecord>;

namespace detail {

// Converts to any member's type: counts the members of an aggregate.
struct AnyMember {
    template <class T> operator T() const;
};

template <class R, class... Members> constexpr std::size_t memberCount()
{
    if constexpr (requires { R{Members{}..., AnyMember{}}; })
        return memberCount<R, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

template <class A, class B> constexpr bool sameMember(const A& a, const B& b)
{
    if constexpr (std::is_same_v<A, B>)
        return a.member == b.member;
    else
        return false;
}

// No two fields share a key or a member.
template <class... Fs> constexpr bool allDistinct(const Fs&... fs)
{
    std::size_t clashes = 0;
    const auto against = [&](const auto& a) { ((clashes += a.key == fs.key || sameMember(a, fs)), ...); };
    (against(fs), ...);
    return clashes == sizeof...(Fs); // each field matches itself only
}

template <Record R> constexpr std::size_t checkedCount()
{
    constexpr auto& list = fields<R>;
    constexpr std::size_t count = std::tuple_size_v<std::remove_cv_t<decltype(fields<R>)>>;
    static_assert(count == memberCount<R>(), "the field list names every member of the record");
    static_assert(std::apply([](const auto&... fs) { return allDistinct(fs...); }, list),
                  "no two fields share a key or a member");
    return count;
}

} // namespace detail

template <Record R> inline constexpr std::size_t fieldCount = detail::checkedCount<R>();

// Calls visit(field) for each field in list order.
template <Record R, class Visit> constexpr void forEachField(Visit&& visit)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (visit(std::get<I>(fields<R>)), ...);
    }(std::make_index_sequence<fieldCount<R>>{});
}

// The keys, in list order.
template <Record R>
inline constexpr auto keys = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{std::get<I>(fields<R>).key...};
}(std::make_index_sequence<fieldCount<R>>{});

// The record a reader fills in: every field as in a new record, except that ids
// are not drawn at random (the reading sets them, or refuses the record). g++ 12
// warns of the fields a designated initialiser leaves to their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
template <Record R> R blank()
{
    if constexpr (requires(R record) { record.id; })
        return R{.id = Uuid{}};
    else
        return R{};
}
#pragma GCC diagnostic pop

} // namespace zentavo::records

// Records hash over all their fields in list order, like their equality. Budget has
// no equality, and so no hash.
template <zentavo::records::Record R>
    requires std::equality_comparable<R>
struct std::hash<R> {
    std::size_t operator()(const R& record) const noexcept
    {
        std::size_t seed = 0;
        zentavo::records::forEachField<R>([&](const auto& field) {
            using T = typename std::remove_cvref_t<decltype(field)>::Type;
            zentavo::detail::hashMix(seed, zentavo::detail::FieldHash<T>()(record.*field.member));
        });
        return seed;
    }
};
