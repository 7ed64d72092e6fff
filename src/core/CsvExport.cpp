// Every transaction as CSV text for a spreadsheet.
#include "IdTable.h"
#include "Model.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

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
template <class Record> class FirstByID {
public:
    explicit FirstByID(const std::vector<Record>& records) : records_(records)
    {
        for (std::size_t i = 0; i < records.size(); ++i)
            table_.insert(records[i].id, std::int32_t(i));
    }
    const Record* operator()(const std::optional<Uuid>& id) const
    {
        const std::int32_t at = id ? table_.find(*id) : -1;
        return at < 0 ? nullptr : &records_[std::size_t(at)];
    }

private:
    const std::vector<Record>& records_;
    IdTable table_;
};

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

} // namespace

std::string Budget::exportCSV(const CurrencyFormat& format) const
{
    const int digits = format.digits();
    // The lookups of account(), category() and group(), made once for all lines.
    const FirstByID<Account> accountByID(accounts);
    const FirstByID<BudgetCategory> categoryByID(categories);
    const FirstByID<CategoryGroup> groupByID(groups);

    // Oldest first; one day's lines by id text (upper-case hex compares like the
    // bytes, so like the id read as a big-endian number). The keys sit beside the
    // pointers as integers, so sorting neither visits the lines nor compares bytes.
    struct Key {
        std::int64_t day;
        std::uint64_t high;
        std::uint64_t low;
        const Transaction* line;
    };
    const auto bigEndian = [](const std::uint8_t* bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = value << 8 | bytes[i];
        return value;
    };
    std::vector<Key> ordered;
    ordered.reserve(transactions.size());
    for (const auto& t : transactions)
        ordered.push_back({std::int64_t(t.date.year) * 512 + t.date.month * 32 + t.date.day,
                           bigEndian(t.id.bytes.data()), bigEndian(t.id.bytes.data() + 8), &t});
    std::stable_sort(ordered.begin(), ordered.end(), [](const Key& a, const Key& b) {
        if (a.day != b.day)
            return a.day < b.day;
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    });

    // Room for the usual line lengths, so the text is not moved while it grows.
    std::string out;
    out.reserve(exportHeader.size() + 1 + (transactions.size() + 16) * 160);
    out += exportHeader;
    out += '\n';
    const auto writeLine = [&](const Transaction& t, std::string_view accountName, std::string_view cleared,
                               const std::optional<Uuid>& category, Amount amount) {
        const BudgetCategory* found = categoryByID(category);
        const CategoryGroup* inGroup = found ? groupByID(found->groupID) : nullptr;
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
            if (split.amount == amount && split.categoryID == category) {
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
        const Account* owner = accountByID(t.accountID);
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
