/*
 * Builds a starter budget in the given currency from a fixed plan of four groups, adding each
 * group and then its categories in the plan's order.
 */
#include "Model.h"

namespace zentavo {

Budget Budget::starter(const std::string& currency)
{
    struct GroupPlan {
        const char* name;
        std::vector<const char*> categories;
    };
    static const std::vector<GroupPlan> plan{
        {"Bills", {"Rent or mortgage", "Electricity", "Water", "Phone", "Internet", "Insurance"}},
        {"Everyday", {"Groceries", "Transport", "Eating out", "Household", "Health"}},
        {"Goals", {"Emergency fund", "Holidays", "Gifts"}},
        {"Fun", {"Hobbies", "Subscriptions", "Spending money"}},
    };

    Budget budget;
    budget.currency = currency;
    for (const auto& group : plan) {
        // The id of the group just added files each of the group's categories under it.
        const Uuid groupID = budget.addGroup(group.name).id;
        for (const char* name : group.categories)
            budget.addCategory(name, groupID);
    }
    return budget;
}

} // namespace zentavo
