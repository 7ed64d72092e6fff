/*
 * Implements the editor in three stages. load() copies a schedule, the stored line or a few
 * defaults into the editing states once, and the setters then change those states; while no
 * category has been chosen by hand, the payee memory sets one. Every derived value, the title, the
 * problems and the picker rows among them, is worked out from the states and the current budget
 * each time it is asked. save() runs only when problems() finds nothing, and writes either a
 * schedule or a transaction through one store change. For a new entry it also leaves a sentence in
 * outcome_ saying what was written.
 */
#include "TransactionEditor.h"
#include "TransactionRow.h"

#include <algorithm>
#include <cctype>

namespace zentavo {

namespace {

// The cap passed to the budget's payee suggestions.
constexpr std::size_t suggestionLimit = 6;
// Sets the default end date, one year after today. It stays in place until load() reads an end
// from a schedule or the user picks one.
constexpr std::int64_t daysInAYear = 365;
// The label of the picker row whose id is empty.
const std::string chooseRow = "Choose\u2026";

} // namespace

// The inverse of kindFromRaw; the return after the switch covers a value outside the three cases.
std::string_view TransactionEditor::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::category: return "category";
    case Kind::split: return "split";
    case Kind::transfer: return "transfer";
    }
    return "category";
}

// Tries each kind in turn, so an unknown text gives nothing rather than a default kind.
std::optional<TransactionEditor::Kind> TransactionEditor::kindFromRaw(std::string_view text)
{
    for (Kind kind : {Kind::category, Kind::split, Kind::transfer})
        if (rawValue(kind) == text)
            return kind;
    return std::nullopt;
}

std::string_view TransactionEditor::title(Kind kind)
{
    switch (kind) {
    case Kind::category: return "Category";
    case Kind::split: return "Split";
    case Kind::transfer: return "Transfer";
    }
    return "Category";
}

TransactionEditor::TransactionEditor(const ScreenContext& context, EditorRequest request)
    : context_(context), request_(std::move(request)), date_(context.today()),
      endDate_(Day::fromSerial(context.today().serial() + daysInAYear))
{
}

// ---- Loading ---------------------------------------------------------------

void TransactionEditor::load()
{
    // Later calls return here, so a redraw that calls load() again cannot overwrite what the user
    // has typed.
    if (loaded_)
        return;
    loaded_ = true;

    // A schedule request is read before any transaction. An amount of zero or less opens as money
    // out, and the text keeps only the magnitude because outflow_ carries the sign.
    if (const auto& schedule = request_.scheduled) {
        outflow_ = schedule->amount <= 0;
        amountText_ = format().editText(MoneyMath::abs(schedule->amount));
        payee_ = schedule->payee;
        accountID_ = schedule->accountID;
        categoryID_ = schedule->categoryID;
        transferTo_ = schedule->transferAccountID;
        // A schedule has no parts, so it opens as either a transfer or a plain category entry.
        kind_ = schedule->transferAccountID ? Kind::transfer : Kind::category;
        date_ = schedule->next;
        memo_ = schedule->memo;
        repeatEvery_ = schedule->frequency;
        hasEnd_ = schedule->end.has_value();
        if (schedule->end)
            endDate_ = *schedule->end;
        // Marks the loaded category as chosen, so the payee memory never replaces it.
        categoryTouched_ = true;
        return;
    }

    if (const Transaction* line = storedLine()) {
        // The line as stored now, not the request's copy.
        outflow_ = line->amount <= 0;
        amountText_ = format().editText(MoneyMath::abs(line->amount));
        payee_ = line->payee;
        accountID_ = line->accountID;
        categoryID_ = line->categoryID;
        transferTo_ = line->transferAccountID;
        // A line with a transfer account opens as a transfer even if it also holds splits.
        kind_ = line->isTransfer() ? Kind::transfer : !line->splits.empty() ? Kind::split : Kind::category;
        splits_.clear();
        for (const Split& split : line->splits)
            splits_.push_back(
                SplitDraft{split.id, format().editText(MoneyMath::abs(split.amount)), split.categoryID, split.memo});
        date_ = line->date;
        memo_ = line->memo;
        // Both cleared and reconciled show as a ticked box; saveTransaction puts the reconciled
        // state back when the box stays ticked.
        cleared_ = line->cleared != Cleared::uncleared;
        categoryTouched_ = true;
        return;
    }

    // A new entry, or a line the budget no longer holds.
    if (request_.accountID) {
        accountID_ = request_.accountID;
    } else {
        const auto open = std::find_if(budget().accounts.begin(), budget().accounts.end(),
                                       [](const Account& account) { return !account.closed; });
        accountID_ = open != budget().accounts.end() ? std::optional<Uuid>(open->id) : std::nullopt;
    }
    // A new schedule starts as monthly. A plain new entry stays at once, which savesAsSchedule
    // reads as having no repeat.
    if (request_.newSchedule)
        repeatEvery_ = Frequency::monthly;
}

// ---- Editing ---------------------------------------------------------------

void TransactionEditor::setPayee(std::string payee)
{
    payee_ = std::move(payee);
    applyPayeeMemory(payee_);
}

void TransactionEditor::setKind(Kind kind)
{
    // Choosing the current kind changes nothing and keeps any parts. A schedule is refused a
    // split.
    if (kind == kind_ || (kind == Kind::split && isSchedule()))
        return;
    kind_ = kind;
    // The repeat stays as chosen: savesAsSchedule() leaves a split out, and the
    // repeat applies again when the kind changes back.
    if (kind != Kind::split || !splits_.empty())
        return;
    // Splitting with no parts starts two of them. The first holds the whole amount and the current
    // category, and the second is empty; for 12.50 out, the parts are "12.50" and "".
    const std::optional<Amount> total = amount();
    splits_.push_back(SplitDraft{Uuid::random(), total ? format().editText(MoneyMath::abs(*total)) : std::string(),
                                 categoryID_, std::string()});
    // The default member initializer gives this empty part a fresh random id.
    splits_.push_back(SplitDraft{});
}

void TransactionEditor::setCategoryID(std::optional<Uuid> id)
{
    if (id == categoryID_)
        return;
    categoryID_ = id;
    // Only the category block's own picker counts as a choice by hand.
    if (kind_ == Kind::category && id != autoCategory_)
        categoryTouched_ = true;
}

// A linear search by id. The pointer points into splits_ and is good only until that vector
// changes.
TransactionEditor::SplitDraft* TransactionEditor::part(Uuid id)
{
    const auto found = std::find_if(splits_.begin(), splits_.end(), [&](const SplitDraft& p) { return p.id == id; });
    return found == splits_.end() ? nullptr : &*found;
}

void TransactionEditor::setPartAmount(Uuid id, std::string text)
{
    if (SplitDraft* p = part(id))
        p->amount = std::move(text);
}

void TransactionEditor::setPartCategory(Uuid id, std::optional<Uuid> category)
{
    if (SplitDraft* p = part(id))
        p->category = category;
}

void TransactionEditor::setPartMemo(Uuid id, std::string memo)
{
    if (SplitDraft* p = part(id))
        p->memo = std::move(memo);
}

std::string TransactionEditor::partTitle(std::size_t index) { return "Part " + std::to_string(index + 1); }

std::string TransactionEditor::partField(std::size_t index, std::string_view field)
{
    return partTitle(index) + ": " + std::string(field);
}

void TransactionEditor::addPart()
{
    // Only a rest in the entry's own direction is left to split: when the parts
    // already exceed the total, a new part starts empty instead of adding the excess.
    const std::optional<Amount> rest = restToSplit();
    // Worked example: with 100 out and one part of 60, the rest is -40, which runs the entry's
    // way, so the new part reads 40. With parts of 130, the rest is +30, against the entry's
    // direction, so the new part is empty.
    const bool left = rest && *rest != 0 && ((*rest < 0) == outflow_);
    splits_.push_back(
        SplitDraft{Uuid::random(), left ? format().editText(MoneyMath::abs(*rest)) : std::string(), std::nullopt, {}});
}

void TransactionEditor::removePart(Uuid id)
{
    // An unknown id removes nothing. Dropping below two parts is reported by problems().
    std::erase_if(splits_, [&](const SplitDraft& p) { return p.id == id; });
}

void TransactionEditor::setRepeatEvery(Frequency frequency)
{
    // While the kind is split, this setter and the two after it ignore their input.
    if (repeatEnabled())
        repeatEvery_ = frequency;
}

void TransactionEditor::setHasEnd(bool hasEnd)
{
    if (repeatEnabled())
        hasEnd_ = hasEnd;
}

void TransactionEditor::setEndDate(Day day)
{
    if (repeatEnabled())
        endDate_ = day;
}

// ---- Derived values --------------------------------------------------------

bool TransactionEditor::isSchedule() const { return request_.scheduled.has_value() || request_.newSchedule; }

bool TransactionEditor::savesAsSchedule() const
{
    // An existing transaction never turns into a schedule. A new one does so only with a repeat
    // other than once and a kind other than split.
    return isSchedule() || (!request_.transaction && repeatEvery_ != Frequency::once && kind_ != Kind::split);
}

Amount TransactionEditor::signedAmount(Amount magnitude) const
{
    // Any sign on the magnitude is dropped first, so the direction alone decides the sign.
    const Amount size = MoneyMath::abs(magnitude);
    return outflow_ ? MoneyMath::neg(size) : size;
}

std::optional<Amount> TransactionEditor::amount() const
{
    const std::optional<Amount> typed = format().parse(amountText_);
    if (!typed)
        return std::nullopt;
    return signedAmount(*typed);
}

std::optional<Amount> TransactionEditor::partAmount(const SplitDraft& part) const
{
    const std::optional<Amount> typed = format().parse(part.amount);
    if (!typed)
        return std::nullopt;
    return signedAmount(*typed);
}

std::optional<Amount> TransactionEditor::splitTotal() const
{
    Amount total = 0;
    for (const SplitDraft& p : splits_) {
        // An unreadable part adds 0. An overflowing sum makes the whole total empty.
        const std::optional<Amount> sum = MoneyMath::checkedAdd(total, partAmount(p).value_or(0));
        if (!sum)
            return std::nullopt;
        total = *sum;
    }
    return total;
}

std::optional<Amount> TransactionEditor::restToSplit() const
{
    const std::optional<Amount> parts = splitTotal();
    if (!parts)
        return std::nullopt;
    // An unreadable amount counts as 0. Worked example: 50 in, with parts of 20 and 20, leaves 10.
    return MoneyMath::checkedSub(amount().value_or(0), *parts);
}

const Transaction* TransactionEditor::storedLine() const
{
    if (!request_.transaction)
        return nullptr;
    const Uuid id = request_.transaction->id;
    const auto& lines = budget().transactions;
    // Ids are unique, so the line at the hint is the one a search would find.
    if (lineHint_ < lines.size() && lines[lineHint_].id == id)
        return &lines[lineHint_];
    const Transaction* found = budget().transaction(id);
    if (found)
        lineHint_ = std::size_t(found - lines.data());
    return found;
}

std::string TransactionEditor::title() const
{
    if (isSchedule())
        return request_.scheduled ? "Scheduled transaction" : "New scheduled transaction";
    return storedLine() ? "Edit transaction" : "New transaction";
}

std::optional<std::string> TransactionEditor::problems() const
{
    // The checks run in a fixed order (account, amount, kind, end date), so the message shown is
    // the first that fails.
    if (!accountID_ || !budget().account(accountID_))
        return "Choose an account.";
    const std::optional<Amount> total = amount();
    // A zero amount counts as no amount.
    if (!total || *total == 0)
        return "Type an amount.";

    switch (kind_) {
    case Kind::category: break;
    case Kind::split: {
        if (splits_.size() < 2)
            return "A split needs at least two parts.";
        for (const SplitDraft& p : splits_)
            if (!partAmount(p))
                return "Type an amount in every part.";
        const std::optional<Amount> parts = splitTotal();
        const std::optional<Amount> rest = restToSplit();
        if (!parts || !rest)
            return "The parts add up to more than Zentavo can hold.";
        if (*rest != 0) {
            // Worked example: a total of -100 with parts summing to -120 gives a rest of +20.
            // Since 100 is less than 120, the message says 20 too much.
            const bool tooMuch = MoneyMath::abs(*total) < MoneyMath::abs(*parts);
            return "The parts must add up to the total: " + format().string(MoneyMath::abs(*rest)) + " " +
                   (tooMuch ? "too much" : "left") + ".";
        }
        break;
    }
    case Kind::transfer:
        // A transfer needs a second account, and it must differ from the source.
        if (!transferTo_ || transferTo_ == accountID_)
            return "Choose the other account.";
        break;
    }

    // Checked for whatever is saved as a schedule, new entries with a repeat included:
    // such a schedule would be dropped by the posting at once, and nothing saved.
    if (savesAsSchedule() && hasEnd_ && endDate_ < date_)
        return "The end date is before the first date.";
    return std::nullopt;
}

bool TransactionEditor::showsProblem() const
{
    // The problem line stays hidden until an amount is typed, except for a split, which shows it
    // at once.
    return (!amountText_.empty() || kind_ == Kind::split) && problems().has_value();
}

// ---- Payee memory and suggestions ------------------------------------------

void TransactionEditor::applyPayeeMemory(std::string_view payee)
{
    // The memory acts only on a plain entry whose category has not been chosen by hand.
    if (categoryTouched_ || kind_ != Kind::category)
        return;
    const std::optional<Uuid> suggested = budget().suggestedCategory(payee);
    if (!suggested) {
        // A payee that no longer matches keeps no category the memory set for an
        // earlier text ("h" for "Hardware store" on the way to "Hotel Bellevue").
        if (autoCategory_ && categoryID_ == autoCategory_)
            autoCategory_ = categoryID_ = std::nullopt;
        return;
    }
    autoCategory_ = suggested;
    categoryID_ = suggested;
    // To assign is income, so the direction switches to money in.
    if (*suggested == BudgetCategory::toAssign)
        outflow_ = false;
}

std::vector<std::string> TransactionEditor::payeeSuggestions() const
{
    if (!payeeFocused_)
        return {};
    return budget().payeeSuggestions(payee_, suggestionLimit);
}

void TransactionEditor::chooseSuggestion(const std::string& payee)
{
    // setPayee runs first so the memory applies to the chosen payee; the focus then ends, which
    // empties the suggestion list.
    setPayee(payee);
    payeeFocused_ = false;
}

// ---- What the form shows ---------------------------------------------------

std::vector<TransactionEditor::Kind> TransactionEditor::kinds() const
{
    // A schedule is offered no split, matching the refusal in setKind.
    if (isSchedule())
        return {Kind::category, Kind::transfer};
    return {Kind::category, Kind::split, Kind::transfer};
}

std::vector<TransactionEditor::AccountRow> TransactionEditor::accountRows() const
{
    std::vector<AccountRow> rows;
    // The "Choose…" row is listed only while no account is set. A closed account is listed only
    // when it is the one already chosen, so an entry in a closed account still shows its account.
    if (!accountID_)
        rows.push_back({std::nullopt, chooseRow});
    for (const Account& account : budget().accounts)
        if (!account.closed || account.id == accountID_)
            rows.push_back({account.id, account.name});
    return rows;
}

std::vector<TransactionEditor::AccountRow> TransactionEditor::transferRows() const
{
    // The "Choose…" row is always listed first. Closed accounts and the source account are left
    // out.
    std::vector<AccountRow> rows{{std::nullopt, chooseRow}};
    for (const Account& account : budget().accounts)
        if (!account.closed && account.id != accountID_)
            rows.push_back({account.id, account.name});
    return rows;
}

std::string TransactionEditor::transferTitle() const { return outflow_ ? "To account" : "From account"; }

std::optional<std::string> TransactionEditor::paymentNote() const
{
    // The note appears only for money going out by transfer into a credit card.
    if (kind_ != Kind::transfer || !outflow_)
        return std::nullopt;
    const Account* card = budget().account(transferTo_);
    if (!card || card->kind != AccountKind::creditCard)
        return std::nullopt;
    return "A payment to " + card->name + ": it uses the money in its payment category.";
}

std::string TransactionEditor::dateTitle() const { return isSchedule() ? "First date" : "Date"; }

std::vector<TransactionEditor::RepeatRow> TransactionEditor::repeatRows() const
{
    std::vector<RepeatRow> rows;
    // Once is titled "Never" for a plain entry and keeps its own title for a schedule.
    for (Frequency frequency : allCases<Frequency>())
        rows.push_back({frequency, frequency == Frequency::once && !isSchedule() ? std::string("Never")
                                                                                : std::string(zentavo::title(frequency))});
    return rows;
}

bool TransactionEditor::showsEnd() const
{
    return showsRepeat() && (repeatEvery_ != Frequency::once || isSchedule());
}

std::string TransactionEditor::scheduleNote() const
{
    // A split is written once, so it gets no date note; otherwise, a date after today means
    // nothing is written yet.
    if (kind_ == Kind::split)
        return "A split is saved once, on its date. Choose Category or Transfer to repeat it.";
    if (context_.today() < date_)
        return "Written into the account on each date as it comes.";
    return "Written into the account today, then on each date as it comes.";
}

bool TransactionEditor::canDelete() const { return request_.scheduled.has_value() || storedLine() != nullptr; }

std::string TransactionEditor::deleteTitle() const
{
    return isSchedule() ? "Delete this schedule" : "Delete transaction";
}

// ---- Saving and deleting ---------------------------------------------------

bool TransactionEditor::save()
{
    // problems() already covers the amount and the account. The two extra checks keep the
    // dereferences in saveSchedule and saveTransaction sound. outcome_ is cleared so that a
    // changed entry leaves it empty.
    if (problems() || !amount() || !accountID_)
        return false;
    outcome_.clear();
    const Day day = date_;
    if (savesAsSchedule())
        saveSchedule(day);
    else
        saveTransaction(day);
    return true;
}

void TransactionEditor::saveSchedule(Day day)
{
    Scheduled record;
    if (request_.scheduled) {
        // An existing schedule keeps its other stored fields. A new one anchors on the day of the
        // month of its first date.
        record = *request_.scheduled;
    } else {
        record.anchorDay = day.day;
    }
    record.accountID = *accountID_;
    record.payee = payee_;
    record.amount = *amount();
    record.memo = memo_;
    // Only the target of the current kind is kept; the other one is cleared.
    record.categoryID = kind_ == Kind::category ? categoryID_ : std::nullopt;
    record.transferAccountID = kind_ == Kind::transfer ? transferTo_ : std::nullopt;
    record.frequency = repeatEvery_;
    record.next = day;
    record.end = hasEnd_ ? std::optional<Day>(endDate_) : std::nullopt;

    if (request_.scheduled) {
        // The copy may be stale: the schedule can have been posted since the editor
        // opened. A date left as the copy had it keeps the stored next date, so the
        // occurrence already written is not written again.
        const auto& stored = budget().scheduled;
        const auto now = std::find_if(stored.begin(), stored.end(),
                                      [&](const Scheduled& s) { return s.id == record.id; });
        // Worked example: the copy had next on Mar 1, and a posting has since moved the stored
        // schedule to Apr 1. If the user left the date at Mar 1, Apr 1 is kept.
        if (now != stored.end() && now->next != request_.scheduled->next && day == request_.scheduled->next)
            record.next = now->next;
    }

    const bool added = !request_.scheduled;
    const Day today = context_.today();
    // The change posts due occurrences up to today right after writing. A first date of today or
    // earlier is therefore written into the account in the same change.
    context_.store().change([record, added, today](Budget& budget) {
        if (added)
            budget.addScheduled(record);
        else
            budget.updateScheduled(record);
        budget.postDue(today);
    });
    // An edited schedule leaves outcome_ empty.
    if (!added)
        return;

    // What was scheduled, as the scheduled list reads it, and what the posting
    // has written of it already.
    const Budget& now = budget();
    const std::string in = accountName(record.accountID);
    std::string what = record.payee.empty() ? (record.transferAccountID ? "Transfer" : "No payee") : record.payee;
    if (record.transferAccountID)
        what += ", Transfer to " + accountName(record.transferAccountID);
    else
        what += ", " + now.categoryName(record.categoryID);
    what += ", " + format().string(record.amount);
    const auto stored = std::find_if(now.scheduled.begin(), now.scheduled.end(),
                                     [&](const Scheduled& s) { return s.id == record.id; });
    // The posting dropped the schedule, for example a once schedule whose date had come or one
    // whose end was reached, so only what was written is told.
    if (stored == now.scheduled.end()) {
        outcome_ = "Written into " + in + ": " + what + ". Nothing more is scheduled.";
        return;
    }
    const DayText days(context_.locale(), DayText::Style::dayMonthYear);
    std::string repeat(zentavo::title(record.frequency));
    // Lowercases the first letter of the frequency title so it reads mid-sentence.
    repeat.front() = char(std::tolower(static_cast<unsigned char>(repeat.front())));
    // An unchanged next date means nothing was written yet; otherwise the posting wrote today's
    // occurrence and moved next on.
    if (stored->next == record.next)
        outcome_ = "Scheduled " + repeat + (record.frequency == Frequency::once ? ", on " : " from ") +
                   days(record.next) + ": " + what + ", in " + in + ".";
    else
        outcome_ = "Scheduled " + repeat + ": " + what + ", in " + in +
                   ". Written into the account today; next on " + days(stored->next) + ".";
}

std::string TransactionEditor::accountName(const std::optional<Uuid>& id) const
{
    const Account* account = budget().account(id);
    return account ? account->name : std::string();
}

void TransactionEditor::saveTransaction(Day day)
{
    const Transaction* stored = storedLine();
    // An existing line is copied first, so the fields the editor does not touch are kept.
    Transaction record = stored ? *stored : Transaction{};
    record.accountID = *accountID_;
    record.date = day;
    record.amount = *amount();
    record.payee = payee_;
    record.memo = memo_;
    // An unticked box makes the line uncleared. A ticked box keeps reconciled if the line was
    // reconciled, and otherwise makes it cleared.
    if (!cleared_)
        record.cleared = Cleared::uncleared;
    else
        record.cleared = stored && stored->cleared == Cleared::reconciled ? Cleared::reconciled : Cleared::cleared;

    // The split and transfer cases empty the splits or the transfer account left from another
    // kind.
    switch (kind_) {
    case Kind::category:
        record.categoryID = categoryID_;
        record.splits.clear();
        record.transferAccountID.reset();
        break;
    case Kind::split:
        record.transferAccountID.reset();
        record.splits.clear();
        for (const SplitDraft& p : splits_)
            record.splits.push_back(Split{p.id, p.category, partAmount(p).value_or(0), p.memo});
        break;
    case Kind::transfer:
        record.categoryID.reset();
        record.splits.clear();
        record.transferAccountID = transferTo_;
        break;
    }

    const bool update = stored != nullptr;
    // record and update are captured by value for the store's change.
    context_.store().change([record, update](Budget& budget) {
        if (update)
            budget.updateTransaction(record);
        else
            budget.addTransaction(record);
    });
    if (update)
        return;

    // The new line as its account's register reads it, as the budget now holds it.
    const auto& lines = budget().transactions;
    // The message reads the line as the budget kept it, not `record`. If the line cannot be found,
    // outcome_ stays empty.
    const auto added = std::find_if(lines.rbegin(), lines.rend(), [&](const Transaction& t) { return t.id == record.id; });
    if (added == lines.rend())
        return;
    const TransactionRow row(*added, false);
    const DayText days(context_.locale(), DayText::Style::dayMonthYear);
    outcome_ = "Added to " + accountName(added->accountID) + ": " + row.payee() + ", " + row.date(days) + ", " +
               row.categoryText(budget()) + ", " + format().string(added->amount) + ".";
}

void TransactionEditor::deleteEntry()
{
    // A schedule request deletes the schedule. Otherwise, a line the budget no longer holds is
    // left alone, and nothing changes.
    if (request_.scheduled) {
        const Uuid id = request_.scheduled->id;
        context_.store().change([id](Budget& budget) { budget.deleteScheduled(id); });
        return;
    }
    if (const Transaction* line = storedLine()) {
        const Uuid id = line->id;
        context_.store().change([id](Budget& budget) { budget.deleteTransaction(id); });
    }
}

} // namespace zentavo
