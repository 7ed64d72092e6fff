// Scheduled transactions: storing them, their dates, and posting what has come due.
#include "Model.h"
#include "Text.h"

#include <algorithm>

namespace zentavo {

namespace {

// Caps how many dates one call posts for a single schedule; once the cap is hit, the schedule's
// next date is still on or before today, so the remaining dates wait for the next call and hasDue
// keeps answering true.
constexpr int maxOccurrencesPerCall = 400;
// No occurrence is made past this day: following returns nothing once a step would cross it, which
// ends the schedule.
constexpr Day lastDay{9999, 12, 31};

// Trims the payee, and drops a transfer whose other account is the schedule's own account, so such
// a schedule posts as a plain line.
void keepConsistent(Scheduled& s)
{
    s.payee = Text::trimmed(s.payee);
    if (s.transferAccountID == s.accountID)
        s.transferAccountID.reset();
}

} // namespace

Transaction Scheduled::makeTransaction(Day day) const
{
    Transaction t;
    t.accountID = accountID;
    t.date = day;
    t.payee = payee;
    t.amount = amount;
    // A transfer carries no category, even when the schedule still holds one.
    t.categoryID = transferAccountID ? std::nullopt : categoryID;
    t.memo = memo;
    t.cleared = Cleared::uncleared;
    t.transferAccountID = transferAccountID;
    return t;
}

// Day steps count whole days on the serial scale; month steps aim at the anchor day, cut to the
// target month's length. From Jan 31 with anchor 31, monthly gives Feb 28 (29 in a leap year), and
// from there it gives Mar 31, because the anchor, not the previous day, is used.
std::optional<Day> Scheduled::following(Day day, Frequency frequency, std::int64_t anchorDay)
{
    auto daysLater = [&](std::int64_t n) -> std::optional<Day> {
        if (day.serial() + n > lastDay.serial())
            return std::nullopt;
        return Day::fromSerial(day.serial() + n);
    };
    auto monthsLater = [&](std::int64_t n) -> std::optional<Day> {
        const Month month = day.monthKey().adding(n);
        if (month > lastDay.monthKey())
            return std::nullopt;
        // A hand-edited anchor below 1 would give day 0: aim at the 1st instead.
        const std::int64_t anchor = std::max<std::int64_t>(anchorDay, 1);
        const int length = Day::daysIn(month.year, month.month);
        return Day{month.year, month.month, int(std::min<std::int64_t>(anchor, length))};
    };
    switch (frequency) {
    case Frequency::once: return std::nullopt;
    case Frequency::daily: return daysLater(1);
    case Frequency::weekly: return daysLater(7);
    case Frequency::everyTwoWeeks: return daysLater(14);
    case Frequency::monthly: return monthsLater(1);
    case Frequency::everyTwoMonths: return monthsLater(2);
    case Frequency::quarterly: return monthsLater(3);
    case Frequency::yearly: return monthsLater(12);
    }
    // Reached only for a frequency value outside the listed enumerators; it is treated like once.
    return std::nullopt;
}

Scheduled Budget::addScheduled(Scheduled schedule)
{
    keepConsistent(schedule);
    // The first date fixes the day of month that later month steps aim at.
    schedule.anchorDay = schedule.next.day;
    scheduled.push_back(schedule);
    return schedule;
}

void Budget::updateScheduled(Scheduled schedule)
{
    const auto stored = std::find_if(scheduled.begin(), scheduled.end(),
                                     [&](const Scheduled& s) { return s.id == schedule.id; });
    if (stored == scheduled.end())
        return;
    keepConsistent(schedule);
    // The anchor is reset only when the date moves; otherwise the anchorDay passed in stands.
    if (schedule.next != stored->next)
        schedule.anchorDay = schedule.next.day;
    *stored = std::move(schedule);
}

void Budget::deleteScheduled(Uuid id)
{
    std::erase_if(scheduled, [&](const Scheduled& s) { return s.id == id; });
}

namespace {

// The schedule's next occurrence is due by `today`: the first step of postDue's loop
// below takes it, when the schedule's account is there.
bool isDue(const Scheduled& s, Day today) { return s.next <= today && (!s.end || s.next <= *s.end); }

} // namespace

// Uses the same test as the first step of postDue, including the account check, so true means the
// next postDue posts at least one line.
bool Budget::hasDue(Day today) const
{
    return std::any_of(scheduled.begin(), scheduled.end(),
                       [&](const Scheduled& s) { return isDue(s, today) && account(s.accountID); });
}

int Budget::postDue(Day today)
{
    int count = 0;
    std::vector<Scheduled> kept;
    // The list is rebuilt: schedules are taken out, and only those still running are put back, in
    // their old order. A schedule whose account is gone, whose single occurrence is posted, which
    // runs out of calendar or which is past its end is dropped.
    std::vector<Scheduled> schedules = std::move(scheduled);
    scheduled.clear();
    std::vector<Day> due;
    for (auto& s : schedules) {
        if (!account(s.accountID))
            continue; // its account is gone: the schedule ends

        due.clear();
        std::optional<Day> d = s.next;
        // Collects every date up to today and up to the end date, at most maxOccurrencesPerCall of
        // them; a once schedule yields just its next date.
        while (d && *d <= today && due.size() < maxOccurrencesPerCall && (!s.end || *d <= *s.end)) {
            due.push_back(*d);
            d = Scheduled::following(*d, s.frequency, s.anchorDay);
        }

        if (!due.empty()) {
            // The reservation counts two lines per date for a transfer and one otherwise.
            const std::size_t perDate = s.transferAccountID ? 2 : 1;
            const std::size_t needed = transactions.size() + due.size() * perDate;
            if (transactions.capacity() < needed)
                transactions.reserve(std::max(needed, transactions.size() * 2));
            for (const Day& day : due) {
                addTransaction(s.makeTransaction(day));
                // The count is occurrences posted, not lines made.
                ++count;
            }
            // The schedule moves to the first date after the last one posted.
            const auto after = Scheduled::following(due.back(), s.frequency, s.anchorDay);
            if (!after)
                continue; // done: a single occurrence, or no date left in the calendar
            s.next = *after;
        }
        // A schedule whose next date lies beyond its end is dropped, whether or not anything was
        // posted now.
        if (s.end && *s.end < s.next)
            continue;
        kept.push_back(std::move(s));
    }
    scheduled = std::move(kept);
    return count;
}

} // namespace zentavo
