#include "UIState.h"

namespace zentavo {

void UIState::setEditor(std::optional<EditorRequest> request)
{
    editor_ = std::move(request);
    changed.announce(Change::editor);
}

void UIState::setSection(std::optional<SidebarItem> item)
{
    section_ = item;
    showsRules_ = false;
    changed.announce(Change::section);
}

void UIState::setPhoneTab(PhoneTab tab)
{
    phoneTab_ = tab;
    changed.announce(Change::phoneTab);
}

void UIState::showHelp()
{
    section_ = SidebarItem::settings();
    showsRules_ = true;
    changed.announce(Change::section);
}

void UIState::newTransaction()
{
    if (!canEdit())
        return;
    setEditor(EditorRequest::newTransaction());
}

} // namespace zentavo
