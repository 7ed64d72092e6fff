/*
 * Holds the fixed help text of the rules page. One function returns title and body pairs in
 * reading order, built once and shared by every caller.
 */
#include "RulesView.h"

namespace zentavo::RulesView {

// Returns a reference to one shared vector, so every call sees the same rules in the same order
// and nothing is rebuilt.
const std::vector<Rule>& rules()
{
    // A function-local static is built on the first call, and C++ initializes it only once even
    // when several threads make that first call. It then lives until the program ends, so the
    // returned reference stays valid.
    static const std::vector<Rule> all{
        {"Give every bit of money a job",
         "Money coming in (income, and account balances when you add them) goes to To assign. Assign it to "
         "categories until To assign is zero."},
        {"Available",
         "A category's Available is what was left from last month, plus what you assigned this month, plus this "
         "month's activity (spending takes away, refunds add back)."},
        {"Leftovers roll over",
         "Money left in a category moves into next month by itself. Save up for big bills by leaving money in "
         "their category."},
        {"Overspending",
         "A category below zero shows red. Cover it by moving money from another category. If you don't, it "
         "starts next month at zero and, when the money was spent from a bank account or cash, the overspent "
         "amount comes out of next month's To assign."},
        {"Credit cards",
         "Each card has a payment category. When you spend on the card in a category that has the money, that "
         "money moves to the card's payment category, ready to pay the card. Overspending on a card is not taken "
         "from To assign: it becomes card debt that the budget has not covered, shown on the payment category. "
         "Assign money there to cover it."},
        {"Paying a card",
         "Record a card payment as a transfer from your bank account to the card. It uses the money in the card's "
         "payment category."},
        {"Planning ahead",
         "You can assign money in future months. Each month's To assign counts income up to the end of that "
         "month, so a future month can show red until the money arrives."},
        {"Targets",
         "A monthly target asks for the same amount every month. A savings target asks for a total by a month "
         "and works out how much is needed each month to get there."},
        {"Reconcile",
         "Mark the transactions that appear on your bank statement as cleared, then enter the statement balance. "
         "When the difference is zero, finish to lock those lines. If it never matches, an adjustment can be "
         "added."},
        {"Age of money",
         "How many days, on average, the money you spent had been in your accounts. Money is spent oldest first."},
        {"Your data",
         "Everything stays in one file on this device. No bank login and no servers. Back it up to a file to keep "
         "a copy or move it to another device."},
    };
    // Each Rule holds string_views into string literals, which have static storage, so the views
    // never outlive their text and need no owned copy.
    return all;
}

} // namespace zentavo::RulesView
