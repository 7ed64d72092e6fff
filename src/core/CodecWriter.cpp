// Writing the budget document. Every record, the document's top level included, is
// written from its field list (Records.h): the members in ascending byte order of
// their keys, an absent optional field left out. The three tables are std::maps,
// whose iteration order is already the byte order of their keys.
#include "Codec.h"

#include "JsonWriter.h"
#include "Records.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zentavo::BudgetCodec {

namespace {

using records::Record;

void checkReadable(const Day& day)
{
    if (!Day::make(day.year, day.month, day.day))
        throw EncodingError("The budget holds an invalid date: " + day.description());
}

// Only months whose text reads back as the same month can be written.
void checkReadable(const Month& month)
{
    if (month.year < 0 || month.month < 1 || month.month > 12)
        throw EncodingError("The budget holds an invalid month: " + month.description());
}

template <class T> constexpr bool isDate = std::is_same_v<T, Day> || std::is_same_v<T, Month>;

// Refuses a record whose own days or months would not read back, before any of it
// is written, in field order: of two, the first is named.
template <Record R> void checkDates(const R& record)
{
    records::forEachField<R>([&](const auto& field) {
        const auto& value = record.*field.member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (isDate<T>) {
            checkReadable(value);
        } else if constexpr (records::isOptional<T>) {
            if constexpr (isDate<typename T::value_type>)
                if (value)
                    checkReadable(*value);
        }
    });
}

// The record's field positions in ascending byte order of their keys.
template <Record R>
constexpr auto keyOrder = [] {
    std::array<std::size_t, records::fieldCount<R>> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        return records::keys<R>[a] < records::keys<R>[b];
    });
    return order;
}();

template <Record R> void writeRecord(JsonWriter& w, const R& record);

template <class T> void writeValue(JsonWriter& w, const T& value)
{
    if constexpr (std::is_same_v<T, Uuid>) {
        w.uuid(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.string(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        w.integer(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        w.boolean(value);
    } else if constexpr (std::is_same_v<T, Day>) {
        w.day(value);
    } else if constexpr (std::is_same_v<T, Month>) {
        w.month(value);
    } else if constexpr (std::is_enum_v<T>) {
        w.string(toText(value));
    } else if constexpr (Record<T>) {
        writeRecord(w, value);
    } else if constexpr (records::isList<T>) {
        w.beginArray();
        for (const auto& item : value) {
            w.item();
            writeValue(w, item);
        }
        w.endArray();
    } else {
        static_assert(records::isTable<T>, "every field type has a written form");
        w.beginObject();
        for (const auto& [key, item] : value) {
            w.textKey(key);
            writeValue(w, item);
        }
        w.endObject();
    }
}

template <std::size_t I, Record R> void writeMember(JsonWriter& w, const R& record)
{
    constexpr auto& field = std::get<I>(records::fields<R>);
    const auto& value = record.*field.member;
    if constexpr (records::isOptional<std::remove_cvref_t<decltype(value)>>) {
        if (value) {
            w.key(field.key);
            writeValue(w, *value);
        }
    } else {
        w.key(field.key);
        writeValue(w, value);
    }
}

template <Record R> void writeRecord(JsonWriter& w, const R& record)
{
    checkDates(record);
    w.beginObject();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (writeMember<keyOrder<R>[I]>(w, record), ...);
    }(std::make_index_sequence<records::fieldCount<R>>{});
    w.endObject();
}

// A generous guess of the output size, so the buffer rarely grows.
std::size_t expectedSize(const Budget& b)
{
    std::size_t splits = 0, assigned = 0;
    for (const Transaction& t : b.transactions)
        splits += t.splits.size();
    for (const auto& [month, row] : b.assigned)
        assigned += row.size();
    return 1024 + b.accounts.size() * 200 + b.groups.size() * 160 + b.categories.size() * 320
           + b.transactions.size() * 480 + splits * 200 + b.scheduled.size() * 480 + assigned * 72
           + b.payeeCategory.size() * 96 + b.csvMappings.size() * 400;
}

} // namespace

std::string encode(const Budget& b)
{
    JsonWriter w(expectedSize(b));
    writeRecord(w, b);
    std::string text = std::move(w).take();
    // Every text is copied into the output between ASCII quotes, so the output is
    // valid UTF-8 exactly when every text is.
    if (!simdjson::validate_utf8(text.data(), text.size()))
        throw EncodingError("The budget holds text that is not valid UTF-8.");
    return text;
}

} // namespace zentavo::BudgetCodec
