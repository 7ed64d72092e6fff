// The month budget: the month switcher, the To-assign card, the warning about
// lines without a category, the empty state, and one section per category group
// with its sums and one row per category, all for the store's month.
//
// Make-and-refresh: refresh() draws everything again from the store's budget and
// the month's summary; the screen keeps only its own view states. The actions
// that start a change ask UIState::canEdit first and do nothing on false.
#pragma once

#include "Tone.h"
#include "core/Engine.h"
#include "ui/ScreenContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zentavo {

// The category whose sheet is open.
struct CategoryRef {
    Uuid id;
    bool operator==(const CategoryRef&) const = default;
};

struct MonthSwitcher {
    std::string title;
    bool showsBackToThisMonth = false;
};

struct ToAssignCard {
    std::string amountText;
    std::string headline;
    Tone tone = Tone::accent;
    std::string incomeText;
    std::string assignedText;
    // "−" and last month's overspending, only when there was some.
    std::optional<std::string> overspentText;
    std::string caption;
};

struct CategoryRow {
    Uuid id;
    // The name, with " (hidden)" for a hidden category.
    std::string name;
    // "category-" and the name as stored.
    std::string identifier;
    CategoryMonth row;
    std::string assignedText;
    std::string activityText;
    std::string availableText;
    // The target's progress, when the category has a target to show, and its
    // status line as the category sheet shows it ("$50.00 more needed this month").
    std::optional<double> progress;
    std::optional<std::string> targetLine;
    // "Card debt not covered: ..." for a card payment category with uncovered debt.
    std::optional<std::string> cardNote;
    // The Available pill turns to the warning colour (unless negative).
    bool warning = false;
};

struct GroupSection {
    Uuid id;
    // The name, with " (hidden)" for a hidden group.
    std::string title;
    Amount assigned = 0;
    Amount activity = 0;
    Amount available = 0;
    std::string assignedText;
    std::string activityText;
    std::string availableText;
    std::vector<CategoryRow> rows;
};

class BudgetScreen {
public:
    explicit BudgetScreen(const ScreenContext& context);

    // View states; they start afresh with every screen made.
    std::optional<CategoryRef> openCategory;
    bool editingCategories = false;
    bool showHidden = false;
    bool addingAccount = false;

    // Draws everything again from the store (after a change, a month switch or a
    // change of showHidden).
    void refresh();

    Month month() const { return month_; }
    const MonthSwitcher& switcher() const { return switcher_; }
    const ToAssignCard& card() const { return card_; }
    // Lines of any account and date that still need a category.
    std::int64_t uncategorised() const { return uncategorised_; }
    std::optional<std::string> uncategorisedWarning() const;
    // The budget has no account at all (closed ones count as accounts).
    bool showsEmptyState() const { return emptyState_; }
    // The listed groups in order, each with its listed categories; a group with
    // none listed has no section.
    const std::vector<GroupSection>& sections() const { return sections_; }
    const CategoryRow* row(Uuid category) const;

    // Month switcher; none of them asks canEdit.
    void previousMonth();
    void nextMonth();
    void backToThisMonth();

    // A category row clicked: its sheet opens. Not gated.
    void openSheet(Uuid category) { openCategory = CategoryRef{category}; }
    // "Add transaction": a new editor request. Gated.
    bool addTransaction();
    // "Add an account": the add-account sheet. Gated.
    bool addAccount();
    // "Edit groups and categories". Gated.
    bool editCategories();
    // "Show hidden categories"; refreshes.
    void toggleShowHidden();
    // "Assign what targets need" for the store's month: every category whose target
    // needs money gets it, in one change. Gated; false when nothing changed
    // (locked, nothing needed, or a sum that would overflow).
    bool assignTargets();
    // What the last run did, to be told: "Assigned $150.00 to 3 categories."
    // ("... to Power." for one), "Nothing to assign: every target has what it
    // needs.", or why nothing was assigned; empty before any run and after one
    // the lock stopped.
    const std::string& assignOutcome() const { return assignOutcome_; }

    static std::string warningText(std::int64_t count);
    // The (category, new assigned amount) pairs that fill every target of `month`,
    // in category order; nothing when a sum leaves the amount range.
    static std::optional<std::vector<std::pair<Uuid, Amount>>> targetFills(const Budget& budget,
                                                                          const MonthSummary& summary, Month month,
                                                                          const CurrencyFormat& format,
                                                                          const DayText& months);

private:
    const ScreenContext& context_;
    Month month_;
    MonthSwitcher switcher_;
    ToAssignCard card_;
    std::int64_t uncategorised_ = 0;
    std::int64_t countedRevision_ = -1;
    bool emptyState_ = false;
    std::vector<GroupSection> sections_;
    std::string assignOutcome_;
};

} // namespace zentavo
