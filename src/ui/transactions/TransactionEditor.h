// The transaction editor: one entry of the budget while the user adds or changes
// it (a plain line with one category, a line split into parts, a transfer, or a
// scheduled transaction), its checks with their messages, and the one change that
// saves or deletes it.
//
// Made for one EditorRequest and dropped when the sheet closes. load() fills the
// states from the request once; every derived value (title, amount, problems, the
// pickers' rows) is worked out afresh from the states and the store's current
// budget each time it is asked. The budget changes only through save() and
// deleteEntry(), each one BudgetStore::change.
#pragma once

#include "ui/ScreenContext.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

class TransactionEditor {
public:
    // The kind of entry, in the order the "Type" picker shows them.
    enum class Kind { category, split, transfer };
    static std::string_view rawValue(Kind kind);
    static std::optional<Kind> kindFromRaw(std::string_view text);
    // "Category", "Split", "Transfer".
    static std::string_view title(Kind kind);

    // One part of a split while it is edited. `amount` is the text as typed; the
    // entry's direction gives every part its sign.
    struct SplitDraft {
        Uuid id = Uuid::random();
        std::string amount;
        std::optional<Uuid> category;
        std::string memo;

        bool operator==(const SplitDraft&) const = default;
    };

    // A row of the "Account" and transfer pickers; "Choose…" stands for no account.
    struct AccountRow {
        std::optional<Uuid> id;
        std::string name;

        bool operator==(const AccountRow&) const = default;
    };

    struct RepeatRow {
        Frequency frequency;
        std::string title;

        bool operator==(const RepeatRow&) const = default;
    };

    TransactionEditor(const ScreenContext& context, EditorRequest request);

    const EditorRequest& request() const { return request_; }

    // Fills the states from the request; only the first call does anything.
    void load();
    bool loaded() const { return loaded_; }

    // ---- The editing states
    bool outflow() const { return outflow_; }
    void setOutflow(bool outflow) { outflow_ = outflow; }
    const std::string& amountText() const { return amountText_; }
    void setAmountText(std::string text) { amountText_ = std::move(text); }
    const std::string& payee() const { return payee_; }
    // Runs the payee memory for the new text.
    void setPayee(std::string payee);
    const std::optional<Uuid>& accountID() const { return accountID_; }
    void setAccountID(std::optional<Uuid> id) { accountID_ = id; }
    Kind kind() const { return kind_; }
    // Becoming a split starts two parts when there are none. A split is always
    // saved as a transaction, but the repeat chosen before is kept (shown, not
    // editable) and counts again once the kind changes back. A schedule is never
    // split: that request is refused.
    void setKind(Kind kind);
    const std::optional<Uuid>& categoryID() const { return categoryID_; }
    // The category block's picker: a value other than the payee memory's counts as
    // chosen by hand, after which the memory no longer sets the category.
    void setCategoryID(std::optional<Uuid> id);
    const std::optional<Uuid>& transferTo() const { return transferTo_; }
    void setTransferTo(std::optional<Uuid> id) { transferTo_ = id; }
    const std::vector<SplitDraft>& splits() const { return splits_; }
    // Edits of one part, found by id; an unknown id changes nothing.
    void setPartAmount(Uuid part, std::string text);
    void setPartCategory(Uuid part, std::optional<Uuid> category);
    void setPartMemo(Uuid part, std::string memo);
    // For screen readers, so that the parts sound apart: the part at `index`
    // (from 0), "Part 2", and a field of it, "Part 2: Amount".
    static std::string partTitle(std::size_t index);
    static std::string partField(std::size_t index, std::string_view field);
    // Appends a part holding what is left to split ("" when nothing is left).
    void addPart();
    void removePart(Uuid part);
    Day date() const { return date_; }
    void setDate(Day day) { date_ = day; }
    const std::string& memo() const { return memo_; }
    void setMemo(std::string memo) { memo_ = std::move(memo); }
    bool cleared() const { return cleared_; }
    void setCleared(bool cleared) { cleared_ = cleared; }
    Frequency repeatEvery() const { return repeatEvery_; }
    // These three are refused while the repeat block is disabled (a split).
    void setRepeatEvery(Frequency frequency);
    bool hasEnd() const { return hasEnd_; }
    void setHasEnd(bool hasEnd);
    Day endDate() const { return endDate_; }
    void setEndDate(Day day);
    bool categoryTouched() const { return categoryTouched_; }
    const std::optional<Uuid>& autoCategory() const { return autoCategory_; }
    bool payeeFocused() const { return payeeFocused_; }
    void setPayeeFocused(bool focused) { payeeFocused_ = focused; }
    bool confirmDelete() const { return confirmDelete_; }
    void setConfirmDelete(bool shown) { confirmDelete_ = shown; }

    // ---- Derived values
    // Opened for a schedule, new or existing.
    bool isSchedule() const;
    // Save writes a schedule: a schedule request, or a new entry with a repeat.
    bool savesAsSchedule() const;
    // The typed amount with the direction's sign; nothing when it does not read.
    std::optional<Amount> amount() const;
    // The parts summed with the direction's sign (unreadable parts count 0);
    // nothing when the sum leaves the range of amounts.
    std::optional<Amount> splitTotal() const;
    // amount (0 when nothing) minus splitTotal; nothing when that cannot be formed.
    std::optional<Amount> restToSplit() const;
    // "New transaction", "Edit transaction", "New scheduled transaction", "Scheduled transaction".
    std::string title() const;
    // The first reason the entry cannot be saved, or nothing.
    std::optional<std::string> problems() const;
    // The problem line shows once an amount is typed, or at once for a split.
    bool showsProblem() const;
    bool canSave() const { return !problems(); }

    // ---- Payee memory and suggestions
    // Sets the remembered category of a payee unless the category was chosen by
    // hand or the entry is not a plain one; To assign turns the direction to money in.
    // A payee without one clears the category the memory set before.
    void applyPayeeMemory(std::string_view payee);
    // While the payee field has the focus: up to six earlier payees, most used first.
    std::vector<std::string> payeeSuggestions() const;
    // A suggestion clicked: fills the payee (with its memory) and ends the focus.
    void chooseSuggestion(const std::string& payee);

    // ---- What the form shows
    std::vector<Kind> kinds() const;
    std::vector<AccountRow> accountRows() const;
    std::vector<AccountRow> transferRows() const;
    // "To account" for money out, "From account" for money in.
    std::string transferTitle() const;
    // The credit-card payment note of a transfer, or nothing.
    std::optional<std::string> paymentNote() const;
    std::string dateTitle() const;
    bool showsCleared() const { return !isSchedule(); }
    // The repeat block: for anything but an existing transaction.
    bool showsRepeat() const { return !request_.transaction; }
    // "Repeat", "Ends" and "Last date" can be changed: not for a split, which is
    // saved once whatever they hold.
    bool repeatEnabled() const { return kind_ != Kind::split; }
    std::vector<RepeatRow> repeatRows() const;
    // "Ends" and the schedule note.
    bool showsEnd() const;
    bool showsLastDate() const { return showsEnd() && hasEnd_; }
    // When the entry is written; for a split, that it is written once.
    std::string scheduleNote() const;
    bool canDelete() const;
    std::string deleteTitle() const;

    // ---- Changes
    // Runs one change and returns true (the sheet closes); false and nothing
    // changed while the entry has a problem.
    bool save();
    // What the last save of a new entry made, to be told once the sheet has
    // gone: the new line as its register reads it ("Added to Checking: Corner
    // shop, Mar 7, 2025, Groceries, -$12.50."), or the new schedule and what
    // it has written so far. Empty before a save and for a changed entry.
    const std::string& outcome() const { return outcome_; }
    // Removes the schedule or the line the editor was opened for (nothing when the
    // line is gone); the sheet closes either way.
    void deleteEntry();

private:
    const Budget& budget() const { return context_.budget(); }
    const CurrencyFormat& format() const { return context_.format(); }
    // The stored line the request names, or null.
    const Transaction* storedLine() const;
    Amount signedAmount(Amount magnitude) const;
    // A part's typed text as a signed amount; nothing when it does not read.
    std::optional<Amount> partAmount(const SplitDraft& part) const;
    SplitDraft* part(Uuid id);
    void saveSchedule(Day day);
    void saveTransaction(Day day);
    // The account's name as the budget holds it now; empty when it is gone.
    std::string accountName(const std::optional<Uuid>& id) const;

    const ScreenContext& context_;
    const EditorRequest request_;
    // Where the stored line was last found: the form asks for it at every redraw,
    // and a walk through a long list each time would show in the typing.
    mutable std::size_t lineHint_ = 0;

    bool outflow_ = true;
    std::string amountText_;
    std::string payee_;
    std::optional<Uuid> accountID_;
    Kind kind_ = Kind::category;
    std::optional<Uuid> categoryID_;
    std::optional<Uuid> transferTo_;
    std::vector<SplitDraft> splits_;
    Day date_;
    std::string memo_;
    bool cleared_ = false;
    Frequency repeatEvery_ = Frequency::once;
    bool hasEnd_ = false;
    Day endDate_;
    bool categoryTouched_ = false;
    std::optional<Uuid> autoCategory_;
    bool loaded_ = false;
    bool confirmDelete_ = false;
    bool payeeFocused_ = false;
    std::string outcome_;
};

} // namespace zentavo
