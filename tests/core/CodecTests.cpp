/*
 * Tests BudgetCodec's JSON reading and writing. Encoding gives stable, pretty-printed bytes with
 * sorted keys and no members for absent optionals. Encode refuses invalid dates and ill-formed
 * UTF-8. Decode fills in defaults, ignores unknown members and rejects the whole document at the
 * first fault, raising DecodingError with a kind, a path and a detail. Further tests check that
 * the text reader (readings::fromText) either agrees with the tree reader (readings::fromTree) or
 * declines the text. They also check that decode, decodeBackup and isNewerFormat agree on what
 * counts as a newer format. everyShape, withLine and the fixed ids supply the inputs that these
 * tests share.
 */
#include "core/Codec.h"
#include "core/CodecReadings.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <simdjson.h>

#include <climits>
#include <limits>
#include <map>
#include <set>

namespace zentavo {
using testing::id;
namespace {

// Lowers ASCII letters only and leaves every other byte as it is, which is enough to turn an
// upper-case id text into its lower-case form.
std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Fixed ids keep the encoded bytes the same on every run, so they can be compared with literal
// text.
const Uuid accountA = id("0A1B2C3D-0000-4000-8000-000000000001");
const Uuid accountB = id("0A1B2C3D-0000-4000-8000-000000000002");
const Uuid groupA = id("0A1B2C3D-0000-4000-8000-000000000010");
const Uuid groupB = id("0A1B2C3D-0000-4000-8000-000000000011");
const Uuid categoryA = id("0A1B2C3D-0000-4000-8000-000000000020");
const Uuid categoryB = id("0A1B2C3D-0000-4000-8000-000000000021");
const Uuid categoryC = id("0A1B2C3D-0000-4000-8000-000000000022");
const Uuid categoryD = id("0A1B2C3D-0000-4000-8000-000000000023");

// Every record shape, each optional field once present and once absent, and
// texts that need escaping or are not ASCII.
Budget everyShape()
{
    Budget b;
    // Format 0 rather than the default 1, so the round trip shows the stored number is kept.
    b.format = 0;
    // Quotes, a backslash, newline, tab, two control characters and a slash, all of which the
    // writer must escape or deliberately leave as they are.
    b.name = "Home \"budget\" \\ 2025\n\ttab\x01\x1F end/slash";
    b.currency = "EUR";
    b.accounts = {
        Account{accountA, "Checking", AccountKind::checking, false, Day{2025, 1, 31}},
        Account{accountB, "Carte de crédit 💳", AccountKind::creditCard, true, std::nullopt},
    };
    b.groups = {
        CategoryGroup{groupA, "Bills", GroupKind::normal, false},
        CategoryGroup{groupB, "Credit Card Payments", GroupKind::cardPayments, true},
    };
    b.categories = {
        BudgetCategory{categoryA, groupA, "Rent", false, Target{TargetKind::monthly, 1'200'000, std::nullopt},
                       std::nullopt},
        BudgetCategory{categoryB, groupA, "Holidays", true, Target{TargetKind::byDate, 3'000'000, Month{2026, 7}},
                       std::nullopt},
        BudgetCategory{categoryC, groupB, "Carte de crédit 💳", false, std::nullopt, accountB},
        BudgetCategory{categoryD, groupA, "", false, std::nullopt, std::nullopt},
    };
    const Uuid transfer = id("0A1B2C3D-0000-4000-8000-000000000030");
    // Covers a starting balance, a split line with one uncategorised split, a transfer pair
    // sharing one transferID, a payee holding a nul byte, an empty importKey next to an absent
    // one, and the lowest and highest Day and Amount.
    b.transactions = {
        Transaction{id("0A1B2C3D-0000-4000-8000-000000000040"), accountA, Day{2025, 1, 1}, "Starting balance",
                    2'500'000, BudgetCategory::toAssign, {}, "", Cleared::reconciled, std::nullopt, std::nullopt,
                    true, std::nullopt},
        Transaction{id("0A1B2C3D-0000-4000-8000-000000000041"), accountA, Day{2025, 1, 5}, "Café Crème", -4'550,
                    std::nullopt,
                    {Split{id("0A1B2C3D-0000-4000-8000-000000000050"), categoryA, -3'000, "part\u00A0one"},
                     Split{id("0A1B2C3D-0000-4000-8000-000000000051"), std::nullopt, -1'550, ""}},
                    "memo with \"quotes\"", Cleared::cleared, std::nullopt, std::nullopt, false,
                    std::string("2025-01-05|-4550|café crème")},
        Transaction{id("0A1B2C3D-0000-4000-8000-000000000042"), accountA, Day{2025, 1, 6}, "Transfer", -100'000,
                    std::nullopt, {}, "", Cleared::uncleared, accountB, transfer, false, std::nullopt},
        Transaction{id("0A1B2C3D-0000-4000-8000-000000000043"), accountB, Day{2025, 1, 6}, "Transfer", 100'000,
                    std::nullopt, {}, "", Cleared::uncleared, accountA, transfer, false, std::nullopt},
        Transaction{id("0A1B2C3D-0000-4000-8000-000000000044"), accountB, Day{1, 1, 1}, std::string("nul\0byte", 8),
                    std::numeric_limits<Amount>::min(), categoryB, {}, "", Cleared::cleared, std::nullopt,
                    std::nullopt, false, std::string()},
        Transaction{id("0A1B2C3D-0000-4000-8000-000000000045"), accountB, Day{9999, 12, 31}, "",
                    std::numeric_limits<Amount>::max(), std::nullopt, {}, "", Cleared::cleared, std::nullopt,
                    std::nullopt, false, std::nullopt},
    };
    b.scheduled = {
        Scheduled{id("0A1B2C3D-0000-4000-8000-000000000060"), accountA, "Landlord", -1'200'000, categoryA, "rent",
                  std::nullopt, Frequency::monthly, Day{2025, 2, 28}, 31, Day{2026, 12, 31}},
        Scheduled{id("0A1B2C3D-0000-4000-8000-000000000061"), accountA, "Card payment", -50'000, std::nullopt, "",
                  accountB, Frequency::everyTwoWeeks, Day{2025, 2, 1}, 1, std::nullopt},
    };
    // An empty month and a key that is neither zero-padded nor an id: table keys are stored as
    // plain text, so both must survive the round trip.
    b.assigned = {
        {"2025-01", {{categoryA.text(), 1'200'000}, {categoryB.text(), 0}}},
        {"2025-02", {}},
        {"2025-1", {{"not an id", -5}}},
    };
    // An empty payee key must round-trip like any other key.
    b.payeeCategory = {{"café crème", categoryA}, {"landlord", categoryA}, {"", categoryD}};
    b.csvMappings = {
        {accountA.text(), CSVMapping{"Date", "Payee", std::string("Amount"), std::string("Debit"),
                                     std::string("Credit"), std::string("Memo"), DateFormat::dMonY, true, true}},
        {accountB.text(), CSVMapping{"Booking date", "Description", std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, DateFormat::mdy, false, false}},
    };
    return b;
}

// Compares member by member, so a failure names the member that differs.
void expectSameBudget(const Budget& a, const Budget& b)
{
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.currency, b.currency);
    EXPECT_EQ(a.accounts, b.accounts);
    EXPECT_EQ(a.groups, b.groups);
    EXPECT_EQ(a.categories, b.categories);
    EXPECT_EQ(a.transactions, b.transactions);
    EXPECT_EQ(a.scheduled, b.scheduled);
    EXPECT_EQ(a.assigned, b.assigned);
    EXPECT_EQ(a.payeeCategory, b.payeeCategory);
    EXPECT_EQ(a.csvMappings, b.csvMappings);
}

// Checks that the members of every object come in ascending byte order.
void expectKeysSorted(simdjson::dom::element value, const std::string& path)
{
    if (value.type() == simdjson::dom::element_type::OBJECT) {
        std::string_view previous;
        bool first = true;
        // value_unsafe is only reached after the type check above, so the object is known to be
        // there.
        simdjson::dom::object object = value.get_object().value_unsafe();
        for (auto [key, member] : object) {
            if (!first) {
                // Strictly less, so a key written twice in one object also fails.
                EXPECT_LT(previous, key) << "in " << path;
            }
            previous = key;
            first = false;
            expectKeysSorted(member, path + "." + std::string(key));
        }
    } else if (value.type() == simdjson::dom::element_type::ARRAY) {
        simdjson::dom::array array = value.get_array().value_unsafe();
        for (auto item : array)
            expectKeysSorted(item, path + "[]");
    }
}

TEST(BudgetCodec, RoundTripsEveryRecordShapeAndWritesStableBytes)
{
    const Budget original = everyShape();
    const std::string bytes = BudgetCodec::encode(original);
    const Budget decoded = BudgetCodec::decode(bytes);
    expectSameBudget(original, decoded);
    // Encoding the decoded budget must reproduce the same bytes, not just an equal budget.
    EXPECT_EQ(BudgetCodec::encode(decoded), bytes);
    EXPECT_EQ(decoded.format, 0);
    // A format of 0 is written out and not skipped. Members are written as key, space, colon,
    // space.
    EXPECT_NE(bytes.find("\"format\" : 0"), std::string::npos);
}

TEST(BudgetCodec, WritesEveryObjectWithSortedKeysAndLeavesAbsentFieldsOut)
{
    const std::string bytes = BudgetCodec::encode(everyShape());
    simdjson::dom::parser parser;
    expectKeysSorted(parser.parse(bytes).value(), "");
    // Absent optionals are left out entirely, never written as null.
    EXPECT_EQ(bytes.find("null"), std::string::npos);
    // Control characters are escaped; "/" and non-ASCII text are written as they are.
    EXPECT_NE(bytes.find(R"("Home \"budget\" \\ 2025\n\ttab\u0001\u001F end/slash")"), std::string::npos);
    EXPECT_NE(bytes.find(R"("nul\u0000byte")"), std::string::npos);
    EXPECT_NE(bytes.find("\"Carte de crédit 💳\""), std::string::npos);
}

// The writer and the reader take their keys from one list per record, so a round
// trip cannot catch a misspelt key: the keys are pinned here.
void collectKeys(simdjson::dom::element value, const std::string& kind,
                 std::map<std::string, std::set<std::string>>& keys)
{
    // The items of an array are collected under the array's own kind, so every transaction adds
    // its keys to "transactions".
    if (value.type() == simdjson::dom::element_type::ARRAY) {
        const simdjson::dom::array items = value.get_array().value_unsafe();
        for (auto item : items)
            collectKeys(item, kind, keys);
        return;
    }
    if (value.type() != simdjson::dom::element_type::OBJECT)
        return;
    // The tables' keys are data; only the mappings' values are records.
    if (kind == "assigned" || kind == "payeeCategory")
        return;
    const simdjson::dom::object members = value.get_object().value_unsafe();
    for (auto [key, member] : members) {
        // csvMappings is keyed by account id, which is data, so each mapping's members are
        // collected under the single kind "csvMappings.*".
        if (kind == "csvMappings") {
            collectKeys(member, kind + ".*", keys);
        } else {
            keys[kind].insert(std::string(key));
            // Members at the top level start a kind named after their key. Deeper members append
            // ".key" to the current kind.
            collectKeys(member, kind.empty() ? std::string(key) : kind + "." + std::string(key), keys);
        }
    }
}

TEST(BudgetCodec, WritesEveryRecordUnderTheKeysOfTheDocumentFormat)
{
    simdjson::dom::parser parser;
    std::map<std::string, std::set<std::string>> keys;
    collectKeys(parser.parse(BudgetCodec::encode(everyShape())).value(), "", keys);
    // The root's kind is the empty text. This check can only catch a missing key because
    // everyShape sets each optional field at least once.
    const std::map<std::string, std::set<std::string>> expected{
        {"", {"accounts", "assigned", "categories", "csvMappings", "currency", "format", "groups", "name",
              "payeeCategory", "scheduled", "transactions"}},
        {"accounts", {"closed", "id", "kind", "lastReconciled", "name"}},
        {"groups", {"hidden", "id", "kind", "name"}},
        {"categories", {"cardAccountID", "groupID", "hidden", "id", "name", "target"}},
        {"categories.target", {"amount", "kind", "month"}},
        {"transactions", {"accountID", "amount", "categoryID", "cleared", "date", "id", "importKey", "memo", "payee",
                          "splits", "startingBalance", "transferAccountID", "transferID"}},
        {"transactions.splits", {"amount", "categoryID", "id", "memo"}},
        {"scheduled", {"accountID", "amount", "anchorDay", "categoryID", "end", "frequency", "id", "memo", "next",
                       "payee", "transferAccountID"}},
        {"csvMappings.*", {"amountColumn", "creditColumn", "dateColumn", "dateFormat", "debitColumn", "decimalComma",
                           "flipSign", "memoColumn", "payeeColumn"}},
    };
    EXPECT_EQ(keys, expected);
}

TEST(BudgetCodec, WritesAnEmptyBudgetWithAllElevenMembersPrettyPrinted)
{
    Budget b;
    // lastReconciled is absent, so the account is written without it. A default Budget gets format
    // 1, name "My Budget" and currency USD.
    b.accounts.push_back(Account{accountA, "Cash", AccountKind::cash, false, std::nullopt});
    b.assigned["2025-03"][categoryA.text()] = 15'000;
    // Two-space indentation, every member written even when empty, empty containers as [] and {},
    // and keys in byte order.
    EXPECT_EQ(BudgetCodec::encode(b), R"({
  "accounts" : [
    {
      "closed" : false,
      "id" : "0A1B2C3D-0000-4000-8000-000000000001",
      "kind" : "cash",
      "name" : "Cash"
    }
  ],
  "assigned" : {
    "2025-03" : {
      "0A1B2C3D-0000-4000-8000-000000000020" : 15000
    }
  },
  "categories" : [],
  "csvMappings" : {},
  "currency" : "USD",
  "format" : 1,
  "groups" : [],
  "name" : "My Budget",
  "payeeCategory" : {},
  "scheduled" : [],
  "transactions" : []
})");
}

TEST(BudgetCodec, RefusesToWriteWhatItCouldNotReadBack)
{
    Budget badDay;
    // 2023 is not a leap year. The other budgets hold 31 April, a month with a negative year, and
    // texts that are not valid UTF-8 in the name, in a table key and in a split memo.
    badDay.accounts.push_back(Account{accountA, "Cash", AccountKind::cash, false, Day{2023, 2, 29}});
    Budget badLine;
    badLine.transactions.push_back(Transaction{accountA, accountA, Day{2024, 4, 31}, "", 0, std::nullopt, {}, "",
                                               Cleared::cleared, std::nullopt, std::nullopt, false, std::nullopt});
    Budget badMonth;
    badMonth.categories.push_back(BudgetCategory{categoryA, groupA, "Trip", false,
                                                 Target{TargetKind::byDate, 5, Month{-3, 4}}, std::nullopt});
    Budget badName;
    badName.name = "caf\xE9";
    Budget badKey;
    badKey.assigned["2025-01"]["\xC3"] = 1;
    Budget badMemo = everyShape();
    badMemo.transactions[1].splits[1].memo = "\xF0\x9F\x92";

    for (const Budget* b : {&badDay, &badLine, &badMonth, &badName, &badKey, &badMemo})
        EXPECT_THROW(BudgetCodec::encode(*b), std::invalid_argument);
    // The message names the offending date in year-month-day form.
    try {
        BudgetCodec::encode(badDay);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The budget holds an invalid date: 2023-02-29");
    }
}

TEST(BudgetCodec, ReadsAnObjectWithOnlyAFormatAsTheDefaultBudget)
{
    // A format of 1, a null format, and no members at all each give the default budget. Null
    // top-level members are read as absent.
    for (const char* text : {R"({"format": 1})", R"({"format": null, "name": null, "accounts": null})", "{}"}) {
        const Budget b = BudgetCodec::decode(text);
        EXPECT_EQ(b.format, 1);
        EXPECT_EQ(b.name, "My Budget");
        EXPECT_EQ(b.currency, "USD");
        EXPECT_TRUE(b.accounts.empty() && b.groups.empty() && b.categories.empty() && b.transactions.empty()
                    && b.scheduled.empty() && b.assigned.empty() && b.payeeCategory.empty()
                    && b.csvMappings.empty());
    }
}

// A transaction with a lower-case id, an unpadded date, a null categoryID and an unknown nested
// member. withLine edits copies of it to make faulty documents.
const char* const line = R"({"id": "0a1b2c3d-0000-4000-8000-0000000000ff", "accountID": "0A1B2C3D-0000-4000-8000-000000000001",
    "date": "2025-2-3", "payee": "Shop", "amount": -1500, "splits": [], "memo": "", "cleared": "cleared",
    "startingBalance": false, "categoryID": null, "extra": {"deep": [1, {"x": null}]}})";

TEST(BudgetCodec, ReadsLowerCaseIdsShortDatesAndIgnoresUnknownMembers)
{
    // A byte-order mark and an unknown top-level member, both of which decode accepts.
    const std::string text = "\xEF\xBB\xBF{\"format\": 1, \"future\": [true], \"transactions\": [" + std::string(line)
                             + "], \"assigned\": {\"2025-02\": {\"0a1b2c3d-0000-4000-8000-000000000020\": 7}}}";
    const Budget b = BudgetCodec::decode(text);
    ASSERT_EQ(b.transactions.size(), 1u);
    const Transaction& t = b.transactions[0];
    EXPECT_EQ(t.id, id("0A1B2C3D-0000-4000-8000-0000000000FF"));
    EXPECT_EQ(t.date, (Day{2025, 2, 3}));
    EXPECT_FALSE(t.categoryID.has_value());

    // Writing back puts ids in upper case and dates zero-padded. Unknown members are not kept.
    const std::string written = BudgetCodec::encode(b);
    EXPECT_NE(written.find("\"0A1B2C3D-0000-4000-8000-0000000000FF\""), std::string::npos);
    EXPECT_NE(written.find("\"2025-02-03\""), std::string::npos);
    // Table keys are plain texts: kept as stored.
    EXPECT_NE(written.find("\"0a1b2c3d-0000-4000-8000-000000000020\" : 7"), std::string::npos);
    EXPECT_EQ(written.find("extra"), std::string::npos);
    EXPECT_EQ(written.find("future"), std::string::npos);
}

// One faulty document together with the DecodingError it must raise. what only labels failures.
struct BadDocument {
    const char* what;
    std::string text;
    DecodingError::Kind kind;
    std::string path;
    std::string detail;
};

// The untouched line comes first and the edited copy second, so a fault reported at
// transactions[1] shows the path counts the item's index. If from is not found, the check fails
// before replace, which would throw at npos.
std::string withLine(const std::string& from, const std::string& to)
{
    std::string text = line;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    return "{\"transactions\": [" + std::string(line) + ", " + text + "]}";
}

TEST(BudgetCodec, RefusesTheWholeDocumentAtTheFirstFault)
{
    using K = DecodingError::Kind;
    // The first two cases show the whole text is checked as JSON before any record is read, so a
    // syntax fault wins over a bad date. In "faults in two members", format is reported even
    // though accounts and name come first in the text. The amount cases show that 2^63 is out of
    // range and that fractions and exponents are refused. Payee keys are free text, but their
    // values must be ids.
    const std::vector<BadDocument> cases{
        {"not JSON", "{\"format\": 1,", K::dataCorrupted, "", "The given data was not valid JSON."},
        {"a bad date before text that is not JSON", withLine("2025-2-3", "2025-02-30") + " x", K::dataCorrupted, "",
         "The given data was not valid JSON."},
        {"an array", "[]", K::typeMismatch, "", "Expected an object"},
        {"no splits", withLine(R"("splits": [],)", ""), K::keyNotFound, "transactions[1]", "Missing key splits"},
        {"no memo", withLine(R"("memo": "",)", ""), K::keyNotFound, "transactions[1]", "Missing key memo"},
        {"null payee", withLine(R"("Shop")", "null"), K::valueNotFound, "transactions[1].payee",
         "Expected a string but found null"},
        {"bad date", withLine("2025-2-3", "2025-02-30"), K::dataCorrupted, "transactions[1].date",
         "Bad date 2025-02-30"},
        {"bad cleared", withLine(R"("cleared": "cleared")", R"("cleared": "Cleared")"), K::dataCorrupted, "transactions[1].cleared",
         "Bad cleared Cleared"},
        {"bad id", withLine("0a1b2c3d-0000-4000-8000-0000000000ff", "0a1b2c3d"), K::dataCorrupted,
         "transactions[1].id", "Bad id 0a1b2c3d"},
        {"fraction", withLine("-1500", "-1.5"), K::typeMismatch, "transactions[1].amount",
         "Expected a whole number within the signed 64-bit range"},
        {"exponent", withLine("-1500", "1e3"), K::typeMismatch, "transactions[1].amount",
         "Expected a whole number within the signed 64-bit range"},
        {"above int64", withLine("-1500", "9223372036854775808"), K::typeMismatch, "transactions[1].amount",
         "Expected a whole number within the signed 64-bit range"},
        {"split without memo", withLine(R"("splits": [])", R"("splits": [{"id": "0A1B2C3D-0000-4000-8000-000000000050", "amount": 1, "memo": ""}, {"id": "0A1B2C3D-0000-4000-8000-000000000051", "amount": 1}])"),
         K::keyNotFound, "transactions[1].splits[1]", "Missing key memo"},
        {"account without closed", R"({"accounts": [{"id": "0A1B2C3D-0000-4000-8000-000000000001", "name": "A", "kind": "cash"}]})",
         K::keyNotFound, "accounts[0]", "Missing key closed"},
        {"unknown account kind", R"({"accounts": [{"id": "0A1B2C3D-0000-4000-8000-000000000001", "name": "A", "kind": "bank", "closed": false}]})",
         K::dataCorrupted, "accounts[0].kind", "Bad kind bank"},
        {"month year beyond int",
         R"({"categories": [{"id": "0A1B2C3D-0000-4000-8000-000000000020", "groupID": "0A1B2C3D-0000-4000-8000-000000000010", "name": "T", "hidden": false, "target": {"kind": "byDate", "amount": 1, "month": "99999999999-01"}}]})",
         K::dataCorrupted, "categories[0].target.month", "Bad month 99999999999-01"},
        {"format as text", R"({"format": "1"})", K::typeMismatch, "format",
         "Expected a whole number within the signed 64-bit range"},
        {"faults in two members", R"({"accounts": 5, "name": 1, "format": "1"})", K::typeMismatch, "format",
         "Expected a whole number within the signed 64-bit range"},
        {"assigned amount", R"({"assigned": {"2025-01": {"X": "5"}}})", K::typeMismatch, "assigned.2025-01.X",
         "Expected a whole number within the signed 64-bit range"},
        {"payee category", R"({"payeeCategory": {"shop": "nope"}})", K::dataCorrupted, "payeeCategory.shop",
         "Bad id nope"},
        {"mapping format", R"({"csvMappings": {"K": {"dateColumn": "D", "payeeColumn": "P", "dateFormat": "iso", "decimalComma": false, "flipSign": false}}})",
         K::dataCorrupted, "csvMappings.K.dateFormat", "Bad dateFormat iso"},
    };
    for (const auto& c : cases) {
        try {
            BudgetCodec::decode(c.text);
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what;
            EXPECT_EQ(e.path(), c.path) << c.what;
            EXPECT_EQ(e.detail(), c.detail) << c.what;
            // The description is the same for every kind. Only kind, path and detail tell the
            // faults apart.
            EXPECT_EQ(e.description(), "The data couldn't be read because it isn't in the correct format.");
        }
    }
}

// decode reads the text straight into the records and leaves whatever that reading
// does not vouch for to the tree, which knows every rule: the two never disagree.
TEST(BudgetCodec, TheTextReadingReadsWhatTheTreeReadsOrLeavesItToTheTree)
{
    const std::string full = BudgetCodec::encode(everyShape());
    const std::string accountKey = accountA.text();
    // readsText says whether the fast text reader should accept the text or return nothing and
    // leave it to the tree reader.
    const struct {
        const char* what;
        std::string text;
        bool readsText;
    } cases[] = {
        {"every record shape, as written", full, true},
        {"with a byte-order mark", "\xEF\xBB\xBF" + full, true},
        {"compact", R"({"name":"A","format":0,"accounts":[]})", true},
        {"tabs and CR LF", "{\r\n\t\"name\" :\t\"A\" ,\r\n\t\"format\":1\r\n}\r\n", true},
        {"escapes in texts", R"({"name": "\"q\" \\ \/ \b\f\n\r\t \u00e9\u20AC\u0000 end"})", true},
        {"escapes in keys", R"({"na\u006De": "B", "payeeCategory": {"caf\u00e9 \"x\"": ")" + accountKey + R"("}})", true},
        {"lower-case ids", R"({"payeeCategory": {"a": ")" + lowerCase(accountKey) + R"("}})", true},
        {"null top-level members", R"({"name": null, "accounts": null, "format": null})", true},
        {"minus zero", R"({"format": -0})", true},
        {"the lowest number", R"({"format": -9223372036854775808})", true},
        {"a surrogate pair", R"({"name": "\ud83d\udcb3"})", false},
        {"a member given twice", R"({"name": "A", "name": "B"})", false},
        {"a member given twice, the first one faulty", R"({"accounts": 5, "accounts": []})", false},
        {"an unknown top-level member", R"({"name": "A", "later": [1, 2.5, {"x": null}]})", false},
        {"an unknown member in a record", withLine(R"("memo": "",)", R"("memo": "", "tag": true,)"), false},
        {"a fraction", withLine("-1500", "-1.5"), false},
        {"beyond the 64-bit range", withLine("-1500", "-9223372036854775809"), false},
        {"a leading zero", withLine("-1500", "-01500"), false},
        {"a bad date", withLine("2025-2-3", "2025-02-30"), false},
        {"a trailing comma", R"({"name": "A",})", false},
        {"text after the object", R"({"name": "A"} {})", false},
        {"an unescaped control character", "{\"name\": \"a\x01b\"}", false},
        {"invalid UTF-8", "{\"name\": \"caf\xE9\"}", false},
        {"cut short", full.substr(0, full.size() / 2), false},
    };
    // When the tree reads a case, any fast-path result and decode must encode to the same bytes as
    // the tree's result. When the tree throws, the fast path must have declined and decode must
    // throw too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Budget> fromText = BudgetCodec::readings::fromText(c.text);
        EXPECT_EQ(fromText.has_value(), c.readsText);
        try {
            const Budget fromTree = BudgetCodec::readings::fromTree(c.text);
            if (fromText) {
                EXPECT_EQ(BudgetCodec::encode(*fromText), BudgetCodec::encode(fromTree));
            }
            EXPECT_EQ(BudgetCodec::encode(BudgetCodec::decode(c.text)), BudgetCodec::encode(fromTree));
        } catch (const DecodingError& e) {
            EXPECT_FALSE(fromText.has_value()) << e.detail();
            EXPECT_THROW(BudgetCodec::decode(c.text), DecodingError);
        }
    }
    const Budget escaped = BudgetCodec::decode(cases[4].text);
    EXPECT_EQ(escaped.name, std::string("\"q\" \\ / \b\f\n\r\t \u00e9\u20AC") + '\0' + " end");
    EXPECT_EQ(BudgetCodec::decode(cases[5].text).payeeCategory.count("caf\u00e9 \"x\""), 1u);
    // -0 reads as 0. The lowest 64-bit number is accepted. When a member is given twice, the later
    // value ("B") wins.
    EXPECT_EQ(BudgetCodec::decode(cases[8].text).format, 0);
    EXPECT_EQ(BudgetCodec::decode(cases[9].text).format, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(BudgetCodec::decode(cases[11].text).name, "B");
}

// Code 2 means the text is not a backup and code 3 means a newer format. Each has its own fixed
// description.
void expectBackupError(const std::string& text, int code)
{
    try {
        BudgetCodec::decodeBackup(text);
        ADD_FAILURE() << text << ": read without error";
    } catch (const ZentavoError& e) {
        EXPECT_EQ(e.domain(), "Zentavo");
        EXPECT_EQ(e.code(), code) << text;
        EXPECT_EQ(e.description(), code == 2 ? "That file is not a Zentavo backup."
                                             : "That backup was made by a newer version of Zentavo. Update the app first.");
    }
}

TEST(BudgetCodec, RefusesPickedFilesThatAreNotBackups)
{
    // A backup must be a JSON object with a format member. A document without one, invalid JSON,
    // an array and a bare number are all refused with code 2.
    for (const char* text : {"", "hello", "[]", "[{\"format\": 1}]", "5", "{\"format\": 1", "{\"name\": \"A\"}"})
        expectBackupError(text, 2);
    // The same bytes without a format member are a readable document.
    EXPECT_EQ(BudgetCodec::decode("{\"name\": \"A\"}").format, 1);
}

TEST(BudgetCodec, RecognisesANewerFormatBeforeReadingItsRecords)
{
    expectBackupError(R"({"format": 2})", 3);
    // A format beyond the signed 64-bit range still counts as newer.
    expectBackupError(R"({"format": 18446744073709551615, "name": "A"})", 3);
    // The newer format is found before any record is read, so broken records give code 3, not a
    // DecodingError.
    expectBackupError(R"({"transactions": [{"shape": "unknown"}], "format": 7, "accounts": 5})", 3);
}

TEST(BudgetCodec, ReadsBackupsOfThisFormatOrOlder)
{
    // A null format reads as 1. Older numbers, negative included, are kept as they are.
    EXPECT_EQ(BudgetCodec::decodeBackup(R"({"format": null})").format, 1);
    EXPECT_EQ(BudgetCodec::decodeBackup(R"({"format": 0})").format, 0);
    EXPECT_EQ(BudgetCodec::decodeBackup(R"({"format": -1})").format, -1);
    EXPECT_EQ(BudgetCodec::decodeBackup("\xEF\xBB\xBF{\"format\": 1, \"name\": \"B\"}").name, "B");
    // Once the document is accepted as a backup, a format given as text or a faulty record raises
    // DecodingError, not ZentavoError.
    EXPECT_THROW(BudgetCodec::decodeBackup(R"({"format": "1"})"), DecodingError);
    EXPECT_THROW(BudgetCodec::decodeBackup(R"({"format": 1, "accounts": [{}]})"), DecodingError);

    const std::string full = BudgetCodec::encode(everyShape());
    expectSameBudget(BudgetCodec::decodeBackup(full), everyShape());
}

// One rule says "newer": isNewerFormat, the backup check and the decoded format
// number agree on every shape, a byte-order mark and repeated members included.
TEST(BudgetCodec, EveryReaderAgreesOnWhatIsANewerFormat)
{
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string text;
        bool newer;
    } cases[] = {
        {R"({"format": 2})", true},
        {R"({"format": 1})", false},
        {R"({"format": 0})", false},
        {R"({"format": -7})", false},
        {R"({"format": null})", false},
        {R"({"format": "2"})", false},
        {R"({"format": 2.0})", false},
        {R"({"format": 18446744073709551615})", true},
        {R"({"name": "no format"})", false},
        {bom + R"({"format": 2, "name": "A"})", true},
        {bom + R"({"format": 2, "accounts": 5})", true},
        {bom + R"({"format": 1, "accounts": 5})", false},
        {R"({"format": 2, "format": 1})", false},
        {R"({"format": 1, "format": 2})", true},
        {R"({"format": 2, "format": 1, "accounts": 5})", false},
        {R"({"format": 1, "format": 2, "accounts": 5})", true},
        {R"([{"format": 2}])", false},
        {R"({"format": 2)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BudgetCodec::isNewerFormat(c.text), c.newer);
        try {
            // Cases that decode cannot read are skipped here. The other two checks still run.
            EXPECT_EQ(BudgetCodec::decode(c.text).format > 1, c.newer);
        } catch (const DecodingError&) {
        }
        bool refusedAsNewer = false;
        try {
            BudgetCodec::decodeBackup(c.text);
        } catch (const ZentavoError& e) {
            // Only code 3 counts. A code-2 refusal or a DecodingError means the reader did not
            // find a newer format.
            refusedAsNewer = e.code() == 3;
        } catch (const DecodingError&) {
        }
        EXPECT_EQ(refusedAsNewer, c.newer);
    }
}

} // namespace
} // namespace zentavo
