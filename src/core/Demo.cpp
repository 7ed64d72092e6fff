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
        CategoryGroup record{Uuid::random(), group.name, GroupKind::normal, false};
        budget.groups.push_back(record);
        for (const char* name : group.categories)
            budget.categories.push_back(BudgetCategory{Uuid::random(), record.id, name, false, std::nullopt, std::nullopt});
    }
    return budget;
}

} // namespace zentavo
