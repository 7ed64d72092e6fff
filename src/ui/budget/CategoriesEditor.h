// The groups-and-categories editor: every group with its categories, the menus
// that rename, hide, move, merge and delete them, and the naming requests for
// new and renamed groups and categories. Every action is one change of the
// store and takes effect at once; nothing asks for confirmation. The budget
// screen asks canEdit before opening the editor; the editor asks nothing.
#pragma once

#include "ui/ScreenContext.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zentavo {

struct EditorCategoryRow {
    Uuid id;
    std::string name;
    bool hidden = false;
    // Card payment categories have no menu.
    bool hasMenu = true;
};

struct EditorGroupSection {
    Uuid id;
    std::string name;
    bool hidden = false;
    // Only a normal group has a menu and an "Add category" button.
    bool normal = true;
    // "addCategory-" and the group's name.
    std::string addIdentifier;
    std::vector<EditorCategoryRow> rows;
};

// One entry of a row's menu: a button, or a submenu of buttons.
struct MenuEntry {
    std::string title;
    std::function<void()> action; // empty for a submenu
    bool destructive = false;
    bool submenu = false;
    std::vector<MenuEntry> entries;

    static MenuEntry button(std::string title, std::function<void()> action, bool destructive = false)
    {
        return MenuEntry{std::move(title), std::move(action), destructive, false, {}};
    }
    static MenuEntry menu(std::string title) { return MenuEntry{std::move(title), {}, false, true, {}}; }
};

class CategoriesEditor {
public:
    // A request for a name: the naming sheet's title, its starting text, and
    // what Save does with the text as typed.
    struct Naming {
        Uuid id = Uuid::random();
        std::string title;
        std::string text;
        std::function<void(const std::string&)> apply;
    };

    explicit CategoriesEditor(const ScreenContext& context);

    // The open naming request; the naming sheet is shown while it is set.
    std::optional<Naming> naming;

    void refresh();
    const std::vector<EditorGroupSection>& sections() const { return sections_; }

    // The menus as the budget stands now; empty for a row without a menu.
    // Each entry's action belongs to this editor.
    std::vector<MenuEntry> categoryMenu(Uuid category);
    std::vector<MenuEntry> groupMenu(Uuid group);

    // Actions.
    void addGroup();
    void addCategory(Uuid group);
    // The category the last "Add category" naming added, once: the list then
    // shows the keyboard there.
    std::optional<Uuid> takeAddedCategory() { return std::exchange(addedCategory_, std::nullopt); }
    void renameCategory(Uuid category);
    void renameGroup(Uuid group);
    void setCategoryHidden(Uuid category, bool hidden);
    void toggleGroupHidden(Uuid group);
    void moveCategory(Uuid category, Uuid toGroup);
    // Refused (false, nothing changed) when a month's merged amount would leave
    // the amount range.
    bool mergeCategory(Uuid category, Uuid into);
    void deleteCategory(Uuid category);
    void deleteGroup(Uuid group, Uuid moveTo);

private:
    void change(const std::function<void(Budget&)>& edit) const;

    const ScreenContext& context_;
    std::vector<EditorGroupSection> sections_;
    std::optional<Uuid> addedCategory_;
};

// The naming sheet's state: the text starts as the request's and Save hands it
// over as typed.
class NameSheet {
public:
    explicit NameSheet(CategoriesEditor::Naming naming) : text(naming.text), naming_(std::move(naming)) {}

    // The name field.
    std::string text;

    const std::string& title() const { return naming_.title; }
    // Save is disabled while the trimmed text is empty.
    bool canSave() const;
    // Applies the request with the text as typed; false when Save was not allowed.
    bool save() const;

private:
    CategoriesEditor::Naming naming_;
};

} // namespace zentavo
