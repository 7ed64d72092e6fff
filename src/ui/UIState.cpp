/*
 * Each setter stores its value and then announces which part changed, so observers read the new
 * state.
 */
#include "UIState.h"

namespace zentavo {

void UIState::setEditor(std::optional<EditorRequest> request)
{
    editor_ = std::move(request);
    observers_.notify(Change::editor);
}

void UIState::setSection(std::optional<SidebarItem> item)
{
    section_ = item;
    // Picking a section hides the rules page; showHelp turns it back on.
    showsRules_ = false;
    observers_.notify(Change::section);
}

void UIState::setPhoneTab(PhoneTab tab)
{
    phoneTab_ = tab;
    observers_.notify(Change::phoneTab);
}

void UIState::showHelp()
{
    section_ = SidebarItem::settings();
    showsRules_ = true;
    observers_.notify(Change::section);
}

void UIState::newTransaction()
{
    if (!canEdit())
        return;
    setEditor(EditorRequest::newTransaction());
}

} // namespace zentavo
