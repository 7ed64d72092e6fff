/*
 * Builds report rows from the budget's transactions: a run of months, spending per category over a
 * month range, income and spending per asked month, assets and debts at each month's end, and the
 * age of money. Sums go through MoneyMath's saturating add and sub, and the age of money works in
 * 128-bit totals. MonthSlots maps asked months to row positions. Flow and sortByDay give a
 * day-ordered list of cash lines, and Received keeps the running totals that price each payment
 * first in, first out.
 */
#include "Reports.h"

#include "IdTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace zentavo::Reports {

using MoneyMath::add;
using MoneyMath::sub;

namespace {

// Month index -> position among the asked months, for lines of any month.
class MonthSlots {
public:
    explicit MonthSlots(const std::vector<std::int64_t>& indices)
    {
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // emplace keeps the first position of a month asked twice; low and high reject months
            // outside the asked span without a lookup.
            slots_.emplace(indices[i], std::int32_t(i));
            low_ = std::min(low_, indices[i]);
            high_ = std::max(high_, indices[i]);
        }
    }

    // -1 for a month not asked.
    std::int32_t find(std::int64_t index) const
    {
        // With no months asked, low stays above high and every index is rejected.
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

struct Flow {
    std::int64_t day;
    Amount amount;
};

// Stable, by day. Lines mostly come in date order, and then nothing needs to move.
void sortByDay(std::vector<Flow>& flows)
{
    const auto byDay = [](const Flow& a, const Flow& b) { return a.day < b.day; };
    if (!std::is_sorted(flows.begin(), flows.end(), byDay))
        std::stable_sort(flows.begin(), flows.end(), byDay);
}

// Every amount received so far, oldest first, as one line: the money a payment
// spends first in, first out is a stretch of it.
class Received {
public:
    void add(std::int64_t day, __int128 amount)
    {
        total_ += amount;
        weight_ += __int128(day) * amount;
        // Each batch stores the running total and weight reached after it, so weight() can binary
        // search by amount.
        batches_.push_back({day, total_, weight_});
    }

    __int128 total() const { return total_; }

    // The sum of day x amount over the first `upTo` of the line.
    __int128 weight(__int128 upTo) const
    {
        // Worked example: batches (day 10, 100) and (day 20, 50) store upTo 100, 150 and weight
        // 1000, 2000; weight(120) lands in the second batch and gives 1000 + 20·20 = 1400.
        const auto batch = std::lower_bound(batches_.begin(), batches_.end(), upTo,
                                            [](const Batch& b, __int128 x) { return b.upTo < x; });
        // Past all the money received, the full weight is returned.
        if (batch == batches_.end())
            return weight_;
        const __int128 startTotal = batch == batches_.begin() ? 0 : (batch - 1)->upTo;
        const __int128 startWeight = batch == batches_.begin() ? 0 : (batch - 1)->weight;
        return startWeight + __int128(batch->day) * (upTo - startTotal);
    }

private:
    struct Batch {
        std::int64_t day;
        __int128 upTo;
        __int128 weight;
    };
    std::vector<Batch> batches_;
    __int128 total_ = 0;
    __int128 weight_ = 0;
};

} // namespace

std::vector<Month> months(Month ending, std::int64_t count)
{
    // A count below 1 still gives one month; an ending index of 100 with count 3 gives 98, 99,
    // 100, oldest first.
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
    IdTable position;
    std::vector<std::pair<Uuid, Amount>> totals;
    for (const auto& line : budget.transactions) {
        if (line.isTransfer())
            continue;
        const std::int64_t index = line.date.monthIndex();
        if (index < first || index > last)
            continue;
        line.forEachPortion([&](const std::optional<Uuid>& category, Amount amount) {
            if (!category || *category == BudgetCategory::toAssign)
                return;
            // insert returns the existing position for a category already seen, so totals grows
            // once per category.
            const auto [at, added] = position.insert(*category, std::int32_t(totals.size()));
            if (added)
                totals.emplace_back(*category, 0);
            totals[std::size_t(at)].second = add(totals[std::size_t(at)].second, amount);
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
        // Only categories that spent more than they took in are shown, negated to positive:
        // portions -5000 and +2000 give 3000. Categories no longer in the budget are left out.
        if (total >= 0 || category == categories.end())
            continue;
        const auto group = groups.find(category->second->groupID);
        rows.push_back(CategorySpend{id, category->second->name,
                                     group == groups.end() ? std::string() : group->second->name,
                                     MoneyMath::neg(total)});
    }
    // Largest spending comes first, then by name; stable_sort keeps first-appearance order for
    // full ties.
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
        const std::int32_t slot = slots.find(line.date.monthIndex());
        if (slot < 0)
            continue;
        MonthFlow& sum = sums[std::size_t(slot)];
        line.forEachPortion([&](const std::optional<Uuid>& category, Amount amount) {
            if (!category)
                return;
            // Portions to the to-assign category count as income with their sign. Every other
            // category counts as spending, negated, so a -300 purchase adds 300 and a refund
            // lowers it; uncategorised portions are skipped.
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
    IdTable accountNumber;
    std::vector<std::int32_t> numberOfAccount;
    for (const auto& account : budget.accounts)
        numberOfAccount.push_back(accountNumber.insert(account.id, std::int32_t(accountNumber.size())).first);
    const std::size_t accountCount = accountNumber.size();

    // The months' last days, ascending: each line is added once, to the first month
    // whose end it falls before; running sums then give every month's balances.
    std::vector<Day> ends;
    for (const auto& month : months)
        ends.push_back(month.lastDay());
    std::vector<Day> sortedEnds = ends;
    std::sort(sortedEnds.begin(), sortedEnds.end());
    sortedEnds.erase(std::unique(sortedEnds.begin(), sortedEnds.end()), sortedEnds.end());

    // One row of account balances per distinct month end, stored flat: row e, column a sits at
    // e·accountCount + a.
    std::vector<Amount> balances(sortedEnds.size() * accountCount, 0);
    for (const auto& line : budget.transactions) {
        const std::int32_t number = accountNumber.find(line.accountID);
        if (number < 0)
            continue;
        // lower_bound picks the first end not before the line's date, so a line dated on a month's
        // last day counts in that month; lines after the latest end are dropped.
        const auto end = std::lower_bound(sortedEnds.begin(), sortedEnds.end(), line.date);
        if (end == sortedEnds.end())
            continue;
        Amount& balance = balances[std::size_t(end - sortedEnds.begin()) * accountCount + std::size_t(number)];
        balance = add(balance, line.amount);
    }
    // Adding each row into the next turns per-month changes into balances: with ends in January
    // and February, a January line ends up in both rows.
    for (std::size_t e = 1; e < sortedEnds.size(); ++e)
        for (std::size_t a = 0; a < accountCount; ++a)
            balances[e * accountCount + a] = add(balances[e * accountCount + a], balances[(e - 1) * accountCount + a]);

    std::vector<MonthWorth> rows;
    rows.reserve(months.size());
    for (std::size_t i = 0; i < months.size(); ++i) {
        // ends[i] is in sortedEnds, so this finds its own row even for a month asked twice.
        const auto e = std::size_t(std::lower_bound(sortedEnds.begin(), sortedEnds.end(), ends[i]) - sortedEnds.begin());
        MonthWorth row{months[i], 0, 0, 0};
        for (const std::int32_t number : numberOfAccount) {
            const Amount balance = balances[e * accountCount + std::size_t(number)];
            // Per account record, negative balances sum into debts and the rest into assets; net
            // is their sum.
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

    IdTable cashAccount;
    // Every account that is not a credit card holds cash for this report.
    for (const auto& account : budget.accounts)
        if (account.kind != AccountKind::creditCard)
            cashAccount.insert(account.id, 1);

    // Lines of bank and cash accounts up to the day, without transfers among them.
    std::vector<Flow> flows;
    flows.reserve(budget.transactions.size());
    Day lastDate{0, 0, 0};
    std::int64_t lastSerial = 0;
    for (const auto& line : budget.transactions) {
        if (line.date > asOf || cashAccount.find(line.accountID) < 0)
            continue;
        // Moves between two cash accounts shift money without spending it; transfers to or from a
        // credit card stay in as flows.
        if (line.transferAccountID && cashAccount.find(*line.transferAccountID) >= 0)
            continue;
        // Consecutive lines often share a date, so its serial is computed once per run.
        if (line.date != lastDate) {
            lastDate = line.date;
            lastSerial = line.date.serial();
        }
        flows.push_back({lastSerial, line.amount});
    }
    sortByDay(flows);

    // Day by day: money arriving comes first on its day, then the day's payments
    // together spend what they ask of the money held, oldest first.
    struct PayDay {
        std::size_t begin;
        std::size_t end;
        __int128 spentBefore;
        __int128 held;
    };
    std::vector<PayDay> payDays;
    Received received;
    __int128 spent = 0;
    for (std::size_t begin = 0, end = 0; begin < flows.size(); begin = end) {
        __int128 in = 0, out = 0;
        for (end = begin; end < flows.size() && flows[end].day == flows[begin].day; ++end) {
            if (flows[end].amount > 0)
                in += flows[end].amount;
            else
                out += MoneyMath::neg(flows[end].amount);
        }
        // Money arriving on a day joins the line before that day's payments draw on it.
        if (in > 0)
            received.add(flows[begin].day, in);
        if (out > 0) {
            // Each paying day records where first-in-first-out spending stood before it and how
            // much had arrived by then.
            payDays.push_back({begin, end, spent, received.total()});
            // Spending is capped at the money received, so payments beyond it do not push later
            // payments onto newer money.
            spent = std::min(spent + out, received.total());
        }
    }

    // The ages of the latest payments: only the days they fall on need their
    // payments in order (smallest first) and one by one.
    const auto wanted = std::size_t(lastPayments);
    std::vector<std::vector<double>> latestDays;
    std::size_t found = 0;
    for (auto day = payDays.rbegin(); day != payDays.rend() && found < wanted; ++day) {
        // A day whose payments found nothing left to spend adds no ages.
        if (day->spentBefore >= day->held)
            continue;
        std::vector<Amount> payments;
        for (std::size_t i = day->begin; i < day->end; ++i)
            if (flows[i].amount < 0)
                payments.push_back(flows[i].amount);
        // greater on negative amounts puts the smallest payment first: -5 comes before -50.
        std::stable_sort(payments.begin(), payments.end(), std::greater<>());
        const std::int64_t today = flows[day->begin].day;
        std::vector<double> ages;
        __int128 at = day->spentBefore;
        for (const Amount payment : payments) {
            const __int128 taken = std::min<__int128>(MoneyMath::neg(payment), day->held - at);
            // Below 1 means the money held is used up, so the day's later payments get no age.
            if (taken < 1)
                break;
            // taken times today, minus the day-weighted sum of the received money it covers,
            // divided by taken, is that money's average age. With 100 received on day 10 and 50 on
            // day 20, a payment of 120 on day 30 from spent 0 gives (3600 - 1400) / 120 ≈ 18.3.
            const __int128 weighted = __int128(today) * taken - (received.weight(at + taken) - received.weight(at));
            ages.push_back(double(weighted) / double(taken));
            at += taken;
        }
        found += ages.size();
        latestDays.push_back(std::move(ages));
    }
    // A count of 0, or no payment that drew on money held, gives no age.
    if (found == 0 || wanted == 0)
        return std::nullopt;

    std::vector<double> ages;
    // Days were gathered newest first; reversing them restores date order, so the kept tail holds
    // the latest ages.
    for (auto day = latestDays.rbegin(); day != latestDays.rend(); ++day)
        ages.insert(ages.end(), day->begin(), day->end());
    const std::size_t count = std::min(ages.size(), wanted);
    double sum = 0;
    for (std::size_t i = ages.size() - count; i < ages.size(); ++i)
        sum += ages[i];
    // The mean age, rounded half away from zero.
    return std::int64_t(std::round(sum / double(count)));
}

} // namespace zentavo::Reports
