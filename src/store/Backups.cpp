#include "Backups.h"

#include <algorithm>
#include <filesystem>

namespace zentavo::Backups {

Stamp Stamp::at(std::chrono::system_clock::time_point moment)
{
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
    return {Day::today(moment), seconds};
}

std::string fileName(Copy copy, const Stamp& stamp)
{
    const std::string day = stamp.day.description();
    const std::string seconds = std::to_string(stamp.seconds);
    switch (copy) {
    case Copy::daily:
        return "budget-" + day + ".json";
    case Copy::beforeRestore:
        return "before-restore-" + day + "-" + seconds + ".json";
    case Copy::beforeStartOver:
        return "before-start-over-" + seconds + ".json";
    case Copy::unreadable:
        return "budget-unreadable-" + day + "-" + seconds + ".json";
    }
    return {};
}

bool isDailyName(std::string_view name)
{
    constexpr std::string_view prefix = "budget-";
    constexpr std::string_view suffix = ".json";
    if (name.size() != prefix.size() + 10 + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    auto day = Day::parseISO(name.substr(prefix.size(), 10));
    return day && fileName(Copy::daily, {*day, 0}) == name;
}

std::vector<std::string> dailyToPrune(std::vector<std::string> names, std::size_t kept)
{
    std::erase_if(names, [](const std::string& name) { return !isDailyName(name); });
    std::sort(names.begin(), names.end());
    if (names.size() <= kept)
        return {};
    names.resize(names.size() - kept);
    return names;
}

std::vector<std::string> listed(std::vector<std::string> names)
{
    std::erase_if(names, [](const std::string& name) {
        std::string extension = std::filesystem::path(name).extension().string();
        // Any letter case, compared in ASCII: never in the user's locale (a Turkish "I").
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        return extension != ".json";
    });
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

} // namespace zentavo::Backups
