#include "Backups.h"

#include <algorithm>
#include <charconv>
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
    case Copy::beforeOverwrite:
        return "before-overwrite-" + day + "-" + seconds + ".json";
    case Copy::unreadable:
        return "budget-unreadable-" + day + "-" + seconds + ".json";
    }
    return {};
}

std::optional<Copy> copyNamed(std::string_view name)
{
    constexpr std::string_view suffix = ".json";
    if (!name.ends_with(suffix))
        return std::nullopt;
    struct Shape {
        Copy copy;
        std::string_view prefix;
        bool day;
        bool seconds;
    };
    constexpr Shape shapes[] = {{Copy::daily, "budget-", true, false},
                                {Copy::beforeRestore, "before-restore-", true, true},
                                {Copy::beforeStartOver, "before-start-over-", false, true},
                                {Copy::beforeOverwrite, "before-overwrite-", true, true},
                                {Copy::unreadable, "budget-unreadable-", true, true}};
    const std::string_view stem = name.substr(0, name.size() - suffix.size());
    for (const Shape& shape : shapes) {
        if (!stem.starts_with(shape.prefix))
            continue;
        std::string_view rest = stem.substr(shape.prefix.size());
        Stamp stamp;
        if (shape.day) {
            const auto day = rest.size() >= 10 ? Day::parseISO(rest.substr(0, 10)) : std::nullopt;
            if (!day)
                continue;
            stamp.day = *day;
            rest.remove_prefix(10);
            if (shape.seconds && !rest.starts_with('-'))
                continue;
            if (shape.seconds)
                rest.remove_prefix(1);
        }
        if (shape.seconds) {
            const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), stamp.seconds);
            if (error != std::errc())
                continue;
            rest.remove_prefix(std::size_t(end - rest.data()));
        }
        // The name must be exactly the one fileName gives: no leading zeros, no sign.
        if (rest.empty() && fileName(shape.copy, stamp) == name)
            return shape.copy;
    }
    return std::nullopt;
}

bool isDailyName(std::string_view name) { return copyNamed(name) == Copy::daily; }

std::vector<std::string> dailyToPrune(std::vector<std::string> names, std::string_view spared, std::size_t kept)
{
    std::erase_if(names, [](const std::string& name) { return !isDailyName(name); });
    std::sort(names.begin(), names.end());
    if (names.size() <= kept)
        return {};
    names.resize(names.size() - kept);
    std::erase(names, spared);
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
