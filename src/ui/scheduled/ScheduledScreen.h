// The scheduled-transactions screen: every schedule of the budget, soonest
// first, with the texts of its row; opening one in the transaction editor,
// starting a new one, and deleting one.
#pragma once

#include "core/Money.h"
#include "core/Uuid.h"

#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

class ScreenContext;

class ScheduledScreen {
public:
    struct Row {
        Uuid id;
        std::string payee;    // the payee, "No payee" or "Transfer"
        std::string schedule; // "Every month · next Mar 5, 2025 · Checking"
        std::string category; // the category's name, or "Transfer to " and the account
        Amount amount = 0;
        std::string amountText;
    };

    explicit ScheduledScreen(const ScreenContext& context);

    static constexpr std::string_view title = "Scheduled";
    static constexpr std::string_view emptyText =
        "Nothing scheduled. Add bills, pay days and regular transfers: each one is written into its account on "
        "its date.";
    static constexpr std::string_view addTitle = "Add scheduled transaction";

    // Reads the budget's schedules again: by next date, equal dates in stored order.
    void refresh();
    const std::vector<Row>& rows() const { return rows_; }
    bool isEmpty() const { return rows_.empty(); }

    // Each asks whether editing is allowed first and does nothing when not.
    // Opens the editor on the schedule as it is now; nothing for an id no longer there.
    void open(Uuid id);
    void add();
    // One change that removes the schedule; no confirmation.
    void remove(Uuid id);

private:
    const ScreenContext& context_;
    std::vector<Row> rows_;
};

} // namespace zentavo
