// Reading the budget document.
//
// One set of record readers takes its values from either of two sources. The
// tree (simdjson's document tree, which checks the whole text as JSON first)
// knows every rule and names every fault with its place. The text source reads
// the bytes straight into the records, building nothing in between, and gives up
// on anything but the plain shapes (see JsonReader.h; a member this reader does
// not know, a top-level member given twice). decode reads the text first and,
// when that gives up, the tree: whatever the text source accepts, the tree
// accepts with the same result, so only faulty or unusual documents pay for the
// tree, and every fault is named by the tree alone. Records are read through
// their field lists (Records.h).
#include "Codec.h"

#include "CodecReadings.h"
#include "JsonReader.h"
#include "Records.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zentavo::BudgetCodec {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using Kind = DecodingError::Kind;

// The parsed document, or the parser's error. Ignored members are checked too:
// the whole text must be valid JSON in UTF-8.
struct ParsedDocument {
    simdjson::dom::parser parser;
    element root;
    simdjson::error_code error = simdjson::SUCCESS;
};

std::string_view withoutByteOrderMark(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return bytes;
}

void parse(std::string_view bytes, ParsedDocument& document)
{
    bytes = withoutByteOrderMark(bytes);
    // The parser reads a little past the end of the text: copy it into a padded buffer.
    simdjson::padded_string text(bytes.size());
    if (!text.data())
        throw std::bad_alloc();
    if (!bytes.empty()) // an empty file's bytes may have no address at all
        std::memcpy(text.data(), bytes.data(), bytes.size());
    // The parsed document holds its own copy of every text.
    document.error = document.parser.parse(text).get(document.root);
}

[[noreturn]] void fail(Kind kind, std::string_view path, std::string detail)
{
    throw DecodingError(kind, std::string(path), std::move(detail));
}

std::string joinPath(std::string_view outer, const std::string& inner)
{
    if (outer.empty())
        return inner;
    std::string path(outer);
    if (!inner.empty()) {
        if (inner.front() != '[')
            path += '.';
        path += inner;
    }
    return path;
}

// Passes a failure on with `outer` put in front of its path.
[[noreturn]] void failWithin(const DecodingError& error, std::string_view outer)
{
    throw DecodingError(error.kind(), joinPath(outer, error.path()), error.detail());
}

[[noreturn]] void failAt(const DecodingError& error, std::string_view outer, std::size_t index)
{
    std::string segment(outer);
    segment += '[';
    segment += std::to_string(index);
    segment += ']';
    failWithin(error, segment);
}

[[noreturn]] void mismatch(element value, std::string_view path, const char* expected)
{
    if (value.is_null())
        fail(Kind::valueNotFound, path, std::string("Expected ") + expected + " but found null");
    fail(Kind::typeMismatch, path, std::string("Expected ") + expected);
}

// ---- The tree source. Each reader takes the member's key, which is where a fault
// is reported.

simdjson::dom::object readObject(element value, std::string_view path)
{
    simdjson::dom::object object;
    if (value.get_object().get(object))
        mismatch(value, path, "an object");
    return object;
}

[[noreturn]] void refuse(element, Kind kind, std::string_view path, std::string detail)
{
    fail(kind, path, std::move(detail));
}

bool isNull(element value) { return value.is_null(); }

std::string_view textOf(element value, std::string_view key)
{
    std::string_view text;
    if (value.get_string().get(text))
        mismatch(value, key, "a string");
    return text;
}

std::int64_t integerOf(element value, std::string_view key)
{
    // Numbers with a fraction or an exponent, and integers above the signed
    // 64-bit range, come out as other number types.
    if (value.type() != element_type::INT64)
        mismatch(value, key, "a whole number within the signed 64-bit range");
    return value.get_int64().value_unsafe();
}

bool boolOf(element value, std::string_view key)
{
    bool flag = false;
    if (value.get_bool().get(flag))
        mismatch(value, key, "true or false");
    return flag;
}

template <class Each> void forEachMember(element value, Each&& each)
{
    for (auto [key, v] : readObject(value, ""))
        each(key, v);
}

template <class R, class Each> void forEachItem(element value, std::string_view key, std::vector<R>& out, Each&& each)
{
    simdjson::dom::array array;
    if (value.get_array().get(array))
        mismatch(value, key, "an array");
    out.reserve(array.size());
    for (element item : array)
        each(item, out);
}

// ---- The text source: a JsonReader and the buffers its values may point into.

struct TextSource {
    explicit TextSource(std::string_view text) : reader(text) {}
    JsonReader reader;
    std::string key;   // a key's text with escapes undone
    std::string value; // a value's text with escapes undone
    std::vector<Split> splits; // the splits of one line, before they get their own list
};

// A value of the text source: whatever comes next in its reader.
struct TextValue {
    TextSource* source;
};

[[noreturn]] void refuse(TextValue, Kind, std::string_view, const std::string&) { JsonReader::giveUp(); }

bool isNull(TextValue value) { return value.source->reader.null(); }

std::string_view textOf(TextValue value, std::string_view)
{
    return value.source->reader.string(value.source->value);
}

std::int64_t integerOf(TextValue value, std::string_view) { return value.source->reader.integer(); }

bool boolOf(TextValue value, std::string_view) { return value.source->reader.boolean(); }

template <class Each> void forEachMember(TextValue value, Each&& each)
{
    JsonReader& reader = value.source->reader;
    reader.expect('{');
    if (reader.consume('}'))
        return;
    do {
        const std::string_view key = reader.string(value.source->key);
        reader.expect(':');
        each(key, value);
    } while (reader.consume(','));
    reader.expect('}');
}

// The fewest bytes a line takes in the text: at least nine members, two of them
// ids. Only a guess of how many lines the rest of the text can hold.
constexpr std::size_t fewestLineBytes = 160;

template <class R, class Each> void forEachItem(TextValue value, std::string_view, std::vector<R>& out, Each&& each)
{
    JsonReader& reader = value.source->reader;
    reader.expect('[');
    if (reader.consume(']'))
        return;
    if constexpr (std::is_same_v<R, Split>) {
        // A line has a few splits: gathered first, then given a list of their own size.
        std::vector<Split>& splits = value.source->splits;
        splits.clear();
        do
            each(value, splits);
        while (reader.consume(','));
        out.assign(std::make_move_iterator(splits.begin()), std::make_move_iterator(splits.end()));
    } else {
        if constexpr (std::is_same_v<R, Transaction>) {
            // Room for as many lines as the rest of the text could hold: memory that is
            // never filled is never touched, and no line is moved to a larger list.
            // Where that much room cannot be had, the list grows as it is filled.
            try {
                out.reserve(reader.remaining() / fewestLineBytes);
            } catch (const std::bad_alloc&) {
            }
        }
        do
            each(value, out);
        while (reader.consume(','));
    }
    reader.expect(']');
}

// ---- Values, for either source.

template <class S> std::string_view readText(S value, std::string_view key) { return textOf(value, key); }
template <class S> std::int64_t readInteger(S value, std::string_view key) { return integerOf(value, key); }
template <class S> bool readBool(S value, std::string_view key) { return boolOf(value, key); }

template <class S> Uuid readUuid(S value, std::string_view key)
{
    if constexpr (std::is_same_v<S, TextValue>) {
        // Ids are most of a budget file: one written plainly is read in place.
        if (auto id = value.source->reader.plainString(36, Uuid::parse))
            return *id;
    }
    const std::string_view text = readText(value, key);
    if (auto id = Uuid::parse(text))
        return *id;
    refuse(value, Kind::dataCorrupted, key, "Bad id " + std::string(text));
}

template <class S> Day readDay(S value, std::string_view key)
{
    const std::string_view text = readText(value, key);
    if (auto day = Day::parseISO(text))
        return *day;
    refuse(value, Kind::dataCorrupted, key, "Bad date " + std::string(text));
}

template <class S> Month readMonth(S value, std::string_view key)
{
    const std::string_view text = readText(value, key);
    if (auto month = Month::fromKey(text))
        return *month;
    refuse(value, Kind::dataCorrupted, key, "Bad month " + std::string(text));
}

template <class E, class S> E readCase(S value, std::string_view key)
{
    const std::string_view text = readText(value, key);
    if (auto result = fromText<E>(text))
        return *result;
    refuse(value, Kind::dataCorrupted, key, "Bad " + std::string(key) + " " + std::string(text));
}

// ---- Records
//
// Each record is read through a table made from its field list: per member its key,
// whether it must be there, and the reader that stores its value. Members the
// table does not name are ignored (the text source gives up on them).

using records::Presence;

template <class S, class R> struct Member {
    std::string_view key;
    bool required;
    void (*read)(S value, std::string_view key, R& record);
};

// What reading a value of a field's type gives: a text is a view into the source.
template <class T> using Read = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T>;

template <class T, class S> Read<T> readValue(S value, std::string_view key);

// The table entry of the record's field `I`.
template <class S, class R, std::size_t I> constexpr Member<S, R> member()
{
    constexpr auto& field = std::get<I>(records::fields<R>);
    return {field.key, field.presence == Presence::required, [](S value, std::string_view key, R& record) {
                constexpr auto& f = std::get<I>(records::fields<R>);
                using T = typename std::remove_cvref_t<decltype(f)>::Type;
                if constexpr (f.presence == Presence::optional) {
                    if (isNull(value))
                        record.*f.member = std::nullopt;
                    else
                        record.*f.member = readValue<typename T::value_type>(value, key);
                } else if constexpr (f.presence == Presence::defaulted) {
                    if (!isNull(value))
                        record.*f.member = readValue<T>(value, key);
                } else {
                    record.*f.member = readValue<T>(value, key);
                }
            }};
}

// The record's table for a source, in field order: the first missing required
// member is the one reported.
template <class R, class S>
constexpr auto members = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array{member<S, R, I>()...};
}(std::make_index_sequence<records::fieldCount<R>>{});

// The position of `key` in the record's table, or the table's size.
template <class R> std::size_t memberIndex(std::string_view key)
{
    constexpr auto& keys = records::keys<R>;
    // Sizes first: each comparison is then one of a known length, done inline.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].size() == key.size() && std::memcmp(keys[i].data(), key.data(), key.size()) == 0)
            return i;
    return keys.size();
}

// Reads the members the record's table names into `record`, in the text's order.
template <class R, class S> void readRecord(S value, R& record)
{
    constexpr auto& table = members<R, S>;
    std::bitset<table.size()> seen;
    forEachMember(value, [&](std::string_view key, S v) {
        const std::size_t i = memberIndex<R>(key);
        if (i == table.size()) {
            if constexpr (std::is_same_v<S, TextValue>)
                JsonReader::giveUp();
            return;
        }
        table[i].read(v, key, record);
        seen.set(i);
    });
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].required && !seen.test(i))
            refuse(value, Kind::keyNotFound, "", "Missing key " + std::string(table[i].key));
}

// A record nested in a member of another one.
template <class R, class S> R readNested(S value, std::string_view key)
{
    R record = records::blank<R>();
    try {
        readRecord(value, record);
    } catch (const DecodingError& error) {
        failWithin(error, key);
    }
    return record;
}

template <class R, class S> std::vector<R> readList(S value, std::string_view key)
{
    std::vector<R> out;
    std::size_t index = 0;
    forEachItem(value, key, out, [&](S item, std::vector<R>& into) {
        try {
            readRecord(item, into.emplace_back(records::blank<R>()));
        } catch (const DecodingError& error) {
            failAt(error, key, index);
        }
        ++index;
    });
    return out;
}

// The three tables: keys are taken as they are.
template <class T, class S> std::map<std::string, T> readTable(S value, std::string_view key)
{
    std::map<std::string, T> out;
    try {
        forEachMember(value, [&](std::string_view entry, S v) {
            // The key is kept before the value is read: a text source's key may be
            // undone escapes that the value's own keys write over.
            std::string name(entry);
            T item = readValue<T>(v, entry);
            out.insert_or_assign(out.end(), std::move(name), std::move(item));
        });
    } catch (const DecodingError& error) {
        failWithin(error, key);
    }
    return out;
}

template <class T, class S> Read<T> readValue(S value, std::string_view key)
{
    if constexpr (std::is_same_v<T, Uuid>)
        return readUuid(value, key);
    else if constexpr (std::is_same_v<T, std::string>)
        return readText(value, key);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return readInteger(value, key);
    else if constexpr (std::is_same_v<T, bool>)
        return readBool(value, key);
    else if constexpr (std::is_same_v<T, Day>)
        return readDay(value, key);
    else if constexpr (std::is_same_v<T, Month>)
        return readMonth(value, key);
    else if constexpr (std::is_enum_v<T>)
        return readCase<T>(value, key);
    else if constexpr (records::Record<T>)
        return readNested<T>(value, key);
    else if constexpr (records::isList<T>)
        return readList<typename T::value_type>(value, key);
    else if constexpr (records::isTable<T>)
        return readTable<typename T::mapped_type>(value, key);
    else
        static_assert(records::isTable<T>, "every field type has a reader");
}

// ---- The document. Every top-level member may be missing or null, and then keeps
// the default of a new Budget.

Budget readBudget(element root)
{
    // The members are read in table order, whatever their order in the text, so
    // the first fault reported is the same for every key order. A member given
    // twice counts with its last value.
    constexpr auto& table = members<Budget, element>;
    std::array<std::optional<element>, table.size()> found;
    for (auto [key, v] : readObject(root, ""))
        if (const std::size_t i = memberIndex<Budget>(key); i < table.size())
            found[i] = v;

    Budget b;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (found[i])
            table[i].read(*found[i], table[i].key, b);
    return b;
}

constexpr std::size_t formatIndex =
    std::size_t(std::find(records::keys<Budget>.begin(), records::keys<Budget>.end(), "format")
                - records::keys<Budget>.begin());

// What the text source read: the document, and whether it has a "format" member.
struct ReadText {
    Budget budget;
    bool hasFormat = false;
};

// The document read straight from the text, or nothing when the text source gave
// up. Members come in the text's order; since each is read at most once and the
// first fault gives up, that order changes nothing.
std::optional<ReadText> readBudgetFromText(std::string_view bytes)
{
    const std::string_view text = withoutByteOrderMark(bytes);
    if (!simdjson::validate_utf8(text.data(), text.size()))
        return std::nullopt;
    constexpr auto& table = members<Budget, TextValue>;
    TextSource source(text);
    ReadText read;
    try {
        std::bitset<table.size()> seen;
        forEachMember(TextValue{&source}, [&](std::string_view key, TextValue v) {
            const std::size_t i = memberIndex<Budget>(key);
            // Only the last of a repeated member counts: the tree sorts that out.
            if (i == table.size() || seen.test(i))
                JsonReader::giveUp();
            seen.set(i);
            table[i].read(v, key, read.budget);
        });
        if (!source.reader.atEnd())
            JsonReader::giveUp();
        read.hasFormat = seen.test(formatIndex);
    } catch (const JsonReader::GiveUp&) {
        return std::nullopt;
    }
    return read;
}

} // namespace

namespace {

// Parses for the entry points below. A parser that could not get its memory has
// said nothing about the bytes: that is thrown, never reported as a fault of the text.
void parseWhole(std::string_view bytes, ParsedDocument& document)
{
    parse(bytes, document);
    if (document.error == simdjson::MEMALLOC)
        throw std::bad_alloc();
}

// The last "format" member of the top-level object counts, as it does for the full
// reading; nothing when there is none.
std::optional<element> formatMember(simdjson::dom::object top)
{
    std::optional<element> format;
    for (auto [key, v] : top)
        if (key == "format")
            format = v;
    return format;
}

// A whole number above 1; one beyond the signed 64-bit range is above 1 too.
bool isNewer(element format)
{
    const element_type type = format.type();
    return type == element_type::UINT64 || (type == element_type::INT64 && format.get_int64().value_unsafe() > 1);
}

} // namespace

namespace readings {

std::optional<Budget> fromText(std::string_view bytes)
{
    if (auto read = readBudgetFromText(bytes))
        return std::move(read->budget);
    return std::nullopt;
}

Budget fromTree(std::string_view bytes)
{
    ParsedDocument document;
    parseWhole(bytes, document);
    if (document.error)
        fail(Kind::dataCorrupted, "", "The given data was not valid JSON.");
    return readBudget(document.root);
}

} // namespace readings

Budget decode(std::string_view bytes)
{
    if (auto budget = readings::fromText(bytes))
        return std::move(*budget);
    return readings::fromTree(bytes);
}

Budget decodeBackup(std::string_view bytes)
{
    // A backup of this format or an older one, read straight from its text.
    if (auto read = readBudgetFromText(bytes); read && read->hasFormat && read->budget.format <= 1)
        return std::move(read->budget);

    ParsedDocument document;
    parseWhole(bytes, document);
    simdjson::dom::object top;
    if (document.error || document.root.get_object().get(top))
        throw ZentavoError::notABackup();
    const std::optional<element> format = formatMember(top);
    if (!format)
        throw ZentavoError::notABackup();

    // A newer format is recognised before its records are read: they may not
    // follow the rules this reader knows.
    if (isNewer(*format))
        throw ZentavoError::newerFormat();

    return readBudget(document.root);
}

bool isNewerFormat(std::string_view bytes)
{
    ParsedDocument document;
    parseWhole(bytes, document);
    simdjson::dom::object top;
    if (document.error || document.root.get_object().get(top))
        return false;
    const std::optional<element> format = formatMember(top);
    return format && isNewer(*format);
}

} // namespace zentavo::BudgetCodec
