// The budget document and its records.
//
// A Budget holds lists of accounts, category groups, categories, transactions and
// schedules, plus three tables: money assigned per month and category, the payee
// memory and the remembered bank-statement column mappings. Records refer to each
// other only by id; lookups take the first match in list order. Amounts are
// thousandths of the currency unit (Money.h), outflows negative.
//
// Every change is an operation on Budget; operations never fail: a request the
// rules forbid leaves the budget unchanged. Case texts, titles and portions are in
// Model.cpp; each group of Budget's functions below names the file that holds it.
// Each record's fields are listed once more in Records.h, which the document's
// reader and writer and the records' hashing use.
#pragma once

#include "Day.h"
#include "Money.h"
#include "Uuid.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

// Each enumeration: its case list in order, and its case text both ways.
enum class AccountKind { checking, savings, cash, creditCard };
enum class GroupKind { normal, cardPayments };
enum class TargetKind { monthly, byDate };
enum class Cleared { uncleared, cleared, reconciled };
enum class Frequency { once, daily, weekly, everyTwoWeeks, monthly, everyTwoMonths, quarterly, yearly };
enum class DateFormat { ymd, dmy, mdy, dMonY, monDY };

std::string_view toText(AccountKind);
std::string_view toText(GroupKind);
std::string_view toText(TargetKind);
std::string_view toText(Cleared);
std::string_view toText(Frequency);
std::string_view toText(DateFormat);

template <class E> std::optional<E> fromText(std::string_view text);
template <> std::optional<AccountKind> fromText<AccountKind>(std::string_view);
template <> std::optional<GroupKind> fromText<GroupKind>(std::string_view);
template <> std::optional<TargetKind> fromText<TargetKind>(std::string_view);
template <> std::optional<Cleared> fromText<Cleared>(std::string_view);
template <> std::optional<Frequency> fromText<Frequency>(std::string_view);
template <> std::optional<DateFormat> fromText<DateFormat>(std::string_view);

template <class E> const std::vector<E>& allCases();
template <> const std::vector<AccountKind>& allCases<AccountKind>();
template <> const std::vector<TargetKind>& allCases<TargetKind>();
template <> const std::vector<Cleared>& allCases<Cleared>();
template <> const std::vector<Frequency>& allCases<Frequency>();
template <> const std::vector<DateFormat>& allCases<DateFormat>();

// "Bank account", "Savings", "Cash", "Credit card" and their symbol names.
std::string_view title(AccountKind);
std::string_view symbol(AccountKind);
// "Not cleared", "Cleared", "Reconciled".
std::string_view title(Cleared);
// "Once", "Every day", ... "Every year": how a schedule repeats.
std::string_view title(Frequency);

struct Account {
    Uuid id = Uuid::random();
    std::string name;
    AccountKind kind = AccountKind::checking;
    bool closed = false;
    std::optional<Day> lastReconciled;

    bool operator==(const Account&) const = default;
};

struct CategoryGroup {
    Uuid id = Uuid::random();
    std::string name;
    GroupKind kind = GroupKind::normal;
    bool hidden = false;

    bool operator==(const CategoryGroup&) const = default;
};

struct Target {
    TargetKind kind = TargetKind::monthly;
    Amount amount = 0;
    std::optional<Month> month;

    bool operator==(const Target&) const = default;
};

struct BudgetCategory {
    // The pseudo-category "To assign": a line or split in it is income.
    static const Uuid toAssign;

    Uuid id = Uuid::random();
    Uuid groupID;
    std::string name;
    bool hidden = false;
    std::optional<Target> target;
    std::optional<Uuid> cardAccountID;

    bool isCardPayment() const { return cardAccountID.has_value(); }
    bool operator==(const BudgetCategory&) const = default;
};

struct Split {
    Uuid id = Uuid::random();
    std::optional<Uuid> categoryID;
    Amount amount = 0;
    std::string memo;

    bool operator==(const Split&) const = default;
};

// One (category, amount) part of a line: the line itself, or one per split.
struct Portion {
    std::optional<Uuid> category;
    Amount amount = 0;

    bool operator==(const Portion&) const = default;
};

struct Transaction {
    Uuid id = Uuid::random();
    Uuid accountID;
    Day date;
    std::string payee;
    Amount amount = 0;
    std::optional<Uuid> categoryID;
    std::vector<Split> splits;
    std::string memo;
    Cleared cleared = Cleared::uncleared;
    std::optional<Uuid> transferAccountID;
    std::optional<Uuid> transferID;
    bool startingBalance = false;
    std::optional<std::string> importKey;

    bool isTransfer() const { return transferAccountID.has_value(); }
    // The line's portions: the line itself when it has no splits, else each split
    // in order. forEachPortion calls visit(category, amount) for each without
    // building the list.
    template <class Visit> void forEachPortion(Visit&& visit) const;
    std::vector<Portion> portions() const;
    bool needsCategory() const;
    bool operator==(const Transaction&) const = default;
};

template <class Visit> void Transaction::forEachPortion(Visit&& visit) const
{
    if (splits.empty()) {
        visit(categoryID, amount);
        return;
    }
    for (const Split& split : splits)
        visit(split.categoryID, split.amount);
}

struct Scheduled {
    Uuid id = Uuid::random();
    Uuid accountID;
    std::string payee;
    Amount amount = 0;
    std::optional<Uuid> categoryID;
    std::string memo;
    std::optional<Uuid> transferAccountID;
    Frequency frequency = Frequency::monthly;
    Day next;
    std::int64_t anchorDay = 1;
    std::optional<Day> end;

    // The line this schedule writes for `day` (Schedule.cpp).
    Transaction makeTransaction(Day day) const;
    // The occurrence after `day`; nothing for `once` and past 9999-12-31.
    // Month steps aim at `anchorDay` (below 1 counts as 1), capped by the month's length.
    static std::optional<Day> following(Day day, Frequency frequency, std::int64_t anchorDay);

    bool operator==(const Scheduled&) const = default;
};

struct CSVMapping {
    std::string dateColumn;
    std::string payeeColumn;
    std::optional<std::string> amountColumn;
    std::optional<std::string> debitColumn;
    std::optional<std::string> creditColumn;
    std::optional<std::string> memoColumn;
    DateFormat dateFormat = DateFormat::ymd;
    bool decimalComma = false;
    bool flipSign = false;

    bool operator==(const CSVMapping&) const = default;
};

// The whole document. No equality: it is copied, encoded and decoded.
struct Budget {
    std::int64_t format = 1;
    std::string name = "My Budget";
    std::string currency = "USD";
    std::vector<Account> accounts;
    std::vector<CategoryGroup> groups;
    std::vector<BudgetCategory> categories;
    std::vector<Transaction> transactions;
    std::vector<Scheduled> scheduled;
    // Month text -> category id text (upper case) -> amount.
    std::map<std::string, std::map<std::string, Amount>> assigned;
    // Lower-cased payee -> category id.
    std::map<std::string, Uuid> payeeCategory;
    // Account id text (upper case) -> mapping.
    std::map<std::string, CSVMapping> csvMappings;

    // ---- Starter budget (Demo.cpp)
    static Budget starter(const std::string& currency);

    // ---- Lookups, balances and card-payment structure (BudgetOps.cpp)
    // By-id lookups give the first match in list order, or nullptr (also for no id).
    // A pointer stays valid until its list changes.
    const Account* account(std::optional<Uuid> id) const;
    const BudgetCategory* category(std::optional<Uuid> id) const;
    const CategoryGroup* group(std::optional<Uuid> id) const;
    // "Needs a category", "To assign (income)", "Deleted category" or the name.
    std::string categoryName(std::optional<Uuid> id) const;
    // Categories that are not card payments, stably ordered by their group's position.
    std::vector<BudgetCategory> spendingCategories() const;
    // The categories of one group, in list order, hidden ones included.
    std::vector<BudgetCategory> categoriesIn(Uuid group) const;
    // The card's payment category: the first one naming the card.
    const BudgetCategory* paymentCategory(Uuid card) const;
    Amount clearedBalance(Uuid account) const;
    Amount unclearedBalance(Uuid account) const;
    Amount balance(Uuid account) const;
    // Sum of the balances of the listed accounts, closed ones included.
    Amount netWorth() const;
    // Makes every text well-formed UTF-8 and restores the card-payment structure,
    // after every change.
    void normalize();
    // The card-payment structure alone: a payment category per card, named like it,
    // in the card-payments group, and none for any other account. The operations
    // that change accounts restore it at once; the texts wait for the change's
    // normalize, which walks them once.
    void normalizeCards();
    // Removes the category, its assigned money and the payee memory pointing to it.
    // Lines, splits and schedules keep the id.
    void removeCategoryCompletely(Uuid id);

    // ---- Accounts, groups and categories (BudgetOps.cpp)
    // Names are trimmed of white space; refused requests change nothing.
    void renameAccount(Uuid id, std::string_view name);
    void setClosed(Uuid id, bool closed);
    void deleteAccount(Uuid id);
    CategoryGroup addGroup(std::string_view name);
    // Nothing when the group is unknown or not a normal group.
    std::optional<BudgetCategory> addCategory(std::string_view name, Uuid group);
    void renameGroup(Uuid id, std::string_view name);
    void renameCategory(Uuid id, std::string_view name);
    void setHidden(Uuid category, bool hidden);
    void moveCategory(Uuid id, Uuid toGroup);
    void setTarget(Uuid id, std::optional<Target> target);
    // Has lines, splits, schedules or non-zero assigned money.
    bool isUsed(Uuid category) const;
    // With `moveTo`: merges into it. Without: lines and schedules lose the category.
    void deleteCategory(Uuid id, std::optional<Uuid> moveTo);
    void deleteGroup(Uuid id, Uuid moveTo);

    // ---- Assigned money and transactions (Transactions.cpp)
    // Money assigned to a category in a month; 0 when none.
    Amount assignedAmount(Month month, Uuid category) const;
    // Amount 0 removes the entry (and an emptied month); To assign is refused.
    void setAssigned(Month month, Uuid category, Amount amount);
    const Transaction* transaction(Uuid id) const;
    // Cleans and appends the line (a transfer with its other half), then remembers its payee.
    void addTransaction(Transaction transaction);
    // Replaces the stored line with the same id and rebuilds a transfer's other half.
    void updateTransaction(Transaction transaction);
    // Removes the line, or both halves of a transfer.
    void deleteTransaction(Uuid id);
    void setCleared(Uuid id, Cleared state);
    // Steps of add and update: make a line consistent (the payee trimmed), and
    // build a transfer's other half.
    void clean(Transaction& transaction) const;
    Transaction mirror(const Transaction& source, Uuid pair) const;

    // ---- Payee memory and reconciliation (Payees.cpp)
    // Step of add and update: remembers the category of a plain categorised line.
    void remember(const Transaction& transaction);
    // The remembered category (or To assign) for a typed payee, or nothing.
    std::optional<Uuid> suggestedCategory(std::string_view payee) const;
    // Earlier payees containing the typed text, most used first, at most `limit`.
    std::vector<std::string> payeeSuggestions(std::string_view text, std::size_t limit) const;
    // Marks the account's cleared lines reconciled against a statement balance; the
    // difference to the cleared balance (0 when refused or for an unknown account).
    Amount reconcile(Uuid account, Amount statement, Day day, bool addAdjustment);

    // ---- Scheduled transactions (Schedule.cpp)
    Scheduled addScheduled(Scheduled schedule);
    void updateScheduled(Scheduled schedule);
    void deleteScheduled(Uuid id);
    // Writes every occurrence due on or before `today` (at most 400 per schedule);
    // the number written.
    int postDue(Day today);
    // Whether postDue(today) would write a line; reads the schedules only.
    bool hasDue(Day today) const;

    // ---- Transaction export (CsvExport.cpp)
    // Every transaction as CSV text, one line per portion, oldest first; amounts
    // with the currency's digits.
    std::string exportCSV(const CurrencyFormat& format) const;
};

} // namespace zentavo
