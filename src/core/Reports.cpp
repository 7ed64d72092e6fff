#include "Reports.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace zentavo::Reports {

using MoneyMath::add;
using MoneyMath::sub;

namespace {

std::int64_t monthIndexOf(const Day& day) { return std::int64_t(day.year) * 12 + (day.month - 1); }

// Orders days like Day's own comparison, as one integer.
std::int64_t dayKey(const Day& day) { return std::int64_t(day.year) * 512 + day.month * 32 + day.day; }

// Calls `visit(category, amount)` for each portion of a line, without building the list.
template <class Visit> void forEachPortion(const Transaction& line, Visit&& visit)
{
    if (line.splits.empty()) {
        visit(line.categoryID, line.amount);
        return;
    }
    for (const auto& split : line.splits)
        visit(split.categoryID, split.amount);
}

// Finds the first record with an id, remembering the last hit (lines of one account
// often follow each other).
class IdLookup {
public:
    void add(const Uuid& id, std::int32_t value) { table_.emplace(id, value); }

    // -1 when the id is unknown.
    std::int32_t find(const Uuid& id)
    {
        if (hasLast_ && lastId_ == id)
            return lastValue_;
        const auto it = table_.find(id);
        lastId_ = id;
        lastValue_ = it == table_.end() ? -1 : it->second;
        hasLast_ = true;
        return lastValue_;
    }

private:
    std::unordered_map<Uuid, std::int32_t> table_;
    Uuid lastId_;
    std::int32_t lastValue_ = -1;
    bool hasLast_ = false;
};

// Month index -> position among the asked months, for lines of any month.
class MonthSlots {
public:
    explicit MonthSlots(const std::vector<std::int64_t>& indices)
    {
        for (std::size_t i = 0; i < indices.size(); ++i) {
            slots_.emplace(indices[i], std::int32_t(i));
            low_ = std::min(low_, indices[i]);
            high_ = std::max(high_, indices[i]);
        }
    }

    // -1 for a month not asked.
    std::int32_t find(std::int64_t index) const
    {
        if (index < low_ || index > high_)
            return -1;
        const auto it = slots_.find(index);
        return it == slots_.end() ? -1 : it->second;
    }

private:
    std::unordered_map<std::int64_t, std::int32_t> slots_;
    std::int64_t low_ = std::numeric_limits<std::int64_t>::max();
    std::int64_t high_ = std::numeric_limits<std::int64_t>::min();
};

} // namespace

std::vector<Month> months(Month ending, std::int64_t count)
{
    const std::int64_t n = std::max<std::int64_t>(1, count);
    std::vector<Month> result;
    result.reserve(std::size_t(n));
    const std::int64_t last = ending.index();
    for (std::int64_t i = n - 1; i >= 0; --i)
        result.push_back(Month::fromIndex(last - i));
    return result;
}

std::vector<CategorySpend> spendingByCategory(const Budget& budget, Month from, Month to)
{
    const std::int64_t first = from.index();
    const std::int64_t last = to.index();
    if (first > last)
        return {};

    // Totals per category, in the order the categories first appear.
    std::unordered_map<Uuid, std::size_t> position;
    std::vector<std::pair<Uuid, Amount>> totals;
    for (const auto& line : budget.transactions) {
        if (line.isTransfer())
            continue;
        const std::int64_t index = monthIndexOf(line.date);
        if (index < first || index > last)
            continue;
        forEachPortion(line, [&](const std::optional<Uuid>& category, Amount amount) {
            if (!category || *category == BudgetCategory::toAssign)
                return;
            const auto [it, added] = position.emplace(*category, totals.size());
            if (added)
                totals.emplace_back(*category, 0);
            totals[it->second].second = add(totals[it->second].second, amount);
        });
    }

    std::unordered_map<Uuid, const BudgetCategory*> categories;
    for (const auto& category : budget.categories)
        categories.emplace(category.id, &category);
    std::unordered_map<Uuid, const CategoryGroup*> groups;
    for (const auto& group : budget.groups)
        groups.emplace(group.id, &group);

    std::vector<CategorySpend> rows;
    for (const auto& [id, total] : totals) {
        const auto category = categories.find(id);
        if (total >= 0 || category == categories.end())
            continue;
        const auto group = groups.find(category->second->groupID);
        rows.push_back(CategorySpend{id, category->second->name,
                                     group == groups.end() ? std::string() : group->second->name,
                                     MoneyMath::neg(total)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const CategorySpend& a, const CategorySpend& b) {
        return a.amount != b.amount ? a.amount > b.amount : a.name < b.name;
    });
    return rows;
}

std::vector<MonthFlow> incomeVsSpending(const Budget& budget, const std::vector<Month>& months)
{
    std::vector<std::int64_t> indices;
    for (const auto& month : months)
        indices.push_back(month.index());
    const MonthSlots slots(indices);

    std::vector<MonthFlow> sums(months.size());
    for (const auto& line : budget.transactions) {
        if (line.isTransfer() || line.startingBalance)
            continue;
        const std::int32_t slot = slots.find(monthIndexOf(line.date));
        if (slot < 0)
            continue;
        MonthFlow& sum = sums[std::size_t(slot)];
        forEachPortion(line, [&](const std::optional<Uuid>& category, Amount amount) {
            if (!category)
                return;
            if (*category == BudgetCategory::toAssign)
                sum.income = add(sum.income, amount);
            else
                sum.spending = sub(sum.spending, amount);
        });
    }

    // A month asked twice was summed in its first slot.
    std::vector<MonthFlow> rows;
    rows.reserve(months.size());
    for (std::size_t i = 0; i < months.size(); ++i) {
        const MonthFlow& sum = sums[std::size_t(slots.find(indices[i]))];
        rows.push_back(MonthFlow{months[i], sum.income, sum.spending});
    }
    return rows;
}

std::vector<MonthWorth> netWorth(const Budget& budget, const std::vector<Month>& months)
{
    // Distinct account ids; an id listed twice counts once per account record below.
    IdLookup accountNumber;
    std::vector<std::int32_t> numberOfAccount;
    std::unordered_map<Uuid, std::int32_t> numbers;
    for (const auto& account : budget.accounts) {
        const auto [it, added] = numbers.emplace(account.id, std::int32_t(numbers.size()));
        if (added)
            accountNumber.add(account.id, it->second);
        numberOfAccount.push_back(it->second);
    }
    const std::size_t accountCount = numbers.size();

    // The months' last days, ascending: each line is added once, to the first month
    // whose end it falls before; running sums then give every month's balances.
    std::vector<std::int64_t> ends;
    for (const auto& month : months)
        ends.push_back(dayKey(month.lastDay()));
    std::vector<std::int64_t> sortedEnds = ends;
    std::sort(sortedEnds.begin(), sortedEnds.end());
    sortedEnds.erase(std::unique(sortedEnds.begin(), sortedEnds.end()), sortedEnds.end());

    std::vector<Amount> balances(sortedEnds.size() * accountCount, 0);
    for (const auto& line : budget.transactions) {
        const std::int32_t number = accountNumber.find(line.accountID);
        if (number < 0)
            continue;
        const auto end = std::lower_bound(sortedEnds.begin(), sortedEnds.end(), dayKey(line.date));
        if (end == sortedEnds.end())
            continue;
        Amount& balance = balances[std::size_t(end - sortedEnds.begin()) * accountCount + std::size_t(number)];
        balance = add(balance, line.amount);
    }
    for (std::size_t e = 1; e < sortedEnds.size(); ++e)
        for (std::size_t a = 0; a < accountCount; ++a)
            balances[e * accountCount + a] = add(balances[e * accountCount + a], balances[(e - 1) * accountCount + a]);

    std::vector<MonthWorth> rows;
    rows.reserve(months.size());
    for (std::size_t i = 0; i < months.size(); ++i) {
        const auto e = std::size_t(std::lower_bound(sortedEnds.begin(), sortedEnds.end(), ends[i]) - sortedEnds.begin());
        MonthWorth row{months[i], 0, 0, 0};
        for (const std::int32_t number : numberOfAccount) {
            const Amount balance = balances[e * accountCount + std::size_t(number)];
            if (balance < 0)
                row.debts = add(row.debts, balance);
            else
                row.assets = add(row.assets, balance);
        }
        row.net = add(row.assets, row.debts);
        rows.push_back(row);
    }
    return rows;
}

std::optional<std::int64_t> ageOfMoney(const Budget& budget, Day asOf, std::int64_t lastPayments)
{
    if (lastPayments < 0)
        return std::nullopt;

    IdLookup cashAccount;
    for (const auto& account : budget.accounts)
        if (account.kind != AccountKind::creditCard)
            cashAccount.add(account.id, 1);

    // Lines of bank and cash accounts up to the day, without transfers among them.
    struct Flow {
        std::int64_t day;
        Amount amount;
    };
    std::vector<Flow> flows;
    const std::int64_t until = dayKey(asOf);
    for (const auto& line : budget.transactions) {
        if (dayKey(line.date) > until || cashAccount.find(line.accountID) < 0)
            continue;
        if (line.transferAccountID && cashAccount.find(*line.transferAccountID) >= 0)
            continue;
        flows.push_back({line.date.serial(), line.amount});
    }
    // Oldest first; on one day money arriving before money leaving.
    std::stable_sort(flows.begin(), flows.end(), [](const Flow& a, const Flow& b) {
        return a.day != b.day ? a.day < b.day : a.amount > b.amount;
    });

    // First in, first out: each payment spends the oldest money still held.
    struct Batch {
        std::int64_t day;
        Amount left;
    };
    std::vector<Batch> batches;
    std::size_t oldest = 0;
    std::vector<double> ages;
    for (const auto& flow : flows) {
        if (flow.amount > 0) {
            batches.push_back({flow.day, flow.amount});
            continue;
        }
        if (flow.amount == 0)
            continue;
        Amount due = MoneyMath::neg(flow.amount);
        __int128 weighted = 0;
        __int128 taken = 0;
        while (due >= 1 && oldest < batches.size()) {
            Batch& batch = batches[oldest];
            const Amount take = std::min(batch.left, due);
            weighted += __int128(flow.day - batch.day) * take;
            taken += take;
            batch.left -= take;
            due -= take;
            if (batch.left == 0)
                ++oldest;
        }
        if (taken >= 1)
            ages.push_back(double(weighted) / double(taken));
    }

    const std::size_t count = std::min<std::size_t>(ages.size(), std::size_t(lastPayments));
    if (count == 0)
        return std::nullopt;
    double sum = 0;
    for (std::size_t i = ages.size() - count; i < ages.size(); ++i)
        sum += ages[i];
    return std::int64_t(std::round(sum / double(count)));
}

} // namespace zentavo::Reports
