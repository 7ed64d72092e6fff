/*
 * Maps compact-layout tabs to and from their raw text, and builds editor requests that each get a
 * fresh id from the default and have one field set.
 */
#include "Navigation.h"

#include <array>

namespace zentavo {

namespace {
// Indexed by PhoneTab's underlying value, so this order must match the enum's.
constexpr std::array<std::string_view, 4> tabNames{"budget", "accounts", "reports", "more"};
}

std::string_view rawValue(PhoneTab tab) { return tabNames[std::size_t(tab)]; }

std::optional<PhoneTab> phoneTabFromRaw(std::string_view text)
{
    // The match is exact and case-sensitive; any other text, empty included, gives nullopt.
    for (std::size_t i = 0; i < tabNames.size(); ++i)
        if (tabNames[i] == text)
            return PhoneTab(i);
    return std::nullopt;
}

EditorRequest EditorRequest::newTransaction(std::optional<Uuid> account)
{
    EditorRequest request;
    request.accountID = account;
    return request;
}

EditorRequest EditorRequest::edit(Transaction line)
{
    EditorRequest request;
    request.transaction = std::move(line);
    return request;
}

EditorRequest EditorRequest::edit(Scheduled schedule)
{
    EditorRequest request;
    request.scheduled = std::move(schedule);
    return request;
}

EditorRequest EditorRequest::addSchedule()
{
    EditorRequest request;
    request.newSchedule = true;
    return request;
}

} // namespace zentavo
