// The values that travel through the window's navigation state: a sidebar
// section, a tab of the compact layout, and what the transaction editor is
// opened for.
#pragma once

#include "core/Model.h"

#include <functional>
#include <optional>
#include <string_view>

namespace zentavo {

// The window's sections, in sidebar order. `account` carries the account's id.
struct SidebarItem {
    enum class Kind { budget, allTransactions, account, reports, scheduled, settings };

    Kind kind = Kind::budget;
    std::optional<Uuid> accountID; // set exactly for Kind::account

    static SidebarItem budget() { return {Kind::budget, std::nullopt}; }
    static SidebarItem allTransactions() { return {Kind::allTransactions, std::nullopt}; }
    static SidebarItem account(Uuid id) { return {Kind::account, id}; }
    static SidebarItem reports() { return {Kind::reports, std::nullopt}; }
    static SidebarItem scheduled() { return {Kind::scheduled, std::nullopt}; }
    static SidebarItem settings() { return {Kind::settings, std::nullopt}; }

    bool operator==(const SidebarItem&) const = default;
};

// The tabs of the compact layout, made from their exact raw text only.
enum class PhoneTab { budget, accounts, reports, more };
std::string_view rawValue(PhoneTab tab);
std::optional<PhoneTab> phoneTabFromRaw(std::string_view text);

// What the transaction editor is opened for. Told apart by `id` alone, so it
// deliberately has no equality.
struct EditorRequest {
    Uuid id = Uuid::random();
    std::optional<Transaction> transaction;
    std::optional<Uuid> accountID;
    std::optional<Scheduled> scheduled;
    bool newSchedule = false;

    static EditorRequest newTransaction(std::optional<Uuid> account = std::nullopt);
    static EditorRequest edit(Transaction line);
    static EditorRequest edit(Scheduled schedule);
    static EditorRequest addSchedule();
};

} // namespace zentavo

template <> struct std::hash<zentavo::SidebarItem> {
    std::size_t operator()(const zentavo::SidebarItem& item) const noexcept
    {
        std::size_t h = std::size_t(item.kind);
        if (item.accountID)
            h = h * 1000003u ^ std::hash<zentavo::Uuid>()(*item.accountID);
        return h;
    }
};
