// The register: the lines of one account, or of every account, newest first,
// with a search, three filters, a summary card, and the actions of its lines,
// its toolbar and its account menu.
//
// Make-and-refresh: refresh() works the list and the card out again from the
// store's budget; the view state (search, filters, open sheets) survives it.
// Every action that starts a change asks UIState::canEdit first and runs one
// BudgetStore::change.
#pragma once

#include "core/Day.h"
#include "core/Model.h"
#include "ui/ScreenContext.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentavo {

// The summary card at the top of the register.
struct RegisterHeader {
    // Without a register account: the net-worth card.
    bool netWorthCard = true;
    Amount netWorth = 0;

    std::string kindLabel;  // "Bank account", "Savings", "Cash", "Credit card"
    std::string kindSymbol;
    bool closed = false;
    Amount balance = 0;
    Amount cleared = 0;
    Amount uncleared = 0;
    std::string lastReconciled; // "Last reconciled Mar 7, 2025", or empty
    // Only for a credit card: what its payment category holds this month, and
    // "Debt not covered by the budget: ..." when some is not covered.
    bool card = false;
    Amount ready = 0;
    std::string debt;
};

class RegisterView {
public:
    static constexpr std::size_t rowLimit = 1500;

    // `accountID` empty: the all-transactions register.
    RegisterView(const ScreenContext& context, std::optional<Uuid> accountID);

    // ---- View state; each setter works the list out again.
    const std::optional<Uuid>& accountID() const { return accountID_; }
    const std::string& search() const { return search_; }
    void setSearch(std::string text);
    const std::optional<Cleared>& clearedFilter() const { return clearedFilter_; }
    void setClearedFilter(std::optional<Cleared> state);
    bool onlyNeedsCategory() const { return onlyNeedsCategory_; }
    void setOnlyNeedsCategory(bool on);
    const std::optional<Uuid>& categoryFilter() const { return categoryFilter_; }
    void setCategoryFilter(std::optional<Uuid> category);

    // Set by the account menu; the view clears them when its sheet or dialog closes.
    bool reconciling = false;
    bool importing = false;
    bool renaming = false;
    bool confirmDelete = false;
    std::string newName;

    // Called once the register's account has been deleted.
    std::function<void()> dismiss;

    // After every change of the store.
    void refresh();
    // A credit card's figures are today's month's. Works the card out again when
    // the month has turned since it was made (a register left open across
    // midnight at a month's end); true when it did. Views call it each time
    // they draw the card.
    bool followToday();

    // ---- Derived values
    // The register's account as the budget holds it now; null when none.
    const Account* account() const;
    std::string title() const;
    // The first 1,500 lines that match, newest first, and how many match in all.
    const std::vector<Transaction>& lines() const { return lines_; }
    std::size_t matchCount() const { return matchCount_; }
    bool showAccount() const { return !accountID_; }
    // The text shown instead of an empty list; empty while lines are listed.
    std::string emptyText() const;
    // Below the list while more lines match than are listed; else empty.
    std::string footnote() const;
    // While a search is typed, how many lines match it and the filters:
    // "3 lines match.", "1 line matches.", "Nothing matches."; else empty.
    std::string matchText() const;
    const RegisterHeader& header() const { return header_; }
    // One formatter of days for the whole list.
    const DayText& days() const { return days_; }

    bool filterIsOn() const { return clearedFilter_ || categoryFilter_ || onlyNeedsCategory_; }
    std::string_view filterSymbol() const;
    // The "Cleared" picker: "All", then each state.
    static std::vector<std::pair<std::optional<Cleared>, std::string>> clearedChoices();
    // The "Category" picker: "Any category", "To assign (income)", then every
    // category that is not a card's payment category, in the order of its group.
    std::vector<std::pair<std::optional<Uuid>, std::string>> categoryChoices() const;

    // The account menu exists while the register has an account.
    bool hasAccountMenu() const { return account() != nullptr; }
    std::string closeTitle() const;
    std::string deleteTitle() const;
    static std::string_view deleteMessage();

    // A line's context-menu title for switching its cleared state.
    static std::string_view markClearedTitle(const Transaction& line);

    // ---- Actions
    void edit(const Transaction& line);
    void deleteLine(const Transaction& line);
    void toggleCleared(const Transaction& line);
    void add();
    void clearFilters();
    void beginReconcile();
    void beginImport();
    void beginRename();
    void saveRename();
    void toggleClosed();
    void beginDelete();
    void deleteAccount();
    // What the account menu's last rename, close, reopen or delete did, to be
    // told ("Renamed the account Daily bank.", "Deleted the account Daily
    // bank."); empty before any and after one that did nothing.
    const std::string& outcome() const { return outcome_; }

private:
    void filter();
    void makeHeader();

    const ScreenContext& context_;
    const std::optional<Uuid> accountID_;
    std::string search_;
    std::optional<Cleared> clearedFilter_;
    bool onlyNeedsCategory_ = false;
    std::optional<Uuid> categoryFilter_;

    DayText days_;
    std::vector<Transaction> lines_;
    std::size_t matchCount_ = 0;
    RegisterHeader header_;
    std::string outcome_;
    // The month the card's figures were worked out for.
    Month headerMonth_;
    // Sort keys of the matching lines, kept for their memory between passes.
    struct Key {
        std::int32_t date;
        Uuid id;
        std::uint32_t index;
    };
    std::vector<Key> keys_;
};

} // namespace zentavo
