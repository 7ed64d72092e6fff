// Every transaction as CSV text for a spreadsheet.
#include "Model.h"

#include <algorithm>
#include <charconv>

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

// Keeps a spreadsheet from running the field as a formula, then quotes it when needed.
std::string protect(std::string_view field)
{
    std::string out;
    if (!field.empty()) {
        const char first = field.front();
        const bool formula = first == '=' || first == '+' || first == '@' || first == '\t' || first == '\r' ||
                             (first == '-' && !readsAsNumber(field));
        if (formula)
            out += '\'';
    }
    out.append(field);
    if (out.find_first_of(",\"\n\r") == std::string::npos)
        return out;
    std::string quoted = "\"";
    for (char c : out) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace

std::string Budget::exportCSV(const CurrencyFormat& format) const
{
    const int digits = format.digits();

    std::vector<const Transaction*> ordered;
    ordered.reserve(transactions.size());
    for (const auto& t : transactions)
        ordered.push_back(&t);
    // Oldest first; one day's lines by id text (upper-case hex compares like the bytes).
    std::stable_sort(ordered.begin(), ordered.end(), [](const Transaction* a, const Transaction* b) {
        if (a->date != b->date)
            return a->date < b->date;
        return a->id < b->id;
    });

    std::string out(exportHeader);
    out += '\n';
    for (const Transaction* t : ordered) {
        const Account* owner = account(t->accountID);
        const std::string date = t->date.description();
        const std::string cleared(title(t->cleared));
        for (const Portion& portion : t->portions()) {
            const BudgetCategory* found = category(portion.category);
            const CategoryGroup* inGroup = found ? group(found->groupID) : nullptr;
            const std::string categoryText = t->isTransfer() ? "" : categoryName(portion.category);

            const std::string* memo = &t->memo;
            for (const Split& split : t->splits)
                if (split.categoryID == portion.category && split.amount == portion.amount) {
                    memo = &split.memo;
                    break;
                }

            const std::string outflow = portion.amount < 0 ? MoneyMath::plain(MoneyMath::abs(portion.amount), digits) : "";
            const std::string inflow = portion.amount > 0 ? MoneyMath::plain(portion.amount, digits) : "";

            const std::string_view fields[] = {date, owner ? std::string_view(owner->name) : "", t->payee,
                                               inGroup ? std::string_view(inGroup->name) : "", categoryText,
                                               *memo, outflow, inflow, cleared};
            bool firstField = true;
            for (auto field : fields) {
                if (!firstField)
                    out += ',';
                firstField = false;
                out += protect(field);
            }
            out += '\n';
        }
    }
    return out;
}

} // namespace zentavo
