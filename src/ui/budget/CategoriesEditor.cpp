/*
 * Builds the editor's list of groups with their categories, and the row menus whose entries call
 * back into this editor's actions. Each action either makes one store change at once or sets
 * `naming`, whose apply closure makes the change when a NameSheet saves it. No action calls
 * refresh, so sections_ stays as last built until refresh runs again; menus read the budget when
 * they are built. NameSheet keeps the typed text and applies the request only when that text,
 * trimmed, is not empty.
 */
#include "CategoriesEditor.h"

#include "core/Text.h"

#include <unordered_map>

namespace zentavo {

CategoriesEditor::CategoriesEditor(const ScreenContext& context) : context_(context) { refresh(); }

void CategoriesEditor::refresh()
{
    const Budget& budget = context_.budget();
    // Categories are collected per group in stored order. hasMenu is off for card payment
    // categories, matching categoryMenu's empty result for them.
    std::unordered_map<Uuid, std::vector<EditorCategoryRow>> rows;
    for (const BudgetCategory& category : budget.categories)
        rows[category.groupID].push_back(
            EditorCategoryRow{category.id, category.name, category.hidden, !category.isCardPayment()});

    sections_.clear();
    sections_.reserve(budget.groups.size());
    // Every group gets a section, including hidden and empty ones. A category whose groupID
    // matches no group appears in no section.
    for (const CategoryGroup& group : budget.groups) {
        EditorGroupSection section;
        section.id = group.id;
        section.name = group.name;
        section.hidden = group.hidden;
        section.normal = group.kind == GroupKind::normal;
        // Uses the raw group name, so two groups with the same name get the same identifier.
        section.addIdentifier = "addCategory-" + group.name;
        if (auto found = rows.find(group.id); found != rows.end())
            section.rows = found->second;
        sections_.push_back(std::move(section));
    }
}

std::vector<MenuEntry> CategoriesEditor::categoryMenu(Uuid id)
{
    const Budget& budget = context_.budget();
    const BudgetCategory* category = budget.category(id);
    // Unknown or card payment categories get no menu. Every action closure captures `this`, so the
    // entries must not be run after the editor is gone.
    if (!category || category->isCardPayment())
        return {};
    std::vector<MenuEntry> menu;
    menu.push_back(MenuEntry::button("Rename", [this, id] { renameCategory(id); }));
    const bool hide = !category->hidden;
    menu.push_back(MenuEntry::button(hide ? "Hide" : "Show", [this, id, hide] { setCategoryHidden(id, hide); }));

    MenuEntry moveTo = MenuEntry::menu("Move to group");
    // Only normal groups other than the category's own are offered; when there are none, the
    // submenu is empty.
    for (const CategoryGroup& group : budget.groups)
        if (group.kind == GroupKind::normal && group.id != category->groupID)
            moveTo.entries.push_back(MenuEntry::button(group.name, [this, id, to = group.id] { moveCategory(id, to); }));
    menu.push_back(std::move(moveTo));

    MenuEntry mergeInto = MenuEntry::menu("Merge into (moves its money and transactions)");
    // Any spending category other than this one is offered, hidden ones included, if
    // spendingCategories returns them.
    for (const BudgetCategory& other : budget.spendingCategories())
        if (other.id != id)
            mergeInto.entries.push_back(MenuEntry::button(other.name, [this, id, into = other.id] { mergeCategory(id, into); }));
    menu.push_back(std::move(mergeInto));

    // Delete is offered, marked destructive, only for a category the budget reports as unused; a
    // used one can only be merged away.
    if (!budget.isUsed(id))
        menu.push_back(MenuEntry::button("Delete", [this, id] { deleteCategory(id); }, true));
    return menu;
}

std::vector<MenuEntry> CategoriesEditor::groupMenu(Uuid id)
{
    const Budget& budget = context_.budget();
    const CategoryGroup* group = budget.group(id);
    // Only normal groups have a menu. If no other normal group exists, the delete submenu has no
    // entries, so the group cannot be deleted from here.
    if (!group || group->kind != GroupKind::normal)
        return {};
    std::vector<MenuEntry> menu;
    menu.push_back(MenuEntry::button("Rename", [this, id] { renameGroup(id); }));
    menu.push_back(MenuEntry::button(group->hidden ? "Show group" : "Hide group", [this, id] { toggleGroupHidden(id); }));
    MenuEntry deleteInto = MenuEntry::menu("Delete group, moving its categories to");
    for (const CategoryGroup& other : budget.groups)
        if (other.kind == GroupKind::normal && other.id != id)
            deleteInto.entries.push_back(MenuEntry::button(other.name, [this, id, to = other.id] { deleteGroup(id, to); }));
    menu.push_back(std::move(deleteInto));
    return menu;
}

void CategoriesEditor::change(const std::function<void(Budget&)>& edit) const { context_.store().change(edit); }

void CategoriesEditor::addGroup()
{
    BudgetStore& store = context_.store();
    // The closure captures the store by reference, and a fresh random id makes each request
    // distinct from the one before.
    naming = Naming{Uuid::random(), "New group", "", [&store](const std::string& text) {
                        store.change([&](Budget& budget) { budget.addGroup(text); });
                    }};
}

void CategoriesEditor::addCategory(Uuid group)
{
    const CategoryGroup* found = context_.budget().group(group);
    if (!found)
        return;
    naming = Naming{Uuid::random(), "New category in " + found->name, "", [this, group](const std::string& text) {
                        // Cleared before the change, so takeAddedCategory reports only a category
                        // made by this save, and nothing when addCategory returns none.
                        addedCategory_.reset();
                        context_.store().change([&](Budget& budget) {
                            if (const auto made = budget.addCategory(text, group))
                                addedCategory_ = made->id;
                        });
                    }};
}

void CategoriesEditor::renameCategory(Uuid category)
{
    const BudgetCategory* found = context_.budget().category(category);
    if (!found)
        return;
    BudgetStore& store = context_.store();
    // The sheet starts with the current name; NameSheet hands the apply closure the text
    // untrimmed.
    naming = Naming{Uuid::random(), "Rename category", found->name, [&store, category](const std::string& text) {
                        store.change([&](Budget& budget) { budget.renameCategory(category, text); });
                    }};
}

void CategoriesEditor::renameGroup(Uuid group)
{
    const CategoryGroup* found = context_.budget().group(group);
    if (!found)
        return;
    BudgetStore& store = context_.store();
    naming = Naming{Uuid::random(), "Rename group", found->name, [&store, group](const std::string& text) {
                        store.change([&](Budget& budget) { budget.renameGroup(group, text); });
                    }};
}

void CategoriesEditor::setCategoryHidden(Uuid category, bool hidden)
{
    change([&](Budget& budget) { budget.setHidden(category, hidden); });
}

void CategoriesEditor::toggleGroupHidden(Uuid group)
{
    // Flips the first group with a matching id. An unknown id still runs a store change that edits
    // nothing.
    change([&](Budget& budget) {
        for (CategoryGroup& candidate : budget.groups)
            if (candidate.id == group) {
                candidate.hidden = !candidate.hidden;
                return;
            }
    });
}

void CategoriesEditor::moveCategory(Uuid category, Uuid toGroup)
{
    change([&](Budget& budget) { budget.moveCategory(category, toGroup); });
}

bool CategoriesEditor::mergeCategory(Uuid category, Uuid into)
{
    // The merge adds the money month by month; a sum out of range would be cut
    // short, so such a merge is refused as a whole.
    const std::string from = category.text(), to = into.text();
    // Amounts are keyed by the category ids' text in each month. Only months where both sides have
    // an amount are checked, because only there does a sum arise: for example, a month where the
    // sum of the two amounts would overflow refuses the whole merge.
    for (const auto& [month, table] : context_.budget().assigned) {
        const auto moving = table.find(from);
        const auto staying = table.find(to);
        if (moving != table.end() && staying != table.end() && !MoneyMath::checkedAdd(moving->second, staying->second))
            return false;
    }
    // The merge itself is deleteCategory with a destination, which moves the money and
    // transactions into `into`.
    change([&](Budget& budget) { budget.deleteCategory(category, into); });
    return true;
}

void CategoriesEditor::deleteCategory(Uuid category)
{
    // No destination is given, which is why the menu offers this only for unused categories.
    change([&](Budget& budget) { budget.deleteCategory(category, std::nullopt); });
}

void CategoriesEditor::deleteGroup(Uuid group, Uuid moveTo)
{
    change([&](Budget& budget) { budget.deleteGroup(group, moveTo); });
}

// Whitespace alone, for example "   ", counts as empty and disables Save.
bool NameSheet::canSave() const { return !Text::trimmed(text).empty(); }

bool NameSheet::save() const
{
    if (!canSave())
        return false;
    // The text is applied untrimmed; any trimming is left to the budget's rename and add methods.
    naming_.apply(text);
    return true;
}

} // namespace zentavo
