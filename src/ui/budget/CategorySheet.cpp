/*
 * Holds the state of one category's sheet for the store's month. refresh recomputes the month's
 * figures, the target status, the move choices, the category's transactions and, for a card
 * payment category, the card block; the editable fields are filled only once, by load. Every store
 * edit goes through edit(), which makes one change and then resets assignText from the stored
 * amount. Actions that work out a new amount use checked arithmetic and store nothing when it
 * fails. When the category no longer exists, refresh clears the lists and the actions return
 * false.
 */
#include "CategorySheet.h"

#include "core/Text.h"

#include <algorithm>

namespace zentavo {

namespace {

bool inMonth(const Day& day, Month month) { return day.year == month.year && day.month == month.month; }

CategoryMonth rowOf(const MonthSummary& summary, Uuid id)
{
    const auto found = summary.rows.find(id);
    // A category missing from the summary yields all-zero figures.
    return found == summary.rows.end() ? CategoryMonth{} : found->second;
}

// A side of a move that holds money of its own (not To assign).
bool holdsMoney(const std::optional<Uuid>& side) { return side && *side != BudgetCategory::toAssign; }

} // namespace

// The target month defaults to six months after this month; load replaces it when the stored
// target has a month.
CategorySheet::CategorySheet(const ScreenContext& context, Uuid categoryID)
    : targetMonth(context.thisMonth().adding(6)), context_(context), categoryID_(categoryID),
      dayText_(context.locale(), DayText::Style::dayMonth), month_(context.store().month())
{
    refresh();
}

const BudgetCategory* CategorySheet::category() const { return context_.budget().category(categoryID_); }

std::string CategorySheet::money(Amount amount) const { return context_.format().string(amount); }

void CategorySheet::refresh()
{
    BudgetStore& store = context_.store();
    const BudgetCategory* category = this->category();
    lines_.clear();
    cardTransfers_.clear();
    card_.reset();
    moveOptions_.clear();
    status_.reset();
    // When the category is gone, refresh returns here with the lists emptied; row_, toAssign_ and
    // month_ keep their earlier values.
    if (!category)
        return;

    const Budget& budget = store.budget();
    const CurrencyFormat& format = store.format();
    month_ = store.month();
    const MonthSummary& summary = store.summary(month_);
    row_ = rowOf(summary, categoryID_);
    status_ = BudgetEngine::targetStatus(*category, row_, month_, format, context_.monthTitles());
    toAssign_ = summary.toAssign;
    // Loads only once, so text the user has typed survives later refreshes.
    if (!loaded)
        load(*category);

    // The first option is To assign, with no id. Then come the other visible categories, each with
    // its available amount, for example "Power ($40.00)".
    moveOptions_.push_back(MoveOption{std::nullopt, "To assign"});
    for (const BudgetCategory& other : budget.categories) {
        if (other.id == categoryID_ || other.hidden)
            continue;
        moveOptions_.push_back(
            MoveOption{other.id, other.name + " (" + format.string(rowOf(summary, other.id).available) + ")"});
    }

    for (const Transaction& line : budget.transactions) {
        if (!inMonth(line.date, month_))
            continue;
        bool matches = false;
        Amount part = 0;
        // A line without splits counts its whole amount. A split line counts the sum of its splits
        // in this category: splits of 30 here, 20 elsewhere and 10 here give a part of 40.
        if (line.splits.empty()) {
            matches = line.categoryID == categoryID_;
            part = line.amount;
        } else {
            for (const Split& split : line.splits)
                if (split.categoryID == categoryID_) {
                    matches = true;
                    part = MoneyMath::add(part, split.amount);
                }
        }
        if (matches)
            lines_.push_back(CategoryLine{line, line.payee.empty() ? "No payee" : line.payee, dayText_(line.date), part});
    }
    // Newest first; the stable sort keeps stored order among lines with the same date.
    std::stable_sort(lines_.begin(), lines_.end(), [](const CategoryLine& a, const CategoryLine& b) {
        return a.transaction.date > b.transaction.date;
    });

    if (category->cardAccountID) {
        const Uuid card = *category->cardAccountID;
        // Transfers on the card's own account in this month, listed in stored order.
        for (const Transaction& line : budget.transactions)
            if (line.accountID == card && line.isTransfer() && inMonth(line.date, month_))
                cardTransfers_.push_back(CardTransferLine{line.id, line.payee, line.amount});
        CardBlock block;
        block.status = store.engine().cardStatus(card, summary);
        if (block.status.uncovered < 0)
            block.warning = money(MoneyMath::neg(block.status.uncovered)) +
                            " of the card's debt is not covered yet. Assign it here to plan paying it off.";
        block.footnote = "Spending on this card in categories that have the money moves here, ready to pay the "
                         "card. Pay the card with a transfer from a bank account.";
        card_ = std::move(block);
    }
}

void CategorySheet::load(const BudgetCategory& category)
{
    if (loaded)
        return;
    loaded = true;
    const CurrencyFormat& format = context_.format();
    // A zero amount shows an empty field rather than a zero.
    assignText = row_.assigned == 0 ? "" : format.editText(row_.assigned);
    targetKind.reset();
    targetText.clear();
    if (category.target) {
        targetKind = category.target->kind;
        targetText = format.editText(category.target->amount);
        // A target without a month keeps the default or the month chosen earlier.
        if (category.target->month)
            targetMonth = *category.target->month;
    }
}

std::string CategorySheet::title() const
{
    const BudgetCategory* category = this->category();
    return category ? category->name : std::string();
}

std::string CategorySheet::assignedLabel() const { return "Assigned in " + context_.monthTitles()(month_); }

std::optional<std::string> CategorySheet::cashOverspentText() const
{
    if (row_.cashOverspent < 1)
        return std::nullopt;
    return "Overspent by " + money(row_.cashOverspent) +
           ". Cover it by moving money here, or it comes out of next month's To assign.";
}

std::optional<std::string> CategorySheet::creditOverspentText() const
{
    if (row_.creditOverspent < 1)
        return std::nullopt;
    return "Overspent on a credit card by " + money(row_.creditOverspent) +
           ". Cover it, or it stays as card debt that nothing has paid for.";
}

std::optional<std::string> CategorySheet::meetTargetLabel() const
{
    if (!status_ || status_->needed <= 0)
        return std::nullopt;
    return "Assign " + money(status_->needed) + " to meet the target";
}

std::optional<std::string> CategorySheet::coverLabel() const
{
    if (row_.available >= 0)
        return std::nullopt;
    return "Cover the overspending (" + money(MoneyMath::neg(row_.available)) + ")";
}

std::string CategorySheet::toAssignNowText() const { return "To assign now: " + money(toAssign_); }

bool CategorySheet::canMove() const
{
    // Any amount below one smallest unit, or one that cannot be parsed, disables the move.
    const auto amount = context_.format().parse(moveText);
    return amount && *amount >= 1;
}

bool CategorySheet::showsTargetSection() const
{
    const BudgetCategory* category = this->category();
    return category && !category->isCardPayment();
}

const std::vector<std::pair<std::optional<TargetKind>, std::string>>& CategorySheet::targetKinds()
{
    static const std::vector<std::pair<std::optional<TargetKind>, std::string>> kinds{
        {std::nullopt, "No target"},
        {TargetKind::monthly, "Assign every month"},
        {TargetKind::byDate, "Save a total by a date"},
    };
    return kinds;
}

std::optional<std::string> CategorySheet::targetFieldTitle() const
{
    if (!targetKind)
        return std::nullopt;
    return *targetKind == TargetKind::byDate ? "Total to save" : "Amount each month";
}

std::vector<TargetMonthOption> CategorySheet::targetMonths() const
{
    // Offers 61 months, from this month to 60 months later. A stored target month outside that
    // range is added at the end; the reserve of 62 covers it.
    const Month first = context_.thisMonth();
    const Month last = first.adding(60);
    const DayText& titles = context_.monthTitles();
    std::vector<TargetMonthOption> months;
    months.reserve(62);
    for (int n = 0; n <= 60; ++n) {
        const Month month = first.adding(n);
        months.push_back(TargetMonthOption{month, titles(month)});
    }
    if (targetMonth < first || targetMonth > last)
        months.push_back(TargetMonthOption{targetMonth, titles(targetMonth)});
    return months;
}

bool CategorySheet::canSaveTarget() const
{
    // Choosing no target is always saveable, because saving it removes the target.
    if (!targetKind)
        return true;
    const auto amount = context_.format().parse(targetText);
    return amount && *amount >= 1;
}

Tone CategorySheet::statusTone() const
{
    return status_ && status_->needed >= 1 ? Tone::warning : Tone::positive;
}

std::string CategorySheet::transactionsHeader() const
{
    return "Transactions in " + context_.monthTitles()(month_);
}

void CategorySheet::edit(const std::function<void(Budget&)>& edit)
{
    context_.store().change(edit);
    // Resetting after every change replaces any typed assign text with the stored value for the
    // store's month.
    reloadAssignText();
}

void CategorySheet::reloadAssignText()
{
    const Amount stored = context_.budget().assignedAmount(context_.store().month(), categoryID_);
    assignText = stored == 0 ? "" : context_.format().editText(stored);
}

bool CategorySheet::saveAssigned()
{
    if (!category())
        return false;
    Amount amount = 0;
    // A blank field stores 0; text that cannot be parsed stores nothing and returns false.
    if (!Text::trimmed(assignText).empty()) {
        const auto parsed = context_.format().parse(assignText);
        if (!parsed)
            return false;
        amount = *parsed;
    }
    // Stores into the store's current month, which can differ from month_ until the next refresh.
    return storeAssigned(context_.store().month(), amount);
}

bool CategorySheet::storeAssigned(Month month, std::optional<Amount> amount)
{
    // Receives nullopt when the caller's checked arithmetic overflowed.
    if (!amount)
        return false;
    const Uuid id = categoryID_;
    edit([&](Budget& budget) { budget.setAssigned(month, id, *amount); });
    return true;
}

bool CategorySheet::meetTarget()
{
    const BudgetCategory* category = this->category();
    if (!category)
        return false;
    // What the target needs now, in the month shown now.
    BudgetStore& store = context_.store();
    const Month month = store.month();
    // Recomputed from the store's current month instead of using status_, which may be stale. For
    // example, assigned 200 with 50 needed stores 250.
    const auto status = BudgetEngine::targetStatus(*category, rowOf(store.summary(month), categoryID_), month,
                                                   store.format(), context_.monthTitles());
    if (!status || status->needed < 1)
        return false;
    return storeAssigned(month,
                         MoneyMath::checkedAdd(store.budget().assignedAmount(month, categoryID_), status->needed));
}

bool CategorySheet::coverOverspending()
{
    if (!category())
        return false;
    BudgetStore& store = context_.store();
    const Month month = store.month();
    // available is negative here, so subtracting it raises the assignment: assigned 100 with
    // available −30 stores 130, which brings available to zero.
    const Amount available = rowOf(store.summary(month), categoryID_).available;
    if (available >= 0)
        return false;
    return storeAssigned(month, MoneyMath::checkedSub(store.budget().assignedAmount(month, categoryID_), available));
}

bool CategorySheet::move()
{
    if (!category())
        return false;
    const auto amount = context_.format().parse(moveText);
    if (!amount || *amount < 1)
        return false;
    const Budget& budget = context_.budget();
    // A chosen category that is gone would take the money out of sight.
    if (holdsMoney(moveOther) && !budget.category(moveOther))
        return false;
    const Month month = context_.store().month();
    const std::optional<Uuid> here = categoryID_;
    const std::optional<Uuid> source = moveOut ? here : moveOther;
    const std::optional<Uuid> destination = moveOut ? moveOther : here;

    // Both new amounts first: when either leaves the amount range nothing is edited.
    std::optional<Amount> fromSource, toDestination;
    // When both sides are the same, neither amount is worked out and the change below sets
    // nothing.
    if (source != destination) {
        // For example, moving 40 out of a category assigned 100 into To assign gives fromSource
        // 60, and toDestination stays unset.
        if (holdsMoney(source) && !(fromSource = MoneyMath::checkedSub(budget.assignedAmount(month, *source), *amount)))
            return false;
        if (holdsMoney(destination) &&
            !(toDestination = MoneyMath::checkedAdd(budget.assignedAmount(month, *destination), *amount)))
            return false;
    }
    const auto name = [&budget](const std::optional<Uuid>& side) {
        // The dereference relies on the checks above: this category was found at the start, and
        // the other side at 1048.
        return holdsMoney(side) ? budget.category(*side)->name : std::string("To assign");
    };
    std::string moved = "Moved " + money(*amount) + " from " + name(source) + " to " + name(destination) + ".";
    edit([&](Budget& edited) {
        if (fromSource)
            edited.setAssigned(month, *source, *fromSource);
        if (toDestination)
            edited.setAssigned(month, *destination, *toDestination);
    });
    // The field is cleared and the message kept only after a move went through.
    moveText.clear();
    moved_ = std::move(moved);
    return true;
}

bool CategorySheet::saveTarget()
{
    if (!category())
        return false;
    const Uuid id = categoryID_;
    // No kind removes the target entirely, whatever the amount field holds.
    if (!targetKind) {
        edit([&](Budget& budget) { budget.setTarget(id, std::nullopt); });
        return true;
    }
    const auto amount = context_.format().parse(targetText);
    if (!amount || *amount < 1)
        return false;
    // Only a by-date target keeps targetMonth; a monthly target is stored without a month.
    const Target target{*targetKind, *amount,
                        *targetKind == TargetKind::byDate ? std::optional<Month>(targetMonth) : std::nullopt};
    edit([&](Budget& budget) { budget.setTarget(id, target); });
    return true;
}

// Reopens the line's transaction in the editor exactly as it stood when the sheet last refreshed.
EditorRequest CategorySheet::openRequest(const CategoryLine& line) { return EditorRequest::edit(line.transaction); }

} // namespace zentavo
