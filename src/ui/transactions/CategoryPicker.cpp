/*
 * Works out the picker's rows from the budget on each call and keeps the selected tag. selectedRow
 * finds that tag among the rows, and choose writes a row's tag into it.
 */
#include "CategoryPicker.h"

namespace zentavo {

CategoryPicker::Row CategoryPicker::categoryRow(const BudgetCategory& category)
{
    return Row{Row::Kind::category, category.name, category.id};
}

std::vector<CategoryPicker::Row> CategoryPicker::rows(const Budget& budget) const
{
    // The two fixed rows lead. Choosing the first writes no tag, so the line or part gets no
    // category.
    std::vector<Row> rows{
        Row{Row::Kind::needsCategory, "Needs a category", std::nullopt},
        Row{Row::Kind::toAssign, "To assign (income)", BudgetCategory::toAssign},
    };
    for (const CategoryGroup& group : budget.groups) {
        // Groups that are not normal, such as the card payment group, add no section and none of
        // their categories.
        if (group.kind != GroupKind::normal)
            continue;
        rows.push_back(Row{Row::Kind::section, group.name, std::nullopt});
        for (const BudgetCategory& category : budget.categories)
            if (category.groupID == group.id && (!category.hidden || category.id == selection_))
                rows.push_back(categoryRow(category));
    }
    return rows;
}

std::optional<std::size_t> CategoryPicker::selectedRow(const std::vector<Row>& rows) const
{
    // Section rows are skipped, so an empty selection matches only the Needs a category row.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].choosable() && rows[i].tag == selection_)
            return i;
    return std::nullopt;
}

bool CategoryPicker::choose(const Row& row)
{
    if (!row.choosable())
        return false;
    selection_ = row.tag;
    return true;
}

} // namespace zentavo
