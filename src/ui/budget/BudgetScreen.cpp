/*
 * Builds the budget screen's display data from the store. refresh reads the store's month and that
 * month's summary once, then fills the switcher, the To-assign card, the uncategorised count, the
 * empty-state flag and the group sections, with formatted rows and sums. The month-switch actions
 * only set the store's month and do not redraw; a later refresh picks up the new month. The
 * actions that change something check the UI's canEdit and return false without effect when it is
 * off. assignTargets takes its new amounts from the static targetFills and applies them all in one
 * store change.
 */
#include "BudgetScreen.h"

#include <unordered_map>

namespace zentavo {

namespace {

// Used both for group titles and for category names; the plain name comes back unchanged when not
// hidden.
std::string hiddenMark(const std::string& name, bool hidden) { return hidden ? name + " (hidden)" : name; }

ToAssignCard makeCard(const MonthSummary& summary, const CurrencyFormat& format)
{
    ToAssignCard card;
    card.amountText = format.string(summary.toAssign);
    card.tone = toneBySign(summary.toAssign, Tone::accent);
    // The headline follows the sign of toAssign: for example −500 gives the over-assigned warning,
    // 0 gives "Every bit…", and 300 gives "To assign".
    card.headline = summary.toAssign < 0   ? "Assigned more than you have: take some back"
                    : summary.toAssign > 0 ? "To assign"
                                           : "Every bit of money has a job";
    card.incomeText = format.string(summary.income);
    card.assignedText = format.string(summary.assigned);
    // Overspending shows only from one smallest unit up, and the caption gains a third part so it
    // matches the three figures shown.
    if (summary.overspentLastMonth >= 1) {
        card.overspentText = "\u2212" + format.string(summary.overspentLastMonth);
        card.caption = "Income this month \u00B7 assigned this month \u00B7 overspent last month";
    } else {
        card.caption = "Income this month \u00B7 assigned this month";
    }
    return card;
}

} // namespace

// refresh sets month_ again, so this first value only fills the member before that call.
BudgetScreen::BudgetScreen(const ScreenContext& context) : context_(context), month_(context.store().month())
{
    refresh();
}

void BudgetScreen::refresh()
{
    BudgetStore& store = context_.store();
    const Budget& budget = store.budget();
    const CurrencyFormat& format = store.format();
    // Re-read on every refresh, so a month set through the switcher or elsewhere in the store
    // shows up here.
    month_ = store.month();
    // One summary for the card, the headers and the rows.
    const MonthSummary& summary = store.summary(month_);

    switcher_.title = context_.monthTitles()(month_);
    switcher_.showsBackToThisMonth = month_ != context_.thisMonth();
    card_ = makeCard(summary, format);

    // Counting reads every line; the count changes only with the budget, so a month
    // switch reuses the one made for the current revision.
    if (countedRevision_ != store.revision()) {
        uncategorised_ = 0;
        for (const Transaction& line : budget.transactions)
            if (line.needsCategory())
                ++uncategorised_;
        countedRevision_ = store.revision();
    }
    // The empty state depends only on the accounts list; a budget with transactions but no
    // accounts still shows it.
    emptyState_ = budget.accounts.empty();

    // The listed categories of every group, in stored order, found in one pass.
    std::unordered_map<Uuid, std::vector<const BudgetCategory*>> listed;
    // Each group's vector follows budget.categories order, because push_back happens in that
    // order; hidden categories are added only while showHidden is on.
    for (const BudgetCategory& category : budget.categories)
        if (showHidden || !category.hidden)
            listed[category.groupID].push_back(&category);

    const CategoryMonth zero;
    sections_.clear();
    for (const CategoryGroup& group : budget.groups) {
        // A visible group whose categories are all hidden has no entry in `listed`, so it is also
        // skipped below.
        if (group.hidden && !showHidden)
            continue;
        const auto found = listed.find(group.id);
        if (found == listed.end())
            continue;
        GroupSection section;
        section.id = group.id;
        section.title = hiddenMark(group.name, group.hidden);
        section.rows.reserve(found->second.size());
        for (const BudgetCategory* category : found->second) {
            const auto entry = summary.rows.find(category->id);
            // A category with no row in the summary shows all-zero figures.
            const CategoryMonth& figures = entry == summary.rows.end() ? zero : entry->second;
            CategoryRow row;
            row.id = category->id;
            row.name = hiddenMark(category->name, category->hidden);
            // Built from the raw name, without the " (hidden)" mark, so it stays the same when the
            // category is hidden.
            row.identifier = "category-" + category->name;
            row.row = figures;
            row.assignedText = format.string(figures.assigned);
            row.activityText = format.string(figures.activity);
            row.availableText = format.string(figures.available);
            // A status with needed above zero turns the Available pill to the warning colour;
            // having no status leaves progress and targetLine unset.
            const auto status = BudgetEngine::targetStatus(*category, figures, month_, format, context_.monthTitles());
            if (status) {
                row.progress = status->progress;
                row.targetLine = status->line;
                row.warning = status->needed > 0;
            }
            if (category->cardAccountID) {
                const auto card = store.engine().cardStatus(*category->cardAccountID, summary);
                // uncovered is negative when debt is uncovered, and the note shows it as a
                // positive amount: for example −2500 is shown as the format of 2500.
                if (card.uncovered < 0) {
                    row.cardNote = "Card debt not covered: " + format.string(MoneyMath::neg(card.uncovered));
                    row.warning = true;
                }
            }
            // Display sums: they saturate rather than wrap.
            section.assigned = MoneyMath::add(section.assigned, figures.assigned);
            section.activity = MoneyMath::add(section.activity, figures.activity);
            section.available = MoneyMath::add(section.available, figures.available);
            section.rows.push_back(std::move(row));
        }
        // Formatted only after every row has been added, so the texts match the final saturated
        // sums.
        section.assignedText = format.string(section.assigned);
        section.activityText = format.string(section.activity);
        section.availableText = format.string(section.available);
        sections_.push_back(std::move(section));
    }
}

std::optional<std::string> BudgetScreen::uncategorisedWarning() const
{
    if (uncategorised_ <= 0)
        return std::nullopt;
    return warningText(uncategorised_);
}

// Linear search over every section. The pointer points into sections_ and becomes invalid at the
// next refresh, which clears sections_.
const CategoryRow* BudgetScreen::row(Uuid category) const
{
    for (const auto& section : sections_)
        for (const auto& row : section.rows)
            if (row.id == category)
                return &row;
    return nullptr;
}

// Reads the store's month rather than month_, so it steps from the month set most recently even
// before a refresh.
void BudgetScreen::previousMonth() { context_.store().setMonth(context_.store().month().previous()); }

void BudgetScreen::nextMonth() { context_.store().setMonth(context_.store().month().next()); }

void BudgetScreen::backToThisMonth() { context_.store().setMonth(context_.thisMonth()); }

bool BudgetScreen::addTransaction()
{
    if (!context_.ui().canEdit())
        return false;
    context_.ui().setEditor(EditorRequest::newTransaction());
    return true;
}

bool BudgetScreen::addAccount()
{
    if (!context_.ui().canEdit())
        return false;
    // Only raises the view flag; the store is not touched until the add-account sheet saves.
    addingAccount = true;
    return true;
}

bool BudgetScreen::editCategories()
{
    if (!context_.ui().canEdit())
        return false;
    editingCategories = true;
    return true;
}

void BudgetScreen::toggleShowHidden()
{
    // Redraws at once, because sections_ depends on showHidden.
    showHidden = !showHidden;
    refresh();
}

bool BudgetScreen::assignTargets()
{
    assignOutcome_.clear();
    if (!context_.ui().canEdit())
        return false;
    BudgetStore& store = context_.store();
    // The month shown now and its own summary, so the needs always belong to the
    // month they are assigned in.
    const Month month = store.month();
    // nullopt means some category's sum would overflow; an empty vector means no target needs
    // anything.
    const auto fills = targetFills(store.budget(), store.summary(month), month, store.format(), context_.monthTitles());
    if (!fills) {
        assignOutcome_ = "Nothing assigned: the targets need more than Zentavo can hold.";
        return false;
    }
    if (fills->empty()) {
        assignOutcome_ = "Nothing to assign: every target has what it needs.";
        return false;
    }
    // What is added in all, worked out before the change. Each fill is in range;
    // their sum may not be, and is then left unsaid.
    const Budget& before = store.budget();
    // Each fill contributes its new amount minus the current one: for example A goes 100→150 and B
    // goes 0→80, so added is 130. After one checkedAdd fails, added stays empty and later fills
    // are skipped.
    std::optional<Amount> added = 0;
    for (const auto& [id, amount] : *fills)
        if (added)
            added = MoneyMath::checkedAdd(*added, amount - before.assignedAmount(month, id));
    // A single fill is named by its category; two or more are given as a count.
    const std::string to = fills->size() == 1 ? before.categoryName(fills->front().first)
                                              : std::to_string(fills->size()) + " categories";
    // The text is built before the change, while `before` still refers to the unchanged amounts.
    assignOutcome_ = added ? "Assigned " + store.format().string(*added) + " to " + to + "."
                           : "Assigned what " + to + " need.";
    store.change([&](Budget& budget) {
        for (const auto& [id, amount] : *fills)
            budget.setAssigned(month, id, amount);
    });
    return true;
}

std::string BudgetScreen::warningText(std::int64_t count)
{
    // For example 1 gives "1 transaction still needs a category. Until then it does…", and 3 gives
    // "3 transactions still need… they do…".
    const bool one = count == 1;
    return std::to_string(count) + " transaction" + (one ? "" : "s") + " still need" + (one ? "s" : "") +
           " a category. Until then " + (one ? "it does" : "they do") + " not count in any category.";
}

std::optional<std::vector<std::pair<Uuid, Amount>>> BudgetScreen::targetFills(const Budget& budget,
                                                                              const MonthSummary& summary,
                                                                              Month month,
                                                                              const CurrencyFormat& format,
                                                                              const DayText& months)
{
    std::vector<std::pair<Uuid, Amount>> fills;
    const CategoryMonth zero;
    // Goes in stored category order and does not skip hidden categories. Only categories with a
    // target whose status needs at least one unit get a fill.
    for (const BudgetCategory& category : budget.categories) {
        if (!category.target)
            continue;
        const auto entry = summary.rows.find(category.id);
        const auto status =
            BudgetEngine::targetStatus(category, entry == summary.rows.end() ? zero : entry->second, month, format,
                                       months);
        if (!status || status->needed < 1)
            continue;
        // The new amount is the current one plus the need, for example 100 + 50 = 150. One
        // overflow discards every fill.
        const auto sum = MoneyMath::checkedAdd(budget.assignedAmount(month, category.id), status->needed);
        if (!sum)
            return std::nullopt;
        fills.emplace_back(category.id, *sum);
    }
    return fills;
}

} // namespace zentavo
