/*
 * Turns the budget's schedules into display rows and passes open, add and remove on to the UI and
 * the store. refresh() stable-sorts pointers to the schedules by next date, so equal dates keep
 * their stored order, then builds each row's texts; the constructor runs it once. Every action
 * first checks canEdit. remove() does not refresh the rows itself.
 */
#include "ScheduledScreen.h"

#include "ui/ScreenContext.h"

#include <algorithm>

namespace zentavo {

namespace {

// A stored payee wins even on a transfer; only an empty payee falls back to "Transfer" or "No
// payee".
std::string payeeLine(const Scheduled& schedule)
{
    if (!schedule.payee.empty())
        return schedule.payee;
    return schedule.transferAccountID ? "Transfer" : "No payee";
}

// An account that cannot be found gives an empty name.
std::string accountName(const Budget& budget, std::optional<Uuid> id)
{
    const Account* account = budget.account(id);
    return account ? account->name : std::string();
}

// A transfer ignores the category, and a transfer account that cannot be found reads "Transfer to
// account".
std::string categoryLine(const Budget& budget, const Scheduled& schedule)
{
    if (!schedule.transferAccountID)
        return budget.categoryName(schedule.categoryID);
    const Account* other = budget.account(schedule.transferAccountID);
    return "Transfer to " + (other ? other->name : std::string("account"));
}

} // namespace

ScheduledScreen::ScheduledScreen(const ScreenContext& context) : context_(context) { refresh(); }

void ScheduledScreen::refresh()
{
    const Budget& budget = context_.budget();
    const CurrencyFormat& format = context_.format();
    // The pointers are used only inside this call; each row copies its texts.
    std::vector<const Scheduled*> order;
    order.reserve(budget.scheduled.size());
    for (const Scheduled& schedule : budget.scheduled)
        order.push_back(&schedule);
    std::stable_sort(order.begin(), order.end(),
                     [](const Scheduled* a, const Scheduled* b) { return a->next < b->next; });

    const DayText date(context_.locale(), DayText::Style::dayMonthYear);
    rows_.clear();
    rows_.reserve(order.size());
    for (const Scheduled* schedule : order)
        rows_.push_back({schedule->id, payeeLine(*schedule),
                         std::string(zentavo::title(schedule->frequency)) + " \u00b7 next " + date(schedule->next) + " \u00b7 "
                             + accountName(budget, schedule->accountID),
                         categoryLine(budget, *schedule), schedule->amount, format.string(schedule->amount)});
}

// Searches the schedules in order; an unknown id leaves the editor unset.
void ScheduledScreen::open(Uuid id)
{
    if (!context_.ui().canEdit())
        return;
    for (const Scheduled& schedule : context_.budget().scheduled)
        if (schedule.id == id) {
            context_.ui().setEditor(EditorRequest::edit(schedule));
            return;
        }
}

void ScheduledScreen::add()
{
    if (!context_.ui().canEdit())
        return;
    context_.ui().setEditor(EditorRequest::addSchedule());
}

void ScheduledScreen::remove(Uuid id)
{
    if (!context_.ui().canEdit())
        return;
    context_.store().change([id](Budget& budget) { budget.deleteScheduled(id); });
}

} // namespace zentavo
