#include "Codec.h"

#include "JsonWriter.h"

#include <simdjson.h>

#include <array>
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
    std::unique_ptr<char[]> text;
    element root;
    simdjson::error_code error = simdjson::SUCCESS;
};

void parse(std::string_view bytes, ParsedDocument& document)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // The parser reads a little past the end of the text: copy it into a padded buffer.
    if (document.parser.allocate(bytes.size()) == simdjson::SUCCESS) {
        preferLargePages(document.parser.doc.tape.get(), (bytes.size() + 3) * sizeof(std::uint64_t));
        preferLargePages(document.parser.doc.string_buf.get(), bytes.size() * 5 / 3);
    }
    document.text.reset(new char[bytes.size() + simdjson::SIMDJSON_PADDING]);
    preferLargePages(document.text.get(), bytes.size());
    std::memcpy(document.text.get(), bytes.data(), bytes.size());
    std::memset(document.text.get() + bytes.size(), 0, simdjson::SIMDJSON_PADDING);
    document.error = document.parser.parse(document.text.get(), bytes.size(), false).get(document.root);
    // The parsed document holds its own copy of every text.
    document.text.reset();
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

inline int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

Day readDay(element value, std::string_view key)
{
    const std::string_view text = readText(value, key);
    // The form every writer uses, read without splitting; anything else the long way.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        const int y0 = digit(text[0]), y1 = digit(text[1]), y2 = digit(text[2]), y3 = digit(text[3]);
        const int m0 = digit(text[5]), m1 = digit(text[6]), d0 = digit(text[8]), d1 = digit(text[9]);
        if ((y0 | y1 | y2 | y3 | m0 | m1 | d0 | d1) >= 0) {
            if (auto day = Day::make(y0 * 1000 + y1 * 100 + y2 * 10 + y3, m0 * 10 + m1, d0 * 10 + d1))
                return *day;
            fail(Kind::dataCorrupted, key, "Bad date " + std::string(text));
        }
    }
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

template <std::size_t N> int memberIndex(const std::array<std::string_view, N>& keys, std::string_view key)
{
    for (std::size_t i = 0; i < N; ++i)
        if (keys[i].size() == key.size() && std::memcmp(keys[i].data(), key.data(), key.size()) == 0)
            return int(i);
    return -1;
}

// The first required member (in `keys` order) that was not seen.
template <std::size_t N>
void requireAll(const std::array<std::string_view, N>& keys, unsigned required, unsigned seen)
{
    const unsigned missing = required & ~seen;
    if (missing == 0)
        return;
    for (std::size_t i = 0; i < N; ++i)
        if (missing & (1u << i))
            fail(Kind::keyNotFound, "", "Missing key " + std::string(keys[i]));
}

// Optional members: null is the same as missing.
std::optional<Uuid> readOptionalUuid(element value, std::string_view key)
{
    if (value.is_null())
        return std::nullopt;
    return readUuid(value, key);
}

std::optional<std::string> readOptionalText(element value, std::string_view key)
{
    if (value.is_null())
        return std::nullopt;
    return std::string(readText(value, key));
}

std::optional<Day> readOptionalDay(element value, std::string_view key)
{
    if (value.is_null())
        return std::nullopt;
    return readDay(value, key);
}

// Members of each record in field order; the low bits mark the required ones.

constexpr std::array<std::string_view, 5> accountKeys{"id", "name", "kind", "closed", "lastReconciled"};

const Account blankAccount{Uuid{}, {}, AccountKind::checking, false, std::nullopt};

void readAccount(element value, Account& a)
{
    unsigned seen = 0;
    for (auto [key, v] : readObject(value, "")) {
        const int index = memberIndex(accountKeys, key);
        switch (index) {
        case 0: a.id = readUuid(v, key); break;
        case 1: a.name = readText(v, key); break;
        case 2: a.kind = readCase<AccountKind>(v, key); break;
        case 3: a.closed = readBool(v, key); break;
        case 4: a.lastReconciled = readOptionalDay(v, key); break;
        default: continue;
        }
        seen |= 1u << index;
    }
    requireAll(accountKeys, 0b1111, seen);
}

constexpr std::array<std::string_view, 4> groupKeys{"id", "name", "kind", "hidden"};

const CategoryGroup blankGroup{Uuid{}, {}, GroupKind::normal, false};

void readGroup(element value, CategoryGroup& g)
{
    unsigned seen = 0;
    for (auto [key, v] : readObject(value, "")) {
        const int index = memberIndex(groupKeys, key);
        switch (index) {
        case 0: g.id = readUuid(v, key); break;
        case 1: g.name = readText(v, key); break;
        case 2: g.kind = readCase<GroupKind>(v, key); break;
        case 3: g.hidden = readBool(v, key); break;
        default: continue;
        }
        seen |= 1u << index;
    }
    requireAll(groupKeys, 0b1111, seen);
}

constexpr std::array<std::string_view, 3> targetKeys{"kind", "amount", "month"};

Target readTarget(element value)
{
    Target t{TargetKind::monthly, 0, std::nullopt};
    unsigned seen = 0;
    for (auto [key, v] : readObject(value, "")) {
        const int index = memberIndex(targetKeys, key);
        switch (index) {
        case 0: t.kind = readCase<TargetKind>(v, key); break;
        case 1: t.amount = readInteger(v, key); break;
        case 2: t.month = v.is_null() ? std::nullopt : std::optional<Month>(readMonth(v, key)); break;
        default: continue;
        }
        seen |= 1u << index;
    }
    requireAll(targetKeys, 0b11, seen);
    return t;
}

constexpr std::array<std::string_view, 6> categoryKeys{"id", "groupID", "name", "hidden", "target", "cardAccountID"};

const BudgetCategory blankCategory{Uuid{}, Uuid{}, {}, false, std::nullopt, std::nullopt};

void readCategory(element value, BudgetCategory& c)
{
    unsigned seen = 0;
    for (auto [key, v] : readObject(value, "")) {
        const int index = memberIndex(categoryKeys, key);
        switch (index) {
        case 0: c.id = readUuid(v, key); break;
        case 1: c.groupID = readUuid(v, key); break;
        case 2: c.name = readText(v, key); break;
        case 3: c.hidden = readBool(v, key); break;
        case 4:
            if (v.is_null()) {
                c.target.reset();
            } else {
                try {
                    c.target = readTarget(v);
                } catch (const DecodingError& error) {
                    failWithin(error, key);
                }
            }
            break;
        case 5: c.cardAccountID = readOptionalUuid(v, key); break;
        default: continue;
        }
        seen |= 1u << index;
    }
    requireAll(categoryKeys, 0b1111, seen);
}

constexpr std::array<std::string_view, 4> splitKeys{"id", "amount", "memo", "categoryID"};

const Split blankSplit{Uuid{}, std::nullopt, 0, {}};

void readSplit(element value, Split& s)
{
    unsigned seen = 0;
    for (auto [key, v] : readObject(value, "")) {
        const int index = memberIndex(splitKeys, key);
        switch (index) {
        case 0: s.id = readUuid(v, key); break;
        case 1: s.amount = readInteger(v, key); break;
        case 2: s.memo = readText(v, key); break;
        case 3: s.categoryID = readOptionalUuid(v, key); break;
        default: continue;
        }
        seen |= 1u << index;
    }
    requireAll(splitKeys, 0b111, seen);
}

template <class T, class ReadOne>
void readList(element value, std::string_view key, std::vector<T>& out, const T& blank, ReadOne readOne)
{
    simdjson::dom::array array;
    if (value.get_array().get(array))
        mismatch(value, key, "an array");
    out.clear();
    out.reserve(array.size());
    preferLargePages(out.data(), out.capacity() * sizeof(T));
    std::size_t index = 0;
    for (element item : array) {
        try {
            readOne(item, out.emplace_back(blank));
        } catch (const DecodingError& error) {
            failAt(error, key, index);
        }
        ++index;
    }
}

constexpr std::array<std::string_view, 13> transactionKeys{
    "id",    "accountID",       "date",       "payee",             "amount",     "splits",   "memo",
    "cleared", "startingBalance", "categoryID", "transferAccountID", "transferID", "importKey"};

const Transaction blankTransaction{Uuid{}, Uuid{}, Day{}, {}, 0, std::nullopt, {}, {}, Cleared::uncleared,
                                   std::nullopt, std::nullopt, false, std::nullopt};

void readTransaction(element value, Transaction& t)
{
    unsigned seen = 0;
    for (auto [key, v] : readObject(value, "")) {
        const int index = memberIndex(transactionKeys, key);
        switch (index) {
        case 0: t.id = readUuid(v, key); break;
        case 1: t.accountID = readUuid(v, key); break;
        case 2: t.date = readDay(v, key); break;
        case 3: t.payee = readText(v, key); break;
        case 4: t.amount = readInteger(v, key); break;
        case 5: readList(v, key, t.splits, blankSplit, readSplit); break;
        case 6: t.memo = readText(v, key); break;
        case 7: t.cleared = readCase<Cleared>(v, key); break;
        case 8: t.startingBalance = readBool(v, key); break;
        case 9: t.categoryID = readOptionalUuid(v, key); break;
        case 10: t.transferAccountID = readOptionalUuid(v, key); break;
        case 11: t.transferID = readOptionalUuid(v, key); break;
        case 12: t.importKey = readOptionalText(v, key); break;
        default: continue;
        }
        seen |= 1u << index;
    }
    requireAll(transactionKeys, 0x1FF, seen);
}

constexpr std::array<std::string_view, 11> scheduledKeys{
    "id",   "accountID", "payee",      "amount",     "memo",             "frequency",
    "next", "anchorDay", "categoryID", "transferAccountID", "end"};

const Scheduled blankScheduled{Uuid{}, Uuid{}, {}, 0, std::nullopt, {}, std::nullopt, Frequency::monthly, Day{}, 1,
                               std::nullopt};

void readScheduled(element value, Scheduled& s)
{
    unsigned seen = 0;
    for (auto [key, v] : readObject(value, "")) {
        const int index = memberIndex(scheduledKeys, key);
        switch (index) {
        case 0: s.id = readUuid(v, key); break;
        case 1: s.accountID = readUuid(v, key); break;
        case 2: s.payee = readText(v, key); break;
        case 3: s.amount = readInteger(v, key); break;
        case 4: s.memo = readText(v, key); break;
        case 5: s.frequency = readCase<Frequency>(v, key); break;
        case 6: s.next = readDay(v, key); break;
        case 7: s.anchorDay = readInteger(v, key); break;
        case 8: s.categoryID = readOptionalUuid(v, key); break;
        case 9: s.transferAccountID = readOptionalUuid(v, key); break;
        case 10: s.end = readOptionalDay(v, key); break;
        default: continue;
        }
        seen |= 1u << index;
    }
    requireAll(scheduledKeys, 0xFF, seen);
}

constexpr std::array<std::string_view, 9> mappingKeys{
    "dateColumn",  "payeeColumn",  "dateFormat",  "decimalComma", "flipSign",
    "amountColumn", "debitColumn", "creditColumn", "memoColumn"};

CSVMapping readMapping(element value)
{
    CSVMapping m{{}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, DateFormat::ymd, false, false};
    unsigned seen = 0;
    for (auto [key, v] : readObject(value, "")) {
        const int index = memberIndex(mappingKeys, key);
        switch (index) {
        case 0: m.dateColumn = readText(v, key); break;
        case 1: m.payeeColumn = readText(v, key); break;
        case 2: m.dateFormat = readCase<DateFormat>(v, key); break;
        case 3: m.decimalComma = readBool(v, key); break;
        case 4: m.flipSign = readBool(v, key); break;
        case 5: m.amountColumn = readOptionalText(v, key); break;
        case 6: m.debitColumn = readOptionalText(v, key); break;
        case 7: m.creditColumn = readOptionalText(v, key); break;
        case 8: m.memoColumn = readOptionalText(v, key); break;
        default: continue;
        }
        seen |= 1u << index;
    }
    requireAll(mappingKeys, 0b11111, seen);
    return m;
}

// The three tables: keys are taken as they are, values are read by type.

void readAssigned(element value, std::map<std::string, std::map<std::string, Amount>>& out)
{
    out.clear();
    for (auto [month, row] : readObject(value, "")) {
        auto& amounts = out.insert_or_assign(out.end(), std::string(month), std::map<std::string, Amount>{})->second;
        for (auto [category, amount] : readObject(row, month)) {
            try {
                amounts.insert_or_assign(amounts.end(), std::string(category), readInteger(amount, category));
            } catch (const DecodingError& error) {
                failWithin(error, month);
            }
        }
    }
}

void readPayeeCategory(element value, std::map<std::string, Uuid>& out)
{
    out.clear();
    for (auto [payee, category] : readObject(value, ""))
        out.insert_or_assign(out.end(), std::string(payee), readUuid(category, payee));
}

void readMappings(element value, std::map<std::string, CSVMapping>& out)
{
    out.clear();
    for (auto [account, mapping] : readObject(value, "")) {
        try {
            out.insert_or_assign(out.end(), std::string(account), readMapping(mapping));
        } catch (const DecodingError& error) {
            failWithin(error, account);
        }
    }
}

constexpr std::array<std::string_view, 11> budgetKeys{
    "format",       "name",      "currency", "accounts",      "groups",     "categories",
    "transactions", "scheduled", "assigned", "payeeCategory", "csvMappings"};

Budget readBudget(element root)
{
    // The members are read in the order of budgetKeys, whatever their order in
    // the text, so the first fault reported is the same for every key order.
    // A member given twice counts with its last value.
    std::array<element, budgetKeys.size()> members;
    unsigned present = 0;
    for (auto [key, v] : readObject(root, "")) {
        const int index = memberIndex(budgetKeys, key);
        if (index < 0)
            continue;
        members[std::size_t(index)] = v;
        present |= 1u << index;
    }

    Budget b;
    for (std::size_t index = 0; index < budgetKeys.size(); ++index) {
        const element v = members[index];
        // A missing or null member keeps its default.
        if (!(present & (1u << index)) || v.is_null())
            continue;
        try {
            switch (index) {
            case 0: b.format = readInteger(v, ""); break;
            case 1: b.name = readText(v, ""); break;
            case 2: b.currency = readText(v, ""); break;
            case 3: readList(v, "", b.accounts, blankAccount, readAccount); break;
            case 4: readList(v, "", b.groups, blankGroup, readGroup); break;
            case 5: readList(v, "", b.categories, blankCategory, readCategory); break;
            case 6: readList(v, "", b.transactions, blankTransaction, readTransaction); break;
            case 7: readList(v, "", b.scheduled, blankScheduled, readScheduled); break;
            case 8: readAssigned(v, b.assigned); break;
            case 9: readPayeeCategory(v, b.payeeCategory); break;
            case 10: readMappings(v, b.csvMappings); break;
            }
        } catch (const DecodingError& error) {
            failWithin(error, budgetKeys[index]);
        }
    }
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
