/*
 * Backs one account's register, or every account's when the id is absent or names no account.
 * filter() walks the budget's lines through the cleared, needs-category, category and search
 * filters and keeps only the newest rowLimit, in display order. makeHeader() fills the header with
 * the account's balances, or with net worth when there is no account. Each filter setter
 * re-filters at once, refresh() redoes both, and followToday() rebuilds a card header once the
 * calendar month has moved on. Line actions and the begin steps check canEdit() first, and sheets
 * are opened by setting public flags.
 */
#include "RegisterView.h"

#include "LineSearch.h"

#include <algorithm>

namespace zentavo {

namespace {

// Later days first; on one day the greater id text first (byte order is text
// order for ids); lines equal in both keep their stored order.
template <class Key> bool listedBefore(const Key& a, const Key& b)
{
    // Comparing the index makes the order total, so nth_element and sort give the same list every
    // time.
    if (a.date != b.date)
        return a.date > b.date;
    if (a.id != b.id)
        return a.id > b.id;
    return a.index < b.index;
}

// Packs a day into one integer that sorts like the date: day takes bits 0–4, month bits 5–8, and
// the year sits above. Month 3, day 15 of year Y give Y·512 + 111.
std::int32_t dayKey(const Day& day) { return (std::int32_t(day.year) << 9) | (day.month << 5) | day.day; }

bool hasPartIn(const Transaction& line, const Uuid& category)
{
    // An unsplit line counts by its own category, a split line when any split has the category.
    if (line.splits.empty())
        return line.categoryID == category;
    return std::any_of(line.splits.begin(), line.splits.end(),
                       [&](const Split& split) { return split.categoryID == category; });
}

} // namespace

RegisterView::RegisterView(const ScreenContext& context, std::optional<Uuid> accountID)
    : context_(context), accountID_(accountID), days_(context.locale(), DayText::Style::dayMonthYear)
{
    // Both the lines and the header are filled before the view is first shown.
    refresh();
}

void RegisterView::setSearch(std::string text)
{
    search_ = std::move(text);
    filter();
}

void RegisterView::setClearedFilter(std::optional<Cleared> state)
{
    clearedFilter_ = state;
    filter();
}

void RegisterView::setOnlyNeedsCategory(bool on)
{
    onlyNeedsCategory_ = on;
    filter();
}

void RegisterView::setCategoryFilter(std::optional<Uuid> category)
{
    categoryFilter_ = category;
    filter();
}

void RegisterView::refresh()
{
    filter();
    makeHeader();
}

bool RegisterView::followToday()
{
    // Only card headers depend on the month. Other headers, or an unchanged month, return false,
    // meaning nothing was rebuilt.
    if (!header_.card || context_.thisMonth() == headerMonth_)
        return false;
    makeHeader();
    return true;
}

void RegisterView::filter()
{
    const Budget& budget = context_.budget();
    // The search is prepared once per filter pass, not once per line.
    const LineSearch query(budget, context_.format(), search_);
    keys_.clear();
    for (std::size_t i = 0; i < budget.transactions.size(); ++i) {
        const Transaction& line = budget.transactions[i];
        if (accountID_ && line.accountID != *accountID_)
            continue;
        if (clearedFilter_ && line.cleared != *clearedFilter_)
            continue;
        if (onlyNeedsCategory_ && !line.needsCategory())
            continue;
        if (categoryFilter_ && !hasPartIn(line, *categoryFilter_))
            continue;
        if (!query.matches(line))
            continue;
        // The key keeps the line's position in budget.transactions, so the line can be copied out
        // after sorting.
        keys_.push_back(Key{dayKey(line.date), line.id, std::uint32_t(i)});
    }
    // matchCount_ counts every match, including lines beyond the shown limit.
    matchCount_ = keys_.size();
    // Only the listed lines need their order.
    const auto listed = keys_.begin() + std::ptrdiff_t(std::min(keys_.size(), rowLimit));
    // nth_element moves the rowLimit newest keys to the front without ordering the rest, and only
    // those are sorted. With fewer matches than rowLimit, listed is the end and the whole list is
    // sorted.
    if (listed != keys_.end())
        std::nth_element(keys_.begin(), listed, keys_.end(), listedBefore<Key>);
    std::sort(keys_.begin(), listed, listedBefore<Key>);
    lines_.clear();
    lines_.reserve(std::size_t(listed - keys_.begin()));
    for (auto key = keys_.begin(); key != listed; ++key)
        lines_.push_back(budget.transactions[key->index]);
}

void RegisterView::makeHeader()
{
    const Budget& budget = context_.budget();
    // The header starts from defaults each time, so fields of an earlier account or card do not
    // survive.
    header_ = RegisterHeader{};
    const Account* shown = account();
    // With no account, this is the all-transactions header showing net worth.
    if (!shown) {
        header_.netWorth = budget.netWorth();
        return;
    }
    header_.netWorthCard = false;
    header_.kindLabel = std::string(zentavo::title(shown->kind));
    header_.kindSymbol = std::string(symbol(shown->kind));
    header_.closed = shown->closed;
    header_.balance = budget.balance(shown->id);
    header_.cleared = budget.clearedBalance(shown->id);
    header_.uncleared = budget.unclearedBalance(shown->id);
    if (shown->lastReconciled)
        header_.lastReconciled = "Last reconciled " + days_(*shown->lastReconciled);
    if (shown->kind == AccountKind::creditCard) {
        // Always this calendar month's figures, whatever month the budget screen shows.
        const Uuid id = shown->id;
        // The month used is stored so followToday() can tell when the card figures are stale.
        headerMonth_ = context_.thisMonth();
        const MonthSummary& summary = context_.store().summary(headerMonth_);
        const BudgetEngine::CardStatus status = context_.store().engine().cardStatus(id, summary);
        header_.card = true;
        header_.ready = status.ready;
        // uncovered is negative when debt is not covered, and is shown as a positive amount.
        if (status.uncovered < 0)
            header_.debt = "Debt not covered by the budget: " + context_.format().string(MoneyMath::neg(status.uncovered));
    }
}

const Account* RegisterView::account() const { return context_.budget().account(accountID_); }

std::string RegisterView::title() const
{
    const Account* shown = account();
    return shown ? shown->name : "All transactions";
}

std::string RegisterView::emptyText() const
{
    if (!lines_.empty())
        return {};
    // Tells an empty register apart from one whose lines are all filtered out.
    if (search_.empty() && !filterIsOn())
        return "No transactions yet. Add one with +, or import a bank statement (CSV).";
    return "Nothing matches.";
}

std::string RegisterView::matchText() const
{
    // Shown only while searching; the count includes matches beyond the row limit.
    if (search_.empty())
        return {};
    if (matchCount_ == 0)
        return "Nothing matches.";
    return matchCount_ == 1 ? "1 line matches." : std::to_string(matchCount_) + " lines match.";
}

std::string RegisterView::footnote() const
{
    // Shown only when the matches were cut at rowLimit.
    return matchCount_ > rowLimit ? "Showing the newest 1,500. Search or filter to find older ones." : "";
}

std::string_view RegisterView::filterSymbol() const
{
    return filterIsOn() ? "line.3.horizontal.decrease.circle.fill" : "line.3.horizontal.decrease.circle";
}

std::vector<std::pair<std::optional<Cleared>, std::string>> RegisterView::clearedChoices()
{
    // No state comes first, meaning every line, then each Cleared case.
    std::vector<std::pair<std::optional<Cleared>, std::string>> choices{{std::nullopt, "All"}};
    for (Cleared state : allCases<Cleared>())
        choices.emplace_back(state, std::string(zentavo::title(state)));
    return choices;
}

std::vector<std::pair<std::optional<Uuid>, std::string>> RegisterView::categoryChoices() const
{
    const Budget& budget = context_.budget();
    // Any category comes first, then the toAssign category's name, then each spending category.
    std::vector<std::pair<std::optional<Uuid>, std::string>> choices{
        {std::nullopt, "Any category"}, {BudgetCategory::toAssign, budget.categoryName(BudgetCategory::toAssign)}};
    for (const BudgetCategory& category : budget.spendingCategories())
        choices.emplace_back(category.id, category.name);
    return choices;
}

std::string RegisterView::closeTitle() const
{
    const Account* shown = account();
    return shown && shown->closed ? "Reopen account" : "Close account";
}

std::string RegisterView::deleteTitle() const
{
    const Account* shown = account();
    return "Delete " + (shown ? shown->name : std::string("this account")) + " and all its transactions?";
}

std::string_view RegisterView::deleteMessage()
{
    return "Transfers to other accounts stay there as lines that need a category. A backup from Settings can bring "
           "it back.";
}

std::string_view RegisterView::markClearedTitle(const Transaction& line)
{
    return line.cleared == Cleared::uncleared ? "Mark cleared" : "Mark not cleared";
}

void RegisterView::edit(const Transaction& line)
{
    // Editing, deleting, toggling and adding do nothing while the UI does not allow edits.
    if (!context_.ui().canEdit())
        return;
    context_.ui().setEditor(EditorRequest::edit(line));
}

void RegisterView::deleteLine(const Transaction& line)
{
    if (!context_.ui().canEdit())
        return;
    const Uuid id = line.id;
    // Only the id is captured, not the line reference.
    context_.store().change([id](Budget& budget) { budget.deleteTransaction(id); });
}

void RegisterView::toggleCleared(const Transaction& line)
{
    if (!context_.ui().canEdit())
        return;
    const Uuid id = line.id;
    // A reconciled line goes straight back to not cleared.
    const Cleared next = line.cleared == Cleared::uncleared ? Cleared::cleared : Cleared::uncleared;
    context_.store().change([id, next](Budget& budget) { budget.setCleared(id, next); });
}

void RegisterView::add()
{
    if (!context_.ui().canEdit())
        return;
    context_.ui().setEditor(EditorRequest::newTransaction(accountID_));
}

void RegisterView::clearFilters()
{
    // The search text is kept; only the filters are reset.
    clearedFilter_ = std::nullopt;
    categoryFilter_ = std::nullopt;
    onlyNeedsCategory_ = false;
    filter();
}

void RegisterView::beginReconcile()
{
    if (context_.ui().canEdit())
        reconciling = true;
}

void RegisterView::beginImport()
{
    if (context_.ui().canEdit())
        importing = true;
}

void RegisterView::beginRename()
{
    if (!context_.ui().canEdit())
        return;
    const Account* shown = account();
    // The rename field starts from the current name, or empty without an account.
    newName = shown ? shown->name : "";
    renaming = true;
}

void RegisterView::saveRename()
{
    // The sheet closes and any old outcome goes, even when nothing is renamed.
    renaming = false;
    outcome_.clear();
    const Account* shown = account();
    if (!shown)
        return;
    const Uuid id = shown->id;
    const std::string before = shown->name;
    const std::string name = newName;
    context_.store().change([id, &name](Budget& budget) { budget.renameAccount(id, name); });
    // The name is read back from the budget, so the outcome reports what renameAccount kept; if
    // the account is gone, the old name is used.
    const std::string after = account() ? account()->name : before;
    outcome_ = after == before ? "The name stays " + after + "." : "Renamed the account " + after + ".";
}

void RegisterView::toggleClosed()
{
    // Cleared first, so a refused toggle leaves no stale message.
    outcome_.clear();
    if (!context_.ui().canEdit())
        return;
    const Account* shown = account();
    if (!shown)
        return;
    const Uuid id = shown->id;
    const bool closed = !shown->closed;
    // The message is chosen from the state before the change.
    outcome_ = closed ? "Closed the account. It is listed under Closed accounts." : "Reopened the account.";
    context_.store().change([id, closed](Budget& budget) { budget.setClosed(id, closed); });
}

void RegisterView::beginDelete()
{
    if (context_.ui().canEdit())
        confirmDelete = true;
}

void RegisterView::deleteAccount()
{
    confirmDelete = false;
    outcome_.clear();
    const Account* shown = account();
    if (!shown)
        return;
    const Uuid id = shown->id;
    // The name is taken before the delete, while the account still exists.
    outcome_ = "Deleted the account " + shown->name + ".";
    // The sidebar moves to the budget before the account is removed, and dismiss, when set, closes
    // the register afterwards.
    context_.ui().setSection(SidebarItem::budget());
    context_.store().change([id](Budget& budget) { budget.deleteAccount(id); });
    if (dismiss)
        dismiss();
}

} // namespace zentavo
