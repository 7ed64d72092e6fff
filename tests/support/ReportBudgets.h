// A budget whose reports were worked out by hand, for the reports' tests.
#pragma once

#include "support/ScreenFixture.h"

namespace zentavo::testing {

// For January to March 2025 (today 2025-03-07):
//   spending  Rent 3,000 · Food (Fun) 250 · Games 250 · Food (Home) 200 = 3,700
//   cash flow Jan +3,000/-1,050 · Feb 0/-1,370 · Mar +2,000/-1,280
//   net worth Jan 1,951 · Feb 951 - 370 · Mar 1,401 - 100
// Two categories are called "Food", one in each group.
inline Budget handWorkedReportsBudget()
{
    BudgetBuilder b;
    b.account("Bank");
    b.account("Wallet", AccountKind::cash);
    b.account("Visa", AccountKind::creditCard);
    b.category("Home", "Rent");
    b.category("Home", "Food", "Home food");
    b.category("Fun", "Food", "Fun food");
    b.category("Fun", "Games");

    b.line("Bank", dayOf(2024, 12, 20), -999 * unit, "Rent"); // before the span
    b.line("Bank", dayOf(2025, 1, 1), 1000 * unit, "To assign", "Starting balance").startingBalance = true;
    b.line("Bank", dayOf(2025, 1, 2), 3000 * unit, "To assign", "Employer");
    b.line("Bank", dayOf(2025, 1, 5), -1000 * unit, "Rent", "Landlord");
    b.line("Bank", dayOf(2025, 1, 15), -50 * unit, "Games");
    b.line("Bank", dayOf(2025, 2, 5), -1000 * unit, "Rent", "Landlord");
    b.line("Wallet", dayOf(2025, 2, 10), -120 * unit, "Home food");
    b.line("Visa", dayOf(2025, 2, 20), -250 * unit, "Fun food");
    b.line("Bank", dayOf(2025, 3, 1), 2000 * unit, "To assign", "Employer");
    b.line("Wallet", dayOf(2025, 3, 1), 20 * unit, "Home food", "Refund");
    b.transfer("Bank", "Visa", dayOf(2025, 3, 4), -250 * unit);
    b.line("Bank", dayOf(2025, 3, 5), -1000 * unit, "Rent", "Landlord");
    b.split("Bank", dayOf(2025, 3, 6), {{"Games", -200 * unit}, {"Home food", -100 * unit}});
    return b.build();
}

} // namespace zentavo::testing
