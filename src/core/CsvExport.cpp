// Every transaction as CSV text for a spreadsheet.
#include "JsonWriter.h"
#include "Model.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace zentavo {

namespace {

constexpr std::string_view exportHeader = "Date,Account,Payee,Category group,Category,Memo,Outflow,Inflow,Cleared";

// The whole field reads as a floating-point number ("-12.50", "-1e3", "-0x1p3", "-inf").
bool readsAsNumber(std::string_view field)
{
    std::string_view rest = field;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+'))
        rest.remove_prefix(1);
    auto format = std::chars_format::general;
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        rest.remove_prefix(2);
        format = std::chars_format::hex;
    }
    if (rest.empty() || rest.front() == '-' || rest.front() == '+')
        return false;
    double value;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, format);
    // A number too large or too small for a double still reads as a number.
    return (error == std::errc() || error == std::errc::result_out_of_range) && end == rest.data() + rest.size();
}

// Appends the field, kept from running as a spreadsheet formula, and quoted when needed.
void appendProtected(std::string& out, std::string_view field)
{
    bool guard = false;
    if (!field.empty()) {
        const char first = field.front();
        guard = first == '=' || first == '+' || first == '@' || first == '\t' || first == '\r' ||
                (first == '-' && !readsAsNumber(field));
    }
    const bool quote = std::any_of(field.begin(), field.end(), [](char c) {
        return c == ',' || c == '"' || c == '\n' || c == '\r';
    });
    if (quote)
        out += '"';
    if (guard)
        out += '\'';
    if (!quote) {
        out.append(field);
        return;
    }
    for (std::size_t start = 0;;) {
        const std::size_t q = field.find('"', start);
        if (q == std::string_view::npos) {
            out.append(field.substr(start));
            break;
        }
        out.append(field.substr(start, q + 1 - start));
        out += '"';
        start = q + 1;
    }
    out += '"';
}

// The first record of each id, as the budget's own lookups find it.
template <class Record> std::unordered_map<Uuid, const Record*> firstByID(const std::vector<Record>& records)
{
    std::unordered_map<Uuid, const Record*> table;
    table.reserve(records.size());
    for (const auto& record : records)
        table.emplace(record.id, &record);
    return table;
}

// "%04d-%02d-%02d" without the formatting machinery (years of a Day are 1...9999).
void appendDate(std::string& out, const Day& day)
{
    char text[10];
    const auto two = [](char* at, int value) {
        at[0] = char('0' + value / 10 % 10);
        at[1] = char('0' + value % 10);
    };
    two(text, day.year / 100);
    two(text + 2, day.year % 100);
    text[4] = '-';
    two(text + 5, day.month);
    text[7] = '-';
    two(text + 8, day.day);
    out.append(text, sizeof text);
}

template <class Record>
const Record* lookUp(const std::unordered_map<Uuid, const Record*>& table, const std::optional<Uuid>& id)
{
    if (!id)
        return nullptr;
    const auto found = table.find(*id);
    return found == table.end() ? nullptr : found->second;
}

} // namespace

std::string Budget::exportCSV(const CurrencyFormat& format) const
{
    const int digits = format.digits();
    // The lookups of account(), category() and group(), made once for all lines.
    const auto accountByID = firstByID(accounts);
    const auto categoryByID = firstByID(categories);
    const auto groupByID = firstByID(groups);

    // Oldest first; one day's lines by id text (upper-case hex compares like the bytes).
    // The keys sit beside the pointers, so sorting does not visit the lines.
    struct Key {
        Day date;
        Uuid id;
        const Transaction* line;
    };
    std::vector<Key> ordered;
    ordered.reserve(transactions.size());
    for (const auto& t : transactions)
        ordered.push_back({t.date, t.id, &t});
    std::stable_sort(ordered.begin(), ordered.end(), [](const Key& a, const Key& b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.id < b.id;
    });

    // Room for the usual line lengths, so the text is not moved while it grows.
    std::string out;
    out.reserve(exportHeader.size() + 1 + (transactions.size() + 16) * 160);
    preferLargePages(out.data(), out.capacity());
    out += exportHeader;
    out += '\n';
    const auto writeLine = [&](const Transaction& t, std::string_view accountName, std::string_view cleared,
                               const std::optional<Uuid>& category, Amount amount) {
        const BudgetCategory* found = lookUp(categoryByID, category);
        const CategoryGroup* inGroup = found ? lookUp(groupByID, found->groupID) : nullptr;
        // As categoryName() names it.
        std::string_view categoryText;
        if (t.isTransfer())
            categoryText = {};
        else if (!category)
            categoryText = "Needs a category";
        else if (*category == BudgetCategory::toAssign)
            categoryText = "To assign (income)";
        else
            categoryText = found ? std::string_view(found->name) : std::string_view("Deleted category");

        const std::string* memo = &t.memo;
        for (const Split& split : t.splits)
            if (split.categoryID == category && split.amount == amount) {
                memo = &split.memo;
                break;
            }

        const std::string outflow = amount < 0 ? MoneyMath::plain(MoneyMath::abs(amount), digits) : "";
        const std::string inflow = amount > 0 ? MoneyMath::plain(amount, digits) : "";

        // The date never needs protecting.
        appendDate(out, t.date);
        const std::string_view fields[] = {accountName, t.payee, inGroup ? std::string_view(inGroup->name) : "",
                                           categoryText, *memo, outflow, inflow, cleared};
        for (auto field : fields) {
            out += ',';
            appendProtected(out, field);
        }
        out += '\n';
    };

    for (const Key& key : ordered) {
        const Transaction& t = *key.line;
        const Account* owner = lookUp(accountByID, t.accountID);
        const std::string_view name = owner ? std::string_view(owner->name) : std::string_view();
        const std::string_view cleared = title(t.cleared);
        // The portions, without building their list.
        if (t.splits.empty())
            writeLine(t, name, cleared, t.categoryID, t.amount);
        for (const Split& split : t.splits)
            writeLine(t, name, cleared, split.categoryID, split.amount);
    }
    return out;
}

} // namespace zentavo
