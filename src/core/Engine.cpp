#include "Engine.h"

#include "IdTable.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace zentavo {

using MoneyMath::add;
using MoneyMath::neg;
using MoneyMath::sub;

namespace {

Amount positivePart(Amount amount) { return amount > 0 ? amount : 0; }

struct SlotAmount {
    std::int32_t slot;
    Amount amount;
};

struct CardAmount {
    std::int32_t slot;
    std::int32_t card;
    Amount amount;
};

// What one month brings to the computation, summed per category (slot) and card.
struct MonthData {
    std::int64_t index = 0;
    Amount income = 0;
    std::vector<SlotAmount> assigned;
    std::vector<SlotAmount> cash;
    // Ordered by slot, then by card number (the cards' id order).
    std::vector<CardAmount> cards;
    // `slot` holds the card number.
    std::vector<SlotAmount> paidIn;
};

struct MonthTotals {
    Amount assigned = 0;
    Amount activity = 0;
    Amount cashOverspent = 0;
};

} // namespace

struct BudgetEngine::Data {
    // Each category id once, in list order (the first record with an id is the category).
    std::vector<Uuid> slotIds;
    std::vector<std::int32_t> regularSlots;
    std::vector<std::int32_t> paymentSlots;
    // Per payment slot: the number of the card whose moves and payments it takes, or -1.
    std::vector<std::int32_t> paymentCard;
    // Credit cards, numbered in the order of their id text.
    std::size_t cardCount = 0;
    // Card id -> its payment category's slot: the first category in list order naming it.
    IdTable paymentSlotByCard;

    // Months holding any line or assigned money, ascending.
    std::vector<MonthData> months;
    std::optional<std::int64_t> firstMonth;
    // Assigned money under keys that are not a month's written form. Only a month
    // before all data, computed alone, can be looked up under such a key.
    std::unordered_map<std::string, std::vector<SlotAmount>> otherAssigned;

    // Account id of any line -> number; per number: (month index, balance up to the
    // end of that month), ascending.
    IdTable accountNumber;
    std::vector<std::vector<std::pair<std::int64_t, Amount>>> balances;
};

namespace {

using Data = BudgetEngine::Data;

// The running state after a month: what each category holds and the totals so far.
struct After {
    std::vector<Amount> available;
    Amount income = 0;
    Amount assigned = 0;
    // Cash overspending of every month up to and including this one.
    Amount cashOverspent = 0;
    // Cash overspending of this month alone.
    Amount monthCashOverspent = 0;
};

// One month of the computation, from what the month before left.
class MonthPass {
public:
    explicit MonthPass(const Data& data)
        : rows(data.slotIds.size()), data_(data), assigned_(data.slotIds.size(), 0), cash_(data.slotIds.size(), 0),
          moved_(data.cardCount, 0), paidIn_(data.cardCount, 0)
    {
    }

    // `previous` is empty when nothing came before.
    void run(const MonthData& month, const std::vector<Amount>& previous)
    {
        totals = MonthTotals{};
        // Sums of the month first: every row below reads them.
        readMonth(month);
        // Regular categories next: their card spending decides what moves to the cards.
        regularRows(month, previous);
        // Payment rows last, once the moves of the whole month are known.
        paymentRows(previous);
        // Leave the scratch sums clean for the next month.
        clearMonth(month);
    }

    MonthTotals totals;
    std::vector<CategoryMonth> rows;

private:
    Amount carry(const std::vector<Amount>& previous, std::int32_t slot) const
    {
        return previous.empty() ? 0 : positivePart(previous[std::size_t(slot)]);
    }

    void readMonth(const MonthData& month)
    {
        for (const auto& entry : month.assigned)
            assigned_[std::size_t(entry.slot)] = entry.amount;
        for (const auto& entry : month.cash)
            cash_[std::size_t(entry.slot)] = entry.amount;
        for (const auto& entry : month.paidIn)
            paidIn_[std::size_t(entry.slot)] = entry.amount;
    }

    void regularRows(const MonthData& month, const std::vector<Amount>& previous)
    {
        auto card = month.cards.begin();
        for (const std::int32_t slot : data_.regularSlots) {
            // Card entries are ordered by slot, as the regular slots are.
            while (card != month.cards.end() && card->slot < slot)
                ++card;
            const auto cardsBegin = card;
            Amount cardTotal = 0;
            while (card != month.cards.end() && card->slot == slot)
                cardTotal = add(cardTotal, (card++)->amount);

            CategoryMonth& row = rows[std::size_t(slot)];
            row.carry = carry(previous, slot);
            row.assigned = assigned_[std::size_t(slot)];
            row.activity = add(cash_[std::size_t(slot)], cardTotal);
            row.available = add(add(row.carry, row.assigned), row.activity);
            const Amount overspent = row.available < 0 ? neg(row.available) : 0;
            // Overspending is charged to the cards first, up to what they paid.
            row.creditOverspent = std::min(positivePart(neg(cardTotal)), overspent);
            row.cashOverspent = sub(overspent, row.creditOverspent);
            moveCardSpending(cardsBegin, card, row.creditOverspent);

            totals.cashOverspent = add(totals.cashOverspent, row.cashOverspent);
            totals.assigned = add(totals.assigned, row.assigned);
            totals.activity = add(totals.activity, row.activity);
        }
    }

    // The card spending the category covers moves to each card's payment category;
    // the uncovered part is split over the cards by what each one paid.
    void moveCardSpending(std::vector<CardAmount>::const_iterator begin, std::vector<CardAmount>::const_iterator end,
                          Amount creditOverspent)
    {
        const auto count = std::size_t(end - begin);
        if (count == 0)
            return;
        std::vector<Amount> shares;
        if (creditOverspent != 0) {
            if (count == 1) {
                shares.push_back(creditOverspent);
            } else {
                std::vector<std::int64_t> weights;
                weights.reserve(count);
                for (auto it = begin; it != end; ++it)
                    weights.push_back(positivePart(neg(it->amount)));
                shares = MoneyMath::allocate(creditOverspent, weights);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const CardAmount& entry = begin[std::ptrdiff_t(i)];
            const Amount share = shares.empty() ? 0 : shares[i];
            Amount& moved = moved_[std::size_t(entry.card)];
            moved = add(moved, sub(neg(entry.amount), share));
        }
    }

    void paymentRows(const std::vector<Amount>& previous)
    {
        for (std::size_t i = 0; i < data_.paymentSlots.size(); ++i) {
            const std::int32_t slot = data_.paymentSlots[i];
            const std::int32_t card = data_.paymentCard[i];
            CategoryMonth& row = rows[std::size_t(slot)];
            row.carry = carry(previous, slot);
            row.assigned = assigned_[std::size_t(slot)];
            row.activity = card < 0 ? 0 : sub(moved_[std::size_t(card)], paidIn_[std::size_t(card)]);
            row.available = add(add(row.carry, row.assigned), row.activity);
            row.cashOverspent = row.available < 0 ? neg(row.available) : 0;
            row.creditOverspent = 0;

            totals.cashOverspent = add(totals.cashOverspent, row.cashOverspent);
            totals.assigned = add(totals.assigned, row.assigned);
        }
    }

    void clearMonth(const MonthData& month)
    {
        for (const auto& entry : month.assigned)
            assigned_[std::size_t(entry.slot)] = 0;
        for (const auto& entry : month.cash)
            cash_[std::size_t(entry.slot)] = 0;
        for (const auto& entry : month.paidIn)
            paidIn_[std::size_t(entry.slot)] = 0;
        std::fill(moved_.begin(), moved_.end(), 0);
    }

    const Data& data_;
    std::vector<Amount> assigned_;
    std::vector<Amount> cash_;
    std::vector<Amount> moved_;
    std::vector<Amount> paidIn_;
};

After advance(const After& before, const MonthData& month, MonthPass& pass)
{
    pass.run(month, before.available);
    After after;
    after.available.resize(pass.rows.size());
    for (std::size_t i = 0; i < pass.rows.size(); ++i)
        after.available[i] = pass.rows[i].available;
    after.income = add(before.income, month.income);
    after.assigned = add(before.assigned, pass.totals.assigned);
    after.cashOverspent = add(before.cashOverspent, pass.totals.cashOverspent);
    after.monthCashOverspent = pass.totals.cashOverspent;
    return after;
}

// ---- Building

// Transactions and assigned money of one month, as read in list order (not yet
// summed per slot and card).
struct RawMonth : MonthData {
    // Per account number: the sum of its lines, and whether it has any.
    std::vector<Amount> accountSums;
    std::vector<char> accountSeen;
};

// Adds up entries with the same slot, keeping the order of first appearance.
std::vector<SlotAmount> sumBySlot(const std::vector<SlotAmount>& entries, std::vector<Amount>& scratch,
                                  std::vector<char>& seen)
{
    std::vector<SlotAmount> result;
    for (const auto& entry : entries) {
        const auto key = std::size_t(entry.slot);
        if (!seen[key]) {
            seen[key] = 1;
            result.push_back({entry.slot, 0});
        }
        scratch[key] = add(scratch[key], entry.amount);
    }
    for (auto& entry : result) {
        const auto key = std::size_t(entry.slot);
        entry.amount = scratch[key];
        scratch[key] = 0;
        seen[key] = 0;
    }
    return result;
}

std::vector<CardAmount> sumByCategoryAndCard(std::vector<CardAmount> entries)
{
    // Stable, so each (category, card) sum adds its lines in list order.
    std::stable_sort(entries.begin(), entries.end(), [](const CardAmount& a, const CardAmount& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.card < b.card;
    });
    std::vector<CardAmount> result;
    for (const auto& entry : entries) {
        if (!result.empty() && result.back().slot == entry.slot && result.back().card == entry.card)
            result.back().amount = add(result.back().amount, entry.amount);
        else
            result.push_back(entry);
    }
    return result;
}

class Builder {
public:
    Builder(const Budget& budget, Data& data) : budget_(budget), data_(data) {}

    void run()
    {
        // Cards first: categories and lines are sorted by them.
        numberCards();
        // Categories next: lines and assigned money are counted per category.
        numberCategories();
        readTransactions();
        readAssigned();
        // Months in calendar order, each summed once, so a summary only adds up months.
        orderMonths();
    }

private:
    void numberCards()
    {
        std::vector<Uuid> cards;
        for (const auto& account : budget_.accounts)
            if (account.kind == AccountKind::creditCard)
                cards.push_back(account.id);
        // Uuid order is the order of the upper-case id text.
        std::sort(cards.begin(), cards.end());
        cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
        for (std::size_t i = 0; i < cards.size(); ++i)
            cardNumber_.insert(cards[i], std::int32_t(i));
        data_.cardCount = cards.size();
    }

    void numberCategories()
    {
        for (const auto& category : budget_.categories) {
            const auto slot = std::int32_t(data_.slotIds.size());
            if (!slotOf_.insert(category.id, slot).second)
                continue;
            data_.slotIds.push_back(category.id);
            slotByText_.emplace(category.id.text(), slot);
            if (!category.cardAccountID) {
                data_.regularSlots.push_back(slot);
                continue;
            }
            const Uuid& card = *category.cardAccountID;
            const bool first = data_.paymentSlotByCard.insert(card, slot).second;
            const std::int32_t number = cardNumber_.find(card);
            data_.paymentSlots.push_back(slot);
            data_.paymentCard.push_back(first ? number : -1);
        }
    }

    RawMonth& month(std::int64_t index)
    {
        if (index != lastIndex_) {
            auto [it, added] = positionOf_.emplace(index, raw_.size());
            if (added) {
                raw_.emplace_back();
                raw_.back().index = index;
            }
            lowerFirstMonth(index);
            lastIndex_ = index;
            lastPosition_ = it->second;
        }
        return raw_[lastPosition_];
    }

    void lowerFirstMonth(std::int64_t index)
    {
        if (!data_.firstMonth || index < *data_.firstMonth)
            data_.firstMonth = index;
    }

    std::int32_t accountNumber(const Uuid& id)
    {
        const auto [number, added] = data_.accountNumber.insert(id, std::int32_t(accountCards_.size()));
        if (added)
            accountCards_.push_back(cardNumber_.find(id));
        return number;
    }

    void addPortion(RawMonth& month, const std::optional<Uuid>& category, Amount amount, std::int32_t card)
    {
        if (!category)
            return;
        if (*category == BudgetCategory::toAssign) {
            month.income = add(month.income, amount);
            return;
        }
        const std::int32_t slot = slotOf_.find(*category);
        if (slot < 0)
            return;
        if (card >= 0)
            month.cards.push_back({slot, card, amount});
        else
            month.cash.push_back({slot, amount});
    }

    void readTransactions()
    {
        for (const auto& line : budget_.transactions) {
            RawMonth& raw = month(line.date.monthIndex());
            const std::int32_t number = accountNumber(line.accountID);
            const std::int32_t card = accountCards_[std::size_t(number)];
            if (std::size_t(number) >= raw.accountSums.size()) {
                raw.accountSums.resize(accountCards_.size(), 0);
                raw.accountSeen.resize(accountCards_.size(), 0);
            }
            raw.accountSums[std::size_t(number)] = add(raw.accountSums[std::size_t(number)], line.amount);
            raw.accountSeen[std::size_t(number)] = 1;
            if (line.isTransfer()) {
                // A transfer leg counts only as a payment into or out of a card.
                if (card >= 0)
                    raw.paidIn.push_back({card, line.amount});
                continue;
            }
            line.forEachPortion([&](const std::optional<Uuid>& category, Amount amount) {
                addPortion(raw, category, amount, card);
            });
        }
    }

    std::vector<SlotAmount> slotAmounts(const std::map<std::string, Amount>& table) const
    {
        std::vector<SlotAmount> result;
        result.reserve(table.size());
        for (const auto& [idText, amount] : table)
            if (const auto slot = slotByText_.find(idText); slot != slotByText_.end())
                result.push_back({slot->second, amount});
        return result;
    }

    void readAssigned()
    {
        for (const auto& [key, table] : budget_.assigned) {
            const auto parsed = Month::fromKey(key);
            if (parsed)
                lowerFirstMonth(parsed->index());
            // Months are looked up by their written form; other spellings only move the start.
            if (parsed && parsed->description() == key)
                month(parsed->index()).assigned = slotAmounts(table);
            else
                data_.otherAssigned.emplace(key, slotAmounts(table));
        }
    }

    void orderMonths()
    {
        std::sort(raw_.begin(), raw_.end(), [](const RawMonth& a, const RawMonth& b) { return a.index < b.index; });
        std::vector<Amount> scratch(std::max(data_.slotIds.size(), data_.cardCount), 0);
        std::vector<char> seen(scratch.size(), 0);
        std::vector<Amount> running(accountCards_.size(), 0);
        data_.balances.resize(accountCards_.size());

        data_.months.reserve(raw_.size());
        for (auto& raw : raw_) {
            MonthData month;
            month.index = raw.index;
            month.income = raw.income;
            month.assigned = std::move(raw.assigned);
            month.cash = sumBySlot(raw.cash, scratch, seen);
            month.cards = sumByCategoryAndCard(std::move(raw.cards));
            month.paidIn = sumBySlot(raw.paidIn, scratch, seen);
            data_.months.push_back(std::move(month));

            for (std::size_t n = 0; n < raw.accountSums.size(); ++n) {
                if (!raw.accountSeen[n])
                    continue;
                running[n] = add(running[n], raw.accountSums[n]);
                data_.balances[n].emplace_back(raw.index, running[n]);
            }
            raw = RawMonth{};
        }
    }

    const Budget& budget_;
    Data& data_;
    IdTable cardNumber_;
    IdTable slotOf_;
    std::unordered_map<std::string, std::int32_t> slotByText_;
    std::vector<RawMonth> raw_;
    std::unordered_map<std::int64_t, std::size_t> positionOf_;
    std::int64_t lastIndex_ = std::numeric_limits<std::int64_t>::min();
    std::size_t lastPosition_ = 0;
    // Per account number: its card number, or -1.
    std::vector<std::int32_t> accountCards_;
};

} // namespace

// The states after the months with data, computed as far as asked. Checkpoints are
// kept every `stride` months so that a huge budget cannot fill the memory with them.
struct BudgetEngine::Chain {
    std::size_t stride = 1;
    std::vector<After> saved; // saved[k]: after month (k + 1) * stride - 1
    After tip;
    std::ptrdiff_t tipAt = -1;

    // The state after data month `j` (j >= 0).
    After at(const Data& data, std::ptrdiff_t j)
    {
        MonthPass pass(data);
        if (j >= tipAt) {
            while (tipAt < j) {
                tip = advance(tip, data.months[std::size_t(++tipAt)], pass);
                if (std::size_t(tipAt + 1) % stride == 0)
                    saved.push_back(tip);
            }
            return tip;
        }
        const auto k = std::ptrdiff_t(std::size_t(j + 1) / stride) - 1;
        After state = k >= 0 ? saved[std::size_t(k)] : After{};
        for (auto i = std::ptrdiff_t((k + 1) * std::ptrdiff_t(stride)); i <= j; ++i)
            state = advance(state, data.months[std::size_t(i)], pass);
        return state;
    }
};

BudgetEngine::BudgetEngine(const Budget& budget) : chain_(std::make_shared<Chain>())
{
    auto data = std::make_shared<Data>();
    Builder(budget, *data).run();
    // Keep the checkpoints to about 4 million amounts (32 MB).
    constexpr std::size_t checkpointBudget = std::size_t(1) << 22;
    const std::size_t cost = std::max<std::size_t>(1, data->slotIds.size()) * data->months.size();
    chain_->stride = cost <= checkpointBudget ? 1 : (cost + checkpointBudget - 1) / checkpointBudget;
    data_ = std::move(data);
}

MonthSummary BudgetEngine::summary(Month month) const
{
    const Data& data = *data_;
    MonthSummary result;
    result.month = month;
    result.rows.reserve(data.slotIds.size());
    const std::int64_t index = month.index();

    // A month before all data is computed alone, from nothing.
    if (!data.firstMonth || index < *data.firstMonth) {
        MonthData alone;
        alone.index = index;
        if (const auto table = data.otherAssigned.find(month.description()); table != data.otherAssigned.end())
            alone.assigned = table->second;
        MonthPass pass(data);
        pass.run(alone, {});
        result.assigned = pass.totals.assigned;
        result.activity = pass.totals.activity;
        result.toAssign = neg(pass.totals.assigned);
        for (std::size_t i = 0; i < data.slotIds.size(); ++i)
            result.rows.emplace(data.slotIds[i], pass.rows[i]);
        return result;
    }

    // The last month with data at or before the month asked carries everything needed.
    const auto found = std::upper_bound(data.months.begin(), data.months.end(), index,
                                        [](std::int64_t i, const MonthData& m) { return i < m.index; });
    const std::ptrdiff_t last = (found - data.months.begin()) - 1;
    if (last < 0) {
        for (const auto& id : data.slotIds)
            result.rows.emplace(id, CategoryMonth{});
        return result;
    }

    // A month without data: every category keeps what it held, overspending forgotten.
    const MonthData& lastMonth = data.months[std::size_t(last)];
    if (lastMonth.index != index) {
        const After after = chain_->at(data, last);
        result.toAssign = sub(sub(after.income, after.assigned), after.cashOverspent);
        result.overspentLastMonth = lastMonth.index + 1 == index ? after.monthCashOverspent : 0;
        for (std::size_t i = 0; i < data.slotIds.size(); ++i) {
            const Amount carry = positivePart(after.available[i]);
            result.rows.emplace(data.slotIds[i], CategoryMonth{carry, 0, 0, carry, 0, 0});
        }
        return result;
    }

    // A month with data: one pass from the state the month before left.
    const After before = last > 0 ? chain_->at(data, last - 1) : After{};
    MonthPass pass(data);
    pass.run(lastMonth, before.available);
    result.income = lastMonth.income;
    result.assigned = pass.totals.assigned;
    result.activity = pass.totals.activity;
    result.toAssign = sub(sub(add(before.income, lastMonth.income), add(before.assigned, pass.totals.assigned)),
                          before.cashOverspent);
    const bool adjacent = last > 0 && data.months[std::size_t(last - 1)].index + 1 == index;
    result.overspentLastMonth = adjacent ? before.monthCashOverspent : 0;
    for (std::size_t i = 0; i < data.slotIds.size(); ++i)
        result.rows.emplace(data.slotIds[i], pass.rows[i]);
    return result;
}

BudgetEngine::CardStatus BudgetEngine::cardStatus(const Uuid& card, const MonthSummary& summary) const
{
    const Data& data = *data_;
    CardStatus status;
    const Day lastDay = summary.month.lastDay();
    if (const std::int32_t number = data.accountNumber.find(card); number >= 0) {
        const auto& history = data.balances[std::size_t(number)];
        const auto after = std::upper_bound(
            history.begin(), history.end(), lastDay.monthIndex(),
            [](std::int64_t i, const std::pair<std::int64_t, Amount>& entry) { return i < entry.first; });
        if (after != history.begin())
            status.balance = std::prev(after)->second;
    }
    if (const std::int32_t slot = data.paymentSlotByCard.find(card); slot >= 0)
        if (const auto row = summary.rows.find(data.slotIds[std::size_t(slot)]); row != summary.rows.end())
            status.ready = row->second.available;
    status.uncovered = std::min<Amount>(0, add(status.balance, positivePart(status.ready)));
    return status;
}

std::optional<BudgetEngine::TargetStatus> BudgetEngine::targetStatus(const BudgetCategory& category,
                                                                     const CategoryMonth& row, Month month,
                                                                     const CurrencyFormat& format,
                                                                     const DayText& months)
{
    return targetStatus(category.target, row, month, format, months);
}

std::optional<BudgetEngine::TargetStatus> BudgetEngine::targetStatus(const std::optional<Target>& target,
                                                                     const CategoryMonth& row, Month month,
                                                                     const CurrencyFormat& format,
                                                                     const DayText& months)
{
    if (!target || target->amount < 1)
        return std::nullopt;
    const Amount amount = target->amount;
    const auto fraction = [amount](Amount part) { return std::clamp(double(part) / double(amount), 0.0, 1.0); };
    TargetStatus status;

    if (target->kind == TargetKind::monthly) {
        const Amount difference = sub(amount, row.assigned);
        status.progress = fraction(row.assigned);
        if (difference >= 1) {
            status.needed = difference;
            status.line = format.string(difference) + " more needed this month";
        } else {
            status.line = "Target met: " + format.string(amount) + " a month";
        }
        return status;
    }

    const Month due = target->month.value_or(month);
    const std::string by = " by " + months(due);
    if (row.available >= amount) {
        status.progress = 1;
        status.line = "Saved: " + format.string(amount) + by;
        return status;
    }
    // What is still to save, spread evenly over the months left including this one.
    __int128 monthsLeft = __int128(due.index()) - month.index() + 1;
    if (monthsLeft < 1)
        monthsLeft = 1;
    const __int128 exact = (__int128(amount) - row.carry + monthsLeft - 1) / monthsLeft;
    constexpr Amount maxAmount = std::numeric_limits<Amount>::max();
    constexpr Amount minAmount = std::numeric_limits<Amount>::min();
    const Amount share = MoneyMath::round(
        exact > maxAmount ? maxAmount : exact < minAmount ? minAmount : Amount(exact), format.digits());
    const Amount stillToAssign = sub(share, row.assigned);
    status.progress = fraction(row.available);
    if (stillToAssign >= 1) {
        status.needed = stillToAssign;
        status.line = format.string(stillToAssign) + " more this month for " + format.string(amount) + by;
    } else {
        status.line = "On track for " + format.string(amount) + by;
    }
    return status;
}

} // namespace zentavo
