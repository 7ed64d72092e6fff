#include "Codec.h"

#include "CodecReadings.h"
#include "JsonReader.h"
#include "JsonWriter.h"

#include <simdjson.h>

#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace zentavo::BudgetCodec {

// ---------------------------------------------------------------------------
// Writing
//
// Members of every record are written in ascending byte order of their keys;
// the orders below are fixed by hand. The three tables are std::maps, whose
// iteration order is already the byte order of their keys.

namespace {

void checkDay(const Day& day)
{
    if (!Day::make(day.year, day.month, day.day))
        throw EncodingError("The budget holds an invalid date: " + day.description());
}

// Only months whose text reads back as the same month can be written.
void checkMonth(const Month& month)
{
    if (month.year < 0 || month.month < 1 || month.month > 12)
        throw EncodingError("The budget holds an invalid month: " + month.description());
}

void writeOptionalUuid(JsonWriter& w, std::string_view key, const std::optional<Uuid>& id)
{
    if (id) {
        w.key(key);
        w.uuid(*id);
    }
}

void writeOptionalText(JsonWriter& w, std::string_view key, const std::optional<std::string>& text)
{
    if (text) {
        w.key(key);
        w.string(*text);
    }
}

void write(JsonWriter& w, const Account& a)
{
    w.beginObject();
    w.key("closed"), w.boolean(a.closed);
    w.key("id"), w.uuid(a.id);
    w.key("kind"), w.string(toText(a.kind));
    if (a.lastReconciled) {
        checkDay(*a.lastReconciled);
        w.key("lastReconciled"), w.day(*a.lastReconciled);
    }
    w.key("name"), w.string(a.name);
    w.endObject();
}

void write(JsonWriter& w, const CategoryGroup& g)
{
    w.beginObject();
    w.key("hidden"), w.boolean(g.hidden);
    w.key("id"), w.uuid(g.id);
    w.key("kind"), w.string(toText(g.kind));
    w.key("name"), w.string(g.name);
    w.endObject();
}

void write(JsonWriter& w, const Target& t)
{
    w.beginObject();
    w.key("amount"), w.integer(t.amount);
    w.key("kind"), w.string(toText(t.kind));
    if (t.month) {
        checkMonth(*t.month);
        w.key("month"), w.month(*t.month);
    }
    w.endObject();
}

void write(JsonWriter& w, const BudgetCategory& c)
{
    w.beginObject();
    writeOptionalUuid(w, "cardAccountID", c.cardAccountID);
    w.key("groupID"), w.uuid(c.groupID);
    w.key("hidden"), w.boolean(c.hidden);
    w.key("id"), w.uuid(c.id);
    w.key("name"), w.string(c.name);
    if (c.target) {
        w.key("target");
        write(w, *c.target);
    }
    w.endObject();
}

void write(JsonWriter& w, const Split& s)
{
    w.beginObject();
    w.key("amount"), w.integer(s.amount);
    writeOptionalUuid(w, "categoryID", s.categoryID);
    w.key("id"), w.uuid(s.id);
    w.key("memo"), w.string(s.memo);
    w.endObject();
}

void write(JsonWriter& w, const Transaction& t)
{
    checkDay(t.date);
    w.beginObject();
    w.key("accountID"), w.uuid(t.accountID);
    w.key("amount"), w.integer(t.amount);
    writeOptionalUuid(w, "categoryID", t.categoryID);
    w.key("cleared"), w.string(toText(t.cleared));
    w.key("date"), w.day(t.date);
    w.key("id"), w.uuid(t.id);
    writeOptionalText(w, "importKey", t.importKey);
    w.key("memo"), w.string(t.memo);
    w.key("payee"), w.string(t.payee);
    w.key("splits");
    w.beginArray();
    for (const Split& s : t.splits) {
        w.item();
        write(w, s);
    }
    w.endArray();
    w.key("startingBalance"), w.boolean(t.startingBalance);
    writeOptionalUuid(w, "transferAccountID", t.transferAccountID);
    writeOptionalUuid(w, "transferID", t.transferID);
    w.endObject();
}

void write(JsonWriter& w, const Scheduled& s)
{
    checkDay(s.next);
    w.beginObject();
    w.key("accountID"), w.uuid(s.accountID);
    w.key("amount"), w.integer(s.amount);
    w.key("anchorDay"), w.integer(s.anchorDay);
    writeOptionalUuid(w, "categoryID", s.categoryID);
    if (s.end) {
        checkDay(*s.end);
        w.key("end"), w.day(*s.end);
    }
    w.key("frequency"), w.string(toText(s.frequency));
    w.key("id"), w.uuid(s.id);
    w.key("memo"), w.string(s.memo);
    w.key("next"), w.day(s.next);
    w.key("payee"), w.string(s.payee);
    writeOptionalUuid(w, "transferAccountID", s.transferAccountID);
    w.endObject();
}

void write(JsonWriter& w, const CSVMapping& m)
{
    w.beginObject();
    writeOptionalText(w, "amountColumn", m.amountColumn);
    writeOptionalText(w, "creditColumn", m.creditColumn);
    w.key("dateColumn"), w.string(m.dateColumn);
    w.key("dateFormat"), w.string(toText(m.dateFormat));
    writeOptionalText(w, "debitColumn", m.debitColumn);
    w.key("decimalComma"), w.boolean(m.decimalComma);
    w.key("flipSign"), w.boolean(m.flipSign);
    writeOptionalText(w, "memoColumn", m.memoColumn);
    w.key("payeeColumn"), w.string(m.payeeColumn);
    w.endObject();
}

template <class T> void writeList(JsonWriter& w, std::string_view key, const std::vector<T>& list)
{
    w.key(key);
    w.beginArray();
    for (const T& record : list) {
        w.item();
        write(w, record);
    }
    w.endArray();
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
    w.beginObject();
    writeList(w, "accounts", b.accounts);
    w.key("assigned");
    w.beginObject();
    for (const auto& [month, row] : b.assigned) {
        w.textKey(month);
        w.beginObject();
        for (const auto& [category, amount] : row) {
            w.textKey(category);
            w.integer(amount);
        }
        w.endObject();
    }
    w.endObject();
    writeList(w, "categories", b.categories);
    w.key("csvMappings");
    w.beginObject();
    for (const auto& [account, mapping] : b.csvMappings) {
        w.textKey(account);
        write(w, mapping);
    }
    w.endObject();
    w.key("currency"), w.string(b.currency);
    w.key("format"), w.integer(b.format);
    writeList(w, "groups", b.groups);
    w.key("name"), w.string(b.name);
    w.key("payeeCategory");
    w.beginObject();
    for (const auto& [payee, category] : b.payeeCategory) {
        w.textKey(payee);
        w.uuid(category);
    }
    w.endObject();
    writeList(w, "scheduled", b.scheduled);
    writeList(w, "transactions", b.transactions);
    w.endObject();
    std::string text = std::move(w).take();
    // Every text is copied into the output between ASCII quotes, so the output is
    // valid UTF-8 exactly when every text is.
    if (!simdjson::validate_utf8(text.data(), text.size()))
        throw EncodingError("The budget holds text that is not valid UTF-8.");
    return text;
}

// ---------------------------------------------------------------------------
// Reading
//
// One set of record readers takes its values from either of two sources. The
// tree (simdjson's document tree, which checks the whole text as JSON first)
// knows every rule and names every fault with its place. The text source reads
// the bytes straight into the records, building nothing in between, and gives up
// on anything but the plain shapes (see JsonReader.h; a member this reader does
// not know, a top-level member given twice). decode reads the text first and,
// when that gives up, the tree: whatever the text source accepts, the tree
// accepts with the same result, so only faulty or unusual documents pay for the
// tree, and every fault is named by the tree alone.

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
// Each record is read through one table of its members: the key, the reader that
// stores the member's value, and whether the member must be there. A member is
// required exactly when its field is not an optional value; an optional field
// takes null as absent. Members the table does not name are ignored (the text
// source gives up on them).

template <class S, class R> struct Member {
    std::string_view key;
    bool required;
    void (*read)(S value, std::string_view key, R& record);
};

template <class> struct FieldOf;
template <class R, class T> struct FieldOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <class T> constexpr bool isOptional = false;
template <class T> constexpr bool isOptional<std::optional<T>> = true;

// The table entry that reads `key` with `read` into the record's `field`.
template <class S, auto field, auto read> constexpr auto member(std::string_view key)
{
    using R = typename FieldOf<decltype(field)>::Record;
    using T = typename FieldOf<decltype(field)>::Type;
    return Member<S, R>{key, !isOptional<T>, [](S value, std::string_view k, R& record) {
                            if constexpr (isOptional<T>) {
                                if (isNull(value))
                                    record.*field = std::nullopt;
                                else
                                    record.*field = read(value, k);
                            } else {
                                record.*field = read(value, k);
                            }
                        }};
}

template <class S, class R, std::size_t N> constexpr bool distinctKeys(const std::array<Member<S, R>, N>& members)
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (members[i].key == members[j].key)
                return false;
    return true;
}

// Per record: its members in field order (the first missing required member is the
// one reported), for each source, and the record the members are read into. The
// blank records carry fixed ids, so that reading draws no random ids.
template <class R> struct Schema;

template <class S, class R, std::size_t N> constexpr auto keysOf(const std::array<Member<S, R>, N>& members)
{
    std::array<std::string_view, N> keys;
    for (std::size_t i = 0; i < N; ++i)
        keys[i] = members[i].key;
    return keys;
}

// The position of `key` in the record's table, or the table's size.
template <class R> std::size_t memberIndex(std::string_view key)
{
    static constexpr auto keys = keysOf(Schema<R>::template members<element>);
    // Sizes first: each comparison is then one of a known length, done inline.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].size() == key.size() && std::memcmp(keys[i].data(), key.data(), key.size()) == 0)
            return i;
    return keys.size();
}

// Reads the members the record's table names into `record`, in the text's order.
template <class R, class S> void readRecord(S value, R& record)
{
    constexpr auto& members = Schema<R>::template members<S>;
    std::bitset<members.size()> seen;
    forEachMember(value, [&](std::string_view key, S v) {
        const std::size_t i = memberIndex<R>(key);
        if (i == members.size()) {
            if constexpr (std::is_same_v<S, TextValue>)
                JsonReader::giveUp();
            return;
        }
        members[i].read(v, key, record);
        seen.set(i);
    });
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].required && !seen.test(i))
            refuse(value, Kind::keyNotFound, "", "Missing key " + std::string(members[i].key));
}

// A record nested in a member of another one.
template <class R, class S> R readNested(S value, std::string_view key)
{
    R record = Schema<R>::blank;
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
            readRecord(item, into.emplace_back(Schema<R>::blank));
        } catch (const DecodingError& error) {
            failAt(error, key, index);
        }
        ++index;
    });
    return out;
}

template <> struct Schema<Account> {
    static inline const Account blank{Uuid{}, {}, AccountKind::checking, false, std::nullopt};
    template <class S>
    static constexpr std::array members{
        member<S, &Account::id, readUuid<S>>("id"),
        member<S, &Account::name, readText<S>>("name"),
        member<S, &Account::kind, readCase<AccountKind, S>>("kind"),
        member<S, &Account::closed, readBool<S>>("closed"),
        member<S, &Account::lastReconciled, readDay<S>>("lastReconciled"),
    };
    static_assert(distinctKeys(members<element>));
};

template <> struct Schema<CategoryGroup> {
    static inline const CategoryGroup blank{Uuid{}, {}, GroupKind::normal, false};
    template <class S>
    static constexpr std::array members{
        member<S, &CategoryGroup::id, readUuid<S>>("id"),
        member<S, &CategoryGroup::name, readText<S>>("name"),
        member<S, &CategoryGroup::kind, readCase<GroupKind, S>>("kind"),
        member<S, &CategoryGroup::hidden, readBool<S>>("hidden"),
    };
    static_assert(distinctKeys(members<element>));
};

template <> struct Schema<Target> {
    static inline const Target blank{TargetKind::monthly, 0, std::nullopt};
    template <class S>
    static constexpr std::array members{
        member<S, &Target::kind, readCase<TargetKind, S>>("kind"),
        member<S, &Target::amount, readInteger<S>>("amount"),
        member<S, &Target::month, readMonth<S>>("month"),
    };
    static_assert(distinctKeys(members<element>));
};

template <> struct Schema<BudgetCategory> {
    static inline const BudgetCategory blank{Uuid{}, Uuid{}, {}, false, std::nullopt, std::nullopt};
    template <class S>
    static constexpr std::array members{
        member<S, &BudgetCategory::id, readUuid<S>>("id"),
        member<S, &BudgetCategory::groupID, readUuid<S>>("groupID"),
        member<S, &BudgetCategory::name, readText<S>>("name"),
        member<S, &BudgetCategory::hidden, readBool<S>>("hidden"),
        member<S, &BudgetCategory::target, readNested<Target, S>>("target"),
        member<S, &BudgetCategory::cardAccountID, readUuid<S>>("cardAccountID"),
    };
    static_assert(distinctKeys(members<element>));
};

template <> struct Schema<Split> {
    static inline const Split blank{Uuid{}, std::nullopt, 0, {}};
    template <class S>
    static constexpr std::array members{
        member<S, &Split::id, readUuid<S>>("id"),
        member<S, &Split::categoryID, readUuid<S>>("categoryID"),
        member<S, &Split::amount, readInteger<S>>("amount"),
        member<S, &Split::memo, readText<S>>("memo"),
    };
    static_assert(distinctKeys(members<element>));
};

template <> struct Schema<Transaction> {
    static inline const Transaction blank{Uuid{}, Uuid{}, Day{}, {}, 0, std::nullopt, {}, {}, Cleared::uncleared,
                                          std::nullopt, std::nullopt, false, std::nullopt};
    template <class S>
    static constexpr std::array members{
        member<S, &Transaction::id, readUuid<S>>("id"),
        member<S, &Transaction::accountID, readUuid<S>>("accountID"),
        member<S, &Transaction::date, readDay<S>>("date"),
        member<S, &Transaction::payee, readText<S>>("payee"),
        member<S, &Transaction::amount, readInteger<S>>("amount"),
        member<S, &Transaction::categoryID, readUuid<S>>("categoryID"),
        member<S, &Transaction::splits, readList<Split, S>>("splits"),
        member<S, &Transaction::memo, readText<S>>("memo"),
        member<S, &Transaction::cleared, readCase<Cleared, S>>("cleared"),
        member<S, &Transaction::transferAccountID, readUuid<S>>("transferAccountID"),
        member<S, &Transaction::transferID, readUuid<S>>("transferID"),
        member<S, &Transaction::startingBalance, readBool<S>>("startingBalance"),
        member<S, &Transaction::importKey, readText<S>>("importKey"),
    };
    static_assert(distinctKeys(members<element>));
};

template <> struct Schema<Scheduled> {
    static inline const Scheduled blank{Uuid{}, Uuid{}, {}, 0, std::nullopt, {}, std::nullopt, Frequency::monthly,
                                        Day{}, 1, std::nullopt};
    template <class S>
    static constexpr std::array members{
        member<S, &Scheduled::id, readUuid<S>>("id"),
        member<S, &Scheduled::accountID, readUuid<S>>("accountID"),
        member<S, &Scheduled::payee, readText<S>>("payee"),
        member<S, &Scheduled::amount, readInteger<S>>("amount"),
        member<S, &Scheduled::categoryID, readUuid<S>>("categoryID"),
        member<S, &Scheduled::memo, readText<S>>("memo"),
        member<S, &Scheduled::transferAccountID, readUuid<S>>("transferAccountID"),
        member<S, &Scheduled::frequency, readCase<Frequency, S>>("frequency"),
        member<S, &Scheduled::next, readDay<S>>("next"),
        member<S, &Scheduled::anchorDay, readInteger<S>>("anchorDay"),
        member<S, &Scheduled::end, readDay<S>>("end"),
    };
    static_assert(distinctKeys(members<element>));
};

template <> struct Schema<CSVMapping> {
    static inline const CSVMapping blank{
        {}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, DateFormat::ymd, false, false};
    template <class S>
    static constexpr std::array members{
        member<S, &CSVMapping::dateColumn, readText<S>>("dateColumn"),
        member<S, &CSVMapping::payeeColumn, readText<S>>("payeeColumn"),
        member<S, &CSVMapping::amountColumn, readText<S>>("amountColumn"),
        member<S, &CSVMapping::debitColumn, readText<S>>("debitColumn"),
        member<S, &CSVMapping::creditColumn, readText<S>>("creditColumn"),
        member<S, &CSVMapping::memoColumn, readText<S>>("memoColumn"),
        member<S, &CSVMapping::dateFormat, readCase<DateFormat, S>>("dateFormat"),
        member<S, &CSVMapping::decimalComma, readBool<S>>("decimalComma"),
        member<S, &CSVMapping::flipSign, readBool<S>>("flipSign"),
    };
    static_assert(distinctKeys(members<element>));
};

// ---- The three tables: keys are taken as they are, values are read by `read`.

template <class T, auto read, class S> std::map<std::string, T> readTable(S value, std::string_view key)
{
    std::map<std::string, T> out;
    try {
        forEachMember(value, [&](std::string_view entry, S v) {
            // The key is kept before the value is read: a text source's key may be
            // undone escapes that the value's own keys write over.
            std::string name(entry);
            T item = read(v, entry);
            out.insert_or_assign(out.end(), std::move(name), std::move(item));
        });
    } catch (const DecodingError& error) {
        failWithin(error, key);
    }
    return out;
}

template <class S> std::map<std::string, Amount> readAmounts(S value, std::string_view key)
{
    return readTable<Amount, readInteger<S>, S>(value, key);
}

// ---- The document. Every top-level member may be missing or null, and then keeps
// the default of a new Budget.

template <> struct Schema<Budget> {
    template <class S>
    static constexpr std::array members{
        member<S, &Budget::format, readInteger<S>>("format"),
        member<S, &Budget::name, readText<S>>("name"),
        member<S, &Budget::currency, readText<S>>("currency"),
        member<S, &Budget::accounts, readList<Account, S>>("accounts"),
        member<S, &Budget::groups, readList<CategoryGroup, S>>("groups"),
        member<S, &Budget::categories, readList<BudgetCategory, S>>("categories"),
        member<S, &Budget::transactions, readList<Transaction, S>>("transactions"),
        member<S, &Budget::scheduled, readList<Scheduled, S>>("scheduled"),
        member<S, &Budget::assigned, readTable<std::map<std::string, Amount>, readAmounts<S>, S>>("assigned"),
        member<S, &Budget::payeeCategory, readTable<Uuid, readUuid<S>, S>>("payeeCategory"),
        member<S, &Budget::csvMappings, readTable<CSVMapping, readNested<CSVMapping, S>, S>>("csvMappings"),
    };
    static_assert(distinctKeys(members<element>));
};

Budget readBudget(element root)
{
    // The members are read in table order, whatever their order in the text, so
    // the first fault reported is the same for every key order. A member given
    // twice counts with its last value.
    constexpr auto& members = Schema<Budget>::members<element>;
    std::array<std::optional<element>, members.size()> found;
    for (auto [key, v] : readObject(root, ""))
        if (const std::size_t i = memberIndex<Budget>(key); i < members.size())
            found[i] = v;

    Budget b;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (found[i] && !found[i]->is_null())
            members[i].read(*found[i], members[i].key, b);
    return b;
}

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
    constexpr auto& members = Schema<Budget>::members<TextValue>;
    TextSource source(text);
    ReadText read;
    try {
        std::bitset<members.size()> seen;
        forEachMember(TextValue{&source}, [&](std::string_view key, TextValue v) {
            const std::size_t i = memberIndex<Budget>(key);
            // Only the last of a repeated member counts: the tree sorts that out.
            if (i == members.size() || seen.test(i))
                JsonReader::giveUp();
            seen.set(i);
            if (!isNull(v))
                members[i].read(v, key, read.budget);
        });
        if (!source.reader.atEnd())
            JsonReader::giveUp();
        read.hasFormat = seen.test(0);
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
