// A small budget worked out by hand for March 2025 (today is 2025-03-07):
//
//   Checking: +1,000.00 income on Mar 1; Rent -600.00 on Mar 3; Power -120.00 on Mar 5.
//   Bills:  Rent   assigned 600.00  activity -600.00  available   0.00
//           Power  assigned 100.00  activity -120.00  available -20.00 (cash overspent 20.00)
//   Fun:    Games (hidden)   assigned 50.00, available 50.00
//   Old (hidden group): Stuff assigned 20.00, available 20.00
//   Empty:  no categories
//   To assign in March: 1,000.00 - 770.00 = 230.00; in April 230.00 - 20.00 = 210.00,
//   with 20.00 overspent last month.
#pragma once

#include "support/ScreenFixture.h"

#include <stdexcept>
#include <string>

namespace zentavo::testing {

inline const Month march{2025, 3};
inline const Month april{2025, 4};

inline BudgetBuilder marchBuilder()
{
    BudgetBuilder b;
    b.account("Checking");
    b.category("Bills", "Rent");
    b.category("Bills", "Power");
    b.category("Fun", "Games");
    b.group("Empty");
    b.category("Old", "Stuff");
    b.budget().setHidden(b["Games"], true);
    for (CategoryGroup& group : b.budget().groups)
        if (group.name == "Old")
            group.hidden = true;
    b.line("Checking", dayOf(2025, 3, 1), 1'000'000, "To assign", "Salary");
    b.line("Checking", dayOf(2025, 3, 3), -600'000, "Rent", "Landlord");
    b.line("Checking", dayOf(2025, 3, 5), -120'000, "Power", "Utility");
    b.assign(march, "Rent", 600'000);
    b.assign(march, "Power", 100'000);
    b.assign(march, "Games", 50'000);
    b.assign(march, "Stuff", 20'000);
    return b;
}

// The id of the category with this name in the store's budget.
inline Uuid categoryNamed(const Budget& budget, const std::string& name)
{
    for (const BudgetCategory& category : budget.categories)
        if (category.name == name)
            return category.id;
    throw std::runtime_error("no category " + name);
}

inline Uuid groupNamed(const Budget& budget, const std::string& name)
{
    for (const CategoryGroup& group : budget.groups)
        if (group.name == name)
            return group.id;
    throw std::runtime_error("no group " + name);
}

} // namespace zentavo::testing
