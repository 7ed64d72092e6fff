#include "Codec.h"

#include "JsonWriter.h"

#include <simdjson.h>

#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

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
        throw std::invalid_argument("The budget holds an invalid date: " + day.description());
}

// Only months whose text reads back as the same month can be written.
void checkMonth(const Month& month)
{
    if (month.year < 0 || month.month < 1 || month.month > 12)
        throw std::invalid_argument("The budget holds an invalid month: " + month.description());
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
        throw std::invalid_argument("The budget holds text that is not valid UTF-8.");
    return text;
}

// ---------------------------------------------------------------------------
// Reading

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

void parse(std::string_view bytes, ParsedDocument& document)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // The parser reads a little past the end of the text: copy it into a padded
    // buffer, asking for large pages before the copy first touches it.
    simdjson::padded_string text(bytes.size());
    if (!text.data())
        throw std::bad_alloc();
    preferLargePages(text.data(), bytes.size());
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

// ---- Values. Each reader takes the member's key, which is where a fault is reported.

simdjson::dom::object readObject(element value, std::string_view path)
{
    simdjson::dom::object object;
    if (value.get_object().get(object))
        mismatch(value, path, "an object");
    return object;
}

std::string_view readText(element value, std::string_view key)
{
    std::string_view text;
    if (value.get_string().get(text))
        mismatch(value, key, "a string");
    return text;
}

std::int64_t readInteger(element value, std::string_view key)
{
    // Numbers with a fraction or an exponent, and integers above the signed
    // 64-bit range, come out as other number types.
    if (value.type() != element_type::INT64)
        mismatch(value, key, "a whole number within the signed 64-bit range");
    return value.get_int64().value_unsafe();
}

bool readBool(element value, std::string_view key)
{
    bool flag = false;
    if (value.get_bool().get(flag))
        mismatch(value, key, "true or false");
    return flag;
}

Uuid readUuid(element value, std::string_view key)
{
    const std::string_view text = readText(value, key);
    if (auto id = Uuid::parse(text))
        return *id;
    fail(Kind::dataCorrupted, key, "Bad id " + std::string(text));
}

Day readDay(element value, std::string_view key)
{
    const std::string_view text = readText(value, key);
    if (auto day = Day::parseISO(text))
        return *day;
    fail(Kind::dataCorrupted, key, "Bad date " + std::string(text));
}

Month readMonth(element value, std::string_view key)
{
    const std::string_view text = readText(value, key);
    if (auto month = Month::fromKey(text))
        return *month;
    fail(Kind::dataCorrupted, key, "Bad month " + std::string(text));
}

template <class E> E readCase(element value, std::string_view key)
{
    const std::string_view text = readText(value, key);
    if (auto result = fromText<E>(text))
        return *result;
    fail(Kind::dataCorrupted, key, "Bad " + std::string(key) + " " + std::string(text));
}

// ---- Records
//
// Each record is read through one table of its members: the key, the reader that
// stores the member's value, and whether the member must be there. A member is
// required exactly when its field is not an optional value; an optional field
// takes null as absent. Members the table does not name are ignored.

template <class R> struct Member {
    std::string_view key;
    bool required;
    void (*read)(element value, std::string_view key, R& record);
};

template <class> struct FieldOf;
template <class R, class T> struct FieldOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <class T> constexpr bool isOptional = false;
template <class T> constexpr bool isOptional<std::optional<T>> = true;

// The table entry that reads `key` with `read` into the record's `field`.
template <auto field, auto read> constexpr auto member(std::string_view key)
{
    using R = typename FieldOf<decltype(field)>::Record;
    using T = typename FieldOf<decltype(field)>::Type;
    return Member<R>{key, !isOptional<T>, [](element value, std::string_view k, R& record) {
                         if constexpr (isOptional<T>) {
                             if (value.is_null())
                                 record.*field = std::nullopt;
                             else
                                 record.*field = read(value, k);
                         } else {
                             record.*field = read(value, k);
                         }
                     }};
}

template <class R, std::size_t N> constexpr bool distinctKeys(const std::array<Member<R>, N>& members)
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (members[i].key == members[j].key)
                return false;
    return true;
}

// Per record: its members in field order (the first missing required member is the
// one reported), and the record the members are read into. The blank records carry
// fixed ids, so that reading draws no random ids.
template <class R> struct Schema;

template <class R, std::size_t N> constexpr auto keysOf(const std::array<Member<R>, N>& members)
{
    std::array<std::string_view, N> keys;
    for (std::size_t i = 0; i < N; ++i)
        keys[i] = members[i].key;
    return keys;
}

// The position of `key` in the record's table, or the table's size.
template <class R> std::size_t memberIndex(std::string_view key)
{
    static constexpr auto keys = keysOf(Schema<R>::members);
    // Sizes first: each comparison is then one of a known length, done inline.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].size() == key.size() && std::memcmp(keys[i].data(), key.data(), key.size()) == 0)
            return i;
    return keys.size();
}

// Reads the members the record's table names into `record`, in the text's order.
template <class R> void readRecord(element value, R& record)
{
    constexpr auto& members = Schema<R>::members;
    std::bitset<members.size()> seen;
    for (auto [key, v] : readObject(value, "")) {
        const std::size_t i = memberIndex<R>(key);
        if (i == members.size())
            continue;
        members[i].read(v, key, record);
        seen.set(i);
    }
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].required && !seen.test(i))
            fail(Kind::keyNotFound, "", "Missing key " + std::string(members[i].key));
}

// A record nested in a member of another one.
template <class R> R readNested(element value, std::string_view key)
{
    R record = Schema<R>::blank;
    try {
        readRecord(value, record);
    } catch (const DecodingError& error) {
        failWithin(error, key);
    }
    return record;
}

template <class R> std::vector<R> readList(element value, std::string_view key)
{
    simdjson::dom::array array;
    if (value.get_array().get(array))
        mismatch(value, key, "an array");
    std::vector<R> out;
    out.reserve(array.size());
    preferLargePages(out.data(), out.capacity() * sizeof(R));
    std::size_t index = 0;
    for (element item : array) {
        try {
            readRecord(item, out.emplace_back(Schema<R>::blank));
        } catch (const DecodingError& error) {
            failAt(error, key, index);
        }
        ++index;
    }
    return out;
}

template <> struct Schema<Account> {
    static inline const Account blank{Uuid{}, {}, AccountKind::checking, false, std::nullopt};
    static constexpr std::array members{
        member<&Account::id, readUuid>("id"),
        member<&Account::name, readText>("name"),
        member<&Account::kind, readCase<AccountKind>>("kind"),
        member<&Account::closed, readBool>("closed"),
        member<&Account::lastReconciled, readDay>("lastReconciled"),
    };
    static_assert(distinctKeys(members));
};

template <> struct Schema<CategoryGroup> {
    static inline const CategoryGroup blank{Uuid{}, {}, GroupKind::normal, false};
    static constexpr std::array members{
        member<&CategoryGroup::id, readUuid>("id"),
        member<&CategoryGroup::name, readText>("name"),
        member<&CategoryGroup::kind, readCase<GroupKind>>("kind"),
        member<&CategoryGroup::hidden, readBool>("hidden"),
    };
    static_assert(distinctKeys(members));
};

template <> struct Schema<Target> {
    static inline const Target blank{TargetKind::monthly, 0, std::nullopt};
    static constexpr std::array members{
        member<&Target::kind, readCase<TargetKind>>("kind"),
        member<&Target::amount, readInteger>("amount"),
        member<&Target::month, readMonth>("month"),
    };
    static_assert(distinctKeys(members));
};

template <> struct Schema<BudgetCategory> {
    static inline const BudgetCategory blank{Uuid{}, Uuid{}, {}, false, std::nullopt, std::nullopt};
    static constexpr std::array members{
        member<&BudgetCategory::id, readUuid>("id"),
        member<&BudgetCategory::groupID, readUuid>("groupID"),
        member<&BudgetCategory::name, readText>("name"),
        member<&BudgetCategory::hidden, readBool>("hidden"),
        member<&BudgetCategory::target, readNested<Target>>("target"),
        member<&BudgetCategory::cardAccountID, readUuid>("cardAccountID"),
    };
    static_assert(distinctKeys(members));
};

template <> struct Schema<Split> {
    static inline const Split blank{Uuid{}, std::nullopt, 0, {}};
    static constexpr std::array members{
        member<&Split::id, readUuid>("id"),
        member<&Split::categoryID, readUuid>("categoryID"),
        member<&Split::amount, readInteger>("amount"),
        member<&Split::memo, readText>("memo"),
    };
    static_assert(distinctKeys(members));
};

template <> struct Schema<Transaction> {
    static inline const Transaction blank{Uuid{}, Uuid{}, Day{}, {}, 0, std::nullopt, {}, {}, Cleared::uncleared,
                                          std::nullopt, std::nullopt, false, std::nullopt};
    static constexpr std::array members{
        member<&Transaction::id, readUuid>("id"),
        member<&Transaction::accountID, readUuid>("accountID"),
        member<&Transaction::date, readDay>("date"),
        member<&Transaction::payee, readText>("payee"),
        member<&Transaction::amount, readInteger>("amount"),
        member<&Transaction::categoryID, readUuid>("categoryID"),
        member<&Transaction::splits, readList<Split>>("splits"),
        member<&Transaction::memo, readText>("memo"),
        member<&Transaction::cleared, readCase<Cleared>>("cleared"),
        member<&Transaction::transferAccountID, readUuid>("transferAccountID"),
        member<&Transaction::transferID, readUuid>("transferID"),
        member<&Transaction::startingBalance, readBool>("startingBalance"),
        member<&Transaction::importKey, readText>("importKey"),
    };
    static_assert(distinctKeys(members));
};

template <> struct Schema<Scheduled> {
    static inline const Scheduled blank{Uuid{}, Uuid{}, {}, 0, std::nullopt, {}, std::nullopt, Frequency::monthly,
                                        Day{}, 1, std::nullopt};
    static constexpr std::array members{
        member<&Scheduled::id, readUuid>("id"),
        member<&Scheduled::accountID, readUuid>("accountID"),
        member<&Scheduled::payee, readText>("payee"),
        member<&Scheduled::amount, readInteger>("amount"),
        member<&Scheduled::categoryID, readUuid>("categoryID"),
        member<&Scheduled::memo, readText>("memo"),
        member<&Scheduled::transferAccountID, readUuid>("transferAccountID"),
        member<&Scheduled::frequency, readCase<Frequency>>("frequency"),
        member<&Scheduled::next, readDay>("next"),
        member<&Scheduled::anchorDay, readInteger>("anchorDay"),
        member<&Scheduled::end, readDay>("end"),
    };
    static_assert(distinctKeys(members));
};

template <> struct Schema<CSVMapping> {
    static inline const CSVMapping blank{
        {}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, DateFormat::ymd, false, false};
    static constexpr std::array members{
        member<&CSVMapping::dateColumn, readText>("dateColumn"),
        member<&CSVMapping::payeeColumn, readText>("payeeColumn"),
        member<&CSVMapping::amountColumn, readText>("amountColumn"),
        member<&CSVMapping::debitColumn, readText>("debitColumn"),
        member<&CSVMapping::creditColumn, readText>("creditColumn"),
        member<&CSVMapping::memoColumn, readText>("memoColumn"),
        member<&CSVMapping::dateFormat, readCase<DateFormat>>("dateFormat"),
        member<&CSVMapping::decimalComma, readBool>("decimalComma"),
        member<&CSVMapping::flipSign, readBool>("flipSign"),
    };
    static_assert(distinctKeys(members));
};

// ---- The three tables: keys are taken as they are, values are read by `read`.

template <class T, auto read> std::map<std::string, T> readTable(element value, std::string_view key)
{
    std::map<std::string, T> out;
    try {
        for (auto [entry, v] : readObject(value, ""))
            out.insert_or_assign(out.end(), std::string(entry), read(v, entry));
    } catch (const DecodingError& error) {
        failWithin(error, key);
    }
    return out;
}

std::map<std::string, Amount> readAmounts(element value, std::string_view key)
{
    return readTable<Amount, readInteger>(value, key);
}

// ---- The document. Every top-level member may be missing or null, and then keeps
// the default of a new Budget.

template <> struct Schema<Budget> {
    static constexpr std::array members{
        member<&Budget::format, readInteger>("format"),
        member<&Budget::name, readText>("name"),
        member<&Budget::currency, readText>("currency"),
        member<&Budget::accounts, readList<Account>>("accounts"),
        member<&Budget::groups, readList<CategoryGroup>>("groups"),
        member<&Budget::categories, readList<BudgetCategory>>("categories"),
        member<&Budget::transactions, readList<Transaction>>("transactions"),
        member<&Budget::scheduled, readList<Scheduled>>("scheduled"),
        member<&Budget::assigned, readTable<std::map<std::string, Amount>, readAmounts>>("assigned"),
        member<&Budget::payeeCategory, readTable<Uuid, readUuid>>("payeeCategory"),
        member<&Budget::csvMappings, readTable<CSVMapping, readNested<CSVMapping>>>("csvMappings"),
    };
    static_assert(distinctKeys(members));
};

Budget readBudget(element root)
{
    // The members are read in table order, whatever their order in the text, so
    // the first fault reported is the same for every key order. A member given
    // twice counts with its last value.
    constexpr auto& members = Schema<Budget>::members;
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

Budget decode(std::string_view bytes)
{
    ParsedDocument document;
    parseWhole(bytes, document);
    if (document.error)
        fail(Kind::dataCorrupted, "", "The given data was not valid JSON.");
    return readBudget(document.root);
}

Budget decodeBackup(std::string_view bytes)
{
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
