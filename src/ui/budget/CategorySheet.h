// Everything about one category in the month the budget screen shows: its
// figures, assigning money, meeting its target, covering overspending, moving
// money, its target, the month's lines of the category and, for a credit card's
// payment category, the card's figures and transfers.
//
// Make-and-refresh: refresh() draws the figures and lists again from the store;
// the typed texts and choices are the sheet's own states. Every change runs
// through edit(), which afterwards shows the stored assigned amount again.
// Nothing here asks canEdit: the lock covers the sheet.
#pragma once

#include "Tone.h"
#include "core/Engine.h"
#include "ui/ScreenContext.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentavo {

// One month's line of the category.
struct CategoryLine {
    // The line as drawn; opening it hands this copy to the editor.
    Transaction transaction;
    // The payee, or "No payee".
    std::string payee;
    std::string date;
    // The sum of the line's parts in this category.
    Amount amount = 0;
};

// A transfer of the card's account in the month (payment categories only).
struct CardTransferLine {
    Uuid id;
    std::string payee;
    Amount amount = 0;
};

struct CardBlock {
    BudgetEngine::CardStatus status;
    // "... of the card's debt is not covered yet. ...", when some is not.
    std::optional<std::string> warning;
    std::string footnote;
};

// An entry of the "Other category" picker: nothing stands for To assign.
struct MoveOption {
    std::optional<Uuid> id;
    std::string text;
};

struct TargetMonthOption {
    Month month;
    std::string text;
};

class CategorySheet {
public:
    // `categoryID` names the category; it may disappear while the sheet is open.
    CategorySheet(const ScreenContext& context, Uuid categoryID);

    // ---- States (what the user typed and chose)
    std::string assignText;
    std::string moveText;
    std::optional<Uuid> moveOther; // nothing: To assign
    bool moveOut = true;
    std::optional<TargetKind> targetKind;
    std::string targetText;
    Month targetMonth;
    bool loaded = false;

    // Draws everything again; fills the states from the category the first time
    // the category is there.
    void refresh();

    // ---- Drawing values
    Uuid categoryID() const { return categoryID_; }
    // The category, or null once it has been deleted.
    const BudgetCategory* category() const;
    Month month() const { return month_; }
    const CategoryMonth& row() const { return row_; }
    const std::optional<BudgetEngine::TargetStatus>& status() const { return status_; }
    Amount toAssign() const { return toAssign_; }

    std::string title() const;
    std::string assignedLabel() const;
    std::optional<std::string> cashOverspentText() const;
    std::optional<std::string> creditOverspentText() const;
    // "Assign ... to meet the target", while the target needs money.
    std::optional<std::string> meetTargetLabel() const;
    // "Cover the overspending (...)", while available is negative.
    std::optional<std::string> coverLabel() const;
    std::string toAssignNowText() const;
    Tone toAssignNowTone() const { return toneBySign(toAssign_, Tone::primary); }
    const std::vector<MoveOption>& moveOptions() const { return moveOptions_; }
    bool canMove() const;
    // What the last move did ("Moved $20.00 from Power to Rent."); empty before the first.
    const std::string& moved() const { return moved_; }

    // ---- Target section (not for a card payment category)
    bool showsTargetSection() const;
    static const std::vector<std::pair<std::optional<TargetKind>, std::string>>& targetKinds();
    // "Amount each month" or "Total to save"; nothing while no kind is chosen.
    std::optional<std::string> targetFieldTitle() const;
    bool showsTargetMonth() const { return targetKind == TargetKind::byDate; }
    // The current calendar month and the 60 after it, then targetMonth when it is
    // outside them.
    std::vector<TargetMonthOption> targetMonths() const;
    bool canSaveTarget() const;
    Tone statusTone() const;

    // ---- Transactions and card
    std::string transactionsHeader() const;
    const std::vector<CategoryLine>& lines() const { return lines_; }
    const std::vector<CardTransferLine>& cardTransfers() const { return cardTransfers_; }
    const std::optional<CardBlock>& card() const { return card_; }

    // ---- Actions; each is one change of the store, or nothing. They answer
    // whether the budget was changed.
    bool saveAssigned();
    bool meetTarget();
    bool coverOverspending();
    bool move();
    bool saveTarget();
    // Runs `edit` as one change, then shows the stored assigned amount.
    void edit(const std::function<void(Budget&)>& edit);

    // What the editor is opened with for a line of the list (to be set on the
    // navigation state once the sheet has closed).
    static EditorRequest openRequest(const CategoryLine& line);

private:
    void load(const BudgetCategory& category);
    // Stores the category's assigned money of `month` in one change; nothing (a sum
    // out of range) changes nothing.
    bool storeAssigned(Month month, std::optional<Amount> amount);
    void reloadAssignText();
    std::string money(Amount amount) const;

    const ScreenContext& context_;
    Uuid categoryID_;
    DayText dayText_;
    Month month_;
    CategoryMonth row_;
    std::optional<BudgetEngine::TargetStatus> status_;
    Amount toAssign_ = 0;
    std::vector<MoveOption> moveOptions_;
    std::string moved_;
    std::vector<CategoryLine> lines_;
    std::vector<CardTransferLine> cardTransfers_;
    std::optional<CardBlock> card_;
};

} // namespace zentavo
