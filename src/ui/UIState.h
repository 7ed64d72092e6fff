// The window's navigation state: the sidebar section, the open editor request
// and the compact layout's tab. Nothing of it is saved. `canEdit` is the one
// question every action that starts a change asks first.
#pragma once

#include "AppLock.h"
#include "Navigation.h"
#include "store/Observers.h"

#include <optional>

namespace zentavo {

class UIState {
public:
    enum class Change { editor, section, phoneTab };

    explicit UIState(const AppLock& lock) : lock_(lock) {}
    UIState(const UIState&) = delete;
    UIState& operator=(const UIState&) = delete;

    const std::optional<EditorRequest>& editor() const { return editor_; }
    const std::optional<SidebarItem>& section() const { return section_; }
    PhoneTab phoneTab() const { return phoneTab_; }

    void setEditor(std::optional<EditorRequest> request);
    void setSection(std::optional<SidebarItem> item);
    void setPhoneTab(PhoneTab tab);

    // False while the window lock is engaged.
    bool canEdit() const { return !lock_.locked(); }

    // The "New Transaction" command: a new request with nothing preset, when allowed.
    void newTransaction();
    // The Help menu's "How the money works": the settings section with its rules
    // page open. Any other choice of section closes that request.
    void showHelp();
    bool showsRules() const { return showsRules_; }

    // Told of every set, even one that keeps the value.
    [[nodiscard]] Subscription subscribe(std::function<void(Change)> listener)
    {
        return observers_.subscribe(std::move(listener));
    }

private:
    Observers<Change> observers_;
    const AppLock& lock_;
    std::optional<EditorRequest> editor_;
    std::optional<SidebarItem> section_ = SidebarItem::budget();
    bool showsRules_ = false;
    PhoneTab phoneTab_ = PhoneTab::budget;
};

// The section whose screen is shown: no selection shows the budget.
inline SidebarItem shownSection(const std::optional<SidebarItem>& section)
{
    return section.value_or(SidebarItem::budget());
}

} // namespace zentavo
